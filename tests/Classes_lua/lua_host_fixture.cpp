/*
 * Builds and removes the script host around each test and runs Lua chunks in its state. Both
 * runners note the stack top first and restore it afterwards, so results and error messages do not
 * pile up between calls.
 */
#include "Classes_lua/lua_host_fixture.h"

#include <lua.hpp>

#include "GameVersion.h"
#include "engine/platform/file_utils.h"
#include "engine/script/lua_engine.h"

namespace test_support {

void LuaHostTest::SetUp() {
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    host = LuaManage::sharedHD(true);
    L = host->getLuaState();
}

void LuaHostTest::TearDown() {
    host->release();
    engine::LuaEngine::destroyInstance();
    GameVersion::setResMap(Json::Value());
}

void LuaHostTest::run(const std::string& source) {
    const int top = lua_gettop(L);
    if (luaL_dostring(L, source.c_str()) != 0) {
        ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1) << "\nin: " << source;
    }
    lua_settop(L, top);
}

std::string LuaHostTest::evaluate(const std::string& expression) {
    const int top = lua_gettop(L);
    std::string value;
    // Wrapped in tostring, a call with several results gives only its first, and one with none is
    // a Lua error.
    if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0) {
        ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1) << "\nin: " << expression;
    } else {
        // Copied before the stack is reset, since Lua owns the buffer; the copy ends at the first
        // zero byte.
        value = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return value;
}

}  // namespace test_support
