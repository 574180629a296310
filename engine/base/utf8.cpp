/*
 * Decodes bytes to code points in one forward pass and cuts decoded text into lines. Each round of
 * the decoder consumes at least one byte, so malformed input cannot stall it.
 */
#include "engine/base/utf8.h"

namespace engine {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // A byte yields at most one code point, so this is enough for the whole result.
    out.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        char32_t value;
        char32_t smallest;  // below this the sequence is overlong
        if (lead < 0x80u) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0u) == 0xC0u) {
            length = 2, value = lead & 0x1Fu, smallest = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            length = 3, value = lead & 0x0Fu, smallest = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            length = 4, value = lead & 0x07u, smallest = 0x10000;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        // Stops at the first byte that does not continue the sequence, leaving it to be decoded by
        // itself: E2 82 41 gives U+FFFD and then "A".
        while (taken < length && i + taken < size && isContinuation(static_cast<unsigned char>(text[i + taken]))) {
            // Each continuation byte adds six bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9.
            value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3Fu);
            ++taken;
        }
        const bool valid = taken == length && value >= smallest && value <= 0x10FFFF &&
                           !(value >= 0xD800 && value <= 0xDFFF);
        out.push_back(valid ? value : kReplacementCharacter);
        i += taken;
    }
    return out;
}

std::vector<std::u32string> splitLines(const std::u32string& text) {
    std::vector<std::u32string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        // May equal the text's length after a final newline; find then fails and substr yields the
        // empty last line.
        start = end + 1;
    }
}

}  // namespace engine
