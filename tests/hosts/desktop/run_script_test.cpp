// --run-script: the host makes the script host right after launch, runs the named script
// and enters the game through it, headless, with no server behind it.
#include "desktop_host.h"

#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "support/temp_dir.h"

namespace {

TEST(HostOptions, RunScriptNamesTheScript) {
    std::string error;
    const auto options = desktop::parseHostOptions({"--resources", "r", "--run-script", "luaScript/controller.lua"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->runScript, "luaScript/controller.lua");
    EXPECT_FALSE(desktop::parseHostOptions({"--resources", "r", "--run-script"}, error));
    EXPECT_EQ(error, "--run-script needs a value");
    EXPECT_TRUE(desktop::parseHostOptions({"--resources", "r"}, error)->runScript.empty());
}

TEST(DesktopHost, RunScriptDrawsTheSampleWelcomeScreen) {
    test_support::TempDir output;
    desktop::HostOptions options;
    options.resources = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res";
    options.writable = output.path() + "writable";
    options.headless = true;
    options.frames = 30;
    options.screenshots = {{0.25, output.path() + "welcome.png"}};
    options.runScript = "luaScript/controller.lua";
    ASSERT_EQ(desktop::runDesktopHost(options), 0);

    engine::Image welcome;
    ASSERT_TRUE(welcome.initWithImageFile(output.path() + "welcome.png"));
    // The welcome layer's ground covers the window, over the splash; the text runs across
    // the middle row in a light colour.
    const engine::Color4B ground{24, 40, 72, 255};
    EXPECT_EQ(welcome.pixelAt(20, 20), ground);
    EXPECT_EQ(welcome.pixelAt(620, 1100), ground);
    int lightPixels = 0;
    for (int y = 548; y < 588; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (welcome.pixelAt(x, y).r > 200) ++lightPixels;
        }
    }
    EXPECT_GT(lightPixels, 500);
}

}  // namespace
