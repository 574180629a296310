// Writes an effect's sprite sheet, "effect/" + name + ".plist" and ".png", into a test
// directory: frames name/0000, name/0001, ... at the indexes asked for (so a test can
// leave a gap), kFrameWidth × kFrameHeight pixels each, side by side in one strip of the
// opaque colour kFrameColor.
#pragma once

#include <cstdio>
#include <string>
#include <vector>
#include "engine/math/geometry.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace effect_sheet {

constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 6;
constexpr engine::Color4B kFrameColor{200, 40, 40, 255};

inline void write(const test_support::TempDir& dir, const std::string& name, const std::vector<int>& indexes) {
    std::string frames;
    int column = 0;
    for (int index : indexes) {
        char key[64];
        std::snprintf(key, sizeof key, "%s/%04d", name.c_str(), index);
        frames += "<key>" + std::string(key) + "</key><dict><key>frame</key><string>{{" +
                  std::to_string(column * kFrameWidth) + ",0},{" + std::to_string(kFrameWidth) + "," +
                  std::to_string(kFrameHeight) + "}}</string></dict>";
        ++column;
    }
    dir.write("effect/" + name + ".plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
                  frames + "</dict></dict></plist>");
    test_support::Stage::writePicture(dir.path() + "effect/" + name + ".png",
                                      kFrameWidth * static_cast<int>(indexes.size()), kFrameHeight,
                                      kFrameColor);
}

// 0, 1, ..., count - 1.
inline std::vector<int> firstIndexes(int count) {
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i) indexes.push_back(i);
    return indexes;
}

}  // namespace effect_sheet
