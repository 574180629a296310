/*
 * Enciphers and deciphers byte strings by turning them into 32-bit words, running the XXTEA rounds
 * over the whole block in place and writing the words back as bytes. A trailing length word lets
 * decrypt remove the padding and reject a result that does not fit. Both directions must share the
 * byte order, the key layout and the mix function, or stored data can no longer be read.
 */
#include "engine/script/xxtea.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine::xxtea {

namespace {

using Key = std::array<uint32_t, 4>;

constexpr uint32_t kDelta = 0x9e3779b9;

// Bytes past the end read as zero, which is what pads both the data and a short key. "abc" gives
// 0x00636261. The cast to unsigned char keeps bytes above 127 from being sign-extended into the
// higher ones.
uint32_t readWord(const std::string& bytes, std::size_t offset) {
    uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = offset + i;
        const uint32_t byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
        word |= byte << (8 * i);
    }
    return word;
}

void appendWord(std::string& bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
}

Key makeKey(const std::string& key) {
    const std::string used = key.substr(0, 16);
    return {readWord(used, 0), readWord(used, 4), readWord(used, 8), readWord(used, 12)};
}

// Both e and p & 3 lie in 0 to 3, so their exclusive or is always a valid key index. The sums rely
// on unsigned wrap-around.
uint32_t mix(uint32_t y, uint32_t z, uint32_t sum, std::size_t p, uint32_t e, const Key& key) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// The block cipher proper, on at least two words.
void encipherWords(std::vector<uint32_t>& v, const Key& key) {
    const std::size_t n = v.size();
    // Short blocks get more rounds: 2 words take 32, and from 53 words on it is 6.
    unsigned rounds = 6 + 52 / static_cast<unsigned>(n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            // z is the left neighbour, already changed in this round, and y the right one, not yet
            // changed. decipherWords depends on exactly this order.
            z = v[p] += mix(y, z, sum, p, e, key);
        }
        const uint32_t y = v[0];
        z = v[n - 1] += mix(y, z, sum, p, e, key);
    }
}

void decipherWords(std::vector<uint32_t>& v, const Key& key) {
    const std::size_t n = v.size();
    unsigned rounds = 6 + 52 / static_cast<unsigned>(n);
    // Starts from the sum that enciphering ended with and steps it down, walking the words from
    // last to first so that each step undoes the matching one.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (rounds-- > 0) {
        const uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mix(y, z, sum, p, e, key);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mix(y, z, sum, p, e, key);
        sum -= kDelta;
    }
}

}  // namespace

std::string encrypt(const std::string& data, const std::string& key) {
    // Empty data still takes one zero word, so the cipher gets its minimum of two with the length.
    // Five bytes take two data words plus the length, 12 bytes out.
    const std::size_t dataWords = data.empty() ? 1 : (data.size() + 3) / 4;
    std::vector<uint32_t> words;
    words.reserve(dataWords + 1);
    for (std::size_t i = 0; i < dataWords; ++i) words.push_back(readWord(data, 4 * i));
    words.push_back(static_cast<uint32_t>(data.size()));
    encipherWords(words, makeKey(key));

    std::string out;
    out.reserve(words.size() * 4);
    for (uint32_t word : words) appendWord(out, word);
    return out;
}

std::optional<std::string> decrypt(const std::string& data, const std::string& key) {
    if (data.size() % 4 != 0 || data.size() < 8) return std::nullopt;
    std::vector<uint32_t> words(data.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = readWord(data, 4 * i);
    decipherWords(words, makeKey(key));

    const std::size_t length = words.back();
    const std::size_t dataWords = words.size() - 1;
    const std::size_t neededWords = length == 0 ? 1 : (length + 3) / 4;
    if (neededWords != dataWords) return std::nullopt;

    std::string plain;
    plain.reserve(dataWords * 4);
    for (std::size_t i = 0; i < dataWords; ++i) appendWord(plain, words[i]);
    // The word count check has already shown that length is within plain, so the search covers
    // just the padding and the resize only shortens. A length of 0 gives an empty string, which is
    // a success and not a refusal.
    if (plain.find_first_not_of('\0', length) != std::string::npos) return std::nullopt;
    plain.resize(length);
    return plain;
}

}  // namespace engine::xxtea
