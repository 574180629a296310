/*
 * Wraps one FreeType face: open parses the bytes, setPixelSize scales the face, and the metric,
 * advance, render and kerning calls read it at that size, converting FreeType's 26.6 fixed point
 * to whole pixels. Loading a glyph overwrites the face's single glyph slot, so advanceOf also
 * replaces what an earlier renderGlyph pointed to.
 */
#include "engine/2d/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cmath>
#include "engine/base/log.h"

namespace engine {

namespace {

// 26.6 fixed point to whole pixels, rounding outward so nothing is cut off.
int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
// The shift rounds toward minus infinity, so a descender of -65 (just over one pixel) becomes -2,
// not -1.
int floorPixels(FT_Pos value) { return static_cast<int>(value >> 6); }
int roundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

std::unique_ptr<FontFace> FontFace::open(FT_LibraryRec_* library, std::string bytes, const std::string& name) {
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                              static_cast<FT_Long>(bytes.size()), 0, &face);
    if (error != 0) {
        logAt(LogLevel::Error, "font", "FONT: FreeType cannot open %s (error %d)", name.c_str(), error);
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(face, std::move(bytes), name));
}

// The bytes are moved, not copied, so the buffer FreeType was opened on stays where it is.
FontFace::FontFace(FT_FaceRec_* face, std::string bytes, std::string name)
    : face_(face), bytes_(std::move(bytes)), name_(std::move(name)) {}

// The destructor body runs before bytes_ is destroyed, so FreeType still has its buffer while
// closing the face.
FontFace::~FontFace() { FT_Done_Face(face_); }

bool FontFace::setPixelSize(float pixels) {
    // The negated test also refuses NaN.
    if (!(pixels > 0.f)) return false;
    // At 72 dpi a point is a pixel, so 12.5 pixels goes in as 800 sixty-fourths.
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixels * 64.f));
    return FT_Set_Char_Size(face_, 0, size, 72, 72) == 0;
}

FontFace::LineMetrics FontFace::getLineMetrics() const {
    const FT_Size_Metrics& metrics = face_->size->metrics;
    LineMetrics line;
    line.ascender = ceilPixels(metrics.ascender);
    line.descender = floorPixels(metrics.descender);
    // Rounding outward can exceed the face's own height: ascender 12.2, descender -3.1 and height
    // 15.5 become 13, -4 and 16, and the line takes 17.
    line.lineHeight = std::max(ceilPixels(metrics.height), line.ascender - line.descender);
    return line;
}

int FontFace::advanceOf(char32_t codePoint) {
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0) return 0;
    return roundPixels(face_->glyph->advance.x);
}

bool FontFace::renderGlyph(char32_t codePoint, Glyph& glyph) {
    const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    // Cleared before rendering, so a failed render leaves only the advance, with null coverage and
    // no size.
    glyph = Glyph();
    glyph.advance = roundPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
        slot->bitmap.pitch < 0)
        return true;  // advances, shows nothing
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.coverage = slot->bitmap.buffer;
    glyph.pitch = slot->bitmap.pitch;
    return true;
}

int FontFace::kerning(char32_t left, char32_t right) const {
    if (!FT_HAS_KERNING(face_)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right), FT_KERNING_DEFAULT,
                       &delta) != 0)
        return 0;
    return roundPixels(delta.x);
}

}  // namespace engine
