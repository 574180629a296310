/*
 * Checks the loading screen, from the place of its nodes to its progress bar, its shared instance
 * and its hold on touches. The fixture writes pictures and fonts into a sandbox, and a helper puts
 * a screen on a running scene. Progress goes in as an amount out of a total, and the tests read
 * back what comes of it: the number text, the head's x position and the count of tiles in the fill
 * node. The screen is a shared instance, so a test that wants a new one has to delete the old one
 * first.
 */
#include "UI_Loading.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "PixelTestTexture.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/layer.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/2d/texture_cache.h"
#include "engine/app/director.h"
#include "engine/base/event_dispatcher.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view_none.h"
#include "engine/renderer/recording_backend.h"
#include "support/loading_screen_assets.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

using test_support::Stage;

// The sandbox is declared before the stage, so it is built first and destroyed last, and the files
// outlive the stage. TearDown runs before both go, so the screen is deleted while the stage still
// stands.
class LoadingScreen : public ::testing::Test {
protected:
    static constexpr float kTrackX = test_support::LoadingScreenAssets::kTrackX;
    static constexpr float kTrackWidth = test_support::LoadingScreenAssets::kTrackWidth;

    void SetUp() override {
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        test_support::LoadingScreenAssets::write(sandbox);
    }
    // Both are shared instances that would otherwise carry their state into the next test.
    // deleteMe copes with there being no screen, so a test may delete its own first.
    void TearDown() override {
        UI_Loading::deleteMe();
        LanManager::destroyInstance();
    }
    // A screen on a running scene.
    UI_Loading* showScreen() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // A screen without a parent dies at the frame end, so it joins the scene here before a
        // frame can run.
        UI_Loading* screen = UI_Loading::getInstance(true);
        scene->addChild(screen, 1);
        return screen;
    }
    static std::string numberOf(const UI_Loading* screen) { return screen->getNumberLabel()->getString(); }
    static float headX(const UI_Loading* screen) { return screen->getHead()->getPosition().x; }
    static std::size_t tilesOf(const UI_Loading* screen) { return screen->getFillNode()->getChildrenCount(); }

    test_support::FileSandbox sandbox;
    Stage stage;
};

TEST_F(LoadingScreen, SetUpPlacesEveryNode) {
    UI_Loading* screen = showScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(screen->getOpacity(), 100);

    const engine::Node* background = screen->getChildByTag(111);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPosition(), engine::Vec2(320, 568));
    // The track top is (1136 - 700) / 2 = 218, and the other rows follow from it: title 218 + 2 =
    // 220, number 218 - 10 = 208, head 218 - 20 = 198.
    EXPECT_EQ(screen->getTrack()->getPosition(), engine::Vec2(kTrackX, 218));
    EXPECT_EQ(screen->getTrack()->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(screen->getFillNode()->getPosition(), engine::Vec2(kTrackX, 218));
    EXPECT_EQ(screen->getHead()->getPosition(), engine::Vec2(kTrackX + 5, 198));

    const engine::Node* title = screen->getChildByTag(1001);
    ASSERT_EQ(title, screen->getTitleLabel());
    EXPECT_EQ(screen->getTitleLabel()->getString(), "Checking");
    EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(title->getPosition(), engine::Vec2(320, 220));
    EXPECT_TRUE(screen->getTitleLabel()->hasFont());

    // The number is empty until progress is reported; it does not start at 0.0%.
    EXPECT_EQ(numberOf(screen), "");
    EXPECT_EQ(screen->getNumberLabel()->getPosition(), engine::Vec2(320, 208));
    EXPECT_FLOAT_EQ(screen->getNumberLabel()->getScaleX(), 0.4f);
    EXPECT_TRUE(screen->getNumberLabel()->hasFont());
}

