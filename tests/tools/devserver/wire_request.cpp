/*
 * Composes a signed and scrambled game request one layer at a time. composeForm runs the whole
 * chain: signQuery appends the session and the digest, then scramblePayload deflates the result,
 * writes it in base32, reverses it and wraps it in random characters. The two steps can also be
 * called alone, for instance to sign with another suffix.
 */
#include "wire_request.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <openssl/md5.h>
#include <zlib.h>

#include "build_settings.h"

namespace devserver_test {

namespace {

std::string deflate(const std::string& text) {
    // compressBound gives the largest size the output can take. compress reads length as the room
    // there is and writes back the size used, so the string is cut to it afterwards.
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::string packed(length, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &length, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    packed.resize(length);
    return packed;
}

// RFC 4648 base32 in lower case, no pad: 5 bits per symbol, most significant first.
std::string base32Lower(const std::string& bytes) {
    static const char kSymbols[] = "abcdefghijklmnopqrstuvwxyz234567";
    std::string text;
    unsigned int buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        // Old bits fall off the top of the unsigned buffer without harm: at most 4 are left over
        // from the last byte, so no more than the lowest 12 are read.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            text += kSymbols[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // Leftover bits are filled up with zeros on the right. "a" is 01100001: 01100 is 12, "m", and
    // the remaining 001 becomes 00100, 4, "e", so the text is "me".
    if (bits > 0) text += kSymbols[(buffer << (5 - bits)) & 31];
    return text;
}

std::string randomCharacters(int count) {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The seed is fixed and the generator lives on between calls, so the characters differ from
    // call to call but a run can be repeated.
    static std::mt19937 generator(20240611);
    std::string drawn;
    for (int i = 0; i < count; ++i) drawn += kAlphabet[generator() % 62];
    return drawn;
}

}  // namespace

std::string referenceMd5(const std::string& text) {
    unsigned char digest[MD5_DIGEST_LENGTH];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    MD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
#pragma GCC diagnostic pop
    std::string hex;
    char pair[3];
    for (unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

std::string signQuery(const std::string& query, const std::string& session, const std::string& suffix) {
    // The session is added before the digest is taken, so it is signed too. The suffix goes into
    // the digest but not into the text that is sent.
    const std::string toSign = session.empty() ? query : query + "&session_id=" + session;
    return toSign + "&md5=" + referenceMd5(toSign + suffix);
}

std::string scramblePayload(const std::string& signedQuery) {
    std::string packed = base32Lower(deflate(signedQuery));
    // Just the base32 text is reversed, so a reader must drop the four characters at each end
    // before turning it round.
    std::reverse(packed.begin(), packed.end());
    return randomCharacters(4) + packed + randomCharacters(4);
}

std::string composeForm(const std::string& query, const std::string& session) {
    return "param=" + scramblePayload(signQuery(query, session, build_settings::kDigestSuffix));
}

}  // namespace devserver_test
