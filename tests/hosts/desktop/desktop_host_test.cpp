// The host end to end, headless: the sample game boots, shows its first splash picture
// and reaches the loading screen, and the screenshots show it; a screenshot the run never
// reaches is reported.
#include "desktop_host.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// The sample game, headless, writing under output.
desktop::HostOptions sampleHeadless(const test_support::TempDir& output) {
    desktop::HostOptions options;
    options.resources = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res";
    options.writable = output.path() + "writable";
    options.headless = true;
    return options;
}

TEST(DesktopHost, HeadlessRunShowsTheSplashThenTheLoadingScreen) {
    test_support::TempDir output;
    desktop::HostOptions options = sampleHeadless(output);
    options.seconds = 8;
    options.screenshots = {{0.25, output.path() + "fading.png"}, {1, output.path() + "a.png"},
                           {7, output.path() + "b.png"}};
    ASSERT_EQ(desktop::runDesktopHost(options), 0);

    engine::Image fading, splash, loading;
    ASSERT_TRUE(fading.initWithImageFile(output.path() + "fading.png"));
    ASSERT_TRUE(splash.initWithImageFile(output.path() + "a.png"));
    ASSERT_TRUE(loading.initWithImageFile(output.path() + "b.png"));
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

TEST(DesktopHost, AScreenshotPastTheEndIsReportedNotTaken) {
    test_support::TempDir output;
    desktop::HostOptions options = sampleHeadless(output);
    options.frames = 3;
    options.screenshots = {{0, output.path() + "first.png"}, {5, output.path() + "late.png"}};
    test_support::LogCapture log;
    ASSERT_EQ(desktop::runDesktopHost(options), 0);

    EXPECT_TRUE(std::filesystem::exists(output.path() + "first.png"));
    EXPECT_FALSE(std::filesystem::exists(output.path() + "late.png"));
    EXPECT_TRUE(log.contains("HOST: the run ended before 5 s: no screenshot " + output.path() + "late.png"));
}

}  // namespace
