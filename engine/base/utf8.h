// UTF-8 text to code points and lines: for the labels, which look glyphs up by code point,
// and for the strings handed to the platform side.
//
// A byte sequence that is not well-formed UTF-8 (a stray continuation byte, a truncated
// or overlong sequence, a surrogate, a value above U+10FFFF) gives one U+FFFD for the
// bytes it spans, so a bad string still lays out and never reads past its end.
#pragma once

#include <string>
#include <vector>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string decodeUtf8(const std::string& text);

// The lines of a text split at each "\n" (which no line keeps); none for the empty text,
// an empty line after a final "\n".
std::vector<std::u32string> splitLines(const std::u32string& text);

}  // namespace engine
