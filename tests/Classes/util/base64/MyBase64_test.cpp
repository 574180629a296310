/*
 * Pins both base32 tables and the base64 code byte for byte, using known vectors, odd inputs and
 * seeded random data. Small helpers turn strings into pointer-and-length calls, so zero bytes pass
 * through. Base32 writes NUL where the standard pads with "=", and decoding counts each pad as
 * zero bits. A padded text therefore may come back with extra zero bytes, while the same text cut
 * at its first NUL comes back exact. Bad input raises no error in either decoder.
 */
#include "util/base64/MyBase64.h"

#include <openssl/evp.h>

#include <cctype>
#include <random>
#include <set>
#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// The pointer leads into text itself, so for a temporary string it is good only within the same
// full expression.
const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::string encode32(const std::string& bytes, int selector) {
    return base32_encode(bytesOf(bytes), static_cast<int>(bytes.size()), selector);
}

std::string decode32(const std::string& text, int selector) {
    return base32_decode(bytesOf(text), static_cast<int>(text.size()), selector);
}

std::string encode64(const std::string& bytes) {
    return base64_encode(bytesOf(bytes), static_cast<unsigned int>(bytes.size()));
}

// Without a NUL, find gives npos and substr returns the whole text.
std::string withoutNul(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string randomBytes(std::mt19937& random, std::size_t length) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    return bytes;
}

// The symbol of each 5-bit value: a byte v << 3 spells v, then 0.
std::string symbolsOf(int selector) {
    std::string symbols;
    for (int v = 0; v < 32; ++v) {
        // For v = 12 the byte is 0x60, 01100000, whose first five bits are 12 again, which is m in
        // the RFC table. The largest, 31 << 3 = 248, still fits a byte.
        const unsigned char byte = static_cast<unsigned char>(v << 3);
        symbols += base32_encode(&byte, 1, selector)[0];
    }
    return symbols;
}

struct Vector {
    std::string bytes;
    std::string text;
};

// RFC 4648 section 10, lower case, with NUL where the RFC pads with "=".
const Vector kBase32Vectors[] = {
    {"", ""},
    {"f", "my\0\0\0\0\0\0"s},
    {"fo", "mzxq\0\0\0\0"s},
    {"foo", "mzxw6\0\0\0"s},
    {"foob", "mzxw6yq\0"s},
    {"fooba", "mzxw6ytb"},
    {"foobar", "mzxw6ytboi\0\0\0\0\0\0"s},
};

TEST(Base32, RfcVectorsEncodeWithNulPads) {
    for (const auto& v : kBase32Vectors) {
        SCOPED_TRACE(v.bytes);
        // "foo" has 24 bits and takes five symbols, the last with one spare zero bit, then three
        // NULs fill the group of eight.
        EXPECT_EQ(encode32(v.bytes, kBase32Rfc), v.text);
    }
}

TEST(Base32, UnpaddedRfcVectorsDecodeExactly) {
    for (const auto& v : kBase32Vectors) {
        SCOPED_TRACE(v.bytes);
        EXPECT_EQ(decode32(withoutNul(v.text), kBase32Rfc), v.bytes);
    }
}

