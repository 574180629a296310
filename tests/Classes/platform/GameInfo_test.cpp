/*
 * Exercises the game's key-value store and its link to events and the Java side. Values go in
 * through the setters and come back through the getters; a raised boolean waits until the stage
 * runs a frame, when a poll turns it into a "gameinfo_" event and lowers it. An event recorder and
 * a platform call recorder stand at the two ends, so a test sets values, runs frames and then
 * reads what was recorded. The store and the request queue are singletons shared by the whole
 * process, so the fixture destroys them around the tests.
 */
#include "platform/GameInfo.h"

#include <climits>
#include <gtest/gtest.h>

#include "Classes/net/messaging_doubles.h"
#include "net/HttpParsing.h"
#include "support/stage.h"
#include "util/EventData.h"

namespace {

using messaging_test::EventRecorder;
using messaging_test::PlatformCallRecorder;

// Gives each test a new store and a stage whose frames it runs by hand. Nothing is polled between
// two calls of stage.frame(), which lets a test check the state before and after a poll.
class GameInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singleton may still exist from an earlier test, and its dictionaries would then show
        // up as values this test never set.
        GameInfo::destroyInstance();
        store = GameInfo::getInstance();
    }
    void TearDown() override {
        GameInfo::destroyInstance();
        // The payment test leaves a request in this queue, which must not reach the next test.
        HttpParsing::destroyInstance();
    }

    // A member is built before SetUp runs, so the store is created while a stage already exists.
    test_support::Stage stage;
    // Borrowed from the singleton. It dangles after destroyInstance(), so a test that destroys the
    // store has to fetch it again.
    GameInfo* store = nullptr;
};

// The steps share one key, so each expected value builds on the step before: 5, then 5 + 5 = 10,
// replaced by 7, then 7 - 9 = -2. Reordering or removing a step changes the results after it.
TEST_F(GameInfoTest, IntegersAddOrReplace) {
    struct Step {
        int value;
        bool replace;
        int expected;
    };
    const Step steps[] = {
        {5, false, 5}, {5, false, 10}, {7, true, 7}, {-9, false, -2}, {0, true, 0},
        {INT_MAX, true, INT_MAX}, {1, false, INT_MIN},  // 32-bit wrap-around
        {1588007116, true, 0},                           // the value the decoder reads as 0
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        store->setIntValueDic("gold", step.value, step.replace);
        EXPECT_EQ(store->getIntValueDic("gold"), step.expected);
    }
}

TEST_F(GameInfoTest, UnsetKeysReadAsDefaults) {
    EXPECT_EQ(store->getIntValueDic("never"), 0);
    EXPECT_EQ(store->getStringValueDic("never"), "");
    EXPECT_FALSE(store->getBoolValueDic("never"));
    // Keys with the same text in different dictionaries stay apart.
    store->setStringValueDic("shared", "text");
    store->setIntValueDic("shared", 3, true);
    EXPECT_EQ(store->getStringValueDic("shared"), "text");
    EXPECT_EQ(store->getIntValueDic("shared"), 3);
}

// The length 3 is passed because a std::string built from the bare literal would stop at the zero
// byte and make both keys "k". The last check shows that "k" itself was never written.
TEST_F(GameInfoTest, IntKeysCountEveryByte) {
    // Keys that differ only after a zero byte are different keys.
    store->setIntValueDic(std::string("k\0a", 3), 1, true);
    store->setIntValueDic(std::string("k\0b", 3), 2, true);
    EXPECT_EQ(store->getIntValueDic(std::string("k\0a", 3)), 1);
    EXPECT_EQ(store->getIntValueDic(std::string("k\0b", 3)), 2);
    EXPECT_EQ(store->getIntValueDic("k"), 0);
}

