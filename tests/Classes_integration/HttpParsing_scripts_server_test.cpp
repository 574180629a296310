// A game-server round trip with the script host up: the dev server verifies the request
// and its reply reaches the scripts' "messageCenter" whole, with the indicator taken
// down first.
#include <lua.hpp>

#include "dev_server_fixture.h"
#include "engine/script/lua_engine.h"
#include "lua/LuaManage.h"

namespace {

using messaging_integration::DevServerTest;

class ScriptRoundTrip : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        // The base SetUp must run first, as it creates the HttpParsing instance and points it at
        // the dev server.
        host = LuaManage::sharedHD(true);
        ASSERT_NE(host, nullptr);
        // Each stub appends its own name to calls, so one joined string later shows both which
        // functions ran and in what order. The tables stay global because the tests read them back
        // through global().
        ASSERT_EQ(luaL_dostring(host->getLuaState(), R"(
            calls = {}
            function addLoad(show) calls[#calls + 1] = "addLoad" end
            function removeMe(show) calls[#calls + 1] = "removeMe" end
            function messageCenter(reply) calls[#calls + 1] = "messageCenter"; lastReply = reply; return true end
        )"), 0);
    }
    void TearDown() override {
        host->release();
        engine::LuaEngine::destroyInstance();
        DevServerTest::TearDown();
    }
    // Prefixing "return " lets the caller pass any Lua expression, not just a variable's name.
    // Nil, a table or a boolean comes back as "", and an expression that fails comes back as its
    // error message. The text is copied before the pop, because Lua's pointer holds only while the
    // value is on the stack.
    std::string global(const char* expression) {
        lua_State* L = host->getLuaState();
        luaL_dostring(L, (std::string("return ") + expression).c_str());
        const std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }

    LuaManage* host = nullptr;
};

TEST_F(ScriptRoundTrip, ReplyReachesMessageCenter) {
    parsing->setSession("s-9");
    // The first flag asks for the indicator and the second for POST, hence the addLoad entry and
    // the POST log line expected below.
    parsing->send("&mod=Role&ctl=Index&act=charge_info", true, true);
    ASSERT_TRUE(frameUntil([&] { return parsing->getKeyList().empty(); }));
    EXPECT_EQ(global("table.concat(calls, ' ')"), "addLoad removeMe messageCenter");
    const Json::Value reply = JsonUtil::JsonFromJsonStr(global("lastReply").c_str());
    ASSERT_TRUE(reply.isArray());
    EXPECT_EQ(reply[0]["data"]["orders"][0]["id"].asString(), "o-1");
    EXPECT_TRUE(versionLists.empty());
    ASSERT_EQ(served("game").size(), 1u);
    // rfind with position 0 can match only at the start of the line, so a result of 0 means the
    // line begins with this text.
    EXPECT_EQ(served("game")[0].rfind("game POST /index.php 200 ", 0), 0u);
}

TEST_F(ScriptRoundTrip, AScriptSendsThroughTheNativeFunction) {
    parsing->setSession("s-10");
    ASSERT_EQ(luaL_dostring(host->getLuaState(), "send('&mod=Role&ctl=Index&act=charge_info', false, false)"), 0);
    ASSERT_TRUE(frameUntil([&] { return parsing->getKeyList().empty(); }));
    EXPECT_EQ(global("table.concat(calls, ' ')"), "messageCenter");
    EXPECT_EQ(JsonUtil::JsonFromJsonStr(global("lastReply").c_str())[0]["act"].asString(), "charge_info");
    ASSERT_EQ(served("game").size(), 1u);
    EXPECT_EQ(served("game")[0].rfind("game GET /index.php 200 ", 0), 0u);
}

TEST_F(ScriptRoundTrip, SendWithBadArgumentsSendsNothing) {
    // Each call passes a table where a string or a boolean belongs. A result of 0 means that
    // neither raised a Lua error, so the second call ran as well.
    ASSERT_EQ(luaL_dostring(host->getLuaState(), "send({}, true, false); send('&mod=Role', {}, false)"), 0);
    EXPECT_TRUE(parsing->getKeyList().empty());
    EXPECT_TRUE(served("game").empty());
}

}  // namespace
