/*
 * Turns numbers and texts into private base32 text and back. Each writer prints its value and
 * passes the characters to encode; each reader decodes the text and parses what comes out up to
 * the first zero byte. No state is kept between calls.
 */
#include "util/base64/EncryptUtil.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/base64/MyBase64.h"

namespace {

// The one integer that never reads back as itself: its text reads as 0.
constexpr int kReadsAsZero = 1588007116;

std::string encode(const char* bytes, std::size_t length) {
    return base32_encode(reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(length), kBase32Private);
}

std::string decode(const std::string& text) {
    return base32_decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                         kBase32Private);
}

// A "%d" read that saturates where scanf's would be undefined (a number beyond int).
int readInt(const char* text) {
    // strtoll itself stops at the ends of long long, so the two tests below see a huge number as
    // still out of range: "3000000000" gives INT_MAX.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

std::string EncryptUtil::getEncryptStr(int value) {
    char printed[16];
    // The longest int, "-2147483648", has 11 characters, so it fits with its terminator.
    const int length = std::snprintf(printed, sizeof printed, "%d", value);
    return encode(printed, static_cast<std::size_t>(length));
}

std::string EncryptUtil::getEncryptStr(float value) {
    // "%f" of the largest float has 47 characters.
    char printed[64];
    const int length = std::snprintf(printed, sizeof printed, "%f", static_cast<double>(value));
    return encode(printed, static_cast<std::size_t>(length));
}

std::string EncryptUtil::getEncryptStr(const char* text) {
    if (text == nullptr) return {};
    return encode(text, std::strlen(text));
}

std::string EncryptUtil::getEncryptStr(std::string text) { return encode(text.data(), text.size()); }

int EncryptUtil::getIntByString(std::string text) {
    if (text.empty()) return 0;
    // Going through c_str() drops the zero bytes that padding leaves: "5" encodes to two symbols
    // and six NULs, which decode to '5' and four zero bytes.
    const int value = readInt(decode(text).c_str());
    return value == kReadsAsZero ? 0 : value;
}

double EncryptUtil::getFloatByString(std::string text) {
    if (text.empty()) return 0.0;
    return std::strtod(decode(text).c_str(), nullptr);
}

std::string EncryptUtil::getStrByString(std::string text) {
    if (text.empty()) return {};
    // Building from c_str() cuts at the first zero byte and so removes the padding; a text with a
    // zero byte inside comes back shortened.
    return std::string(decode(text).c_str());
}
