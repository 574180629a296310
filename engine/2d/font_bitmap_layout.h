// Places the glyphs of a text in a bitmap font: where each glyph's quad goes in the
// label's node space and which region of which page picture it shows.
//
// Lines: "\n" starts a new line; with a width limit above zero a line that would grow
// wider than the limit breaks after its last space (the space is dropped), or before the
// glyph that overflows when the line has no space. The pen starts at 0 on each line,
// moves by each glyph's xadvance plus the kerning of the pair; a glyph's quad sits
// xoffset right of the pen and yoffset below the line's top. A code point the font lacks
// is skipped (no quad, no advance). A line's width is the farther of its pen end and its
// rightmost glyph edge.
//
// The box: width = the limit when one is set, otherwise the widest line; height = lines
// × line height (0 for the empty text). Lines are aligned inside the box's width, offset
// to whole units. Node space has y up with the box's bottom-left at (0, 0); page regions
// have y down, as in the picture, shifted by the image offset. Used by the bitmap-font
// label; knows nothing about nodes or textures.
#pragma once

#include <string>
#include <vector>
#include "engine/2d/font_alignment.h"
#include "engine/2d/font_fnt_parser.h"
#include "engine/math/geometry.h"

namespace engine {

struct PlacedGlyph {
    char32_t id = 0;
    int page = 0;
    Rect quad;    // in the label's node space
    Rect region;  // in the page picture, pixels
};

struct BitmapTextLayout {
    Size size;
    std::vector<PlacedGlyph> glyphs;  // in text order; glyphs without area get none
};

struct BitmapTextStyle {
    float widthLimit = 0.f;  // 0: no limit
    TextHAlignment alignment = TextHAlignment::Left;
    Vec2 imageOffset;        // added to every glyph's position in its page picture
};

BitmapTextLayout layoutBitmapText(const BitmapFontDefinition& font, const std::u32string& text,
                                  const BitmapTextStyle& style);

}  // namespace engine
