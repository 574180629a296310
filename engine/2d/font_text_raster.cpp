/*
 * Measures and then draws text in two passes over the same lines. The first pass adds up each
 * line's advances to settle the box; the second walks a pen along each line and merges the glyph
 * coverages into the alpha channel. The face carries the current pixel size, so that is set before
 * any metric, advance or glyph is asked for.
 */
#include "engine/2d/font_text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/2d/font_face.h"
#include "engine/base/utf8.h"

namespace engine {

namespace {

// The pen travel over a line: advances plus kerning between neighbours.
int lineAdvance(FontFace& face, const std::u32string& line) {
    int width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) width += face.kerning(line[i - 1], line[i]);
        width += face.advanceOf(line[i]);
    }
    return width;
}

// Rounds a fixed extent up, so a box of 100.2 becomes 101 pixels and no part of the requested area
// is lost.
int boxExtent(float fixed, int fitted) { return fixed > 0.f ? static_cast<int>(std::ceil(fixed)) : fitted; }

// Draws one glyph's coverage with its pen at (penX, baselineY), keeping the stronger of
// overlapping coverages; pixels outside the picture are skipped.
void blitGlyph(const FontFace::Glyph& glyph, int penX, int baselineY, int width, int height,
               std::vector<uint8_t>& pixels) {
    const int left = penX + glyph.left;
    // Rows count downwards while glyph.top counts up from the baseline, hence the subtraction:
    // baseline 20 and top 14 start the glyph at row 6.
    const int top = baselineY - glyph.top;
    for (int row = 0; row < glyph.rows; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height) continue;
        const uint8_t* source = glyph.coverage + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
        for (int column = 0; column < glyph.width; ++column) {
            const int x = left + column;
            if (x < 0 || x >= width) continue;
            // Four bytes per pixel with alpha last: in a picture 10 wide, x = 3, y = 2 is byte (20
            // + 3) * 4 + 3 = 95.
            uint8_t& alpha = pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
            alpha = std::max(alpha, source[column]);
        }
    }
}

}  // namespace

TextRaster rasterizeText(FontFace& face, const std::u32string& text, const TextRasterRequest& request) {
    TextRaster raster;
    if (!face.setPixelSize(request.fontSize)) return raster;
    const FontFace::LineMetrics metrics = face.getLineMetrics();
    const std::vector<std::u32string> lines = splitLines(text);
    std::vector<int> advances;
    advances.reserve(lines.size());
    for (const std::u32string& line : lines) advances.push_back(lineAdvance(face, line));

    // With no lines max_element would return end(), which must not be dereferenced.
    const int textWidth = advances.empty() ? 0 : *std::max_element(advances.begin(), advances.end());
    const int textHeight = static_cast<int>(lines.size()) * metrics.lineHeight;
    const int width = boxExtent(request.dimensions.width, textWidth);
    const int height = boxExtent(request.dimensions.height, textHeight);
    raster.size = Size(static_cast<float>(width), static_cast<float>(height));
    // The size is stored before this exit, so the caller still gets the box when there is no area
    // to draw.
    if (width <= 0 || height <= 0) return raster;

    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    // Transparent pixels are white too, so filtering at a glyph's edge blends in no dark colour.
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    const int top = static_cast<int>(std::floor(alignedOffset(float(height), float(textHeight), request.vertical)));
    FontFace::Glyph glyph;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string& line = lines[i];
        int penX = static_cast<int>(std::floor(alignedOffset(float(width), float(advances[i]), request.horizontal)));
        // With top 0, line height 20 and ascender 15, the second line's baseline is row 35.
        const int baselineY = top + static_cast<int>(i) * metrics.lineHeight + metrics.ascender;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (k > 0) penX += face.kerning(line[k - 1], line[k]);
            if (!face.renderGlyph(line[k], glyph)) continue;
            blitGlyph(glyph, penX, baselineY, width, height, pixels);
            penX += glyph.advance;
        }
    }
    raster.image.initWithRawData(std::move(pixels), width, height, PixelFormat::RGBA8888);
    return raster;
}

}  // namespace engine
