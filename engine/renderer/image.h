// A decoded picture in memory: PNG and JPEG files decoded with stb_image, and raw pixels
// (for example a framebuffer read back), which can be encoded as PNG.
//
// Pixel rows run from top to bottom, with no padding between rows. A picture with an
// alpha channel (grey+alpha or RGBA) decodes to RGBA8888, one without to RGB888; grey
// pictures are widened to colour. Alpha is straight (not premultiplied). Expected failures
// (missing file, undecodable data) are a false result and one log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "engine/math/geometry.h"

namespace engine {

enum class PixelFormat {
    RGBA8888,  // 4 bytes: red, green, blue, alpha
    RGB888,    // 3 bytes: red, green, blue
    A8,        // 1 byte: alpha (glyph coverage)
};

int bytesPerPixel(PixelFormat format);

class Image {
public:
    // Decodes PNG or JPEG data; name is used in the log line only.
    bool initWithImageData(const uint8_t* data, std::size_t length, const std::string& name = "(memory)");
    // Reads the file through the search paths and decodes it.
    bool initWithImageFile(const std::string& path);
    // Takes pixels as they are; false when their length does not fit width × height.
    bool initWithRawData(std::vector<uint8_t> pixels, int width, int height, PixelFormat format);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    PixelFormat getPixelFormat() const { return format_; }
    bool hasAlpha() const { return format_ != PixelFormat::RGB888; }
    const std::vector<uint8_t>& getData() const { return pixels_; }
    bool isEmpty() const { return pixels_.empty(); }

    // The pixel at column x, row y (row 0 at the top) as RGBA; RGB pictures read alpha
    // 255 and A8 pictures read white with their alpha. Outside the picture: all zero.
    Color4B pixelAt(int x, int y) const;

    // The picture as a PNG file; empty when there is no picture.
    std::string encodePNG() const;
    // Writes encodePNG() to path (not through the search paths); false with a log line.
    bool saveToPNG(const std::string& path) const;

private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
};

}  // namespace engine
