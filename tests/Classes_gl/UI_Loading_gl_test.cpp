// The loading screen drawn for real, off screen, at half progress.
#include "UI_Loading.h"

#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "support/loading_screen_assets.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

using Assets = test_support::LoadingScreenAssets;

class LoadingScreenPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage.ready()) << "no off-screen GL context";
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        Assets::write(sandbox);
    }
    void TearDown() override {
        UI_Loading::deleteMe();
        LanManager::destroyInstance();
    }
    // The framebuffer's pixel at a point in design units (origin bottom-left).
    static engine::Color4B at(const engine::Image& frame, float x, float y) {
        return frame.pixelAt(static_cast<int>(x), frame.getHeight() - 1 - static_cast<int>(y));
    }

    test_support::FileSandbox sandbox;
    test_support::Stage stage{{640, 1136}, {640, 1136}, test_support::Stage::Drawing::OffscreenGL};
};

TEST_F(LoadingScreenPixels, HalfWayShowsSevenTilesAndTheHeadMidTrack) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);
    screen->setTotalToDownload(10);
    screen->setNowDownloaded(5, true);  // 7 tiles, head at 120 + 200 - 20 = 300
    stage.frame();
    const engine::Image frame = stage.framebuffer();
    ASSERT_EQ(frame.getWidth(), 640);
    ASSERT_EQ(frame.getHeight(), 1136);

    const float tileRowMiddle = Assets::kTrackTop - 5 - Assets::kCloudHeight / 2;  // 203
    // Tiles run from x = 125 to 335 along the top of the track; the percentage covers the
    // middle of the track (x 283 to 357).
    for (int i : {0, 2, 4}) EXPECT_EQ(at(frame, 140.f + 30 * i, tileRowMiddle), Assets::kCloudColor) << i;
    // The track shows left of the first tile and right of the last one.
    EXPECT_EQ(at(frame, 122, Assets::kTrackTop - 10), Assets::kTrackColor);
    EXPECT_EQ(at(frame, 450, Assets::kTrackTop - 10), Assets::kTrackColor);
    EXPECT_EQ(at(frame, 515, Assets::kTrackTop - 2), Assets::kTrackColor);
    // The head is centred on (300, 198): it reaches below the track, down to y = 188.
    EXPECT_EQ(at(frame, 290, 191), Assets::kCloudColor);
    EXPECT_EQ(at(frame, 310, 191), Assets::kCloudColor);
    EXPECT_EQ(at(frame, 280, 191), Assets::kBarColor);
    EXPECT_EQ(at(frame, 320, 191), Assets::kBarColor);
    EXPECT_NE(at(frame, 300, 186), Assets::kCloudColor);
    // The bar background is drawn over the dimming layer, so its colour is exact.
    EXPECT_EQ(at(frame, 450, 190), Assets::kBarColor);
}

}  // namespace
