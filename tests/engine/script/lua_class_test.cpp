/*
 * Exercises the class tables that bind engine types to Lua: type tests along the inheritance
 * chain, method lookup, definition of new classes and singleton tables. The tests work from both
 * sides, calling the C++ functions directly and running script text whose results come back
 * through globals. Misuse is expected to be logged without raising an error, so several tests
 * capture the log and still require the chunk to finish.
 */
#include "engine/script/lua_class.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/script/lua_object.h"
#include "lua_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

class LuaClassTest : public engine_test::LuaTest {};

TEST_F(LuaClassTest, TypeTestFollowsTheInheritanceChain) {
    RefPtr<Sprite> sprite(Sprite::create());
    lua::pushObject(L, sprite.get(), "engine.Sprite");
    // The pushes fix the indices used in the cases: 1 is the sprite, 2 the table, 3 the number, 4
    // the io library table and 5 its stdout.
    lua_newtable(L);
    lua_pushnumber(L, 1);
    lua_getglobal(L, "io");
    lua_getfield(L, -1, "stdout");  // a userdata that is not an engine object
    struct Case {
        int index;
        const char* className;
        bool expected;
    } cases[] = {
        {1, "engine.Sprite", true}, {1, "engine.Node", true},  {1, "engine.Ref", true},
        {1, "engine.Scene", false}, {1, "engine.Nothing", false}, {2, "engine.Ref", false},
        {3, "engine.Ref", false},   {5, "engine.Ref", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.className);
        EXPECT_EQ(lua::isType(L, c.index, c.className), c.expected);
    }
}

TEST_F(LuaClassTest, ScriptsTestKindsWithOrWithoutTheModuleName) {
    RefPtr<Sprite> sprite(Sprite::create());
    setGlobalObject("sprite", sprite.get(), "engine.Sprite");
    // A bare 'Node' has to mean the same as 'engine.Node'. A value that is no engine object, such
    // as {}, gives false, and typeOf gives nil for the number 3.
    ASSERT_TRUE(run("a = engine.isKindOf(sprite, 'Node') b = engine.isKindOf(sprite, 'engine.Ref') "
                    "c = engine.isKindOf(sprite, 'Scene') d = engine.isKindOf({}, 'Node') "
                    "e = engine.typeOf(sprite) f = engine.typeOf(3)"));
    EXPECT_EQ(global("a"), "true");
    EXPECT_EQ(global("b"), "true");
    EXPECT_EQ(global("c"), "false");
    EXPECT_EQ(global("d"), "false");
    EXPECT_EQ(global("e"), "engine.Sprite");
    EXPECT_EQ(global("f"), "nil");
}

TEST_F(LuaClassTest, MethodsAreFoundUpTheChainOnObjectsAndClassTables) {
    RefPtr<Sprite> sprite(Sprite::create());
    setGlobalObject("sprite", sprite.get(), "engine.Sprite");
    // rawget bypasses metatables, so its nil shows that setTag is inherited from Node and not
    // copied into the Sprite table.
    ASSERT_TRUE(run("sprite:setTag(12) count = sprite:getReferenceCount() "
                    "same = engine.Sprite.setTag == engine.Node.setTag "
                    "own = rawget(engine.Sprite, 'setTag') == nil"));
    EXPECT_EQ(sprite->getTag(), 12);
    // One reference belongs to the release pool and one to the RefPtr; the Lua value adds none.
    EXPECT_EQ(global("count"), "2");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(global("own"), "true");
}

TEST_F(LuaClassTest, AMethodOnAnObjectOfAnotherClassComplainsAndDoesNothing) {
    RefPtr<Scene> scene(Scene::create());
    setGlobalObject("scene", scene.get(), "engine.Scene");
    test_support::LogCapture log;
    // The first call must log and return nothing instead of raising, or the second call in the
    // same chunk would not run.
    ASSERT_TRUE(run("result = engine.Sprite.isFlippedX(scene) engine.Node.setTag(5, 1)"));
    EXPECT_EQ(global("result"), "nil");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[LUA ERROR] engine.Sprite.isFlippedX: argument #1 must be engine.Sprite, not engine.Scene",
                               "[LUA ERROR] engine.Node.setTag: argument #1 must be engine.Node, not number"}));
}

int answer(lua_State* L) {
    // Reports the name under which the running function was registered, which lets a test see it
    // from a script.
    lua_pushstring(L, lua::functionName(L));
    return 1;
}

TEST_F(LuaClassTest, DefinedClassesGetNamedMethodsAndMistakesAreLogged) {
    test_support::LogCapture log;
    const lua::Method name = lua::luaFunction("name", answer, "", "string", "The function's own name.");
    // A missing parent is logged, yet the class is still created. It must come before game.Child,
    // which names it as parent.
    lua::defineClass(L, "game.Thing", "engine.Missing", "A thing.", {name});
    lua::addMethods(L, "game.Unknown", {name});
    lua::defineClass(L, "game.Child", "game.Thing", "A kind of thing.", {});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[LUA ERROR] class game.Thing: parent class engine.Missing is not defined",
                               "[LUA ERROR] cannot add methods to unknown class game.Unknown"}));
    EXPECT_TRUE(lua::isClassDerivedFrom(L, "game.Child", "game.Thing"));
    // With its parent unknown, game.Thing is not linked to engine.Ref either.
    EXPECT_FALSE(lua::isClassDerivedFrom(L, "game.Thing", "engine.Ref"));
    ASSERT_TRUE(run("n = game.Child.name()"));
    // Called through the child, the inherited method still carries the name of the class that
    // defined it.
    EXPECT_EQ(global("n"), "game.Thing.name");
}

TEST_F(LuaClassTest, SingletonTablesAnswerGetInstanceWithThemselves) {
    // The colon call passes the class table itself as self, so the table has to be accepted in
    // place of an instance.
    ASSERT_TRUE(run("same = engine.Director.getInstance() == engine.Director "
                    "size = engine.Director:getWinSize()"));
    EXPECT_EQ(global("same"), "true");
    EXPECT_NE(global("size"), "nil");
}

}  // namespace
