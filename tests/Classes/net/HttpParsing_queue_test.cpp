// The game-server queue driven by hand-made responses: retries and the retry dialog,
// removal of the head, and the native reading of replies before the script host exists.
// Against a real server the same paths run in the integration tests.
#include "net/HttpParsing.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "Classes/net/messaging_doubles.h"
#include "engine/base/notification_center.h"
#include "engine/platform/file_utils.h"
#include "lua/LuaManage.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/EventData.h"
#include "util/LanManager.h"

namespace {

using messaging_test::makeResponse;
using messaging_test::PlatformCallRecorder;
namespace jni = engine::jni;

// Nothing listens there; replies are made by the tests, and no frame runs, so the
// transport's own failures are never handled.
const char* const kServer = "http://127.0.0.1:9/index.php?";
// The comparison in sends() is for equality, so this must match the logged line in full, newline
// included.
const char* const kSendBegin = "send =================== begin\n";

// Requests are queued with send() and answered by calling onGetFinished by hand. The log shows how
// often something was sent, the platform recorder shows the dialogs, and the key list shows what
// is still queued.
class HttpParsingQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // Replies are read natively only while no script host exists. The argument false asks for
        // the host without creating one, and a fatal failure here keeps the test body from
        // running.
        ASSERT_EQ(LuaManage::sharedHD(false), nullptr);
        // With the writable directory on the search path, a test can put its own language table in
        // front of the packaged one.
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language></c>");
        sandbox.packaged().write("config/language_en.xml",
                                 "<t><error_cue>Network</error_cue><error_linkNetAgain>Lost the link</error_linkNetAgain>"
                                 "<error_reTry>Retry</error_reTry></t>");
        HttpParsing::destroyInstance();
        reQuestLostCount = 0;
        parsing = HttpParsing::getInstance();
        parsing->setServerUrl(kServer);
    }
    // The receiver, the waiting flag and the language are not tied to the instance, so they are
    // reset one by one. A receiver left behind would hold references to locals of a finished test.
    void TearDown() override {
        HttpParsing::destroyInstance();
        HttpParsing::setVersionListReceiver({});
        HttpParsing::setAwaitingVersionList(false);
        LanManager::destroyInstance();
        app_language = "zh";
    }

    // Every request sent logs one begin line, resends included, so the number of these lines is
    // the number of sends.
    int sends() const {
        int count = 0;
        for (const std::string& line : log.lines()) count += line == kSendBegin;
        return count;
    }
    // Status 0 with an error text stands for a transfer that got no answer at all.
    void fail() { parsing->onGetFinished(nullptr, makeResponse("noLoad", 0, "", "Connection refused")); }
    void succeed(const std::string& replyJson) {
        parsing->onGetFinished(nullptr, makeResponse("noLoad", 200, packed(replyJson)));
    }
    // Replies travel compressed and in base32, so a made reply has to be packed the same way to be
    // readable.
    static std::string packed(const std::string& text) { return JsonUtil::encryptWithZipAndBase32(text).c_str(); }
    // The instance listens for the retry event only while a dialog is waiting for its answer.
    bool listensForRetry() const {
        return engine::NotificationCenter::getInstance()->hasObserver(parsing, HttpParsing::kRetryEvent);
    }

    test_support::FileSandbox sandbox;
    test_support::Stage stage;
    test_support::LogCapture log;
    PlatformCallRecorder platform;
    HttpParsing* parsing = nullptr;
};

TEST_F(HttpParsingQueue, SecondRequestWaitsForTheFirstReply) {
    parsing->send("&first=1", false, false);
    parsing->send("&second=2", false, false);
    // This is a copy, not a reference, because the reply below removes the head and shifts the
    // list.
    const std::string secondKey = parsing->getKeyList()[1];
    EXPECT_EQ(sends(), 1);
    // An empty list of messages is still a valid reply: it frees the head and lets the second
    // request go out.
    succeed("[]");
    EXPECT_EQ(sends(), 2);
    ASSERT_EQ(parsing->getKeyList().size(), 1u);
    EXPECT_EQ(parsing->getKeyList()[0], secondKey);
    EXPECT_EQ(urlMap.count(secondKey), 1u);
    EXPECT_EQ(urlMap.size(), 1u);
}

