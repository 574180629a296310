// One TrueType (or other FreeType-readable) font file, open at one pixel size at a time.
//
// The font face cache makes faces and owns them; labels borrow a face for the length of
// one layout or rasterisation, set the size they need first, and never keep glyph data
// across calls: a rendered glyph points into the face and is replaced by the next load.
// Only scalable (outline) glyphs are rendered; a glyph FreeType cannot render as 8-bit
// coverage still advances the pen but shows nothing. FreeType itself stays inside the
// .cpp. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace engine {

class FontFace {
public:
    // Whole pixels at the current size. descender is 0 or negative (below the baseline).
    struct LineMetrics {
        int ascender = 0;
        int descender = 0;
        int lineHeight = 0;  // baseline to baseline
    };

    // A glyph rendered at the current size, placed relative to the pen on the baseline.
    struct Glyph {
        int advance = 0;                  // pen movement to the next glyph
        int left = 0;                     // the bitmap's left edge, right of the pen
        int top = 0;                      // the bitmap's top edge, above the baseline
        int width = 0;
        int rows = 0;
        const uint8_t* coverage = nullptr;  // rows top to bottom, one byte (0..255) per pixel
        int pitch = 0;                    // bytes from one row to the next
    };

    // Takes the file's bytes (FreeType reads them in place); null with a log line when
    // FreeType cannot open them. name is the full path, for log lines and the cache key.
    static std::unique_ptr<FontFace> open(FT_LibraryRec_* library, std::string bytes, const std::string& name);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& getName() const { return name_; }

    // Size in pixels (fractions allowed); false when the face refuses it.
    bool setPixelSize(float pixels);
    LineMetrics getLineMetrics() const;

    // The pen advance of a code point without rendering it; 0 when the face cannot load it.
    int advanceOf(char32_t codePoint);
    // Renders a code point (the face's missing-glyph shape for code points it lacks);
    // false when even that cannot be loaded.
    bool renderGlyph(char32_t codePoint, Glyph& glyph);
    // The horizontal kerning between two code points, in whole pixels (0 without kerning).
    int kerning(char32_t left, char32_t right) const;

private:
    FontFace(FT_FaceRec_* face, std::string bytes, std::string name);

    FT_FaceRec_* face_;   // owned; closed before the cache closes the library
    std::string bytes_;   // the font file, read in place by FreeType for the face's lifetime
    std::string name_;
};

}  // namespace engine
