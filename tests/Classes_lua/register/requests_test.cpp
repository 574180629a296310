// Messaging from the scripts: requests in the game-server queue with the address and
// session the scripts set, the messaging object itself, and plain fetches that end in the
// sandbox or in events.
#include <lua.hpp>

#include "engine/script/lua_object.h"
#include "net/HttpParsing.h"
#include "Classes_lua/register/native_function_fixture.h"

namespace {

using messaging_test::EventRecorder;
using messaging_test::unscramble;
using native_function_test::NativeFunctionTest;

constexpr char kServerUrl[] = "http://127.0.0.1:9/index.php?";  // nothing answers there

// The messaging object is a singleton, so these helpers look at the same queue, address and
// session that the script functions change.
class RequestFunctions : public NativeFunctionTest {
protected:
    HttpParsing* parsing() { return HttpParsing::getInstance(); }
    // The signed query of queued request i.
    std::string signedQuery(std::size_t i) {
        // at() throws for a request that was never queued, so a wrong index fails the test instead
        // of reading past the list.
        const std::string& key = parsing()->getKeyList().at(i);
        const std::size_t payload = key.find("param=");
        // The 6 is the length of "param=", so unscrambling starts right after it. A key without
        // that marker gives an empty string, which then fails the prefix checks of the caller.
        return payload == std::string::npos ? std::string() : unscramble(key.substr(payload + 6));
    }
};

TEST_F(RequestFunctions, SendQueuesARequestToTheAddressWithTheSessionTheScriptsSet) {
    // The address and session are set before anything is sent, because the expected targets and
    // signed queries below contain both.
    run(std::string("HttpParsing_setServerUrl('") + kServerUrl + "') HttpParsing_setSession('s-7')");
    EXPECT_EQ(parsing()->getServerUrl(), kServerUrl);
    EXPECT_EQ(parsing()->getSession(), "s-7");

    // The third argument picks the method: true makes the first request a POST, nil makes the
    // second a GET. Nil is accepted for both flags without an error.
    run("send('&mod=Role&ctl=Index&act=charge_info', false, true) send('&mod=Shop', nil, nil)");
    ASSERT_EQ(parsing()->getTargetList().size(), 2u);
    EXPECT_EQ(parsing()->getTargetList()[0], kServerUrl) << "a POST goes to the server address";
    // rfind with start position 0 can match only at the front, so a result of 0 means "begins
    // with". The GET target is the server address, which ends in '?', followed directly by
    // "param=".
    EXPECT_EQ(parsing()->getTargetList()[1].rfind(std::string(kServerUrl) + "param=", 0), 0u) << "a GET carries it";
    // The session goes between the script's own query and the md5 field. The check stops at
    // "&md5=", so the digest itself is not compared.
    EXPECT_EQ(signedQuery(0).rfind("&mod=Role&ctl=Index&act=charge_info&session_id=s-7&md5=", 0), 0u);
    EXPECT_EQ(signedQuery(1).rfind("&mod=Shop&session_id=s-7&md5=", 0), 0u);
}

TEST_F(RequestFunctions, SendShowsTheIndicatorWhenAsked) {
    run("shown = 0 function addLoad(show) shown = shown + 1 end");
    run("send('&a=1', true, false)");
    EXPECT_EQ(evaluate("shown"), "1");
}

TEST_F(RequestFunctions, GetInstanceGivesTheMessagingObjectWithItsScriptIdentity) {
    // rawequal compares identity without any __eq metamethod, so both calls have to give the very
    // same Lua value.
    run("first, second = HttpParsing_getInstance(), HttpParsing_getInstance()");
    EXPECT_EQ(evaluate("rawequal(first, second)"), "true");
    lua_getglobal(L, "first");
    // Turning the Lua value back into a pointer has to give the C++ singleton itself, not a copy
    // or a wrapper of something else.
    EXPECT_EQ(engine::lua::toObject(L, -1, engine::lua::kRefTypeName), parsing());
    lua_pop(L, 1);
    EXPECT_EQ(parsing()->getScriptId(), parsing()->getObjectId());
}

TEST_F(RequestFunctions, BadArgumentsAreLoggedAndSendNothing) {
    // Known values are set first, so that a refused setter which still wrote something would show
    // in the checks at the end.
    parsing()->setServerUrl(kServerUrl);
    parsing()->setSession("kept");
    // The row for HttpParsing_setServerUrl has a good string first and a table last. It is refused
    // with two lines, one for the argument type and one from the function itself, so the last
    // argument is the one that counts there.
    expectRefused({
        {"send({}, true, true)", {"[LUA ERROR] send: argument #1 must be string, not table"}},
        {"send('&a=1', 'yes', {})", {"[LUA ERROR] send: argument #2 must be boolean, not string"}},
        {"send('&a=1', true, 1)", {"[LUA ERROR] send: argument #3 must be boolean, not number"}},
        {"HttpParsing_setSession({})", {"[LUA ERROR] HttpParsing_setSession: argument #1 must be string, not table"}},
        {"HttpParsing_setServerUrl('http://other.test/', {})",
         {"[LUA ERROR] HttpParsing_setServerUrl: argument #2 must be string, not table",
          "[LUA ERROR] SetGame_url - arg0 is must to be string"}},
        {"HttpParsing_loadRes('a.png', {})", {"[LUA ERROR] HttpParsing_loadRes: argument #2 must be string, not table"}},
        {"HttpParsing_loadResForLua({}, 'http://127.0.0.1:9/')",
         {"[LUA ERROR] HttpParsing_loadResForLua: argument #1 must be string, not table"}},
    });
    EXPECT_TRUE(parsing()->getKeyList().empty());
    EXPECT_EQ(parsing()->getServerUrl(), kServerUrl);
    EXPECT_EQ(parsing()->getSession(), "kept");
}

// The fetches read a file of the sandbox through the transport, so they end without a
// network; a file transfer has no HTTP status, which the fetch counts as a failure.
class FetchFunctions : public RequestFunctions {
protected:
    // The base fixture must be set up first, as it provides the sandbox and the Lua state used
    // here. The file name is appended to the sandbox path without a separator, so that path has to
    // end in a slash. respondEvent keeps each event as "name text".
    void SetUp() override {
        RequestFunctions::SetUp();
        sandbox.packaged().write("remote/news.txt", "Patch notes");
        address = "file://" + sandbox.packaged().path() + "remote/news.txt";
        run("responded = {} function respondEvent(name, text) responded[#responded + 1] = name .. ' ' .. text end");
    }
    std::string address;
};

TEST_F(FetchFunctions, LoadResStoresTheBodyUnderItsTag) {
    // The third argument is the string 'true', not the boolean. Lua would treat it as true in a
    // condition, but the function must not.
    run("HttpParsing_loadRes('news/today.txt', '" + address + "', 'true')");
    // The transfer ends in some later frame, so frames are run until the file appears. ASSERT
    // stops the test if it never does, before the file is read.
    ASSERT_TRUE(frameUntil([&] { return sandbox.writable().exists("news/today.txt"); }));
    EXPECT_EQ(sandbox.writable().read("news/today.txt"), "Patch notes");
    // Two more frames give a late notice the chance to arrive before its absence is checked.
    stage.frames(2);
    EXPECT_EQ(evaluate("#responded"), "0") << "only a boolean true asks for the notice";
}

TEST_F(FetchFunctions, LoadResWithBackRaisesLoadResComplete) {
    EventRecorder events({"loadResComplete"});
    run("HttpParsing_loadRes('news/today.txt', '" + address + "', true)");
    // The wait is for the event, not the file. The body must therefore already be stored under its
    // tag when the notice goes out, and the same notice must have reached the scripts.
    ASSERT_TRUE(frameUntil([&] { return !events.events.empty(); }));
    EXPECT_EQ(events.events[0].text, "news/today.txt");
    EXPECT_EQ(sandbox.writable().read("news/today.txt"), "Patch notes");
    EXPECT_EQ(evaluate("responded[1]"), "loadResComplete news/today.txt");
}

TEST_F(FetchFunctions, LoadResForLuaRaisesItsRecordWithTheTag) {
    EventRecorder events({"loadResCompleteToLua"});
    run("HttpParsing_loadResForLua('news', '" + address + "')");
    ASSERT_TRUE(frameUntil([&] { return !events.events.empty(); }));
    const Json::Value record = JsonUtil::JsonFromJsonStr(events.events[0].text.c_str());
    EXPECT_EQ(record["tag"].asString(), "news");
    // The body could be read, yet the record says 1 because a file transfer brings no HTTP status.
    EXPECT_EQ(record["isLost"].asInt(), 1);
    // Here the tag is only a label in the record. Unlike with HttpParsing_loadRes, no file of that
    // name is written.
    EXPECT_FALSE(sandbox.writable().exists("news"));
}

}  // namespace
