// The script host's creation: one host, set up once, with the engine's Lua engine active,
// its optional modules and the native functions installed.
#include "lua/LuaManage.h"

#include <gtest/gtest.h>

#include "engine/script/active_script_engine.h"
#include "engine/script/lua_engine.h"
#include "Classes_lua/lua_host_fixture.h"

namespace {

using test_support::LuaHostTest;

TEST_F(LuaHostTest, OneHostSetUpOnce) {
    EXPECT_EQ(LuaManage::m_shared, host);
    EXPECT_EQ(LuaManage::sharedHD(false), host);
    // The global lives in the current Lua state. Had the second request built a new state, it
    // would read "nil".
    run("marker = 1");
    EXPECT_EQ(LuaManage::sharedHD(true), host);
    EXPECT_EQ(evaluate("marker"), "1") << "a second request sets nothing up again";
    EXPECT_EQ(host->getLuaEngine(), engine::LuaEngine::getInstanceIfExists());
}

TEST_F(LuaHostTest, SetUpMakesTheLuaEngineActiveWithItsModulesAndNativeFunctions) {
    EXPECT_EQ(engine::getActiveScriptEngine(), host->getLuaEngine());
    EXPECT_EQ(evaluate("type(engine.ImageView)"), "table") << "the UI widget module";
    EXPECT_EQ(evaluate("type(initRequire)"), "function");
}

// Uses no fixture, because the fixture already creates a host. The assertion at the start also
// catches a host left behind by an earlier test.
TEST(LuaManage, NoHostUntilAskedToCreateOne) {
    ASSERT_EQ(LuaManage::m_shared, nullptr);
    EXPECT_EQ(LuaManage::sharedHD(false), nullptr);
    LuaManage* host = LuaManage::sharedHD(true);
    ASSERT_NE(host, nullptr);
    host->release();
    EXPECT_EQ(LuaManage::m_shared, nullptr) << "the destructor clears the instance";
    // The Lua engine is an instance of its own and outlives the host, so it is taken down
    // separately to leave nothing for the tests that follow.
    engine::LuaEngine::destroyInstance();
}

}  // namespace
