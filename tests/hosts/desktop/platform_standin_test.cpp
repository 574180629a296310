// The desktop stand-in for the platform classes: each method's answer through the
// callback paths, the drawn dialog that swallows touches and answers by its button or by
// itself when headless, and the restart that runs the host again.
#include "platform_standin.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <gtest/gtest.h>

#include "Classes/net/messaging_doubles.h"
#include "engine/2d/layer.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/base/event_dispatcher.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/jni_desktop.h"
#include "engine/platform/view.h"
#include "platform/GameInfo.h"
#include "platform/PlatformTools.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

using messaging_test::EventRecorder;

// In the 640 x 1136 test window the dialog's button spans x 210..430 and, from the top
// of the window, y 628..698.
constexpr float kButtonX = 320, kButtonY = 663;

class PlatformStandin : public ::testing::Test {
protected:
    void SetUp() override { GameInfo::destroyInstance(); }
    void TearDown() override {
        GameInfo::destroyInstance();
        engine::jni::clearDesktopHandlers();
    }
    void install(bool headless, bool openUrls = false) {
        desktop::PlatformStandinOptions options;
        options.headless = headless;
        options.dialogAnswerSeconds = 0.5;
        options.deviceId = "dev-7";
        options.account.userId = "tester";
        options.openUrls = openUrls;
        desktop::installDesktopPlatform(options);
    }
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    void tap(int id, float x, float y) {
        stage.view()->handleTouchBegan(id, x, y);
        stage.view()->handleTouchEnded(id, x, y);
    }

    test_support::Stage stage;
    test_support::LogCapture log;
};

TEST_F(PlatformStandin, HeadlessDialogAnswersItselfAfterTheDelay) {
    install(true);
    engine::Scene* scene = runScene();
    EventRecorder events({"reDownLoad"});
    PlatformTools::alertDialogOne("reDownLoad", "Update", "Download again?", "OK");
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the dialog is drawn

    stage.runUntil(0.4);
    EXPECT_TRUE(events.events.empty());
    stage.runUntil(0.6);
    EXPECT_EQ(events.names(), std::vector<std::string>{"reDownLoad"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    stage.runUntil(2);
    EXPECT_EQ(events.events.size(), 1u);
}

TEST_F(PlatformStandin, DialogButtonAnswersAndEveryTouchIsSwallowed) {
    install(false);
    engine::Scene* scene = runScene();
    engine::Layer* below = engine::Layer::create();
    scene->addChild(below);
    int touchesBelow = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { ++touchesBelow; return true; };
    engine::Director::getInstance()->getEventDispatcher()->addSceneGraphListener(listener, below);
    EventRecorder events({"tryLinkAgain"});

    PlatformTools::alertDialogOne("tryLinkAgain", "Network", "Lost the link", "Retry");
    tap(1, 20, 20);               // outside the button
    tap(2, kButtonX, kButtonY + 200);
    stage.runUntil(3);            // a window never answers by itself
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(touchesBelow, 0);

    tap(3, kButtonX, kButtonY);
    stage.frame();
    EXPECT_EQ(events.names(), std::vector<std::string>{"tryLinkAgain"});
    tap(4, 20, 20);
    EXPECT_EQ(touchesBelow, 1);   // the dialog is gone
}

TEST_F(PlatformStandin, DialogWithoutASceneIsAnsweredAfterTheDelay) {
    install(false);
    EventRecorder events({"sureDownLoad"});
    PlatformTools::alertDialogOne("sureDownLoad", "t", "m", "b");
    stage.runUntil(0.4);
    EXPECT_TRUE(events.events.empty());
    stage.runUntil(0.6);
    EXPECT_EQ(events.events.size(), 1u);
}

TEST_F(PlatformStandin, SdkAndDeviceAnswersReachTheStore) {
    install(true);
    EventRecorder events({"gameinfo_isLoginBySdk", "gameinfo_isPayOkBySdk"});
    PlatformTools::getDeviceID();
    GameInfo::getInstance()->login();
    GameInfo::getInstance()->pay(1, "a", "b", "c", 2, 3, "d", 4);
    stage.frame();
    GameInfo* store = GameInfo::getInstance();
    EXPECT_EQ(store->getStringValueDic("deviceid"), "dev-7");
    EXPECT_EQ(store->getStringValueDic("userID"), "tester");
    EXPECT_EQ(store->getStringValueDic("game_chanelName"), "desktop");
    EXPECT_EQ(events.names(), (std::vector<std::string>{"gameinfo_isLoginBySdk", "gameinfo_isPayOkBySdk"}));
}

TEST_F(PlatformStandin, OtherCallsAreLogged) {
    install(true);
    PlatformTools::openURL("https://example.test/new-app");
    GameInfo::getInstance()->logout();
    GameInfo::getInstance()->showAccountCenter();
    GameInfo::getInstance()->setStringValueDic("create_time", "t9");
    GameInfo::getInstance()->submitExtraData(1, "a", "b", "c", 2, "d", 3);
    EXPECT_TRUE(log.contains("STANDIN: openURL https://example.test/new-app"));
    EXPECT_TRUE(log.contains("STANDIN: sdkLogout()"));
    EXPECT_TRUE(log.contains("STANDIN: showAccountCenter()"));
    EXPECT_TRUE(log.contains("STANDIN: submitExtraData(1, \"a\", \"b\", \"c\", 2, \"d\", 3, \"t9\")"));
    EXPECT_TRUE(log.linesStartingWith("JNI: no desktop handler").empty());
}

// Puts a directory in front of PATH for the life of the object.
class PathPrefix {
public:
    explicit PathPrefix(const std::string& directory) {
        const char* path = std::getenv("PATH");
        if (path) saved_ = path;
        setenv("PATH", (directory + ":" + saved_).c_str(), 1);
    }
    ~PathPrefix() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST_F(PlatformStandin, OpenUrlHandsTheAddressToXdgOpenAsOneArgument) {
    // A stand-in opener that writes how many arguments it got and the first one, then
    // renames its record into place so the test never reads half of it.
    test_support::TempDir bin;
    const std::string record = bin.path() + "opened";
    bin.write("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record + ".part' && mv '" + record +
                              ".part' '" + record + "'\n");
    ASSERT_EQ(chmod((bin.path() + "xdg-open").c_str(), 0755), 0);
    PathPrefix path(bin.path());
    install(true, true);

    // Blanks and shell syntax stay inside the one argument: no shell reads the address.
    const std::string address = "https://example.test/new app?a=1&b=$HOME;echo x";
    PlatformTools::openURL(address);
    EXPECT_TRUE(log.contains("STANDIN: openURL " + address));
    // The opener runs detached; give it a few seconds to leave its record.
    for (int wait = 0; wait < 200 && !bin.exists("opened"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(bin.read("opened"), "1|" + address);
}

TEST(PlatformStandinRestart, RunsTheProgramAgainWithItsArguments) {
    // The restarted program is this test binary, asked to run no test: it exits with 0.
    // Had the exec failed, the child would return from restartApp and not exit at all.
    desktop::PlatformStandinOptions options;
    options.arguments = {"host_tests", "--gtest_filter=NoSuchTest.Anything"};
    EXPECT_EXIT(
        {
            desktop::installDesktopPlatform(options);
            PlatformTools::restartApp();
            std::fprintf(stderr, "still here\n");
            std::abort();
        },
        ::testing::ExitedWithCode(0), "");
    engine::jni::clearDesktopHandlers();
}

}  // namespace