TEST_F(GameInfoTest, PollRaisesFlagsInKeyOrderAndLowersThem) {
    EventRecorder events({"gameinfo_isInitBySdk", "gameinfo_isLoginBySdk"});
    // Login is raised first although "isInitBySdk" sorts before "isLoginBySdk", so the order seen
    // below can come from the keys and not from the calls.
    store->setBoolValueDic("isLoginBySdk", true);
    store->setBoolValueDic("isInitBySdk", true);
    EXPECT_TRUE(events.events.empty());  // nothing before the next frame

    stage.frame();
    EXPECT_EQ(events.names(), (std::vector<std::string>{"gameinfo_isInitBySdk", "gameinfo_isLoginBySdk"}));
    EXPECT_FALSE(store->getBoolValueDic("isInitBySdk"));
    EXPECT_FALSE(store->getBoolValueDic("isLoginBySdk"));
    // A second poll adds nothing, because the first one lowered both flags; the count stays at 2.
    stage.frame();
    EXPECT_EQ(events.events.size(), 2u);
}

// The last key starts with 0xC3, which is 195 as an unsigned byte but -61 as a signed char. A
// signed comparison would put it before "Zeta" instead of at the end.
TEST_F(GameInfoTest, PollOrdersKeysByTheirBytes) {
    // Upper case before lower case, a prefix before its longer keys, and a key that starts
    // with a byte of 128 or more after every ASCII one.
    const std::vector<std::string> keysInOrder = {"Zeta", "a", "a\x01", "ab", "\xC3\xA9t\xC3\xA9"};
    // Serves both as the list of events to record and as the expected result.
    std::vector<std::string> eventsInOrder;
    for (const std::string& key : keysInOrder) eventsInOrder.push_back("gameinfo_" + key);
    EventRecorder events(eventsInOrder);
    // The flags are raised from the last key to the first, so a poll that followed insertion order
    // would fail.
    for (auto key = keysInOrder.rbegin(); key != keysInOrder.rend(); ++key) store->setBoolValueDic(*key, true);
    stage.frame();
    EXPECT_EQ(events.names(), eventsInOrder);
}

TEST_F(GameInfoTest, FlagRaisedTwiceBeforeThePollGivesOneEvent) {
    EventRecorder events({"gameinfo_once"});
    store->setBoolValueDic("once", true);
    store->setBoolValueDic("once", true);
    // The second frame would expose a repeat that had merely been put off to the next poll.
    stage.frames(2);
    EXPECT_EQ(events.events.size(), 1u);
    EXPECT_FALSE(events.events[0].hasPayload);
}

TEST_F(GameInfoTest, FlagsRaisedByAHandlerFollowKeyOrder) {
    // While "b" is dispatched its handler raises "a" (earlier: next frame) and "c" (later:
    // this walk), and lowers nothing else.
    std::vector<std::pair<int, std::string>> seen;
    // The recorder does not know which frame it is in, so the test sets this number by hand just
    // before running each frame.
    int frame = 0;
    EventRecorder events({"gameinfo_a", "gameinfo_b", "gameinfo_c"}, [&](const EventRecorder::Event& event) {
        seen.emplace_back(frame, event.name);
        if (event.name == "gameinfo_b") {
            store->setBoolValueDic("a", true);
            store->setBoolValueDic("c", true);
        }
    });
    // Only "b" is raised from outside. It is missing from frame 2 in the expected list because its
    // flag was lowered, so the handler does not raise "a" and "c" a second time.
    store->setBoolValueDic("b", true);
    frame = 1;
    stage.frame();
    frame = 2;
    stage.frame();
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "gameinfo_b"}, {1, "gameinfo_c"}, {2, "gameinfo_a"}};
    EXPECT_EQ(seen, expected);
}

TEST_F(GameInfoTest, RestartFlagRestartsThroughThePlatform) {
    PlatformCallRecorder platform;
    store->setBoolValueDic("restartGame", true);
    // Raising the flag only stores it. The platform call has to wait for the frame, like the
    // events of other flags.
    EXPECT_EQ(platform.count("restartApp"), 0);
    stage.frame();
    EXPECT_EQ(platform.count("restartApp"), 1);
}

