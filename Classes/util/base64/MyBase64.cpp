#include "util/base64/MyBase64.h"

#include <cstdint>
#include <cstring>

// Both codecs work on whole groups (3 bytes / 4 symbols for base64, 5 bytes / 8 symbols for
// base32) with lookup tables built at compile time, and size their output once. Encoders
// look up two symbols at a time: a table indexed by 12 (base64) or 10 (base32) bits holds
// the symbol pair those bits spell.

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase32RfcTable[] = "abcdefghijklmnopqrstuvwxyz234567";

// The system's own base32 table. Values kept by the scripts, the game info store's
// dictionaries and every JSON file written as private base32 text, on the device and on the
// server, exist in this form: changing one symbol or its place makes all of them unreadable.
// It must never change.
constexpr char kBase32PrivateTable[] = "ar3ns591kizmpcqxwy7bejhuv2olf8g6";

static_assert(sizeof(kBase64Alphabet) == 64 + 1, "base64 alphabet has 64 symbols");
static_assert(sizeof(kBase32RfcTable) == 32 + 1, "base32 tables have 32 symbols");
static_assert(sizeof(kBase32PrivateTable) == 32 + 1, "base32 tables have 32 symbols");

template <std::size_t kEntries>
struct SymbolPairs {
    char pair[kEntries][2];
};

// pair[v] spells v in two symbols of 'bits' bits each, most significant first.
template <std::size_t kEntries>
constexpr SymbolPairs<kEntries> makeSymbolPairs(const char* alphabet, int bits) {
    SymbolPairs<kEntries> pairs{};
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    for (std::size_t v = 0; v < kEntries; ++v) {
        pairs.pair[v][0] = alphabet[v >> bits];
        pairs.pair[v][1] = alphabet[v & mask];
    }
    return pairs;
}

struct SymbolValues {
    uint8_t value[256];
};

// The inverse of an alphabet; every other character maps to 'missing'.
constexpr SymbolValues makeSymbolValues(const char* alphabet, int size, uint8_t missing) {
    SymbolValues values{};
    for (int c = 0; c < 256; ++c) values.value[c] = missing;
    for (int v = 0; v < size; ++v) values.value[static_cast<unsigned char>(alphabet[v])] = static_cast<uint8_t>(v);
    return values;
}

// Marks characters that end base64 decoding ('=' and anything outside the alphabet).
constexpr uint8_t kBase64Stop = 0x80;

constexpr SymbolPairs<4096> kBase64Pairs = makeSymbolPairs<4096>(kBase64Alphabet, 6);
constexpr SymbolValues kBase64Values = makeSymbolValues(kBase64Alphabet, 64, kBase64Stop);

struct Base32Table {
    SymbolPairs<1024> pairs;
    SymbolValues values;  // characters outside the table count as 0
};

constexpr Base32Table makeBase32Table(const char* symbols) {
    return {makeSymbolPairs<1024>(symbols, 5), makeSymbolValues(symbols, 32, 0)};
}

constexpr Base32Table kRfcBase32 = makeBase32Table(kBase32RfcTable);
constexpr Base32Table kPrivateBase32 = makeBase32Table(kBase32PrivateTable);

static_assert([] {
    for (int v = 0; v < 32; ++v) {
        const auto symbol = static_cast<unsigned char>(kBase32PrivateTable[v]);
        const bool letterOrDigit = (symbol >= 'a' && symbol <= 'z') || (symbol >= '0' && symbol <= '9');
        if (!letterOrDigit || kPrivateBase32.values.value[symbol] != v) return false;  // a repeat breaks the inverse
    }
    return true;
}(), "the private table holds 32 distinct lower-case letters and digits");

const Base32Table& base32Table(int selector) { return selector == kBase32Rfc ? kRfcBase32 : kPrivateBase32; }

template <std::size_t kEntries>
void putPair(char* out, const SymbolPairs<kEntries>& pairs, std::size_t bits) {
    std::memcpy(out, pairs.pair[bits], 2);
}

// The 40 bits of a 5-byte group as eight symbols.
void encodeBase32Group(const unsigned char* in, char* out, const SymbolPairs<1024>& pairs) {
    const uint64_t bits = uint64_t{in[0]} << 32 | uint64_t{in[1]} << 24 | uint64_t{in[2]} << 16 |
                          uint64_t{in[3]} << 8 | uint64_t{in[4]};
    putPair(out + 0, pairs, (bits >> 30) & 0x3ff);
    putPair(out + 2, pairs, (bits >> 20) & 0x3ff);
    putPair(out + 4, pairs, (bits >> 10) & 0x3ff);
    putPair(out + 6, pairs, bits & 0x3ff);
}

// Writes the top 'count' bytes of a 40-bit group, most significant first.
void putBase32Bytes(uint64_t bits, char* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = static_cast<char>(bits >> (32 - 8 * i));
}

