// Base64 (RFC 4648) and base32 in two alphabets: the RFC 4648 alphabet in lower case
// (selector 24) and the system's private table (any other selector; the system passes 25).
//
// Base32 here has no pad symbol: where RFC 4648 writes "=", the encoder writes a NUL
// character, so the text is always 8 characters per 5-byte block. Consumers that pass the
// text on as NUL-terminated text therefore pass unpadded base32. Everything is pure.
#pragma once

#include <string>

constexpr int kBase32Rfc = 24;      // "abcdefghijklmnopqrstuvwxyz234567"
constexpr int kBase32Private = 25;  // the system's own table

std::string base64_encode(unsigned char const* bytes, unsigned int length);
// Tolerant: stops at the end, at the first "=" or at the first character outside the alphabet
// (white space too), and ignores the rest. A final 2 or 3 symbols give 1 or 2 bytes.
std::string base64_decode(std::string const& text);

std::string base32_encode(const unsigned char* data, int length, int selector);
// Every 8 symbols give 5 bytes; a final partial group gives the bytes its symbols fill, so
// unpadded text decodes exactly and a padded final group ends in zero bytes. Characters
// outside the table (NUL, "=", upper case, punctuation) count as 0 and still take 5 bits.
// Input holding a byte of 128 or more is returned as it is, up to its first NUL (or its
// length when it holds none).
std::string base32_decode(const unsigned char* data, int length, int selector);
