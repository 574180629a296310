/*
 * Checks the stored text form that EncryptUtil gives to numbers and strings: the value as plain
 * text, spelled in the private base32 table. Reading back decodes the symbols and then takes the
 * leading number or the text up to its first zero byte. Fixed strings pin the exact stored bytes,
 * and seeded random values check that writing and reading cancel out. The known losses are pinned
 * too: one integer reads as zero, and floats keep six decimals.
 */
#include "util/base64/EncryptUtil.h"

#include <climits>
#include <random>
#include <gtest/gtest.h>

#include "util/base64/MyBase64.h"

namespace {

using namespace std::string_literals;

// getIntByString gives 0 for this number instead of the number itself, so a caller cannot tell it
// from a stored 0. Its neighbours and its negative read back unchanged.
constexpr int kReadsAsZero = 1588007116;

// Private base32 text of raw bytes, to build inputs that no getEncryptStr overload makes.
std::string privateText(const std::string& bytes) {
    // Passing data() with size() carries zero bytes into the encoder, which a plain C string would
    // cut off.
    return base32_encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                         kBase32Private);
}

// Fixed forms: values stored by earlier runs must keep reading back.
TEST(EncryptUtil, StoredFormsAreFixed) {
    // "-42" is 24 bits, so it takes five symbols and three NUL pads. The s suffix keeps those
    // NULs, since a plain literal would end at the first one. "hello" has 40 bits and fills eight
    // symbols without pads.
    EXPECT_EQ(EncryptUtil::getEncryptStr(-42), "5eons\0\0\0"s);
    EXPECT_EQ(EncryptUtil::getEncryptStr(1.5f), "9sunzprw9avna\0\0\0"s);
    EXPECT_EQ(EncryptUtil::getEncryptStr("hello"), "cr7hvlnx");
    EXPECT_EQ(EncryptUtil::getIntByString("9sobwqrw9alb3pih"), 0);  // "1588007116"
    EXPECT_EQ(EncryptUtil::getIntByString("5eons\0\0\0"s), -42);
    // The same value with its pads cut off, as happens when stored text passes through a C string.
    EXPECT_EQ(EncryptUtil::getIntByString("5eons"), -42);
}

TEST(EncryptUtil, IntegersRoundTripExceptTheOneThatReadsAsZero) {
    const int edges[] = {0, 1, -1, 9, 10, -10, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1,
                         kReadsAsZero - 1, kReadsAsZero + 1, -kReadsAsZero};
    for (int v : edges) EXPECT_EQ(EncryptUtil::getIntByString(EncryptUtil::getEncryptStr(v)), v);

    std::mt19937 random(11);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    for (int i = 0; i < 100000; ++i) {
        const int v = any(random);
        if (v == kReadsAsZero) continue;
        // An ASSERT stops at the first mismatch instead of printing up to 100,000 of them.
        ASSERT_EQ(EncryptUtil::getIntByString(EncryptUtil::getEncryptStr(v)), v);
    }
    EXPECT_EQ(EncryptUtil::getIntByString(EncryptUtil::getEncryptStr(kReadsAsZero)), 0);
}

TEST(EncryptUtil, EmptyTextReadsAsNothing) {
    EXPECT_EQ(EncryptUtil::getIntByString(""), 0);
    EXPECT_EQ(EncryptUtil::getFloatByString(""), 0.0);
    EXPECT_EQ(EncryptUtil::getStrByString(""), "");
    EXPECT_EQ(EncryptUtil::getEncryptStr(""), "");
    EXPECT_EQ(EncryptUtil::getEncryptStr(std::string()), "");
    // The cast names the const char* overload, where a null pointer counts as empty text.
    EXPECT_EQ(EncryptUtil::getEncryptStr(static_cast<const char*>(nullptr)), "");
}

struct NumberReadCase {
    std::string decoded;
    int asInt;
    double asFloat;
};

