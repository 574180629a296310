/*
 * Checks MD5 against the published vectors and, for random data, against OpenSSL as the reference.
 * md5 hashes a whole string at once, while an MD5 object takes data through update, is closed by
 * finalize and then gives the hex text; both ways must agree. The random bytes come from fixed
 * seeds, so a failing length can be repeated.
 */
#include "util/base64/MD5.h"

#include <openssl/evp.h>

#include <random>
#include <gtest/gtest.h>

namespace {

std::string openSslMd5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On success this sets length to 16, so the loop below writes 32 digits and ignores the rest
    // of the buffer.
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr), 1);
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: the byte 0xd4 becomes "d4".
        hex += kHexDigits[digest[i] >> 4];
        hex += kHexDigits[digest[i] & 0xf];
    }
    return hex;
}

std::string randomBytes(std::mt19937& random, std::size_t length) {
    // The distribution is not defined for char types, so it draws ints and the loop casts them.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    return bytes;
}

// Feeds bytes in pieces of the given sizes, cycling through them.
std::string md5InPieces(const std::string& bytes, const std::vector<std::size_t>& pieces) {
    MD5 digest;
    std::size_t offset = 0;
    // A piece of 0 makes an empty update and moves on, but a list of zeros alone would never end,
    // and an empty list would divide by zero. Empty input makes no update at all.
    for (std::size_t i = 0; offset < bytes.size(); ++i) {
        // The last piece is cut to what is left: with {200, 7} and 1000 bytes, four rounds cover
        // 828, so the next 200 becomes 172.
        const std::size_t piece = std::min(pieces[i % pieces.size()], bytes.size() - offset);
        digest.update(bytes.data() + offset, piece);
        offset += piece;
    }
    digest.finalize();
    return digest.hexdigest();
}

TEST(Md5, Rfc1321Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, digest] : vectors) {
        SCOPED_TRACE(message);
        EXPECT_EQ(md5(message), digest);
    }
}

TEST(Md5, EmbeddedZeroBytesCount) {
    // The length 3 is given because a bare literal would end at the zero and hash only "a".
    EXPECT_EQ(md5(std::string("a\0b", 3)), openSslMd5(std::string("a\0b", 3)));
    EXPECT_NE(md5(std::string("a\0b", 3)), md5("a"));
}

// Every length up to a few blocks covers each place the padding can fall.
TEST(Md5, MatchesOpenSslAtEveryLengthAroundBlockEnds) {
    std::mt19937 random(1321);
    // Padding is one byte plus an 8-byte length, so a tail of up to 55 bytes fits in its 64-byte
    // block and 56 or more needs another. Lengths 0 to 300 cross that border at 56, 120, 184 and
    // 248.
    for (std::size_t length = 0; length <= 300; ++length) {
        SCOPED_TRACE(length);
        const std::string bytes = randomBytes(random, length);
        EXPECT_EQ(md5(bytes), openSslMd5(bytes));
    }
}

TEST(Md5, MatchesOpenSslOnLargeBuffers) {
    std::mt19937 random(5);
    // The odd sizes sit on both sides of the padding border: 65536 + 55 still fits its last block,
    // (3u << 20) + 57 needs one more.
    for (std::size_t length : {4095u, 4096u, 65536u + 55, 1u << 20, (3u << 20) + 57}) {
        SCOPED_TRACE(length);
        const std::string bytes = randomBytes(random, length);
        EXPECT_EQ(md5(bytes), openSslMd5(bytes));
    }
}

TEST(Md5, PiecesGiveTheOneShotDigest) {
    std::mt19937 random(64);
    // The sizes lie around the 64-byte block, so data left over from one update must join the
    // next. {1, 63, ...} fills a block from two pieces, then hands over a whole block, then
    // nothing, then 127 bytes.
    const std::vector<std::vector<std::size_t>> pieceSizes = {
        {1}, {3}, {55}, {56}, {63}, {64}, {65}, {1, 63, 64, 0, 127}, {200, 7}, {4096},
    };
    for (std::size_t length : {0u, 55u, 56u, 64u, 119u, 128u, 1000u, 70000u}) {
        const std::string bytes = randomBytes(random, length);
        const std::string expected = md5(bytes);
        for (const auto& pieces : pieceSizes) {
            SCOPED_TRACE(::testing::Message() << "length " << length << ", first piece " << pieces[0]);
            EXPECT_EQ(md5InPieces(bytes, pieces), expected);
        }
    }
}

TEST(Md5, HexDigestIsEmptyUntilFinalized) {
    MD5 digest;
    EXPECT_EQ(digest.hexdigest(), "");
    digest.update("abc", 3);
    EXPECT_EQ(digest.hexdigest(), "");
    digest.finalize();
    EXPECT_EQ(digest.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, FinalizedDigestIgnoresLaterCalls) {
    MD5 digest;
    digest.update("abc", 3);
    digest.finalize();
    // The padding is already hashed in, so further bytes could not give the digest of the longer
    // text. A second finalize must not pad again either.
    digest.update("more", 4);
    digest.finalize();
    EXPECT_EQ(digest.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
