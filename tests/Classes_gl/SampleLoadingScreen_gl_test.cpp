// The sample game's own loading-screen pictures, drawn for real: whatever their sizes, the
// cloud tiles and the head stay inside the track, the head rides at the fill's end, and
// the percentage stays readable over the clouds at every progress.
#include "UI_Loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/renderer/image.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

float midX(const engine::Rect& r) { return r.origin.x + r.size.width / 2; }
float midY(const engine::Rect& r) { return r.origin.y + r.size.height / 2; }

bool isCloudWhite(engine::Color4B c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool isNumberFill(engine::Color4B c) { return c.r > 220 && c.g > 170 && c.b < 120; }

class SampleLoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage.ready()) << "no off-screen GL context";
        engine::FileUtils::getInstance().setResourceRoot(std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        screen = UI_Loading::getInstance(true);
        ASSERT_NE(screen, nullptr);
        scene->addChild(screen);
    }
    void TearDown() override {
        UI_Loading::deleteMe();
        LanManager::destroyInstance();
    }

    // The frame at a progress in percent of a run of 100; a negative progress is the idle bar.
    engine::Image frameAt(int percent) {
        if (percent < 0) {
            screen->setMaxLoadStep(1);
        } else {
            screen->setTotalToDownload(100);
            screen->setNowDownloaded(percent, true);
        }
        stage.frame();
        return stage.framebuffer();
    }
    // The pixel at a point in design units (origin bottom-left; the window is 640 x 1136).
    static engine::Color4B at(const engine::Image& frame, int x, int y) {
        return frame.pixelAt(x, frame.getHeight() - 1 - y);
    }
    engine::Rect track() const { return screen->getTrack()->getBoundingBox(); }
    engine::Rect head() const { return screen->getHead()->getBoundingBox(); }
    // The last tile of the fill, in the screen's space.
    engine::Rect lastTile() const {
        const engine::Sprite* fill = screen->getFillNode();
        engine::Rect tile = fill->getChildren().front()->getBoundingBox();
        for (const engine::Node* child : fill->getChildren()) {
            if (child->getBoundingBox().maxX() > tile.maxX()) tile = child->getBoundingBox();
        }
        tile.origin = fill->convertToWorldSpace(tile.origin);
        return tile;
    }

    test_support::FileSandbox sandbox;
    test_support::Stage stage{{640, 1136}, {640, 1136}, test_support::Stage::Drawing::OffscreenGL};
    engine::Scene* scene = nullptr;
    UI_Loading* screen = nullptr;
};

// Outside the track (and away from where the idle head waits), the bar at 50 % and 100 %
// looks exactly as the idle bar: no tile or head pixel lands there.
TEST_F(SampleLoadingScreen, TilesAndHeadStayInsideTheTrack) {
    const engine::Image idle = frameAt(-1);
    const engine::Rect idleHead = head();
    const engine::Rect inner = track();
    const engine::Rect around(inner.minX() - 40, inner.minY() - 40, inner.size.width + 80,
                              inner.size.height + 80);
    for (int percent : {50, 100}) {
        const engine::Image frame = frameAt(percent);
        int differing = 0;
        for (int y = static_cast<int>(around.minY()); y < around.maxY(); ++y) {
            for (int x = static_cast<int>(around.minX()); x < around.maxX(); ++x) {
                const engine::Vec2 point(x + 0.5f, y + 0.5f);
                if (inner.containsPoint(point) || idleHead.containsPoint(point)) continue;
                if (!(at(frame, x, y) == at(idle, x, y))) ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << percent << " %: pixels outside the track changed";
        EXPECT_GE(head().minX(), inner.minX()) << percent << " %";
        EXPECT_LE(head().maxX(), inner.maxX()) << percent << " %";
    }
}

TEST_F(SampleLoadingScreen, HeadRidesOnTheLastTile) {
    for (int percent : {50, 100}) {
        frameAt(percent);
        const engine::Rect tile = lastTile();
        const float offset = midX(head()) - midX(tile);
        EXPECT_LE(std::abs(offset), tile.size.width / 2) << percent << " %: head " << midX(head())
                                                          << ", last tile " << midX(tile);
    }
    const engine::Image full = frameAt(100);
    EXPECT_TRUE(isCloudWhite(at(full, static_cast<int>(midX(head())), static_cast<int>(midY(head())))));
}

// The number's yellow never touches a cloud's white: its outline parts them at every
// progress, so it reads over the tiles as well as over the empty track.
TEST_F(SampleLoadingScreen, PercentageIsReadableAtEveryProgress) {
    for (int percent : {0, 50, 100}) {
        const engine::Image frame = frameAt(percent);
        const engine::Rect box = screen->getNumberLabel()->getBoundingBox();
        int fill = 0, touching = 0;
        for (int y = static_cast<int>(box.minY()) + 1; y < box.maxY() - 1; ++y) {
            for (int x = static_cast<int>(box.minX()) + 1; x < box.maxX() - 1; ++x) {
                if (!isNumberFill(at(frame, x, y))) continue;
                ++fill;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    if (isCloudWhite(at(frame, x + dx, y + dy))) ++touching;
                }
            }
        }
        EXPECT_GT(fill, 100) << percent << " %: the number is drawn";
        EXPECT_EQ(touching, 0) << percent << " %: yellow pixels next to white ones";
        EXPECT_TRUE(track().containsPoint(box.origin) &&
                    track().containsPoint({box.maxX(), box.maxY()}))
            << percent << " %: the number fits the track";
    }
}

}  // namespace