bool hasHighBit(const unsigned char* in, std::size_t count) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < count; ++i) any |= in[i];
    return (any & 0x80) != 0;
}

}  // namespace

std::string base64_encode(unsigned char const* bytes, unsigned int length) {
    const std::size_t groups = length / 3;
    const std::size_t rest = length % 3;
    std::string text((groups + (rest != 0)) * 4, '=');
    char* out = &text[0];
    const unsigned char* in = bytes;
    for (std::size_t g = 0; g < groups; ++g, in += 3, out += 4) {
        const uint32_t bits = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        putPair(out, kBase64Pairs, bits >> 12);
        putPair(out + 2, kBase64Pairs, bits & 0xfff);
    }
    if (rest != 0) {
        // The final group is filled with zero bytes; only its data symbols replace the pads.
        const uint32_t bits = uint32_t{in[0]} << 16 | (rest == 2 ? uint32_t{in[1]} << 8 : 0);
        putPair(out, kBase64Pairs, bits >> 12);
        if (rest == 2) out[2] = kBase64Alphabet[(bits >> 6) & 0x3f];
    }
    return text;
}

std::string base64_decode(std::string const& text) {
    const std::size_t length = text.size();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const uint8_t* values = kBase64Values.value;
    std::string bytes(length / 4 * 3 + 2, '\0');  // room for every group and a partial one
    char* out = &bytes[0];

    std::size_t i = 0;
    for (; i + 4 <= length; i += 4, out += 3) {
        const uint32_t a = values[in[i]], b = values[in[i + 1]], c = values[in[i + 2]], d = values[in[i + 3]];
        if ((a | b | c | d) & kBase64Stop) break;  // the stop lies in this group
        const uint32_t bits = a << 18 | b << 12 | c << 6 | d;
        out[0] = static_cast<char>(bits >> 16);
        out[1] = static_cast<char>(bits >> 8);
        out[2] = static_cast<char>(bits);
    }
    // Fewer than four symbols are left before the end or the stop.
    uint32_t bits = 0;
    int symbols = 0;
    for (; i < length && !(values[in[i]] & kBase64Stop); ++i, ++symbols) bits = bits << 6 | values[in[i]];
    if (symbols == 2) {
        *out++ = static_cast<char>(bits >> 4);
    } else if (symbols == 3) {
        *out++ = static_cast<char>(bits >> 10);
        *out++ = static_cast<char>(bits >> 2);
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

std::string base32_encode(const unsigned char* data, int length, int selector) {
    if (length <= 0) return {};
    const SymbolPairs<1024>& pairs = base32Table(selector).pairs;
    const std::size_t count = static_cast<std::size_t>(length);
    const std::size_t groups = count / 5;
    const std::size_t rest = count % 5;
    // NUL stands in the pad positions of a partial final group.
    std::string text((groups + (rest != 0)) * 8, '\0');
    char* out = &text[0];
    const unsigned char* in = data;
    for (std::size_t g = 0; g < groups; ++g, in += 5, out += 8) encodeBase32Group(in, out, pairs);
    if (rest != 0) {
        static constexpr int kDataSymbols[5] = {0, 2, 4, 5, 7};  // by bytes in the group
        unsigned char group[5] = {};
        std::memcpy(group, in, rest);
        char symbols[8];
        encodeBase32Group(group, symbols, pairs);
        std::memcpy(out, symbols, static_cast<std::size_t>(kDataSymbols[rest]));
    }
    return text;
}

std::string base32_decode(const unsigned char* data, int length, int selector) {
    if (length <= 0) return {};
    const std::size_t count = static_cast<std::size_t>(length);
    // Text that is not ASCII is taken to be decoded already. It ends at its first NUL, or
    // at its length when it holds none.
    if (hasHighBit(data, count)) {
        const auto* text = reinterpret_cast<const char*>(data);
        return std::string(text, strnlen(text, count));
    }

    const uint8_t* values = base32Table(selector).values.value;
    std::string bytes(count * 5 / 8, '\0');
    char* out = &bytes[0];
    const unsigned char* in = data;
    const std::size_t groups = count / 8;
    for (std::size_t g = 0; g < groups; ++g, in += 8, out += 5) {
        const uint64_t bits = uint64_t{values[in[0]]} << 35 | uint64_t{values[in[1]]} << 30 |
                              uint64_t{values[in[2]]} << 25 | uint64_t{values[in[3]]} << 20 |
                              uint64_t{values[in[4]]} << 15 | uint64_t{values[in[5]]} << 10 |
                              uint64_t{values[in[6]]} << 5 | uint64_t{values[in[7]]};
        putBase32Bytes(bits, out, 5);
    }
    // A final partial group gives the whole bytes its symbols fill; the leftover bits drop.
    const std::size_t rest = count % 8;
    if (rest != 0) {
        uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i) bits = bits << 5 | (i < rest ? values[in[i]] : 0);
        putBase32Bytes(bits, out, static_cast<int>(rest * 5 / 8));
    }
    return bytes;
}