// Symbol counts that no encoder writes: the bits short of a whole byte drop.
TEST(Base32, LeftoverBitsOfAPartialGroupDrop) {
    // "m" holds only 5 bits, less than a byte. "mzx" holds 15, one byte and 7 bits that drop;
    // "mzxw6y" holds 30, three bytes and 6 bits; "mzxw6ytbo" holds 45, five bytes and 5 bits.
    const Vector cases[] = {{"", "m"}, {"f", "mzx"}, {"foo", "mzxw6y"}, {"fooba", "mzxw6ytbo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode32(c.text, kBase32Rfc), c.bytes);
    }
}

TEST(Base32, PaddedFinalGroupEndsInZeroBytes) {
    for (const auto& v : kBase32Vectors) {
        SCOPED_TRACE(v.bytes);
        std::string expected = v.bytes;
        // Rounds the size up to a multiple of five, because a full group decodes to five bytes:
        // "f" gains four zero bytes, "fooba" none.
        expected.resize((v.bytes.size() + 4) / 5 * 5, '\0');
        EXPECT_EQ(decode32(v.text, kBase32Rfc), expected);
        // The RFC's own "=" pads read the same way.
        std::string rfcPadded = v.text;
        for (char& c : rfcPadded) c = c == '\0' ? '=' : c;
        EXPECT_EQ(decode32(rfcPadded, kBase32Rfc), expected);
    }
}

TEST(Base32, EmptyOrNegativeLengthGivesEmpty) {
    const unsigned char data[] = "mzxw6ytb";
    for (int selector : {kBase32Rfc, kBase32Private}) {
        EXPECT_EQ(base32_encode(data, 0, selector), "");
        // The length is a signed int. Turned into a size before it is checked, -5 would become a
        // huge count.
        EXPECT_EQ(base32_encode(data, -5, selector), "");
        EXPECT_EQ(base32_decode(data, 0, selector), "");
        EXPECT_EQ(base32_decode(data, -8, selector), "");
    }
}

// Each such character counts as the value 0 and still takes its 5 bits.
TEST(Base32, CharactersOutsideTheTableCountAsZero) {
    // Upper case is outside as well, so there is no case folding. The "\0"s suffix matters:
    // without it the string would be empty and one symbol would be missing.
    const std::string outside[] = {"\0"s, "=", "M", "Y", " ", "\n", "!", "~", "_", "\x7f"};
    for (const auto& c : outside) {
        SCOPED_TRACE(static_cast<int>(c[0]));
        // 'm' is 12: 01100 followed by five zero bits, of which the top three fill the byte.
        EXPECT_EQ(decode32("m" + c, kBase32Rfc), "\x60");
        // Here the five zero bits come first; y is 24, 11000, and its top three bits end the byte:
        // 00000110 is 6.
        EXPECT_EQ(decode32(c + "y", kBase32Rfc), "\x06");
    }
    // Unknown symbols still count towards the length: two hold ten bits and give one zero byte,
    // eight hold forty and give five.
    EXPECT_EQ(decode32("MY", kBase32Rfc), "\0"s);
    EXPECT_EQ(decode32("MZXWYTBO", kBase32Rfc), std::string(5, '\0'));
    EXPECT_EQ(decode32("m=y=", kBase32Rfc), decode32("mAyA", kBase32Rfc));
}

TEST(Base32, TextThatIsNotAsciiIsReturnedAsItStands) {
    // One byte above 127 anywhere within the length turns decoding off for the whole text, even
    // after eight good symbols as in "mzxw6ytb\x80".
    const std::string cases[][2] = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xff", "\xff"},
        {"mzxw6ytb\x80", "mzxw6ytb\x80"},
        // Up to the first NUL, even when the high byte lies beyond it.
        {"ab\0cd\xe9"s, "ab"},
        {"\xe9x\0\0"s, "\xe9x"},
        {"\0\xe9"s, ""},
    };
    for (int selector : {kBase32Rfc, kBase32Private}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c[0]);
            EXPECT_EQ(decode32(c[0], selector), c[1]);
        }
    }
}

// A buffer without any NUL is never read past its length.
TEST(Base32, PassThroughStopsAtTheLength) {
    // There is no NUL at the end, so the search for one has to be bounded by the length; going on
    // would add b and c to the result.
    const unsigned char data[] = {'a', 0xe9, 'b', 'c'};
    EXPECT_EQ(base32_decode(data, 2, kBase32Rfc), "a\xe9");
}

TEST(Base32, RandomBytesRoundTripInBothTables) {
    std::mt19937 random(2024);
    for (int selector : {kBase32Rfc, kBase32Private}) {
        // These lengths meet every remainder of five, and so every pad count, sixty times.
        for (std::size_t length = 0; length < 300; ++length) {
            SCOPED_TRACE(::testing::Message() << "selector " << selector << ", length " << length);
            const std::string bytes = randomBytes(random, length);
            const std::string text = encode32(bytes, selector);
            // A started group takes all eight places: 7 bytes give (7 + 4) / 5 * 8 = 16.
            ASSERT_EQ(text.size(), (length + 4) / 5 * 8);
            // Data symbols for the final group: 2, 4, 5 or 7 of 8, the rest NUL.
            const std::size_t dataSymbols = (length * 8 + 4) / 5;
            // 7 bytes are 56 bits, so symbols 0 to 11 hold data and the first NUL stands at 12. A
            // full last group has no NUL, hence npos.
            ASSERT_EQ(text.find('\0'), dataSymbols == text.size() ? std::string::npos : dataSymbols);
            ASSERT_EQ(text.find_first_not_of('\0', dataSymbols), std::string::npos);

            EXPECT_EQ(decode32(text.substr(0, dataSymbols), selector), bytes);
            std::string padded = bytes;
            padded.resize((length + 4) / 5 * 5, '\0');
            // Decoding with the pads gives whole groups, so 7 bytes come back as 10. The pads
            // alone do not tell a caller which closing zero bytes were data.
            EXPECT_EQ(decode32(text, selector), padded);
        }
    }
}

