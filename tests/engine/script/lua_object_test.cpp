/*
 * Tests how a reference-counted engine object is represented in Lua. The first push gives the
 * object a script id and records its address and class in registry tables under that id; later
 * pushes find the living Lua value again. Pushing holds no reference, so the C++ side decides when
 * an object dies, and its death has to clear the tables and turn remaining Lua values into
 * destroyed ones. The tests follow that path from first push through class changes to death and a
 * change of Lua state.
 */
#include "engine/script/lua_object.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/2d/node.h"
#include "engine/2d/sprite.h"
#include "engine/base/release_pool.h"
#include "engine/script/lua_class.h"
#include "lua_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

class LuaObjectTest : public engine_test::LuaTest {
protected:
    // Pushes registry table[scriptId].
    void pushEntry(const char* table, unsigned int scriptId) {
        lua_getfield(L, LUA_REGISTRYINDEX, table);
        lua_pushnumber(L, scriptId);
        lua_rawget(L, -2);
        // rawget has replaced the id with the entry; removing the table beneath leaves exactly one
        // more value than before.
        lua_remove(L, -2);
    }
    bool hasEntry(const char* table, unsigned int scriptId) {
        pushEntry(table, scriptId);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        return present;
    }
};

// An object has its own id from creation, but its script id stays 0 until it is first pushed.
TEST(RefIdentity, ObjectIdsAreUniqueAndScriptIdsStartAtZero) {
    RefPtr<Node> first(Node::create());
    RefPtr<Node> second(Node::create());
    EXPECT_NE(first->getObjectId(), 0u);
    EXPECT_GT(second->getObjectId(), first->getObjectId());
    EXPECT_EQ(first->getScriptId(), 0u);
}

TEST_F(LuaObjectTest, FirstPushGivesTheScriptIdAndFillsTheRegistryTables) {
    RefPtr<Node> node(Node::create());
    ASSERT_EQ(lua::pushObject(L, node.get(), "engine.Node"), 0);
    const unsigned int id = node->getScriptId();
    EXPECT_EQ(id, node->getObjectId());

    pushEntry(lua::kObjectAddressTable, id);
    EXPECT_EQ(lua_type(L, -1), LUA_TLIGHTUSERDATA);
    EXPECT_EQ(lua_touserdata(L, -1), node.get());
    // The object stays at index 1 while the looked-up entries pile up above it, hence the mix of 1
    // and -1 below.
    pushEntry(lua::kObjectTypeTable, id);
    EXPECT_STREQ(lua_tostring(L, -1), "engine.Node");
    EXPECT_EQ(lua::typeNameOf(L, 1), "engine.Node");
    EXPECT_EQ(lua::toObject(L, 1, "engine.Node"), node.get());
}

TEST_F(LuaObjectTest, SameLivingObjectGivesTheSameLuaValueAndKeepsItsScriptId) {
    RefPtr<Node> node(Node::create());
    lua::pushObject(L, node.get(), "engine.Node");
    const unsigned int id = node->getScriptId();
    lua::pushObject(L, node.get(), "engine.Node");
    // Raw equality on userdata compares identity, so this demands one shared Lua value and not two
    // equal wrappers.
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    EXPECT_EQ(node->getScriptId(), id);
    // Drops both stack references so that the collector is free to take the value.
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Collected while unreferenced: a new value, same identity.
    lua::pushObject(L, node.get(), "engine.Node");
    EXPECT_EQ(node->getScriptId(), id);
    EXPECT_EQ(lua::toObject(L, 1, "engine.Node"), node.get());
}

TEST_F(LuaObjectTest, PushingDoesNotRetain) {
    Node* node = Node::create();
    node->retain();
    lua::pushObject(L, node, "engine.Node");
    // The two references are the pool's and the one retained above. The drain then gives up the
    // first and release the second, which ends the node.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    ReleasePool::getInstance().drain();
    node->release();
}