// The sends run 1 for the first request, 2 after the silent resend, still 2 while the dialog is
// open, 3 after the confirmation and 4 after the next silent resend. The queue keeps its head
// throughout, since no reply succeeds.
TEST_F(HttpParsingQueue, FirstFailureResendsSilentlySecondOpensOneDialog) {
    parsing->send("&q=1", false, false);
    parsing->send("&q=2", false, false);
    fail();
    EXPECT_EQ(sends(), 2);
    EXPECT_EQ(platform.count("alertDialogOne"), 0);

    fail();
    EXPECT_EQ(sends(), 2);
    ASSERT_EQ(platform.count("alertDialogOne"), 1);
    EXPECT_EQ(platform.calls.back().classPath, "com/tesselark/vellum/AndroidUtils");
    // The first argument is the name of the event the dialog's button raises; the title, the
    // message and the button's label follow.
    EXPECT_EQ(platform.calls.back().arguments,
              (jni::Arguments{jni::text("tryLinkAgain"), jni::text("Network"), jni::text("Lost the link"),
                              jni::text("Retry")}));
    EXPECT_TRUE(listensForRetry());
    EXPECT_EQ(parsing->getKeyList().size(), 2u);

    // While the player has not answered, new requests queue and nothing is sent.
    parsing->send("&q=3", false, false);
    EXPECT_EQ(sends(), 2);

    // This plays the player's press of the button. It resends the head, zeroes the failure count
    // and ends the listening, so a repeated event would not send again.
    EventData::dispatchevent("tryLinkAgain");
    EXPECT_EQ(sends(), 3);
    EXPECT_EQ(reQuestLostCount, 0);
    EXPECT_FALSE(listensForRetry());
    EXPECT_EQ(parsing->getKeyList().size(), 3u);

    // After the confirmation, the next failure is silent again.
    fail();
    EXPECT_EQ(sends(), 4);
    EXPECT_EQ(platform.count("alertDialogOne"), 1);
}

TEST_F(HttpParsingQueue, RetryDialogNamesTheTextsTheLanguageTableLacks) {
    // This table hides the packaged one and has only the title, so two of the three texts are
    // missing.
    sandbox.writable().write("config/language_en.xml", "<t><error_cue>Network</error_cue></t>");
    parsing->send("&q=1", false, false);
    fail();
    fail();
    ASSERT_EQ(platform.count("alertDialogOne"), 1);
    // The texts are looked up as the call's arguments, in no fixed order.
    std::vector<std::string> missing = log.linesStartingWith("LANG: ");
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing,
              (std::vector<std::string>{
                  "LANG: the dialog text \"error_linkNetAgain\" is missing from config/language_en.xml",
                  "LANG: the dialog text \"error_reTry\" is missing from config/language_en.xml"}));
}

// The failure count is cleared by the player's confirmation, not by a successful reply. It stays
// at 1 after the first request, so the first failure of the second request is number 2 and opens
// the dialog at once.
TEST_F(HttpParsingQueue, SuccessDoesNotForgiveAnEarlierFailure) {
    parsing->send("&q=1", false, false);
    fail();       // cured by the silent resend
    succeed("[]");
    EXPECT_EQ(reQuestLostCount, 1);
    parsing->send("&q=2", false, false);
    fail();
    EXPECT_EQ(platform.count("alertDialogOne"), 1);
}

TEST_F(HttpParsingQueue, HttpErrorStatusIsAFailure) {
    parsing->send("&q=1", false, false);
    // The body would be a valid reply with status 200, so it is the status alone that makes this a
    // failure and keeps the request queued.
    parsing->onGetFinished(nullptr, makeResponse("noLoad", 500, packed("[]")));
    EXPECT_EQ(reQuestLostCount, 1);
    EXPECT_EQ(parsing->getKeyList().size(), 1u);
}

// As long as no updater is waiting, an empty body with status 200 counts as an answer: the head
// goes and the next request is sent, with no retry.
TEST_F(HttpParsingQueue, EmptyBodyRemovesTheHeadAndSendsTheNext) {
    parsing->send("&q=1", false, false);
    parsing->send("&q=2", false, false);
    parsing->onGetFinished(nullptr, makeResponse("noLoad", 200, ""));
    EXPECT_TRUE(log.contains("warning! back data is null"));
    EXPECT_EQ(parsing->getKeyList().size(), 1u);
    EXPECT_EQ(sends(), 2);
}

