// The game's TrueType font, read from the source tree, for tests that need real glyphs
// (it covers printable ASCII).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace font_fixture {

inline std::string trueTypeFontPath() {
    return std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res/font/DFPHaiBaoW12.ttf";
}

inline std::string trueTypeFontBytes() {
    std::ifstream file(trueTypeFontPath(), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace font_fixture