TEST_F(GameInfoTest, PaymentCompletionQueuesChargeInfoAndEightDeferredEvents) {
    PlatformCallRecorder platform;  // answers nothing, so a failing request waits quietly
    // Starting with an empty key list is what lets the size check below prove that exactly one
    // request was queued.
    HttpParsing::destroyInstance();
    HttpParsing::getInstance()->setServerUrl("http://127.0.0.1:9/index.php?");
    std::vector<double> firedAt;
    // An event fires inside a frame, whose step has already moved the scheduler's clock
    // one frame past the stage's count of finished frames.
    EventRecorder events({"sdk_payComplete"},
                         [&](const EventRecorder::Event&) { firedAt.push_back(stage.now() + 1.0 / 60); });

    // The event is dispatched directly instead of through a flag, so the request is already in the
    // key list on the next line, without a frame in between.
    EventData::dispatchevent("gameinfo_payComplete");
    const std::vector<std::string>& keys = HttpParsing::getInstance()->getKeyList();
    ASSERT_EQ(keys.size(), 1u);
    const std::string payload = keys[0].substr(std::string("http://127.0.0.1:9/index.php?param=").size());
    // The md5 field covers the query text in front of it, so the expected string is that text, the
    // field name and the digest of the same text.
    EXPECT_EQ(messaging_test::unscramble(payload),
              "&mod=Role&ctl=Index&act=charge_info&md5=" + HttpParsing::getMD5URL("&mod=Role&ctl=Index&act=charge_info"));

    // One second past the last expected time, 500, so all eight events have had their chance to
    // fire.
    stage.runUntil(501);
    // Seconds after the payment event, in firing order. The size check must stop the test before
    // the loop, which indexes this array by the number of recorded events.
    const double expected[] = {30, 60, 120, 180, 240, 300, 400, 500};
    ASSERT_EQ(firedAt.size(), 8u);
    for (std::size_t i = 0; i < firedAt.size(); ++i) {
        // An event may come up to two frames late, since timers are only looked at once per frame:
        // the one for 30 has to lie between 30 and about 30.033. The small margin below absorbs
        // rounding in the summed frame times.
        EXPECT_GE(firedAt[i], expected[i] - 1e-6);
        EXPECT_LT(firedAt[i], expected[i] + 1.0 / 30);
    }
    for (const auto& event : events.events) EXPECT_FALSE(event.hasPayload);
}

TEST_F(GameInfoTest, SdkOperationsReachThePlatformUnchanged) {
    PlatformCallRecorder platform;
    namespace jni = engine::jni;
    store->login();
    store->logout();
    store->showAccountCenter();
    store->pay(1, "a", "b", "c", 2, 3, "d", 4);
    // Must be set before submitExtraData, which takes seven arguments but sends eight: the stored
    // create_time goes out as the last one, seen below as "t".
    store->setStringValueDic("create_time", "t");
    store->submitExtraData(1, "a", "b", "c", 2, "d", 3);

    // Six methods are called above but five calls are expected, because storing a string does not
    // reach the platform. The check also guards the indexing below.
    ASSERT_EQ(platform.calls.size(), 5u);
    EXPECT_EQ(platform.calls[0].name, "sdkLogin");
    EXPECT_EQ(platform.calls[1].name, "sdkLogout");
    EXPECT_EQ(platform.calls[2].name, "showAccountCenter");
    EXPECT_EQ(platform.calls[3].name, "sdkPayup");
    EXPECT_EQ(platform.calls[3].arguments,
              (jni::Arguments{jni::integer(1), jni::text("a"), jni::text("b"), jni::text("c"), jni::integer(2),
                              jni::integer(3), jni::text("d"), jni::integer(4)}));
    EXPECT_EQ(platform.calls[4].name, "submitExtraData");
    EXPECT_EQ(platform.calls[4].arguments,
              (jni::Arguments{jni::integer(1), jni::text("a"), jni::text("b"), jni::text("c"), jni::integer(2),
                              jni::text("d"), jni::integer(3), jni::text("t")}));
    for (const auto& call : platform.calls) EXPECT_EQ(call.classPath, "com/tesselark/vellum/SDKUtils");
}

TEST_F(GameInfoTest, StartingOverEmptiesEveryDictionary) {
    store->setIntValueDic("i", 4, true);
    store->setStringValueDic("s", "x");
    store->setBoolValueDic("b", true);
    GameInfo::destroyInstance();
    // The old pointer died with the old instance, and TearDown and the checks below need the new
    // one.
    store = GameInfo::getInstance();
    EXPECT_EQ(store->getIntValueDic("i"), 0);
    EXPECT_EQ(store->getStringValueDic("s"), "");
    EXPECT_FALSE(store->getBoolValueDic("b"));
}

}  // namespace
