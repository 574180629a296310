// The loading screen's assets with known sizes and solid colours, written into a file
// sandbox, plus the config and language tables it reads. In a 640 x 1136 window the bar
// background (500 x 80) sits at (320, 218), so the track (400 x 20) has its top-left
// corner at (120, 218) and the head row is 198; clouds are 30 x 20.
#pragma once

#include "engine/math/geometry.h"
#include "support/temp_dir.h"

namespace test_support {

struct LoadingScreenAssets {
    static constexpr float kTrackX = 120.f;
    static constexpr float kTrackTop = 218.f;
    static constexpr float kTrackWidth = 400.f;
    static constexpr float kTrackHeight = 20.f;
    static constexpr float kHeadRow = 198.f;
    static constexpr float kCloudWidth = 30.f;
    static constexpr float kCloudHeight = 20.f;
    static constexpr engine::Color4B kTrackColor{0, 200, 0, 255};
    static constexpr engine::Color4B kCloudColor{255, 0, 0, 255};
    static constexpr engine::Color4B kBarColor{0, 0, 200, 255};

    // Writes everything into the sandbox's packaged root; the fonts are the sample game's.
    static void write(const FileSandbox& sandbox);
};

}  // namespace test_support