TEST_F(LoadingScreen, LayersDrawInTheirSetUpOrder) {
    UI_Loading* screen = showScreen();
    const std::vector<engine::Node*>& children = screen->getChildren();
    // With z order 0 throughout, the place in this list decides what is drawn over what: the head
    // covers the tiles, and the number covers the head. A node added in the middle would shift the
    // indexes below.
    ASSERT_EQ(children.size(), 8u);
    const engine::Node* background = children[0];
    const engine::Node* logo = children[1];
    const engine::Node* barBackground = children[2];
    EXPECT_EQ(background, screen->getChildByTag(111));
    EXPECT_EQ(children[3], screen->getTrack());
    EXPECT_EQ(children[4], screen->getFillNode());
    EXPECT_EQ(children[5], screen->getTitleLabel());
    EXPECT_EQ(children[6], screen->getHead());
    EXPECT_EQ(children[7], screen->getNumberLabel());
    for (const engine::Node* child : children) EXPECT_EQ(child->getLocalZOrder(), 0);

    // The logo hangs from 80 units below the top edge at half size.
    EXPECT_EQ(logo->getPosition(), engine::Vec2(320, 1136 - 80));
    EXPECT_EQ(logo->getAnchorPoint(), engine::Vec2(0.5f, 1));
    EXPECT_FLOAT_EQ(logo->getScaleX(), 0.5f);
    EXPECT_EQ(barBackground->getPosition(), engine::Vec2(320, (1136 - 700) / 2));
    EXPECT_EQ(barBackground->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(LoadingScreen, TheStartBackgroundIsPixelTested) {
    // The texture hook acts when a texture is created, so it has to be in place before the screen
    // loads its background.
    pixel_test::installPixelTestTextures();  // as the application does at start
    UI_Loading* screen = showScreen();
    EXPECT_TRUE(pixel_test::checkNeedPixelTest(engine::TextureCache::getInstance(), "ui/background/startBg.jpg"));
    const auto* background = dynamic_cast<const engine::Sprite*>(screen->getChildByTag(111));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->getTexture(), nullptr);
    EXPECT_TRUE(pixel_test::isNeedPixelTest(*background->getTexture()));
    // Both hooks are global; left installed, they would still act in the tests that follow.
    engine::TextureCache::getInstance().setTextureCreatedHook(nullptr);
    engine::ui::ImageView::setHitTestHook(nullptr);
}

// A window height that is not whole: the head row is cut to a whole number, the rest is not.
TEST(LoadingScreenRows, TheHeadRowIsAWholeNumber) {
    test_support::FileSandbox sandbox;
    // The height has a fraction because 1280 * 640 / 720 = 1137.78. The fixture's stage has the
    // default size, so this test builds its own and cleans up by hand at the end.
    Stage stage{{720, 1280}, {640, 1137.7778f}};
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    test_support::LoadingScreenAssets::write(sandbox);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);

    const float trackTop = (1137.7778f - 700) / 2;  // 218.89
    EXPECT_FLOAT_EQ(screen->getTrack()->getPosition().y, trackTop);
    EXPECT_FLOAT_EQ(screen->getTitleLabel()->getPosition().y, trackTop + 2);
    // 218.89 - 20 = 198.89, cut to 198. A progress step places the head anew, so the row is
    // checked again after one.
    EXPECT_EQ(screen->getHead()->getPosition().y, 198);
    screen->setTotalToDownload(4);
    screen->setNowDownloaded(1, false);
    EXPECT_EQ(screen->getHead()->getPosition().y, 198);
    UI_Loading::deleteMe();
    LanManager::destroyInstance();
}

// One row of the progress table: the calls made on a new screen, and the number, head place and
// tile count they must leave behind.
struct ProgressCase {
    const char* name;
    std::function<void(UI_Loading&)> steps;
    const char* number;
    // May lie below 0: -0.5 is a real place left of the track, so the marker for a head at its
    // start has to be matched as exactly -1.
    float fraction;  // where the head stands on the track
    std::size_t tiles;
};

