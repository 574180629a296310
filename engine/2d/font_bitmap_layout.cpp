/*
 * Lays text out by walking a pen over each line, first to measure and then to place. breakLines
 * splits the text at newlines and then at the width limit, the line widths fix the box, and a last
 * walk adds a quad for each glyph with area. Because measuring and placing share walkLine,
 * kerning, skipped code points and widths agree between them.
 */
#include "engine/2d/font_bitmap_layout.h"

#include <algorithm>
#include <cmath>
#include "engine/base/utf8.h"

namespace engine {

namespace {

// Moves the pen over a line, calling visit(glyph, pen) for each glyph the font has with
// the pen where that glyph starts; returns the line's width as described in the header.
template <typename Visit>
float walkLine(const BitmapFontDefinition& font, const std::u32string& line, Visit visit) {
    float pen = 0.f;
    float right = 0.f;
    const BitmapFontGlyph* previous = nullptr;
    for (char32_t id : line) {
        const BitmapFontGlyph* glyph = font.findGlyph(id);
        if (!glyph) continue;
        // A code point the font lacks leaves previous alone, so kerning applies across it to the
        // glyphs on either side.
        if (previous) pen += float(font.kerningBetween(previous->id, id));
        visit(*glyph, pen);
        // A glyph may reach past its advance: at pen 10 with offset 1, width 9 and advance 8 the
        // edge is 20 but the pen ends at 18.
        right = std::max(right, pen + float(glyph->xOffset + glyph->width));
        pen += float(glyph->xAdvance);
        previous = glyph;
    }
    return std::max(pen, right);
}

float lineWidth(const BitmapFontDefinition& font, const std::u32string& line) {
    return walkLine(font, line, [](const BitmapFontGlyph&, float) {});
}

// Appends the lines of one paragraph (text without "\n"), broken to fit the limit.
void wrapParagraph(const BitmapFontDefinition& font, const std::u32string& paragraph, float limit,
                   std::vector<std::u32string>& lines) {
    std::u32string line;
    for (char32_t id : paragraph) {
        // The whole line is measured again with the new glyph, kerning included. An empty line
        // takes any glyph, so one wider than the limit still gets placed.
        if (limit > 0.f && !line.empty() && lineWidth(font, line + id) > limit) {
            if (id == U' ') {  // the overflowing space is the break itself
                lines.push_back(line);
                line.clear();
                continue;
            }
            const std::size_t space = line.rfind(U' ');
            if (space == std::u32string::npos) {
                lines.push_back(line);
                line.clear();
            } else {
                // With room for five equal glyphs, "ab cdef" overflows at e: "ab" is pushed, "cd"
                // stays and e joins it.
                lines.push_back(line.substr(0, space));
                line.erase(0, space + 1);
            }
        }
        line.push_back(id);
    }
    lines.push_back(line);
}

std::vector<std::u32string> breakLines(const BitmapFontDefinition& font, const std::u32string& text, float limit) {
    std::vector<std::u32string> lines;
    for (const std::u32string& paragraph : splitLines(text)) wrapParagraph(font, paragraph, limit, lines);
    return lines;
}

}  // namespace

BitmapTextLayout layoutBitmapText(const BitmapFontDefinition& font, const std::u32string& text,
                                  const BitmapTextStyle& style) {
    BitmapTextLayout layout;
    const std::vector<std::u32string> lines = breakLines(font, text, style.widthLimit);
    std::vector<float> widths;
    widths.reserve(lines.size());
    for (const std::u32string& line : lines) widths.push_back(lineWidth(font, line));
    const float widest = widths.empty() ? 0.f : *std::max_element(widths.begin(), widths.end());
    const float lineHeight = float(font.lineHeight);
    layout.size = Size(style.widthLimit > 0.f ? style.widthLimit : widest, float(lines.size()) * lineHeight);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Two lines of height 20 give a box 40 high with line tops at 40 and 20; a glyph with
        // yOffset 3 and height 10 on the first spans y 27 to 37.
        const float lineTop = layout.size.height - float(i) * lineHeight;
        const float left = std::floor(alignedOffset(layout.size.width, widths[i], style.alignment));
        walkLine(font, lines[i], [&](const BitmapFontGlyph& glyph, float pen) {
            if (glyph.width <= 0 || glyph.height <= 0) return;
            PlacedGlyph placed;
            placed.id = glyph.id;
            placed.page = glyph.page;
            const float width = float(glyph.width);
            const float height = float(glyph.height);
            const float top = lineTop - float(glyph.yOffset);
            placed.quad = Rect(left + pen + float(glyph.xOffset), top - height, width, height);
            placed.region =
                Rect(float(glyph.x) + style.imageOffset.x, float(glyph.y) + style.imageOffset.y, width, height);
            layout.glyphs.push_back(placed);
        });
    }
    return layout;
}

}  // namespace engine
