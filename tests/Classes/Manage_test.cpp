/*
 * Checks the root scene's opening: numbered splash pictures shown for three seconds each, then the
 * updater with its loading screen, or whatever a host put in its place. Tests write pictures into
 * a sandbox, start the scene and run the stage's clock to moments just before and after a change,
 * looking at the scene's children and at whether an updater exists. The later tests cover the
 * search paths set by the scene and what deleteGame() releases. The updater, the resource lists
 * and the file utilities are shared by the process, so they are reset between tests.
 */
#include "Manage.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "GameVersion.h"
#include "LoaderManager.h"
#include "net/HttpParsing.h"
#include "UI_Loading.h"
#include "engine/2d/sprite.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

using test_support::Stage;

class SplashSequence : public ::testing::Test {
protected:
    // These objects and lists outlive the fixture; an updater left behind would make the next
    // test's check for a null instance fail.
    void TearDown() override {
        Manage::deleteGame();
        LanManager::destroyInstance();
        HttpParsing::destroyInstance();  // the updater's manifest fetch may be queued
        myResData = Json::Value();
        newResData = Json::Value();
        downLoadedData = Json::Value();
    }
    // Picture n is 10·n pixels wide, so the test can tell which one is on screen.
    void writeSplash(const test_support::TempDir& dir, int number) {
        // The directory's path has to end in a slash, since the name is appended directly.
        Stage::writePicture(dir.path() + "scene/splash_" + std::to_string(number) + ".png", 10 * number, 32,
                            {200, 100, 50, 255});
    }
    static float widthOf(const engine::Sprite* picture) { return picture->getContentSize().width; }
    // The splash pictures now on the root scene (the loading screen is not one).
    std::vector<const engine::Sprite*> splashPictures() const {
        // The pointers are borrowed from the scene, which drops a picture when its turn ends, so
        // the list is fetched again after the clock has passed a change.
        std::vector<const engine::Sprite*> pictures;
        for (const engine::Node* child : Manage::getInstance()->getChildren())
            if (auto* picture = dynamic_cast<const engine::Sprite*>(child)) pictures.push_back(picture);
        return pictures;
    }
    // Manage::scene() already shows the first picture or, with none to show, starts the updater,
    // before the director runs the scene.
    void start() { engine::Director::getInstance()->runWithScene(Manage::scene()); }

    test_support::FileSandbox sandbox;
    Stage stage;
};

TEST_F(SplashSequence, TwoPicturesThenTheUpdaterSixSecondsAfterEntering) {
    writeSplash(sandbox.packaged(), 1);
    writeSplash(sandbox.packaged(), 2);
    start();

    ASSERT_EQ(splashPictures().size(), 1u);
    const engine::Sprite* first = splashPictures()[0];
    EXPECT_EQ(widthOf(first), 10);
    EXPECT_EQ(first->getOpacity(), 0);
    // The middle of a design area of 640 x 1136.
    EXPECT_EQ(first->getPosition(), engine::Vec2(320, 568));

    stage.runUntil(0.25);  // half-way through the fade in (its first frame counts as time 0)
    // The fade takes half a second. The band from 117 to 129 holds both the exact middle, 127.5,
    // and the value one sixtieth of a second earlier, 119.
    EXPECT_NEAR(first->getOpacity(), 123, 6);
    stage.runUntil(1.0);
    EXPECT_EQ(first->getOpacity(), 255);
    stage.runUntil(2.9);
    ASSERT_EQ(splashPictures().size(), 1u);
    EXPECT_EQ(widthOf(splashPictures()[0]), 10);
    // The fade out has to begin before the picture's three seconds are over, so it is no longer
    // opaque here.
    EXPECT_LT(first->getOpacity(), 255);

    stage.runUntil(3.05);
    ASSERT_EQ(splashPictures().size(), 1u);
    EXPECT_EQ(widthOf(splashPictures()[0]), 20);
    EXPECT_LT(splashPictures()[0]->getOpacity(), 40);  // fading in
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);

    stage.runUntil(5.95);
    // The second picture has its full three seconds too; the updater must not start while it is
    // still on screen.
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);
    stage.runUntil(6.05);
    EXPECT_NE(LoaderManager::getInstance(false), nullptr);
    EXPECT_TRUE(splashPictures().empty());
    ASSERT_TRUE(UI_Loading::checkInstance());
    EXPECT_EQ(UI_Loading::getInstance(false)->getParent(), Manage::getInstance());
}