TEST_F(HttpParsingQueue, VersionListGoesToTheUpdaterBeforeTheScriptHost) {
    std::vector<Json::Value> received;
    HttpParsing::setVersionListReceiver([&](const Json::Value& data) { received.push_back(data); });
    parsing->send("mod=Version&ctl=Check&act=static_info&version=1", false, false);
    // Only the last element has both type "version" and act "static". The ones before it,
    // including the bare number, must be passed over without ending the search, and the receiver
    // gets just the "data" part.
    succeed(R"([{"type":"version","act":"other","data":1},
                7,
                {"type":"role","act":"static","data":2},
                {"type":"version","act":"static","data":{"index":3}}])");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["index"].asInt(), 3);
    EXPECT_TRUE(parsing->getKeyList().empty());
}

TEST_F(HttpParsingQueue, RepliesTheNativeReaderCannotUseAreDropped) {
    int received = 0;
    HttpParsing::setVersionListReceiver([&](const Json::Value&) { ++received; });
    // The second reply has the right type and act but is an object, not a list, so it is not
    // delivered either. All three leave the queue without a retry.
    for (const std::string reply : {"not json", R"({"type":"version","act":"static","data":1})", "-1"}) {
        SCOPED_TRACE(reply);
        parsing->send("&q=1", false, false);
        // For "not json" the body is the raw text "zzzz", which was not made by packed(); the
        // other replies are packed normally.
        parsing->onGetFinished(nullptr, makeResponse("noLoad", 200, reply == "not json" ? "zzzz" : packed(reply)));
        EXPECT_TRUE(parsing->getKeyList().empty());
    }
    EXPECT_EQ(received, 0);
}

// With the waiting flag set, the same kinds of reply that are otherwise dropped keep the request
// queued and go through the usual steps: one silent resend, then the dialog.
TEST_F(HttpParsingQueue, WhileTheUpdaterWaitsAReplyWithoutMessagesIsAFailedAttempt) {
    std::vector<Json::Value> received;
    HttpParsing::setVersionListReceiver([&](const Json::Value& data) { received.push_back(data); });
    const std::string unusable[] = {"", "zzzz", packed(R"({"type":"version","act":"static","data":1})"),
                                    packed("-1"), packed("not json")};
    for (const std::string& body : unusable) {
        SCOPED_TRACE(body);
        // The count must start at 0 in each round, or the first unusable reply would open the
        // dialog instead of being resent silently.
        reQuestLostCount = 0;
        platform.calls.clear();
        log.clear();
        HttpParsing::setAwaitingVersionList(true);
        parsing->send("mod=Version&ctl=Check&act=static_info&version=1", false, false);
        parsing->onGetFinished(nullptr, makeResponse("noLoad", 200, body));
        EXPECT_TRUE(log.contains("HttpParsing: the reply to the version check carries no messages; counted as a failed attempt"));
        EXPECT_EQ(sends(), 2) << "resent once, silently";
        EXPECT_EQ(platform.count("alertDialogOne"), 0);
        parsing->onGetFinished(nullptr, makeResponse("noLoad", 200, body));
        EXPECT_EQ(sends(), 2);
        EXPECT_EQ(platform.count("alertDialogOne"), 1);
        EXPECT_TRUE(listensForRetry());
        ASSERT_EQ(parsing->getKeyList().size(), 1u);

        // The handler is called directly here, without the event, and takes a null payload.
        parsing->tryLinkAgain(nullptr);
        EXPECT_EQ(sends(), 3);
        succeed(R"([{"type":"version","act":"static","data":{"index":3}}])");
        EXPECT_TRUE(parsing->getKeyList().empty());
    }
    // Each round ends with one usable list, so there is one delivery per unusable body, five in
    // all; the unusable replies themselves deliver nothing.
    EXPECT_EQ(received.size(), std::size(unusable));
}

// No receiver is set and the waiting flag is off, so the list is logged and skipped, and the
// request counts as answered.
TEST_F(HttpParsingQueue, VersionListWithNoUpdaterIsLoggedAndSkipped) {
    parsing->send("&q=1", false, false);
    succeed(R"([{"type":"version","act":"static","data":{}}])");
    EXPECT_TRUE(log.contains("HttpParsing: a version list arrived with no loader to take it; skipped"));
    EXPECT_TRUE(parsing->getKeyList().empty());
}

}  // namespace
