// XXTEA ("corrected block TEA", Wheeler and Needham) over byte strings, as used for signed
// script files.
//
// Bytes are taken as 32-bit little-endian words; the key is its first 16 bytes, padded
// with zero bytes when shorter. Length format: encrypt pads the data with zero bytes to
// a multiple of 4 (at least one word), appends one word holding the data's length in
// bytes, and enciphers all those words as one block. decrypt reverses it and checks the
// result: the length word must fit the block exactly (as many data words as that length
// needs, at least one) and the padding bytes must be zero; anything else, and a length
// that is not a multiple of 4 or shorter than two words, is refused. With a wrong key
// that check fails but for a chance of about one in a billion.
#pragma once

#include <optional>
#include <string>

namespace engine::xxtea {

std::string encrypt(const std::string& data, const std::string& key);
std::optional<std::string> decrypt(const std::string& data, const std::string& key);

}  // namespace engine::xxtea
