/*
 * Checks what the game's application object sets up: the design resolution, the root scene and
 * updater at launch, the pause in the background, the signal and random state, the GL attributes,
 * and the native hook that creates it. The Launch tests build a real application on top of a
 * sandbox and a stage, then read the results back from the engine's singletons. Signal handlers,
 * the random generator and the log sink belong to the whole process, so the tests set them to a
 * known state first or put them back afterwards.
 */
#include "GameApplication.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameApplicationProcess.h"
#include "LoaderManager.h"
#include "Manage.h"
#include "engine/app/director.h"
#include "engine/base/log.h"
#include "engine/platform/app_entry.h"
#include "engine/platform/view.h"
#include "engine/platform/view_none.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

struct ResolutionCase {
    float frameWidth, frameHeight, designHeight;
};

TEST(GameApplication, DesignHeightFollowsTheAspectRatio) {
    // The design width is 640, so the height is 640 times the frame's height over its width: 640 *
    // 2340 / 1080 = 1386.6667.
    const ResolutionCase cases[] = {
        {720, 1280, 1137.7778f}, {1080, 2340, 1386.6667f}, {1536, 2048, 853.3333f}, {640, 1136, 1136},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
        EXPECT_FLOAT_EQ(GameApplication::designHeightFor(c.frameWidth, c.frameHeight), c.designHeight);
    }
    // Multiplied first, then divided, in single precision.
    EXPECT_EQ(GameApplication::designHeightFor(720, 1280), 640.f * 1280.f / 720.f);
}

class Launch : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the instance goes while the stage and
    // the sandbox still exist.
    void TearDown() override { LanManager::destroyInstance(); }
    test_support::FileSandbox sandbox;
    test_support::Stage stage{{1080, 2340}};
};

TEST_F(Launch, SetsTheDesignResolutionAndRunsTheRootScene) {
    {
        // Lives in an inner block so that its destructor has run before the last check of the
        // test.
        GameApplication application;
        ASSERT_TRUE(application.onLaunch());
        engine::Director* director = engine::Director::getInstance();
        const engine::Size design = director->getView()->getDesignResolutionSize();
        EXPECT_EQ(design.width, 640);
        EXPECT_FLOAT_EQ(design.height, 1386.6667f);
        EXPECT_EQ(director->getView()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
        EXPECT_EQ(director->getRunningScene(), Manage::getInstance());
        // No splash pictures: the updater started at once.
        EXPECT_NE(LoaderManager::getInstance(false), nullptr);

        // Stopping comes first; without it the second check would also pass if entering the
        // foreground did nothing.
        application.onEnterBackground();
        EXPECT_FALSE(director->isAnimating());
        application.onEnterForeground();
        EXPECT_TRUE(director->isAnimating());
    }
    // The application's end releases the updater.
    EXPECT_EQ(LoaderManager::getInstance(false), nullptr);
}

TEST_F(Launch, IgnoresTheFileSizeSignalAndSeedsTheRandomDrawsFromEntropy) {
    // An application made earlier in the same process may have left the signal ignored, so the
    // default is put back to keep the check below meaningful.
    std::signal(SIGXFSZ, SIG_DFL);
    // Records the first draw for seed 7 and sets that seed again. If the constructor left the
    // generator alone, the next draw would repeat the recorded one.
    srand48(7);
    const long drawnUnseeded = lrand48();
    srand48(7);
    {
        GameApplication application;
    }
    // std::signal returns the handler it replaces, which is how the one left by the constructor is
    // read.
    EXPECT_EQ(std::signal(SIGXFSZ, SIG_IGN), SIG_IGN);
    EXPECT_NE(lrand48(), drawnUnseeded);

    // Two seedings, as two launches make, draw apart.
    std::vector<long> first, second;
    ASSERT_TRUE(game_process::seedRandomFromEntropy());
    for (int i = 0; i < 4; ++i) first.push_back(lrand48());
    ASSERT_TRUE(game_process::seedRandomFromEntropy());
    for (int i = 0; i < 4; ++i) second.push_back(lrand48());
    EXPECT_NE(first, second);
}

TEST_F(Launch, AsksForAFullContext) {
    GameApplication application;
    application.initGLContextAttributes();
    const engine::GLContextAttributes attributes = engine::View::getGLContextAttributes();
    EXPECT_EQ(attributes.red, 8);
    EXPECT_EQ(attributes.green, 8);
    EXPECT_EQ(attributes.blue, 8);
    EXPECT_EQ(attributes.alpha, 8);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);
}

struct LoggedLine {
    engine::LogLevel level;
    std::string tag;
};

TEST(NativeInitHook, LogsOneDebugLineUnderMainAndMakesTheApplication) {
    std::vector<LoggedLine> lines;
    engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string&) {
        lines.push_back({level, tag});
    });
    vellum_app_init(nullptr);
    // The sink refers to the local lines, so it has to be taken off before they go out of scope.
    engine::setLogSink(nullptr);
    // Takes ownership of what the hook created, so it is deleted even when the ASSERT below
    // returns early.
    const std::unique_ptr<engine::Application> application(engine::Application::getInstance());

    EXPECT_NE(dynamic_cast<GameApplication*>(application.get()), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Debug);
    EXPECT_EQ(lines[0].tag, "main");
}

}  // namespace
