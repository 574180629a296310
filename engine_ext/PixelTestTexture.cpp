/*
 * Keeps a CPU copy of chosen textures' pixels and answers colour and touch queries from it. The
 * texture-created hook flags a texture whose requested path is registered, which attaches a
 * PixelCopy; that extension fills itself when pixel data is set, and getColor4BByPoint later reads
 * it. The flag must therefore be set before the data, and a path registered before its texture is
 * created.
 */
#include "PixelTestTexture.h"

#include <memory>
#include <set>

#include "ExtensionSlot.h"

namespace pixel_test {
namespace {

// The registered paths of the process's one texture cache; never shrinks.
std::set<std::string>& registeredPaths(const engine::TextureCache&) {
    static std::set<std::string> paths;
    return paths;
}

// Lookup only, null when nothing is attached, so queries never add an extension to a plain
// texture.
PixelCopy* pixelCopyOf(const engine::Texture2D& texture) { return extension_slot::find<PixelCopy>(texture); }

PixelCopy& attachPixelCopy(engine::Texture2D& texture) { return extension_slot::findOrAttach<PixelCopy>(texture); }

}  // namespace

void PixelCopy::onPixelDataSet(engine::Texture2D& texture, const uint8_t* data, std::size_t length) {
    // The old copy goes first, so each early return below leaves an empty buffer and zero sizes
    // rather than pixels of earlier data.
    rgba.clear();
    width = height = 0;
    if (!needPixelTest || !data) return;
    const std::size_t pixels =
        static_cast<std::size_t>(texture.getPixelsWide()) * static_cast<std::size_t>(texture.getPixelsHigh());
    switch (texture.getPixelFormat()) {
    case engine::PixelFormat::RGBA8888:
        // Shorter data would be read past its end; longer data is cut to the pixels needed. A 2 x
        // 2 picture needs 16 bytes here and 12 as RGB888.
        if (length < pixels * 4) return;
        rgba.assign(data, data + pixels * 4);
        break;
    case engine::PixelFormat::RGB888:
        if (length < pixels * 3) return;
        rgba.resize(pixels * 4);
        // Widens 3 bytes to 4: pixel 1 is read from bytes 3 to 5 and written to 4 to 6, with 255
        // at byte 7.
        for (std::size_t i = 0; i < pixels; ++i) {
            rgba[i * 4 + 0] = data[i * 3 + 0];
            rgba[i * 4 + 1] = data[i * 3 + 1];
            rgba[i * 4 + 2] = data[i * 3 + 2];
            rgba[i * 4 + 3] = 255;
        }
        break;
    default:
        return;
    }
    width = texture.getPixelsWide();
    height = texture.getPixelsHigh();
}

void addNeedPixelTestPath(engine::TextureCache& cache, std::string path) {
    registeredPaths(cache).insert(std::move(path));
}

bool checkNeedPixelTest(const engine::TextureCache& cache, std::string path) {
    return registeredPaths(cache).count(path) != 0;
}

void setNeedPixelTest(engine::Texture2D& texture, bool need) {
    // Clearing the flag on a texture without an extension has nothing to undo, so none is attached
    // for it.
    if (!need && !pixelCopyOf(texture)) return;
    attachPixelCopy(texture).needPixelTest = need;
}

bool isNeedPixelTest(const engine::Texture2D& texture) {
    const PixelCopy* copy = pixelCopyOf(texture);
    return copy && copy->needPixelTest;
}

engine::Color4B getColor4BByPoint(const engine::Texture2D& texture, int x, int y) {
    const PixelCopy* copy = pixelCopyOf(texture);
    if (!copy || !copy->needPixelTest || copy->rgba.empty()) return kNoPixelColor;
    const int w = copy->width;
    const int h = copy->height;
    if (x < 0 || y < 0 || x > w || y > h) return kNoPixelColor;
    // Both far edges are folded inward and y is flipped, as rows are stored top first. In a 4 x 3
    // picture, (4, 3) gives column 3, row 0, offset 12, while (0, 0) gives row 2, offset 32; y = 1
    // also reads row 2.
    const int column = x == w ? w - 1 : x;
    const int row = h - (y == 0 ? 1 : y);
    const std::size_t offset = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + column) * 4;
    const uint8_t* pixel = &copy->rgba[offset];
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Node coordinates are taken as pixel coordinates of the whole texture, which is exact
// for an image view showing its picture at natural size.
bool imageViewHit(const engine::ui::ImageView& view, engine::Vec2 worldPoint, bool insideContent) {
    if (!insideContent) return false;
    const engine::Texture2D* texture = view.getTexture();
    if (!texture) return true;
    const engine::Vec2 point = view.convertToNodeSpace(worldPoint);
    return getColor4BByPoint(*texture, static_cast<int>(point.x), static_cast<int>(point.y)).a != 0;
}

void installPixelTestTextures() {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.setTextureCreatedHook([&cache](engine::Texture2D& texture, const std::string& requestedPath,
                                         const std::string&) {
        if (checkNeedPixelTest(cache, requestedPath)) setNeedPixelTest(texture, true);
    });
    engine::ui::ImageView::setHitTestHook(imageViewHit);
}

}  // namespace pixel_test
