/*
 * Decodes, adopts, reads and encodes pixel arrays. Loading from a file ends in initWithImageData,
 * which decodes through stb_image, while initWithRawData takes over pixels after checking their
 * length; saving goes through encodePNG. Each initialiser writes the members only after its last
 * check, so a failed call leaves the earlier picture in place, and the pixels, size and format
 * stay in step.
 */
#include "engine/renderer/image.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <climits>
#include <fstream>
#include <memory>
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

const char* const kLogTag = "image";

// Pixels from stb_image must go back through stbi_image_free, whichever way the decoder returns.
struct StbPixelsDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// stb_image_write may deliver a picture in several pieces, so each is appended; context is
// encodePNG's string.
void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888: return 4;
        case PixelFormat::RGB888: return 3;
        case PixelFormat::A8: return 1;
    }
    return 4;
}

bool Image::initWithImageData(const uint8_t* data, std::size_t length, const std::string& name) {
    // stb_image takes the length as an int, so a larger one would not survive the cast below.
    if (data == nullptr || length == 0 || length > static_cast<std::size_t>(INT_MAX)) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: no picture data in %s", name.c_str());
        return false;
    }
    const int size = static_cast<int>(length);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: cannot decode %s: %s", name.c_str(), stbi_failure_reason());
        return false;
    }
    // stb_image counts grey as 1, grey+alpha as 2, RGB as 3 and RGBA as 4. A 2-channel picture is
    // thus decoded to 4 channels and a 1-channel one to 3.
    const bool withAlpha = channels == 2 || channels == 4;
    const int wanted = withAlpha ? 4 : 3;
    std::unique_ptr<stbi_uc, StbPixelsDeleter> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, wanted));
    if (!pixels) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: cannot decode %s: %s", name.c_str(), stbi_failure_reason());
        return false;
    }
    // Uses the wanted channel count, not the file's: a 10 × 4 grey+alpha picture takes 160 bytes.
    const std::size_t byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * wanted;
    pixels_.assign(pixels.get(), pixels.get() + byteCount);
    width_ = width;
    height_ = height;
    format_ = withAlpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: file not found: %s", path.c_str());
        return false;
    }
    const std::string bytes = files.getDataFromFile(fullPath);
    return initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fullPath);
}

bool Image::initWithRawData(std::vector<uint8_t> pixels, int width, int height, PixelFormat format) {
    // Zero marks unusable dimensions and is refused below even when pixels is empty too. A 3 × 2
    // RGB888 picture needs 18 bytes.
    const std::size_t expected = width > 0 && height > 0
        ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel(format)
        : 0;
    if (expected == 0 || pixels.size() != expected) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: %zu bytes do not make a %d x %d picture", pixels.size(), width, height);
        return false;
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    format_ = format;
    return true;
}

Color4B Image::pixelAt(int x, int y) const {
    // An empty picture has width 0, so every coordinate ends here.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const int stride = bytesPerPixel(format_);
    // In a 10-pixel-wide RGB888 picture, (2, 1) starts at byte (10 + 2) × 3 = 36.
    const uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * stride;
    switch (format_) {
        case PixelFormat::RGBA8888: return {p[0], p[1], p[2], p[3]};
        case PixelFormat::RGB888: return {p[0], p[1], p[2], 255};
        case PixelFormat::A8: return {255, 255, 255, p[0]};
    }
    return {};
}

std::string Image::encodePNG() const {
    std::string png;
    if (pixels_.empty()) return png;
    const int channels = bytesPerPixel(format_);
    if (!stbi_write_png_to_func(appendToString, &png, width_, height_, channels, pixels_.data(), width_ * channels)) {
        // Drops whatever was appended before the failure, so that an empty string is the one sign
        // of it.
        png.clear();
    }
    return png;
}

bool Image::saveToPNG(const std::string& path) const {
    const std::string png = encodePNG();
    if (png.empty()) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: nothing to save as %s", path.c_str());
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing writes out buffered bytes, so the test below also catches errors that appear only
    // then.
    out.close();
    if (!out) {
        logAt(LogLevel::Error, kLogTag, "IMAGE: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