TEST_F(LoadingScreen, ProgressMovesTheNumberTheHeadAndTheTiles) {
    // In setNowDownloaded, true sets the amount and false adds to it, so 3 and 3 of 10 give 60.0%.
    // In setNowDownloadOne, true starts a file and false adds its growth since the last report:
    // 400 and then 1000 add 400 and 600. The tile count is 14 times the fraction, cut down: 0.6 *
    // 14 = 8.4 gives 8, and a third gives 4.67, so 4. Tiles already laid stay when the amount is
    // lowered.
    const ProgressCase cases[] = {
        {"two relative steps", [](UI_Loading& s) { s.setTotalToDownload(10); s.setNowDownloaded(3, false); s.setNowDownloaded(3, false); }, "60.0%", 0.6f, 8},
        {"clamped to the total", [](UI_Loading& s) { s.setTotalToDownload(10); s.setNowDownloaded(15, true); }, "100.0%", 1.f, 14},
        {"a third", [](UI_Loading& s) { s.setTotalToDownload(3); s.setNowDownloaded(1, false); }, "33.3%", 1.f / 3, 4},
        {"idle total reads full", [](UI_Loading& s) { s.setNowDownloaded(0, false); }, "100.0%", 1.f, 14},
        {"per-file growth", [](UI_Loading& s) { s.setTotalToDownload(1000); s.setNowDownloadOne(0, true); s.setNowDownloadOne(400, false); }, "40.0%", 0.4f, 5},
        {"per-file growth twice", [](UI_Loading& s) { s.setTotalToDownload(1000); s.setNowDownloadOne(0, true); s.setNowDownloadOne(400, false); s.setNowDownloadOne(1000, false); }, "100.0%", 1.f, 14},
        {"per-file ignored while idle", [](UI_Loading& s) { s.setNowDownloadOne(500, false); }, "", -1, 0},
        {"lowering keeps the tiles", [](UI_Loading& s) { s.setTotalToDownload(10); s.setNowDownloaded(6, true); s.setNowDownloaded(0, true); }, "0.0%", 0.f, 8},
        {"a new run keeps the number", [](UI_Loading& s) { s.setTotalToDownload(10); s.setNowDownloaded(5, true); s.setTotalToDownload(20); }, "50.0%", -1, 7},
        {"max load step clears", [](UI_Loading& s) { s.setTotalToDownload(10); s.setNowDownloaded(5, true); s.setMaxLoadStep(3); }, "", -1, 0},
        {"no lower clamp", [](UI_Loading& s) { s.setTotalToDownload(10); s.setNowDownloaded(-5, true); }, "-50.0%", -0.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // getInstance(true) would hand back the previous case's screen with its progress, so the
        // delete at the end of the loop is what gives this case a new one.
        UI_Loading* screen = showScreen();
        c.steps(*screen);
        // The frame draws the screen into the recording, which the count of cloud draws below
        // reads.
        stage.frame();
        EXPECT_EQ(numberOf(screen), c.number);
        // A fraction of -1 marks a head sent back to its start.
        const float expectedX = c.fraction == -1 ? kTrackX + 5 : kTrackX + kTrackWidth * c.fraction - 20;
        EXPECT_FLOAT_EQ(headX(screen), expectedX);
        EXPECT_EQ(screen->getHead()->getPosition().y, 198);
        ASSERT_EQ(tilesOf(screen), c.tiles);

        // Every tile is drawn: one draw per tile with the cloud picture, plus the head
        // unless it stands off the left edge of the window (30 units wide, centred).
        const engine::Texture2D* cloud = screen->getHead()->getTexture();
        // One draw can carry several quads, so quads are added up rather than draws. The head
        // shares its picture with the tiles, which is why it counts as one more.
        std::size_t cloudDraws = 0;
        for (const auto& draw : stage.recording().getDraws()) cloudDraws += draw.texture == cloud ? draw.quads.size() : 0;
        EXPECT_EQ(cloudDraws, c.tiles + (headX(screen) + 15 >= 0 ? 1 : 0));
        UI_Loading::deleteMe();
    }
}

TEST_F(LoadingScreen, TilesRunAlongTheTrackWithEarlierOnesOnTop) {
    UI_Loading* screen = showScreen();
    screen->setTotalToDownload(14);
    // 3 of 14 gives 3 / 14 * 14 = 3 tiles.
    screen->setNowDownloaded(3, true);
    const auto& tiles = screen->getFillNode()->getChildren();
    ASSERT_EQ(tiles.size(), 3u);
    // Sorted by depth: the last tile (depth 1) first.
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        // Turns the place in the list into the tile number: with 3 tiles, k = 0 is tile 2 at depth
        // 1 and x 65, and k = 2 is tile 0 at depth 3 and x 5.
        const int i = static_cast<int>(tiles.size() - 1 - k);
        EXPECT_EQ(tiles[k]->getLocalZOrder(), 3 - i);
        EXPECT_EQ(tiles[k]->getPosition(), engine::Vec2(30.f * i + 5, -5));
        EXPECT_EQ(tiles[k]->getAnchorPoint(), engine::Vec2(0, 1));
    }
}

