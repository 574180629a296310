/*
 * Computes MD5 over input that may arrive in pieces of any size. update folds full 64-byte blocks
 * into the four state words through processBlocks and keeps the remainder in buffer_. finalize
 * pads that remainder, folds it in and stores the digest bytes, which hexdigest then prints. One
 * object serves one message: there is no reset, and the digest can be read only after finalize.
 * The md5 function runs the whole sequence for a single string.
 */
#include "util/base64/MD5.h"

#include <cstring>

namespace {

// The standard's starting state; another value here would change every digest.
constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Reads bytes 01 02 03 04 as 0x04030201 on any host. The memcpy lets the input start at any
// address, which matters because update passes the caller's memory straight to processBlocks.
inline uint32_t loadLittleEndian(const unsigned char* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    return word;
}

// Writes the lowest byte first, independent of the host's byte order. count is 4 for a state word
// and 8 for the message length.
inline void storeLittleEndian(unsigned char* bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// s must lie between 1 and 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t rotateLeft(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// The four round functions, in forms with fewer operations on the critical path than the
// textbook ones. G's two terms have no bit in common, so their sum is their union; the term
// without x (the word just computed) can be added early.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// Each bit of z chooses: 1 takes the bit of x, 0 the bit of y.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (y & ~z) + (x & z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

}  // namespace

// One step: the message word and the constant join a before the round function does, so
// only f, the rotation and the final addition wait for b.
#define MD5_STEP(f, a, b, c, d, word, constant, shift) \
    a += (word) + (constant);                          \
    a += f(b, c, d);                                   \
    a = rotateLeft(a, shift) + (b)

MD5::MD5() : state_{kInitialState[0], kInitialState[1], kInitialState[2], kInitialState[3]}, buffer_{}, digest_{} {}

void MD5::update(const void* data, std::size_t length) {
    // Leaving early on zero length also means a null pointer with no bytes never reaches memcpy.
    if (finalized_ || length == 0) return;
    const auto* in = static_cast<const unsigned char*>(data);
    length_ += length;
    // A waiting partial block has to be completed first, or bytes would be hashed out of order.
    // After 100 bytes 36 wait here; a further 40 give 28 to fill the block, and the last 12 become
    // the new remainder.
    if (buffered_ != 0) {
        const std::size_t take = length < 64 - buffered_ ? length : 64 - buffered_;
        std::memcpy(buffer_ + buffered_, in, take);
        buffered_ += take;
        in += take;
        length -= take;
        if (buffered_ < 64) return;
        processBlocks(buffer_, 1);
        buffered_ = 0;
    }
    // Nothing is buffered at this point, so whole blocks are hashed directly from the caller's
    // memory. Zero blocks is fine and leaves the state as it was.
    const std::size_t blocks = length / 64;
    processBlocks(in, blocks);
    in += blocks * 64;
    length -= blocks * 64;
    // Fewer than 64 bytes are left, so buffered_ stays below 64 between calls; finalize relies on
    // that when it places the 0x80 byte.
    std::memcpy(buffer_, in, length);
    buffered_ = length;
}

void MD5::finalize() {
    if (finalized_) return;
    // The waiting bytes, a one bit, zeros up to 8 bytes short of a block end, the bit length.
    unsigned char tail[128] = {};
    std::memcpy(tail, buffer_, buffered_);
    tail[buffered_] = 0x80;
    // The 0x80 byte and the 8 length bytes need 9 bytes of room. With 55 waiting bytes they end
    // exactly at 64; with 56 they need 65, so a second block is added.
    const std::size_t tailLength = buffered_ < 56 ? 64 : 128;
    // The length is in bits and wraps modulo 2^64, as MD5 defines. It covers the message alone,
    // because the padding does not pass through update.
    storeLittleEndian(tail + tailLength - 8, length_ * 8, 8);
    processBlocks(tail, tailLength / 64);
    // The state words go out lowest byte first, so 0x67452301 would be stored as 01 23 45 67.
    for (int i = 0; i < 4; ++i) storeLittleEndian(digest_ + 4 * i, state_[i], 4);
    finalized_ = true;
}

std::string MD5::hexdigest() const {
    if (!finalized_) return {};
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High half first: the byte 0xd4 becomes "d4".
        hex[2 * i] = kHexDigits[digest_[i] >> 4];
        hex[2 * i + 1] = kHexDigits[digest_[i] & 0xf];
    }
    return hex;
}

// Blocks are chained, each starting from the state the one before it left, so they must come in
// message order.
void MD5::processBlocks(const unsigned char* blocks, std::size_t count) {
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (; count != 0; --count, blocks += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = loadLittleEndian(blocks + 4 * i);
        // Kept for the additions after the last round.
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        // Each step replaces the word named first, and the names shift by one place per line, so
        // four lines renew a, d, c and b. Every line depends on the result of the one before and
        // cannot be moved. The first round takes the message words in order.
        MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
        MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
        MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
        MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
        MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
        MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
        MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
        MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
        MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
        MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
        MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
        MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
        MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
        MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
        MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
        MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);

        // From here the message index advances by 5 modulo 16, starting at 1: 1, 6, 11, 0 and so
        // on.
        MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5);
        MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9);
        MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14);
        MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5);
        MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9);
        MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14);
        MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5);
        MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9);
        MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14);
        MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20);
        MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5);
        MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9);
        MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14);
        MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        // The index now advances by 3 modulo 16 from 5: 5, 8, 11, 14, 1.
        MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
        MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
        MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
        MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
        MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
        MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
        MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
        MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
        MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
        MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
        MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
        MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
        MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
        MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
        MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
        MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);

        // The index now advances by 7 modulo 16 from 0: 0, 7, 14, 5.
        MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
        MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
        MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
        MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
        MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
        MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
        MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
        MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
        MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
        MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
        MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
        MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
        MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
        MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);

        // Adding the state from before the block keeps the rounds from being simply run backwards;
        // the sums are also the input to the next block.
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state_[0] = a;
    state_[1] = b;
    state_[2] = c;
    state_[3] = d;
}

#undef MD5_STEP

std::string md5(std::string text) {
    MD5 digest;
    digest.update(text.data(), text.size());
    digest.finalize();
    return digest.hexdigest();
}