TEST_F(SplashSequence, AGapInTheNumbersEndsTheSequence) {
    writeSplash(sandbox.packaged(), 1);
    // Number 2 is missing, so picture 3 must never appear, though its file exists.
    writeSplash(sandbox.packaged(), 3);
    start();
    stage.runUntil(3.05);
    EXPECT_NE(LoaderManager::getInstance(false), nullptr);
    EXPECT_TRUE(splashPictures().empty());
    // Runs past six seconds, when a third picture would have had its turn if the gap had only been
    // skipped.
    stage.runUntil(7.0);
    EXPECT_TRUE(splashPictures().empty());
}

TEST_F(SplashSequence, APictureOnlyInTheWritableDirectoryIsShown) {
    writeSplash(sandbox.writable(), 1);
    start();
    EXPECT_EQ(splashPictures().size(), 1u);
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);
}

TEST_F(SplashSequence, NoPicturesStartsTheUpdaterBeforeTheFirstFrame) {
    // The scene is only created, not run, and no frame passes, so the updater can only come from
    // scene() itself.
    Manage* root = Manage::scene();
    EXPECT_EQ(Manage::getInstance(), root);
    EXPECT_NE(LoaderManager::getInstance(false), nullptr);
    EXPECT_TRUE(UI_Loading::checkInstance());
}

TEST_F(SplashSequence, AnUndecodablePictureIsSkipped) {
    // The file exists but holds no image. Unlike a missing number this does not end the sequence:
    // picture 2 takes the first turn at once and the updater waits.
    sandbox.packaged().write("scene/splash_1.png", "not a picture");
    writeSplash(sandbox.packaged(), 2);
    start();
    EXPECT_EQ(splashPictures().size(), 1u);
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);
}

// The desktop host's script runs start nothing in the updater's place; an empty
// replacement brings the updater back.
TEST_F(SplashSequence, AHostReplacesWhatTheEndOfTheSplashStarts) {
    writeSplash(sandbox.packaged(), 1);
    int sequels = 0;
    Manage::setSplashSequel([&sequels] { ++sequels; });
    start();
    stage.runUntil(3.05);
    EXPECT_EQ(sequels, 1);
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);

    // Also drops the callback, which refers to a local counter and must not outlive this test.
    Manage::setSplashSequel(nullptr);
    // With no picture left, the second start reaches the end of the splash at once and no clock
    // time is needed.
    std::filesystem::remove(sandbox.packaged().path() + "scene/splash_1.png");
    start();
    EXPECT_EQ(sequels, 1);
    EXPECT_NE(LoaderManager::getInstance(false), nullptr);
}

TEST_F(SplashSequence, SearchOrderPutsDownloadsFirst) {
    // Called for its effect on the file utilities: it sets the search paths and turns the popup
    // notice off.
    Manage::scene();
    const std::string writable = sandbox.writable().path();
    const std::string packaged = sandbox.packaged().path();
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{writable, packaged, writable + "ui/ccsRes/", packaged + "ui/ccsRes/"}));
    EXPECT_FALSE(engine::FileUtils::getInstance().isPopupNotify());
    // The file utilities are a singleton, so the notice is turned on again for later tests.
    engine::FileUtils::getInstance().setPopupNotify(true);
}

TEST_F(SplashSequence, DeleteGameReleasesTheUpdaterOnce) {
    Manage::deleteGame();  // no updater: nothing happens
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);
    // Passing true creates the updater, while false only looks for one, so the checks here do not
    // bring one to life.
    LoaderManager::getInstance(true);
    Manage::deleteGame();
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);
}

TEST_F(SplashSequence, TheUpdatersEndEmptiesTheVersionMapAndTheLists) {
    myResData = newResData = downLoadedData = Json::Value();
    Json::Value content;
    content["luaScript/main.lua"] = "0123456789abcdef0123456789abcdef";
    GameVersion::setResMap(content);
    myResData["indx"] = 3;
    newResData["indx"] = 4;
    downLoadedData["a.png"] = 1;
    // deleteGame() does nothing without an updater, so one has to exist for the lists to be
    // emptied.
    LoaderManager::getInstance(true);
    Manage::deleteGame();
    for (const Json::Value* emptied : {&versionDic, &myResData, &newResData, &downLoadedData})
        EXPECT_TRUE(emptied->empty());

    // A list that was released to an integer stays as it is.
    myResData = 0;
    // The first updater is gone, so the integer case needs a new one for deleteGame() to do its
    // work again.
    LoaderManager::getInstance(true);
    Manage::deleteGame();
    EXPECT_EQ(myResData, Json::Value(0));
    myResData = Json::Value();
}

}  // namespace
