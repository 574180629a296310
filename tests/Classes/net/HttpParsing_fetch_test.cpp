// Plain fetches: what the response handlers store and report. The transfers themselves
// run against the dev server in the integration tests.
#include "net/HttpParsing.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include "Classes/net/messaging_doubles.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

using messaging_test::EventRecorder;
using messaging_test::makeResponse;

// The tests call the response handlers directly with made responses, then look at the sandbox's
// writable directory, the log and the posted events.
class HttpParsingFetch : public ::testing::Test {
protected:
    void SetUp() override {
        HttpParsing::destroyInstance();
        parsing = HttpParsing::getInstance();
    }
    void TearDown() override { HttpParsing::destroyInstance(); }

    // The result of the parse is not looked at; the callers check the fields they expect instead.
    static Json::Value parsed(const std::string& text) {
        Json::Value value;
        Json::Reader().parse(text, value);
        return value;
    }

    test_support::FileSandbox sandbox;
    test_support::Stage stage;
    test_support::LogCapture log;
    HttpParsing* parsing = nullptr;
};

TEST_F(HttpParsingFetch, StoresTheBodyUnderItsTagCreatingDirectories) {
    parsing->onGetResFinished(nullptr, makeResponse("a/b/c.png", 200, "PNGBYTES"));
    EXPECT_EQ(sandbox.writable().read("a/b/c.png"), "PNGBYTES");
    // The second body is shorter than the first, 5 bytes against 8, so bytes left over from the
    // old file would show up in the read.
    parsing->onGetResFinished(nullptr, makeResponse("a/b/c.png", 200, "NEWER"));
    EXPECT_EQ(sandbox.writable().read("a/b/c.png"), "NEWER");
}

TEST_F(HttpParsingFetch, AnyBodyIsStoredAndAnEmptyOneWritesNothing) {
    // The status plays no part in storing: the body of a 404 is written like that of a 200.
    parsing->onGetResFinished(nullptr, makeResponse("page.html", 404, "not found"));
    EXPECT_EQ(sandbox.writable().read("page.html"), "not found");
    parsing->onGetResFinished(nullptr, makeResponse("none.txt", 0, "", "Connection refused"));
    // A null response must be accepted too, and has neither tag nor body to store.
    parsing->onGetResFinished(nullptr, nullptr);
    EXPECT_FALSE(sandbox.writable().exists("none.txt"));
}

struct TagCase {
    const char* tag;
    const char* storedAs;  // relative to the writable directory; null when refused
};

// A tag is refused when a ".." segment or a backslash appears in it, or when it names no file, as
// "", "dir/" and "dir/." do. The other tags are stored below the writable directory.
TEST_F(HttpParsingFetch, TagsThatCouldLeaveTheDirectoryAreRefusedAndReportedLost) {
    const TagCase cases[] = {
        {"../escape.txt", nullptr},
        {"a/../../b", nullptr},
        {"a/..", nullptr},
        {"a\\b", nullptr},
        {"", nullptr},
        {"dir/", nullptr},
        {"dir/.", nullptr},
        {"/lead.txt", "lead.txt"},           // the writable directory itself, as the file store allows
        {"./a/./b.txt", "a/b.txt"},          // "." segments stay where they are
        {"a/b..c/.d", "a/b..c/.d"},          // dots inside names are names
    };
    // Both events are recorded, so a single entry per case proves that a tag is reported either as
    // stored or as lost, not both.
    EventRecorder events({"loadResComplete", "loadResCompleteToLua"});
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.tag);
        // Log and events start empty for each case, since the counts below are per case.
        log.clear();
        events.events.clear();
        parsing->onGetFinishedWithBack(nullptr, makeResponse(c.tag, 200, "x"));
        ASSERT_EQ(events.events.size(), 1u);
        if (c.storedAs) {
            EXPECT_EQ(sandbox.writable().read(c.storedAs), "x");
            EXPECT_EQ(events.events[0].name, "loadResComplete");
            // The event carries the tag exactly as requested: "./a/./b.txt" is announced in that
            // form although the file is read back as "a/b.txt".
            EXPECT_EQ(events.events[0].text, c.tag);
            continue;
        }
        EXPECT_EQ(log.linesStartingWith("HttpParsing: refused to store").size(), 1u);
        EXPECT_EQ(events.events[0].name, "loadResCompleteToLua");
        const Json::Value record = parsed(events.events[0].text);
        EXPECT_EQ(record["isLost"].asInt(), 1);
        // The tag must survive the trip through JSON, including the backslash in "a\b", which
        // needs escaping there.
        EXPECT_EQ(record["tag"].asString(), c.tag);
        EXPECT_FALSE(record.isMember("info"));
    }
    EXPECT_FALSE(sandbox.writable().exists("../escape.txt"));
    // Without notice a refused tag is only logged.
    log.clear();
    events.events.clear();
    parsing->onGetResFinished(nullptr, makeResponse("../escape.txt", 200, "x"));
    EXPECT_EQ(log.linesStartingWith("HttpParsing: refused to store").size(), 1u);
    EXPECT_TRUE(events.events.empty());
}