// What the readers take from decoded bytes that are not a printed number.
TEST(EncryptUtil, ReadersTakeTheLeadingNumber) {
    // The int read ends at the point, so "2.5e3" gives 2, while the float read takes the exponent
    // too and gives 2500. Numbers beyond int stop at its ends. The last literal is written in two
    // parts because "\034" would be a single octal escape instead of a zero byte followed by 34.
    const NumberReadCase cases[] = {
        {"abc", 0, 0.0},
        {" 12xyz", 12, 12.0},
        {"+7", 7, 7.0},
        {"-3.75", -3, -3.75},
        {"2.5e3", 2, 2500.0},
        {"1588007116.5", 0, 1588007116.5},  // the int read sees 1588007116
        {"99999999999", INT_MAX, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999.0},
        {"12\0" "34"s, 12, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoded);
        const std::string text = privateText(c.decoded);
        EXPECT_EQ(EncryptUtil::getIntByString(text), c.asInt);
        EXPECT_EQ(EncryptUtil::getFloatByString(text), c.asFloat);
    }
}

TEST(EncryptUtil, FloatsReadBackFromTheirSixDigitText) {
    EXPECT_EQ(EncryptUtil::getStrByString(EncryptUtil::getEncryptStr(0.1f)), "0.100000");
    // The result is the double nearest to the printed text, not the widened float. 0.1f is
    // slightly above 0.1, prints as 0.100000 and comes back as exactly the double 0.1.
    EXPECT_EQ(EncryptUtil::getFloatByString(EncryptUtil::getEncryptStr(0.1f)), 0.1);
    EXPECT_NE(EncryptUtil::getFloatByString(EncryptUtil::getEncryptStr(0.1f)), static_cast<double>(0.1f));
    // 1e-7 prints as 0.000000 and is lost. 123456.789f is held as 123456.7890625, and printing
    // with six decimals rounds that tie to the even digit, 123456.789062.
    const std::pair<float, double> cases[] = {
        {0.0f, 0.0}, {-2.5f, -2.5}, {1e-7f, 0.0}, {123456.789f, 123456.789062}, {3.4e38f, 339999995214436424907732413799364296704.0},
    };
    for (const auto& [value, readBack] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(EncryptUtil::getFloatByString(EncryptUtil::getEncryptStr(value)), readBack);
    }
}

TEST(EncryptUtil, TextsWithoutZeroBytesRoundTrip) {
    std::mt19937 random(3);
    // Zero is left out because the readers stop at it. Bytes above 127 are included, since
    // encoding turns them into plain symbols.
    std::uniform_int_distribution<int> nonZero(1, 255);
    for (std::size_t length = 1; length < 120; ++length) {
        std::string text(length, ' ');
        for (char& c : text) c = static_cast<char>(nonZero(random));
        SCOPED_TRACE(length);
        EXPECT_EQ(EncryptUtil::getStrByString(EncryptUtil::getEncryptStr(text)), text);
        EXPECT_EQ(EncryptUtil::getStrByString(EncryptUtil::getEncryptStr(text.c_str())), text);
    }
}

TEST(EncryptUtil, TextOverloadsDifferOnEmbeddedZeroBytes) {
    const std::string withZero = "ab\0cd"s;
    // The std::string overload encodes all five bytes, the pointer overload only the two before
    // the zero.
    EXPECT_EQ(EncryptUtil::getEncryptStr(withZero), privateText(withZero));
    EXPECT_EQ(EncryptUtil::getEncryptStr(withZero.c_str()), privateText("ab"));
    // The reader stops at the first zero byte either way.
    EXPECT_EQ(EncryptUtil::getStrByString(EncryptUtil::getEncryptStr(withZero)), "ab");
}

TEST(EncryptUtil, TextThatIsNotAsciiIsReadAsItStands) {
    // A byte above 127 cannot come from the encoder, so such text is taken as unencoded and parsed
    // directly. The integer that reads as zero does so on this path as well.
    EXPECT_EQ(EncryptUtil::getStrByString("h\xc3\xa9llo"), "h\xc3\xa9llo");
    EXPECT_EQ(EncryptUtil::getStrByString("h\xc3\xa9\0llo"s), "h\xc3\xa9");
    EXPECT_EQ(EncryptUtil::getIntByString("42\xc3\xa9"), 42);
    EXPECT_EQ(EncryptUtil::getIntByString("1588007116\xe9"), 0);
    EXPECT_EQ(EncryptUtil::getFloatByString("-0.5\xe9"), -0.5);
}

}  // namespace
