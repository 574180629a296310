/*
 * Covers the life of the Lua engine singleton and its calls into Lua. A new state must offer the
 * standard libraries and engine classes, destruction must make room for a different engine, and
 * protected calls must leave the stack at a predictable height.
 */
#include "engine/script/lua_engine.h"

#include <gtest/gtest.h>
#include "engine/script/active_script_engine.h"
#include "engine/script/lua_modules.h"
#include "lua_fixture.h"

namespace {

using namespace engine;

class LuaEngineTest : public engine_test::LuaTest {};

TEST_F(LuaEngineTest, StateComesWithTheLibrariesAndTheEngineModuleAndAnEmptyStack) {
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_TRUE(run("libraries = type(string.format) .. type(table.insert) .. type(math.floor) .. type(io.open) "
                    ".. type(os.time) .. type(debug.traceback) .. type(jit) "
                    "classes = type(engine.Node) .. type(engine.Sprite) .. type(engine.Director)"));
    EXPECT_EQ(global("libraries"), "functionfunctionfunctionfunctionfunctionfunctiontable");
    EXPECT_EQ(global("classes"), "tabletabletable");
    lua::registerOptionalModules(L);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaEngineTest, MadeOnFirstRequestAndNewAfterDestruction) {
    EXPECT_EQ(LuaEngine::getInstance(), lua);
    EXPECT_EQ(LuaEngine::getInstanceIfExists(), lua);
    // Read before destruction, since the fixture's engine pointer is invalid afterwards. A new
    // engine might land at the same address, so the generation is what tells the two apart.
    const unsigned long generation = lua->getGeneration();
    setActiveScriptEngine(lua);
    LuaEngine::destroyInstance();
    EXPECT_EQ(LuaEngine::getInstanceIfExists(), nullptr);
    // Destroying the engine also has to unset it as the active one, or a dangling pointer would
    // remain there.
    EXPECT_EQ(getActiveScriptEngine(), nullptr);
    EXPECT_NE(LuaEngine::getInstance()->getGeneration(), generation);
}

TEST_F(LuaEngineTest, ProtectedCallKeepsTheStackBalanced) {
    ASSERT_EQ(luaL_loadstring(L, "return 1, 2"), 0);
    EXPECT_TRUE(lua->protectedCall(0, 2, "two results"));
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
    lua_pushnumber(L, 9);  // below the call: untouched
    ASSERT_EQ(luaL_loadstring(L, "error('no')"), 0);
    EXPECT_FALSE(lua->protectedCall(0, 1, "failing"));
    // After a failure the function, the error message and the promised result are all absent; only
    // the 9 remains.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tonumber(L, 1), 9);
}

}  // namespace
