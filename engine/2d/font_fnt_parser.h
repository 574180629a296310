// The text form of a bitmap font description (".fnt"): what each glyph looks like in
// which page picture, and how far it moves the pen.
//
// Lines are a tag and key=value pairs; values may be quoted (quotes keep spaces). Tags
// read: "common" (lineHeight, base, scaleW, scaleH, pages), "page" (id, file), "char" (id,
// x, y, width, height, xoffset, yoffset, xadvance, page) and "kerning" (first, second,
// amount). Other tags ("info", "chars", "kernings") and unknown keys are skipped. A file is
// refused, with the reason, when it has no "common" line or no positive line height, no
// page, a page without a file, a glyph on a page that is not declared, or a value that
// is not a whole number. Used by the bitmap font cache; knows nothing about files.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BitmapFontGlyph {
    char32_t id = 0;
    int x = 0, y = 0;           // top-left of the glyph in its page picture, pixels, y down
    int width = 0, height = 0;
    int xOffset = 0;            // from the pen to the glyph's left edge
    int yOffset = 0;            // from the line's top down to the glyph's top edge
    int xAdvance = 0;           // pen movement to the next glyph
    int page = 0;
};

struct BitmapFontDefinition {
    int lineHeight = 0;
    int base = 0;               // the line's top to its baseline
    int scaleW = 0, scaleH = 0; // the page pictures' size as the font was made
    std::vector<std::string> pageFiles;  // by page id, as written (relative to the .fnt)
    std::unordered_map<char32_t, BitmapFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kerning;  // by kerningKey(first, second)

    // Null when the font has no glyph for the code point.
    const BitmapFontGlyph* findGlyph(char32_t id) const;
    // The pen adjustment between two neighbours (0 when the pair has none).
    int kerningBetween(char32_t first, char32_t second) const;
    static uint64_t kerningKey(char32_t first, char32_t second) {
        return (static_cast<uint64_t>(first) << 32) | second;
    }
};

struct BitmapFontParse {
    BitmapFontDefinition font;
    std::string error;  // empty when the text was read; otherwise why it was refused
    bool ok() const { return error.empty(); }
};

BitmapFontParse parseBitmapFont(const std::string& text);

}  // namespace engine
