// Pixel-tested textures: pictures registered by path keep a copy of their pixels, so a
// touch on a transparent part of an irregular picture (a round button, a portrait) can be
// told from a touch on the picture itself.
//
// Registration is by the exact text a caller loads the picture with (not its full path
// nor a versioned name) and lasts for the life of the texture cache. A texture loaded
// from a registered path is flagged before its pixel data is set; a flagged texture keeps
// a copy each time its data is set. Reads that cannot be answered give the no-pixel
// colour (0, 0, 0, 44), whose alpha is not 0: such a pixel counts as opaque.
// installPixelTestTextures puts the behaviour into the engine's texture cache and image
// widget; the application does it once at start. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "engine/2d/texture_cache.h"
#include "engine/math/geometry.h"
#include "engine/renderer/texture2d.h"
#include "engine/ui/image_view.h"

namespace pixel_test {

constexpr engine::Color4B kNoPixelColor{0, 0, 0, 44};

// Fills the engine's texture-cache and image-widget hooks.
void installPixelTestTextures();
// The image widget's answer: inside its content rectangle, and the pixel under the
// point (in node space, truncated to whole pixels) is not fully transparent.
bool imageViewHit(const engine::ui::ImageView& view, engine::Vec2 worldPoint, bool insideContent);

// --- on the texture cache ---
void addNeedPixelTestPath(engine::TextureCache& cache, std::string path);
bool checkNeedPixelTest(const engine::TextureCache& cache, std::string path);

// --- on a texture ---
// A texture flagged after its data was set has no copy and answers as an unflagged one.
void setNeedPixelTest(engine::Texture2D& texture, bool need);
bool isNeedPixelTest(const engine::Texture2D& texture);
// x counts from the left edge, y upward from the bottom edge, both in pixels; x = width
// and y = height are still inside.
engine::Color4B getColor4BByPoint(const engine::Texture2D& texture, int x, int y);

// The extension a flagged texture carries: the flag and the pixel copy, always 4 bytes a
// pixel (red, green, blue, alpha), rows from top to bottom. RGB pictures (JPEG) are
// copied with an opaque alpha; formats without colour channels keep no copy.
class PixelCopy : public engine::TextureExtension {
public:
    void onPixelDataSet(engine::Texture2D& texture, const uint8_t* data, std::size_t length) override;

    bool needPixelTest = false;
    std::vector<uint8_t> rgba;  // empty when there is no copy
    int width = 0;
    int height = 0;
};

}  // namespace pixel_test
