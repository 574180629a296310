// The platform bridge on the desktop JNI table: every call's class, method, signature and
// argument order, a missing method as a no-op, and callbacks that take effect on the main
// thread whatever thread they come from. The same calls through a real Java VM are the
// JVM scenarios' business.
#include <functional>
#include <thread>
#include <gtest/gtest.h>

#include "Classes/net/messaging_doubles.h"
#include "engine/network/http_client.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "platform/PlatformCallbacks.h"
#include "platform/PlatformTools.h"
#include "support/log_capture.h"
#include "support/stage.h"

namespace {

using messaging_test::EventRecorder;
using messaging_test::makeResponse;
using messaging_test::PlatformCallRecorder;
namespace jni = engine::jni;

// The store is looked up at each use through store() instead of being kept in a member, so no test
// here can hold a pointer to a destroyed instance.
class PlatformBridge : public ::testing::Test {
protected:
    void SetUp() override { GameInfo::destroyInstance(); }
    void TearDown() override {
        GameInfo::destroyInstance();
        HttpParsing::destroyInstance();
    }
    GameInfo* store() { return GameInfo::getInstance(); }

    test_support::Stage stage;
    // Lives as long as the fixture and keeps collecting, so a test that counts lines after some
    // preparation has to clear it first, as the retry dialog test does.
    test_support::LogCapture log;
};

TEST_F(PlatformBridge, DeviceServicesCallTheirStaticMethods) {
    struct Case {
        const char* method;
        std::function<void()> call;
        jni::Arguments arguments;
    };
    // Each row pairs a call with the Java method name and the arguments it must produce, in order.
    // The strings within the dialog row all differ, so two swapped arguments would be noticed.
    const Case cases[] = {
        {"openURL", [] { PlatformTools::openURL("https://example.test/app"); }, {jni::text("https://example.test/app")}},
        {"getDeviceID", [] { PlatformTools::getDeviceID(); }, {}},
        {"restartApp", [] { PlatformTools::restartApp(); }, {}},
        {"alertDialogOne", [] { PlatformTools::alertDialogOne("ev", "title", "message", "button"); },
         {jni::text("ev"), jni::text("title"), jni::text("message"), jni::text("button")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A new recorder per row starts with no calls, which is why the size is 1 in each round
        // and the call is at index 0.
        PlatformCallRecorder platform;
        c.call();
        ASSERT_EQ(platform.calls.size(), 1u);
        EXPECT_EQ(platform.calls[0].classPath, "com/tesselark/vellum/AndroidUtils");
        EXPECT_EQ(platform.calls[0].name, c.method);
        EXPECT_EQ(platform.calls[0].arguments, c.arguments);
    }
}

TEST_F(PlatformBridge, MissingPlatformMethodIsANoOp) {
    // With no handlers left, both calls below find no method. One goes to the device class and one
    // to the SDK class, and each leaves one log line, which makes 2.
    jni::clearDesktopHandlers();
    PlatformTools::alertDialogOne("ev", "t", "m", "b");
    store()->login();
    EXPECT_EQ(log.linesStartingWith("JNI: no desktop handler for ").size(), 2u);
}

TEST_F(PlatformBridge, CallbacksFromAnotherThreadTakeEffectOnTheMainThread) {
    // Filled inside the login handler, so it shows what a listener can read at that moment: the
    // account strings must be in the store before the login event goes out.
    std::vector<std::string> seenAtLogin;
    EventRecorder events({"gameinfo_isLoginBySdk", "gameinfo_isInitBySdk"}, [&](const EventRecorder::Event& event) {
        if (event.name != "gameinfo_isLoginBySdk") return;
        for (const char* key : {"userID", "game_tokenID", "game_expand", "game_gameid", "game_chanelName"})
            seenAtLogin.push_back(store()->getStringValueDic(key));
    });
    std::thread platformThread([] {
        PlatformCallbacks::csdkInitOk();
        PlatformCallbacks::csdkLogin("u1", "tok", "exp", "g9", "channel");
        PlatformCallbacks::cgetDeviceID("device-42");
    });
    // Joining first means that the three callbacks have returned before the checks. What has not
    // happened by then is waiting for a frame, not for the other thread.
    platformThread.join();
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(log.contains("deviceid:device-42"));

    stage.frame();
    EXPECT_EQ(events.names(), (std::vector<std::string>{"gameinfo_isInitBySdk", "gameinfo_isLoginBySdk"}));
    // The strings arrive in the order of csdkLogin's arguments: "u1" under userID, "tok" under
    // game_tokenID, and so on to "channel" under game_chanelName.
    EXPECT_EQ(seenAtLogin, (std::vector<std::string>{"u1", "tok", "exp", "g9", "channel"}));
    EXPECT_EQ(store()->getStringValueDic("deviceid"), "device-42");
    EXPECT_TRUE(log.contains("deviceid:device-42"));
}

TEST_F(PlatformBridge, CallbacksFillTheStore) {
    // The check is kept apart from the callback because a frame has to run between them.
    struct Case {
        const char* name;
        std::function<void()> callback;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"csdkIsSupport replaces", [] { PlatformCallbacks::csdkIsSupport("share", 0); },
         [this] { EXPECT_EQ(store()->getIntValueDic("share"), 0); }},
        {"csdkGetCurrChannelName", [] { PlatformCallbacks::csdkGetCurrChannelName("store-b"); },
         [this] { EXPECT_EQ(store()->getStringValueDic("game_chanelName"), "store-b"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset to 5 in each round. If csdkIsSupport added its 0 instead of replacing, the store
        // would still read 5 and the first row would fail.
        store()->setIntValueDic("share", 5, true);
        c.callback();
        stage.frame();
        c.check();
    }
}

TEST_F(PlatformBridge, FlagCallbacksBecomeEvents) {
    EventRecorder events({"gameinfo_isLoginFailBySdk", "gameinfo_isPayOkBySdk"});
    // Payment is reported first, yet its event comes second: both flags are raised in the same
    // frame and "isLoginFailBySdk" sorts before "isPayOkBySdk".
    PlatformCallbacks::csdkPayup();
    PlatformCallbacks::csdkLoginFail();
    stage.frame();
    EXPECT_EQ(events.names(), (std::vector<std::string>{"gameinfo_isLoginFailBySdk", "gameinfo_isPayOkBySdk"}));
}

TEST_F(PlatformBridge, DispatchCallbackAnswersTheRetryDialog) {
    PlatformCallRecorder platform;
    HttpParsing::destroyInstance();
    // A global that outlives the HttpParsing instance, so destroying the singleton does not reset
    // it and an earlier test's count would carry over.
    reQuestLostCount = 0;
    HttpParsing* parsing = HttpParsing::getInstance();
    parsing->setServerUrl("http://127.0.0.1:9/index.php?");
    parsing->send("&q=1", false, false);
    // The failed answers are handed in directly, so the test does not depend on when the network
    // reports an error. After the two of them exactly one dialog is on show.
    parsing->onGetFinished(nullptr, makeResponse("noLoad", 0, "", "refused"));
    parsing->onGetFinished(nullptr, makeResponse("noLoad", 0, "", "refused"));
    ASSERT_EQ(platform.count("alertDialogOne"), 1);
    // The transport's own answers to those sends must not reach this frame.
    engine::HttpClient::getInstance()->shutdown();
    // The sends above may have logged the very line that is counted below.
    log.clear();

    PlatformCallbacks::cdispatchEvent("tryLinkAgain");
    EXPECT_TRUE(log.linesStartingWith("send =================== begin").empty());
    stage.frame();
    // The answer to the dialog takes effect in the frame, like the other callbacks, and sends the
    // waiting request once.
    EXPECT_EQ(log.linesStartingWith("send =================== begin").size(), 1u);
    EXPECT_EQ(reQuestLostCount, 0);
}

}  // namespace
