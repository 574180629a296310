// The host end to end, headless: the sample game boots, shows its first splash picture
// and reaches the loading screen, and the screenshots show it; what the run was asked for
// and could not do (a screenshot, a missing directory) makes its status 1.
#include "desktop_host.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "sample_run.h"
#include "support/log_capture.h"

namespace host_test {
namespace {

TEST(DesktopHost, HeadlessRunShowsTheSplashThenTheLoadingScreen) {
    // The manifest fetch is refused, as with no server at all, whatever runs on the
    // machine: the run stays on the loading screen.
    RefusingPort nowhere;
    SampleRun run(nowhere.url("/manifest.xml"));
    run.options.seconds = 8;
    run.options.screenshots = {{0.25, run.file("fading.png")}, {1, run.file("a.png")}, {7, run.file("b.png")}};
    test_support::LogCapture log;
    ASSERT_EQ(desktop::runDesktopHost(run.options), 0);
    EXPECT_TRUE(log.contains("begin get firstXML---" + nowhere.url("/manifest.xml")));

    engine::Image fading, splash, loading;
    ASSERT_TRUE(fading.initWithImageFile(run.file("fading.png")));
    ASSERT_TRUE(splash.initWithImageFile(run.file("a.png")));
    ASSERT_TRUE(loading.initWithImageFile(run.file("b.png")));
    ASSERT_EQ(splash.getWidth(), 640);
    ASSERT_EQ(splash.getHeight(), 1136);

    // The first splash picture's ground, (24, 28, 48), half faded in at 0.25 s, full at 1 s.
    const engine::Color4B ground = splash.pixelAt(20, 20);
    EXPECT_EQ(ground, (engine::Color4B{24, 28, 48, 255}));
    const engine::Color4B half = fading.pixelAt(20, 20);
    EXPECT_GT(half.b, 10);
    EXPECT_LT(half.b, 40);
    // The loading screen: the start background's gradient is lighter at the bottom, and
    // the bar's track lies across the lower part of the window.
    EXPECT_NE(loading.pixelAt(20, 20), ground);
    EXPECT_GT(loading.pixelAt(20, 1100).r, loading.pixelAt(20, 20).r);
}

TEST(DesktopHost, AScreenshotThatIsNotTakenFailsTheRun) {
    RefusingPort nowhere;
    SampleRun run(nowhere.url("/manifest.xml"));
    run.options.frames = 3;
    run.options.screenshots = {{0, run.file("first.png")}, {5, run.file("late.png")},
                               {0, run.file("no-such-directory/shot.png")}};
    test_support::LogCapture log;
    EXPECT_EQ(desktop::runDesktopHost(run.options), 1);

    EXPECT_TRUE(std::filesystem::exists(run.file("first.png")));
    EXPECT_FALSE(std::filesystem::exists(run.file("late.png")));
    EXPECT_TRUE(log.contains("HOST: the run ended before 5 s: no screenshot " + run.file("late.png")));
    EXPECT_TRUE(log.contains("HOST: cannot save the screenshot " + run.file("no-such-directory/shot.png")));
}

TEST(DesktopHost, AMissingResourcesDirectoryStopsTheRunBeforeItStarts) {
    RefusingPort nowhere;
    SampleRun run(nowhere.url("/manifest.xml"));
    run.options.resources = run.file("no-such-resources");
    run.options.frames = 3;
    test_support::LogCapture log;
    EXPECT_EQ(desktop::runDesktopHost(run.options), 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"HOST: the resources directory " + run.file("no-such-resources") +
                                                    " does not exist"});
}

}  // namespace
}  // namespace host_test
