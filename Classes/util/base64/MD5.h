// The MD5 digest (RFC 1321), fed in pieces or in one shot. It signs game-server requests
// and checks downloaded files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MD5 {
public:
    MD5();
    // Bytes fed after finalize() are ignored.
    void update(const void* data, std::size_t length);
    // Pads the message and fixes the digest; later calls change nothing.
    void finalize();
    // 32 lower-case hex digits; the empty text until finalize().
    std::string hexdigest() const;

private:
    // Folds whole 64-byte blocks into state_.
    void processBlocks(const unsigned char* blocks, std::size_t count);

    uint32_t state_[4];
    uint64_t length_ = 0;          // bytes fed so far
    unsigned char buffer_[64];     // a partial block waiting for more bytes
    std::size_t buffered_ = 0;
    unsigned char digest_[16];
    bool finalized_ = false;
};

// The digest of every byte of text, as 32 lower-case hex digits.
std::string md5(std::string text);