// The notice means the fetch has ended, not that a file exists: the empty body raises its tag but
// writes nothing.
TEST_F(HttpParsingFetch, WithNoticeRaisesTheTagEvenForAnEmptyBody) {
    EventRecorder events({"loadResComplete"});
    parsing->onGetFinishedWithBack(nullptr, makeResponse("x/y.json", 200, "{}"));
    parsing->onGetFinishedWithBack(nullptr, makeResponse("x/empty.json", 200, ""));
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].text, "x/y.json");
    EXPECT_EQ(events.events[1].text, "x/empty.json");
    EXPECT_EQ(sandbox.writable().read("x/y.json"), "{}");
    EXPECT_FALSE(sandbox.writable().exists("x/empty.json"));
}

TEST_F(HttpParsingFetch, TextFetchReportsAResultRecord) {
    EventRecorder events({"loadResCompleteToLua"});
    // The quotes in the body must be escaped in the record, or it would not parse back to the same
    // text.
    parsing->onGetLuaResFinished(nullptr, makeResponse("news", 200, "hello \"world\""));
    // Here the status does count: a 503 is reported as lost and its body "busy" is left out of the
    // record.
    parsing->onGetLuaResFinished(nullptr, makeResponse("news", 503, "busy"));
    // Even a null response yields a record, with an empty tag, so the listener still hears of the
    // failure.
    parsing->onGetLuaResFinished(nullptr, nullptr);
    ASSERT_EQ(events.events.size(), 3u);

    const Json::Value success = parsed(events.events[0].text);
    EXPECT_EQ(success["info"].asString(), "hello \"world\"");
    EXPECT_EQ(success["tag"].asString(), "news");
    EXPECT_FALSE(success.isMember("isLost"));

    const Json::Value failure = parsed(events.events[1].text);
    EXPECT_EQ(failure["isLost"].asInt(), 1);
    EXPECT_EQ(failure["tag"].asString(), "news");
    EXPECT_FALSE(failure.isMember("info"));

    const Json::Value noResponse = parsed(events.events[2].text);
    EXPECT_EQ(noResponse["isLost"].asInt(), 1);
    EXPECT_EQ(noResponse["tag"].asString(), "");
    EXPECT_FALSE(sandbox.writable().exists("news"));
}

// The event's payload is autoreleased: a listener may use it during the call, but must retain it
// to keep it past the frame.
TEST_F(HttpParsingFetch, CompletionHolderLivesUntilTheFrameEnds) {
    engine::Ref* holder = nullptr;
    EventRecorder events({"loadResComplete"});
    // The address of the local variable serves as the observer's identity, so the same address
    // removes it at the end.
    engine::NotificationCenter::getInstance()->addObserver(
        &holder, [&](engine::Ref* object) { holder = object; object->retain(); }, "loadResComplete");
    parsing->onGetFinishedWithBack(nullptr, makeResponse("t", 200, ""));
    ASSERT_NE(holder, nullptr);
    // Ending the frame drains the autorelease pool, which gives up the reference held by the
    // sender's side.
    stage.frame();
    // Only the listener's own reference is left once the frame has ended.
    EXPECT_EQ(holder->getReferenceCount(), 1u);
    holder->release();
    // Removal needs only the variable's address, not the object released above. It has to happen
    // before the test returns, because the listener captures the local by reference.
    engine::NotificationCenter::getInstance()->removeAllObservers(&holder);
}

}  // namespace
