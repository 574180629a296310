// Lays out lines of text in one TrueType face and draws them into one picture: white
// glyphs whose alpha is the glyph coverage, on a transparent ground, so a tint colour
// applied when drawing gives the text its colour.
//
// The box: each axis is the fixed dimension when that is above zero, otherwise the
// text's extent in that axis (the widest line's advance; lines × line height). Lines are
// split on "\n" and aligned one by one inside the box; a box smaller than the text cuts
// it off (no wrapping). Offsets are whole pixels. Used by the TrueType label; knows
// nothing about nodes or textures.
#pragma once

#include <string>
#include "engine/2d/font_alignment.h"
#include "engine/math/geometry.h"
#include "engine/renderer/image.h"

namespace engine {

class FontFace;

struct TextRasterRequest {
    float fontSize = 0.f;             // pixels
    Size dimensions;                  // 0 in an axis: that axis fits the text
    TextHAlignment horizontal = TextHAlignment::Left;
    TextVAlignment vertical = TextVAlignment::Top;
};

struct TextRaster {
    Size size;    // the box, whole pixels; what the label's content size becomes
    Image image;  // RGBA8888 of the box; empty when the box has no area or the size is refused
};

TextRaster rasterizeText(FontFace& face, const std::u32string& text, const TextRasterRequest& request);

}  // namespace engine
