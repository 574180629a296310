/*
 * Checks how native objects enter Lua and how the module search path grows. A first push gives an
 * object its script id and files its address and type name under that id in two registry tables;
 * the helpers read those tables directly, so the push is checked apart from the engine's own type
 * test and conversion. The path tests compare package.path with the entry expected at its end, and
 * the last one loads a module through it. Stack heights are compared because a push must add one
 * value and a path change none.
 */
#include "lua/LuaUtil.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/base/ref.h"
#include "engine/platform/file_utils.h"
#include "engine/script/lua_object.h"
#include "Classes_lua/lua_host_fixture.h"

namespace {

using test_support::LuaHostTest;

class Plain : public engine::Ref {};

// Answers null when nothing is filed under the id, because Lua gives no address for a nil. The
// table itself has to exist in the registry. Both values are popped, so the pushed object under
// test stays on top.
void* registryAddress(lua_State* L, unsigned int scriptId) {
    lua_getfield(L, LUA_REGISTRYINDEX, engine::lua::kObjectAddressTable);
    lua_rawgeti(L, -1, static_cast<int>(scriptId));
    void* address = lua_touserdata(L, -1);
    lua_pop(L, 2);
    return address;
}

std::string registryTypeName(lua_State* L, unsigned int scriptId) {
    lua_getfield(L, LUA_REGISTRYINDEX, engine::lua::kObjectTypeTable);
    lua_rawgeti(L, -1, static_cast<int>(scriptId));
    const char* name = lua_tostring(L, -1);
    // Copied before the pop, after which Lua may free the text.
    std::string shown = name ? name : "nil";
    lua_pop(L, 2);
    return shown;
}

TEST_F(LuaHostTest, FirstPushGivesTheObjectItsScriptIdentity) {
    Plain object;
    ASSERT_EQ(object.getScriptId(), 0u);
    const int before = lua_gettop(L);
    EXPECT_EQ(LuaUtil::analyticalPushObject(L, &object, engine::lua::kRefTypeName), 0);
    EXPECT_EQ(object.getScriptId(), object.getObjectId());
    EXPECT_EQ(registryAddress(L, object.getScriptId()), &object);
    EXPECT_EQ(registryTypeName(L, object.getScriptId()), engine::lua::kRefTypeName);
    EXPECT_TRUE(engine::lua::isType(L, -1, engine::lua::kRefTypeName));
    EXPECT_EQ(engine::lua::toObject(L, -1, engine::lua::kRefTypeName), &object);
    // The count is still the 1 it was created with, so Lua's value does not keep the object alive.
    EXPECT_EQ(object.getReferenceCount(), 1u) << "a push does not retain";
    EXPECT_EQ(lua_gettop(L), before + 1);
}

TEST_F(LuaHostTest, SecondPushKeepsTheFirstScriptId) {
    Plain object;
    LuaUtil::analyticalPushObject(L, &object, engine::lua::kRefTypeName);
    const unsigned int first = object.getScriptId();
    LuaUtil::analyticalPushObject(L, &object, engine::lua::kRefTypeName);
    EXPECT_EQ(object.getScriptId(), first);
    // Both pushes are still on the stack. The raw comparison asks for the very same value and
    // cannot be satisfied by an equality metamethod.
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the same Lua value for the same living object";
}

// The -1 reports the null, yet one value is pushed as in the normal case, so a caller can pop one
// either way.
TEST_F(LuaHostTest, NullObjectPushesNil) {
    const int before = lua_gettop(L);
    EXPECT_EQ(LuaUtil::analyticalPushObject(L, nullptr, engine::lua::kRefTypeName), -1);
    EXPECT_EQ(lua_gettop(L), before + 1);
    EXPECT_TRUE(lua_isnil(L, -1));
}

TEST_F(LuaHostTest, SetUpPutsTheWritableDirectoryLastOnTheModulePath) {
    const std::string path = evaluate("package.path");
    const std::string entry = ";" + engine::FileUtils::getInstance().getWritablePath() + "/?.lua";
    // Stops a path that is too short: the subtraction below would wrap round and make substr
    // throw.
    ASSERT_GE(path.size(), entry.size());
    EXPECT_EQ(path.substr(path.size() - entry.size()), entry);
}

TEST_F(LuaHostTest, ModulePathEntryForAGivenDirectoryLeavesTheStack) {
    const std::string oldPath = evaluate("package.path");
    // A value already on the stack shows that the call removes neither too little nor too much.
    lua_pushinteger(L, 7);
    const int top = lua_gettop(L);
    LuaUtil::luaA_increaseDefaultPath(L, "/games/extra");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(evaluate("package.path"), oldPath + ";/games/extra/?.lua");
}

TEST_F(LuaHostTest, RequireFindsModulesInTheWritableDirectory) {
    sandbox.writable().write("downloaded_module.lua", "return { answer = 42 }");
    EXPECT_EQ(evaluate("require('downloaded_module').answer"), "42");
}

}  // namespace