TEST(Base32, LargeBufferRoundTrips) {
    std::mt19937 random(7);
    const std::string bytes = randomBytes(random, (1 << 20) + 3);
    for (int selector : {kBase32Rfc, kBase32Private}) {
        const std::string text = encode32(bytes, selector);
        // The last group holds four bytes, so decoding adds one zero byte, which substr cuts off.
        EXPECT_EQ(decode32(text, selector).substr(0, bytes.size()), bytes);
    }
}

TEST(Base32, EverySelectorButTheRfcOneMeansThePrivateTable) {
    const std::string bytes = "any value";
    // A wrong selector is not reported: the text is written in the private table and cannot be
    // told from one written on purpose.
    for (int selector : {0, 23, 26, -1}) {
        EXPECT_EQ(encode32(bytes, selector), encode32(bytes, kBase32Private));
        EXPECT_EQ(decode32(encode32(bytes, selector), kBase32Private).substr(0, bytes.size()), bytes);
    }
}

// Stored values depend on the private table: it is pinned here and must never change.
TEST(Base32, PrivateTableIsFixed) {
    // The position of a symbol is its value: a is 0, r is 1. If two symbols changed places, stored
    // texts holding them would decode to other bytes without an error.
    EXPECT_EQ(symbolsOf(kBase32Private), "ar3ns591kizmpcqxwy7bejhuv2olf8g6");
    EXPECT_EQ(symbolsOf(kBase32Rfc), "abcdefghijklmnopqrstuvwxyz234567");
}

TEST(Base32, PrivateTableIsThirtyTwoLetterOrDigitSymbolsItsDecoderInverts) {
    const std::string symbols = symbolsOf(kBase32Private);
    // The set drops duplicates, so 32 members mean that no symbol stands for two values, which no
    // decoder could tell apart.
    EXPECT_EQ(std::set<char>(symbols.begin(), symbols.end()).size(), 32u);
    for (int v = 0; v < 32; ++v) {
        const char symbol = symbols[v];
        SCOPED_TRACE(symbol);
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(symbol)) || std::isdigit(static_cast<unsigned char>(symbol)));
        // One symbol is only 5 bits. The second adds zero bits, three of which complete the byte v
        // << 3.
        const std::string pair = {symbol, symbols[0]};
        EXPECT_EQ(decode32(pair, kBase32Private), std::string(1, static_cast<char>(v << 3)));
    }
}

// RFC 4648 section 10.
const Vector kBase64Vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, RfcVectorsRoundTrip) {
    for (const auto& v : kBase64Vectors) {
        SCOPED_TRACE(v.bytes);
        EXPECT_EQ(encode64(v.bytes), v.text);
        EXPECT_EQ(base64_decode(v.text), v.bytes);
    }
}

TEST(Base64, DecodingStopsQuietlyAtTheFirstCharacterOutsideTheAlphabet) {
    // "=" ends the text like any other foreign character, so what follows the pads is lost:
    // "Zg==Zm9v" gives only f. Missing pads do no harm, as two leftover symbols hold 12 bits and
    // still give a byte, while a single one holds 6 and gives none.
    const Vector cases[] = {
        {"foo", "Zm9v\nYmFy"},
        {"foo", "Zm9v YmFy"},
        {"f", "Zg==Zm9v"},
        {"fo", "Zm8=Zm9v"},
        {"foo", "Zm9v*Ym"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foo", "Zm9vY"},  // one symbol gives nothing
        {"", "Z"},
        {"", "=Zm9v"},
        {"", "\0Zm9v"s},
        {"\xfb\xff", "+/8"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64_decode(c.text), c.bytes);
    }
}

TEST(Base64, MatchesOpenSslOnRandomBytes) {
    std::mt19937 random(99);
    for (std::size_t length = 0; length < 200; ++length) {
        SCOPED_TRACE(length);
        const std::string bytes = randomBytes(random, length);
        // EVP_EncodeBlock writes four characters for every started three bytes and then a NUL that
        // its return value leaves out. The + 1 makes room for that NUL, and the resize drops it.
        std::string reference(4 * ((length + 2) / 3) + 1, '\0');
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&reference[0]), bytesOf(bytes),
                                            static_cast<int>(length));
        reference.resize(static_cast<std::size_t>(written));
        const std::string text = encode64(bytes);
        EXPECT_EQ(text, reference);
        EXPECT_EQ(base64_decode(text), bytes);
    }
}

}  // namespace