TEST_F(LoadingScreen, StatusTextStopsAtAZeroByte) {
    UI_Loading* screen = showScreen();
    // The length is given because a string built from the bare literal would already end at the
    // zero byte: 11 letters, the zero and 4 more make 16.
    screen->setShowText(std::string("Downloading\0junk", 16));
    EXPECT_EQ(screen->getTitleLabel()->getString(), "Downloading");
}

TEST_F(LoadingScreen, InstancePointerFollowsTheScreen) {
    UI_Loading::deleteMe();  // none: only clears
    EXPECT_FALSE(UI_Loading::checkInstance());
    UI_Loading::setNowDownloadOneStatic(10, false);  // none: nothing happens

    UI_Loading* screen = showScreen();
    EXPECT_EQ(UI_Loading::getInstance(false), screen);
    EXPECT_EQ(UI_Loading::getInstance(true), screen);
    // The static calls act on this same screen: the file starts at 0 and grows by 25 of 100, which
    // reads 25.0%.
    screen->setTotalToDownload(100);
    UI_Loading::setNowDownloadOneStatic(0, true);
    UI_Loading::setNowDownloadOneStatic(25, false);
    EXPECT_EQ(numberOf(screen), "25.0%");

    UI_Loading::deleteMe();
    EXPECT_FALSE(UI_Loading::checkInstance());
    // The screen was still on the running scene when it was deleted, so a further frame has to get
    // by without it.
    stage.frame();
}

TEST_F(LoadingScreen, AScreenNobodyKeepsDiesAtTheFrameEndAndClearsThePointer) {
    // No parent takes the screen here, so nothing holds it past the frame. The pointer has to
    // clear itself, or getInstance would hand out a destroyed object.
    ASSERT_NE(UI_Loading::getInstance(true), nullptr);
    stage.frame();
    EXPECT_FALSE(UI_Loading::checkInstance());
}

TEST_F(LoadingScreen, MissingPicturesAndFontsAreDrawnEmpty) {
    // The fixture has already written the pictures and fonts, so they are removed before the
    // screen is built. Progress must still work without them: 1 of 2 gives 0.5 * 14 = 7 tiles.
    std::filesystem::remove_all(sandbox.packaged().path() + "ui");
    std::filesystem::remove_all(sandbox.packaged().path() + "font");
    UI_Loading* screen = showScreen();
    ASSERT_NE(screen, nullptr);
    screen->setTotalToDownload(2);
    screen->setNowDownloaded(1, false);
    stage.frame();
    EXPECT_EQ(tilesOf(screen), 7u);
    EXPECT_EQ(numberOf(screen), "50.0%");
}

TEST_F(LoadingScreen, TouchesNeverReachAButtonBelow) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Layer* button = engine::Layer::create();
    scene->addChild(button, 0);
    int buttonTouches = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Counts the touches that get through; returning true claims them for the button.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { ++buttonTouches; return true; };
    engine::Director::getInstance()->getEventDispatcher()->addSceneGraphListener(listener, button);

    stage.view()->handleTouchBegan(1, 100, 100);
    stage.view()->handleTouchEnded(1, 100, 100);
    ASSERT_EQ(buttonTouches, 1);  // the button does take touches on its own

    scene->addChild(UI_Loading::getInstance(true), 1);
    // The screen sits at z order 1, over the button's 0. One touch near the top and one in the
    // corner show that it takes touches well away from the bar too.
    stage.view()->handleTouchBegan(2, 320, 1000);
    stage.view()->handleTouchEnded(2, 320, 1000);
    stage.view()->handleTouchBegan(3, 5, 5);
    stage.view()->handleTouchEnded(3, 5, 5);
    EXPECT_EQ(buttonTouches, 1);
}

}  // namespace
