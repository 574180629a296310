// HttpParsing once the script host exists: the loading indicator's calls, the replies
// handed whole to "messageCenter" instead of the native reader, and fetch completions
// reaching "respondEvent" with their holder's text.
#include "net/HttpParsing.h"

#include "Classes/net/messaging_doubles.h"
#include "Classes_lua/lua_host_fixture.h"

namespace {

using messaging_test::makeResponse;

// Defines recording versions of the three global script functions, each adding one line to calls,
// so a test sees both what was called and in what order. The native version list receiver only
// counts, which shows whether a reply went the native way.
class HttpParsingScripts : public test_support::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        HttpParsing::destroyInstance();
        reQuestLostCount = 0;
        parsing = HttpParsing::getInstance();
        parsing->setServerUrl("http://127.0.0.1:9/index.php?");  // no reply ever comes from there
        HttpParsing::setVersionListReceiver([this](const Json::Value&) { ++nativeVersionLists; });
        run(R"(
            calls = {}
            function addLoad(show) calls[#calls + 1] = "addLoad " .. tostring(show) end
            function removeMe(show) calls[#calls + 1] = "removeMe " .. tostring(show) end
            function messageCenter(reply) calls[#calls + 1] = "messageCenter " .. reply; return true end
        )");
    }
    void TearDown() override {
        HttpParsing::destroyInstance();
        // The receiver captures this, so it is replaced before the test object goes away.
        HttpParsing::setVersionListReceiver({});
        LuaHostTest::TearDown();
    }
    std::string calls() { return evaluate("table.concat(calls, ' | ')"); }
    // Packs the JSON and passes it straight to the completion handler, so no network is involved.
    // The tag goes with how the request was sent: "haveLoad" for one with the indicator, "noLoad"
    // for one without.
    void reply(const char* tag, const std::string& json) {
        parsing->onGetFinished(nullptr, makeResponse(tag, 200, JsonUtil::encryptWithZipAndBase32(json).c_str()));
    }

    HttpParsing* parsing = nullptr;
    int nativeVersionLists = 0;
};

TEST_F(HttpParsingScripts, IndicatorIsShownWhenQueuedEvenBehindOthers) {
    // The second argument asks for the indicator. The first and third requests do, so two addLoad
    // calls are expected although no reply has come and all three requests are still queued.
    parsing->send("&a=1", true, false);
    parsing->send("&b=2", false, false);
    parsing->send("&c=3", true, true);
    EXPECT_EQ(calls(), "addLoad true | addLoad true");
    EXPECT_EQ(parsing->getKeyList().size(), 3u);
}

TEST_F(HttpParsingScripts, ReplyRemovesTheIndicatorBeforeTheScriptsReadIt) {
    const std::string version = R"([{"type":"version","act":"static","data":{"indx":4}}])";
    parsing->send("mod=Version&ctl=Check&act=static_info&version=3", true, false);
    // Drops the addLoad line from the send, leaving only what the reply causes.
    run("calls = {}");
    reply("haveLoad", version);
    EXPECT_EQ(calls(), "removeMe false | messageCenter " + version);
    EXPECT_EQ(nativeVersionLists, 0);
    EXPECT_TRUE(parsing->getKeyList().empty());
}

TEST_F(HttpParsingScripts, FailedAttemptLeavesTheIndicatorUp) {
    parsing->send("&q=1", true, false);
    run("calls = {}");
    // Status 0 with an error text plays a failed connection. The request stays queued, so the
    // reply below can still complete it and take the indicator down.
    parsing->onGetFinished(nullptr, makeResponse("haveLoad", 0, "", "Connection refused"));
    EXPECT_EQ(calls(), "");
    reply("haveLoad", "[]");  // the silent resend answered
    EXPECT_EQ(calls(), "removeMe false | messageCenter []");
}

TEST_F(HttpParsingScripts, ReplyWithoutIndicatorGoesStraightToTheScripts) {
    parsing->send("&q=1", false, false);
    reply("noLoad", "[]");
    EXPECT_EQ(calls(), "messageCenter []");
}

TEST_F(HttpParsingScripts, HeadIsRemovedWhateverTheScriptsDoWithTheReply) {
    // With no messageCenter to call, the reply cannot be handled by the scripts, yet the queue
    // must move on: two requests go in and one is left.
    run("messageCenter = nil");
    parsing->send("&q=1", false, false);
    parsing->send("&q=2", false, false);
    // Clears what the first request logged, so the single line counted below belongs to the
    // second.
    log.clear();
    reply("noLoad", "[]");
    EXPECT_EQ(parsing->getKeyList().size(), 1u);
    EXPECT_EQ(log.linesStartingWith("send =================== begin").size(), 1u);  // the next one went out
}

TEST_F(HttpParsingScripts, FetchCompletionsReachTheScriptsWithTheHolderText) {
    run(R"(
        events = {}
        function respondEvent(name, text) events[#events + 1] = name .. " " .. text end
    )");
    parsing->onGetFinishedWithBack(nullptr, makeResponse("a/b/c.png", 200, "PNG"));
    // A failed fetch is reported too, but its text is a JSON object with isLost and tag, where the
    // finished fetch above passes its tag unchanged.
    parsing->onGetLuaResFinished(nullptr, makeResponse("news", 0, "", "Connection refused"));
    ASSERT_EQ(evaluate("#events"), "2");
    EXPECT_EQ(evaluate("events[1]"), "loadResComplete a/b/c.png");
    const std::string prefix = "loadResCompleteToLua ";
    const std::string event = evaluate("events[2]");
    // rfind from position 0 can only match at the start, so this checks the prefix before substr
    // cuts it off.
    ASSERT_EQ(event.rfind(prefix, 0), 0u) << event;
    const Json::Value parsed = JsonUtil::JsonFromJsonStr(event.substr(prefix.size()).c_str());
    EXPECT_EQ(parsed["isLost"].asInt(), 1);
    EXPECT_EQ(parsed["tag"].asString(), "news");
}

}  // namespace
