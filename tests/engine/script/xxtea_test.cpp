/*
 * Checks XXTEA encryption and decryption of byte strings against fixed ciphertexts, by round trips
 * and with damaged input. Both directions share one layout, data words followed by a length word,
 * which lets decrypt restore the exact length and refuse input that does not fit.
 */
#include "engine/script/xxtea.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace engine;

std::string fromHex(const std::string& hex) {
    std::string bytes;
    // Reads two digits per byte, so "7a" gives 122; a single digit left at the end is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Ciphertexts made by an independent XXTEA implementation that uses the same length
// convention (data words, then a length word; key zero-padded to 16 bytes).
struct KnownAnswer {
    std::string plain;
    std::string key;
    std::string cipherHex;
};

TEST(Xxtea, MatchesKnownCiphertexts) {
    // The sizes follow from the layout: 14 bytes of text fill 4 words, and the length word makes
    // 5, or 20 bytes.
    const KnownAnswer cases[] = {
        {"Hello, script!", "0123456789", "7abe59e482070f5dbc531e9ecf398a1afa50a8f4"},
        {"a", "key", "e69694bb94302413"},
        {"abcd", "sixteen-byte-key", "613f7f044324957c"},
        {"local x = 1\nreturn x\n", "0123456789abcdefXYZ", "4b932431f0917c23bff2178bbfa6cb34ac353656177db062362cf5ec"},
    };
    for (const KnownAnswer& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(xxtea::encrypt(c.plain, c.key), fromHex(c.cipherHex));
        EXPECT_EQ(xxtea::decrypt(fromHex(c.cipherHex), c.key), c.plain);
    }
}

TEST(Xxtea, RoundTripsEveryPaddingLengthAndBinaryData) {
    std::string binary;
    // Multiples of 7 run through all 256 byte values, zero included, so code that stops at a zero
    // byte would fail.
    for (int i = 0; i < 300; ++i) binary.push_back(static_cast<char>(i * 7));
    for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 211u, 300u}) {
        const std::string plain = binary.substr(0, length);
        const std::string cipher = xxtea::encrypt(plain, "0123456789");
        SCOPED_TRACE(length);
        // Empty text still takes one data word: 4 * (1 + 1) = 8 bytes. Five bytes need two: 4 * (2
        // + 1) = 12.
        EXPECT_EQ(cipher.size(), 4 * ((length == 0 ? 1 : (length + 3) / 4) + 1));
        EXPECT_EQ(xxtea::decrypt(cipher, "0123456789"), plain);
    }
}

TEST(Xxtea, KeyIsZeroPaddedAndCutAtSixteenBytes) {
    const std::string plain = "same plain text";
    // The explicit length of 6 keeps the zero bytes, which a plain literal would lose.
    EXPECT_EQ(xxtea::encrypt(plain, "abc"), xxtea::encrypt(plain, std::string("abc\0\0\0", 6)));
    EXPECT_EQ(xxtea::encrypt(plain, "0123456789abcdef"), xxtea::encrypt(plain, "0123456789abcdefEXTRA"));
    // The keys differ only in their sixteenth byte, showing that the last byte before the cut
    // still counts.
    EXPECT_NE(xxtea::encrypt(plain, "0123456789abcdef"), xxtea::encrypt(plain, "0123456789abcdeX"));
}

TEST(Xxtea, RefusesWhatItCannotHaveMade) {
    const std::string cipher = xxtea::encrypt("print('signed script')", "0123456789");
    EXPECT_FALSE(xxtea::decrypt(cipher, "9876543210"));                   // wrong key
    EXPECT_FALSE(xxtea::decrypt(cipher.substr(0, cipher.size() - 4), "0123456789"));  // a word short
    EXPECT_FALSE(xxtea::decrypt(cipher.substr(0, cipher.size() - 1), "0123456789"));  // not whole words
    EXPECT_FALSE(xxtea::decrypt(cipher.substr(0, 4), "0123456789"));      // one word
    EXPECT_FALSE(xxtea::decrypt("", "0123456789"));
    std::string flipped = cipher;
    // Changes a single bit in the second word; XXTEA mixes the words of a block with each other,
    // so the damage is not confined there.
    flipped[5] = static_cast<char>(flipped[5] ^ 0x40);
    EXPECT_FALSE(xxtea::decrypt(flipped, "0123456789"));
}

}  // namespace
