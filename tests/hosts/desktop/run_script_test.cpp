// --run-script: instead of the update, the host finds the game server in the first
// manifest, makes the script host right after launch, runs the named script and enters
// the game through it, headless. A script author's screen is tested this way, with
// scripted taps and screenshots, against a dev server.
#include "desktop_host.h"

#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "sample_run.h"
#include "support/dev_server_thread.h"
#include "support/log_capture.h"
#include "tools/devserver/server_content.h"

namespace host_test {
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
    RefusingPort nowhere;
    SampleRun run(nowhere.url("/manifest.xml"));
    run.options.frames = 30;
    run.options.screenshots = {{0.25, run.file("welcome.png")}};
    run.options.runScript = "luaScript/controller.lua";
    ASSERT_EQ(desktop::runDesktopHost(run.options), 0);

    engine::Image welcome;
    ASSERT_TRUE(welcome.initWithImageFile(run.file("welcome.png")));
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

// A script author's screen: a button that asks the game server for the charge info and
// shows the reply's first order, turning green when it has.
const char* const kAskScript = R"lua(
function addLoad(show) end
function removeMe(show) end

function enterGameLua()
  screen = engine.LayerColor.create({ r = 20, g = 20, b = 30, a = 255 })
  button = engine.LayerColor.create({ r = 200, g = 40, b = 40, a = 255 }, 200, 100)
  button:setPosition(220, 500)
  screen:addChild(button)
  answer = engine.TrueTypeLabel.create("ask the server", "font/DFPHaiBaoW12.ttf", 32)
  answer:setPosition(320, 800)
  screen:addChild(answer)
  local listener = engine.EventListenerTouchOneByOne.create()
  listener:setOnTouchBegan(function(touch)
    local box = button:getBoundingBox()
    return touch.x >= box.x and touch.x <= box.x + box.width and touch.y >= box.y and touch.y <= box.y + box.height
  end)
  listener:setOnTouchEnded(function(touch)
    print("ask.lua: asking")
    send("&mod=Role&ctl=Index&act=charge_info", false, false)
  end)
  engine.EventDispatcher:addSceneGraphListener(listener, button)
  engine.Director:getRunningScene():addChild(screen, 1000)
end

function messageCenter(reply)
  local order = string.match(reply, '"id":"([^"]+)"')
  answer:setString("order " .. tostring(order))
  button:setColor({ r = 40, g = 200, b = 40 })
  print("ask.lua: showing order " .. tostring(order))
  return true
end
)lua";

// The sample's own dev server config, with one order in the charge-info reply.
devserver::ServerSetup sampleServer() {
    devserver::ServerSetup setup;
    std::string error;
    const std::string config = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/server/devserver.json";
    if (!devserver::loadServerConfig(config, setup.content, error)) ADD_FAILURE() << error;
    setup.content.chargeInfo["orders"][0]["id"] = "o-1";
    return setup;
}

TEST(DesktopHost, AScriptsButtonSendsARequestAndShowsTheReply) {
    test_support::DevServerThread server(sampleServer());
    ASSERT_GT(server.port(), 0);
    SampleRun run(server.url("/manifest.xml"));
    run.writeResource("luaScript/ask.lua", kAskScript);
    run.options.runScript = "luaScript/ask.lua";
    // A half-size surface: the tap is in design units all the same.
    run.options.frameWidth = 320;
    run.options.frameHeight = 568;
    run.options.seconds = 10;  // past the splash pictures' end, where an update would start
    run.options.touches = {desktop::TouchGesture{1, 1, {320, 550}, {320, 550}, "1:320,550"}};
    run.options.screenshots = {{0.5, run.file("before.png")}, {9.5, run.file("after.png")}};
    test_support::LogCapture log;
    ASSERT_EQ(desktop::runDesktopHost(run.options), 0);

    EXPECT_TRUE(log.contains("HOST: the game server is " + server.url("/index.php?") + ", from the first manifest " +
                             server.url("/manifest.xml")));
    EXPECT_EQ(log.linesStartingWith("ask.lua: asking").size(), 1u);
    EXPECT_TRUE(log.contains("ask.lua: showing order o-1"));
    EXPECT_EQ(log.linesStartingWith("game GET /index.php 200").size(), 1u);
    EXPECT_TRUE(log.linesStartingWith("begin get firstXML").empty());  // the update does not run

    engine::Image before, after;
    ASSERT_TRUE(before.initWithImageFile(run.file("before.png")));
    ASSERT_TRUE(after.initWithImageFile(run.file("after.png")));
    // The button's middle, design (320, 550), is frame pixel (160, 568 - 275).
    EXPECT_EQ(before.pixelAt(160, 293), (engine::Color4B{200, 40, 40, 255}));
    EXPECT_EQ(after.pixelAt(160, 293), (engine::Color4B{40, 200, 40, 255}));
    // The answer's row, design y 800, changed with its text.
    int changed = 0;
    for (int x = 0; x < 320; ++x) changed += before.pixelAt(x, 168) != after.pixelAt(x, 168);
    EXPECT_GT(changed, 10);
}

}  // namespace
}  // namespace host_test