// The value's class only moves down the chain: pushed as Node and then as Sprite it becomes a
// Sprite, and a later push as Ref leaves it so. Otherwise an earlier script reference would lose
// Sprite methods.
TEST_F(LuaObjectTest, ValueTakesAMoreDerivedClassButNeverALessDerivedOne) {
    RefPtr<Sprite> sprite(Sprite::create());
    lua::pushObject(L, sprite.get(), "engine.Node");
    EXPECT_EQ(lua::typeNameOf(L, -1), "engine.Node");
    lua::pushObject(L, sprite.get(), "engine.Sprite");
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    EXPECT_EQ(lua::typeNameOf(L, 1), "engine.Sprite");
    lua::pushObject(L, sprite.get(), "engine.Ref");
    EXPECT_EQ(lua::typeNameOf(L, 1), "engine.Sprite");
    // The type table keeps the class of the first push.
    pushEntry(lua::kObjectTypeTable, sprite->getScriptId());
    EXPECT_STREQ(lua_tostring(L, -1), "engine.Node");
}

TEST_F(LuaObjectTest, DynamicTypePushUsesTheMostDerivedBoundClass) {
    RefPtr<Node> sprite(Sprite::create());
    // The variable and the given class both say Node, so Sprite can only come from the object's
    // actual type.
    lua::pushObjectOfDynamicType(L, sprite.get(), "engine.Node");
    EXPECT_EQ(lua::typeNameOf(L, -1), "engine.Sprite");
}

TEST_F(LuaObjectTest, NullPushesNilAndUnknownClassFallsBackToRef) {
    // Null returns -1 but still pushes nil, so the stack grows by one value in this case too.
    EXPECT_EQ(lua::pushObject(L, nullptr, "engine.Node"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));

    RefPtr<Node> node(Node::create());
    test_support::LogCapture log;
    EXPECT_EQ(lua::pushObject(L, node.get(), "engine.NoSuchClass"), 0);
    EXPECT_EQ(lua::typeNameOf(L, -1), "engine.Ref");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] unknown script class engine.NoSuchClass, pushed as engine.Ref"});
}

TEST_F(LuaObjectTest, DeathRemovesTheEntriesAndLeavesADestroyedValue) {
    Node* node = Node::create();
    node->retain();
    lua::pushObject(L, node, "engine.Node");
    // The global keeps the Lua value reachable after the C++ object is gone.
    lua_setglobal(L, "kept");
    const unsigned int id = node->getScriptId();
    ReleasePool::getInstance().drain();
    // The pool's reference went with the drain, so this release is the last and destroys the node.
    node->release();

    EXPECT_FALSE(hasEntry(lua::kObjectAddressTable, id));
    EXPECT_FALSE(hasEntry(lua::kObjectTypeTable, id));
    EXPECT_FALSE(hasEntry(lua::kObjectValueTable, id));
    lua_getglobal(L, "kept");
    EXPECT_TRUE(lua::isDestroyedObject(L, -1));
    // A destroyed value still passes the type test, while toObject gives null. Code that needs the
    // object must therefore check the pointer as well as the type.
    EXPECT_TRUE(lua::isType(L, -1, "engine.Node"));
    EXPECT_EQ(lua::toObject(L, -1, "engine.Node"), nullptr);

    test_support::LogCapture log;
    EXPECT_TRUE(run("kept:setTag(3)"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[LUA ERROR] engine.Node.setTag: argument #1 must be engine.Node, not destroyed engine.Node"});
}

TEST_F(LuaObjectTest, AnObjectSeenByAnEarlierStateIsRecordedAgainInANewOne) {
    RefPtr<Node> node(Node::create());
    lua::pushObject(L, node.get(), "engine.Node");
    const unsigned int id = node->getScriptId();
    // Replaces the engine and updates lua and L, while the RefPtr keeps the node alive. The node
    // already has a nonzero script id, so that id alone cannot show whether the present state has
    // a record of it.
    SetUp();  // a new Lua engine
    lua::pushObject(L, node.get(), "engine.Node");
    EXPECT_EQ(node->getScriptId(), id);
    EXPECT_TRUE(hasEntry(lua::kObjectAddressTable, id));
    EXPECT_TRUE(hasEntry(lua::kObjectTypeTable, id));
}

}  // namespace
