// Picture files made by the tests themselves, encoded with stb_image_write so that they
// do not depend on the engine's own encoder.
#pragma once

#include <stb_image_write.h>
#include <cstdint>
#include <string>
#include <vector>

namespace picture_fixture {

inline void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// channels: 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; rows top to bottom.
inline std::string png(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    std::string file;
    stbi_write_png_to_func(appendBytes, &file, width, height, channels, pixels.data(), width * channels);
    return file;
}

inline std::string jpeg(int width, int height, const std::vector<uint8_t>& rgb) {
    std::string file;
    stbi_write_jpg_to_func(appendBytes, &file, width, height, 3, rgb.data(), 100);
    return file;
}

// width × height pixels of one RGBA colour.
inline std::vector<uint8_t> solidRgba(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

}  // namespace picture_fixture
