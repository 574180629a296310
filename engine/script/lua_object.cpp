/*
 * Gives each engine object one Lua value per state by keeping a small box, a userdata with the
 * object's address, and finding it again through registry tables keyed by script id. A push
 * records the identity, then reuses the living box or makes a new one; the type tests and readers
 * go through toBox, which tells these boxes from other userdata. installObjectTables must run
 * before the first push, and forgetObject has to run while the object can still give its script
 * id.
 */
#include "engine/script/lua_object.h"

#include <typeindex>
#include <lua.hpp>
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/script/lua_class.h"

namespace engine::lua {

namespace {

// The payload of an engine object's userdata; object is null once the object has died.
struct ObjectBox {
    Ref* object;
};

// The box of the value at index when it is an engine object (a userdata whose metatable
// is the registered metatable of its own "__name"); null otherwise.
ObjectBox* toBox(lua_State* L, int index) {
    // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
    // stack as it was.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    lua_getfield(L, -1, "__name");
    bool ours = false;
    if (lua_isstring(L, -1)) {
        // Swaps the name for the metatable registered under it, so the stack holds the two
        // metatables to compare. Comparing them raw keeps out a foreign userdata that merely
        // carries a "__name" field. With or without this step two values remain to be popped.
        lua_rawget(L, LUA_REGISTRYINDEX);
        ours = lua_rawequal(L, -1, -2) != 0;
    }
    lua_pop(L, 2);
    return ours ? static_cast<ObjectBox*>(lua_touserdata(L, index)) : nullptr;
}

// Pushes table[scriptId] of the registry table named table.
void pushEntry(lua_State* L, const char* table, unsigned int scriptId) {
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    lua_pushnumber(L, scriptId);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Sets table[scriptId] to the value on top, which it pops.
void setEntry(lua_State* L, const char* table, unsigned int scriptId) {
    lua_getfield(L, LUA_REGISTRYINDEX, table);
    lua_pushnumber(L, scriptId);
    // The stack is value, table, key here, so -3 is the value. After the raw set, the table and
    // the original value are the two left to pop.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// Records the address and first type name of an object that this state has not seen yet
// (its script id may come from an earlier state).
void recordIdentity(lua_State* L, Ref* object, const char* typeName) {
    // An id given by an earlier state is kept, so a non-zero id does not prove that this state
    // knows the object; the address table below decides that.
    if (object->getScriptId() == 0) object->setScriptId(object->getObjectId());
    const unsigned int scriptId = object->getScriptId();
    pushEntry(L, kObjectAddressTable, scriptId);
    const bool known = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (known) return;
    lua_pushlightuserdata(L, object);
    setEntry(L, kObjectAddressTable, scriptId);
    lua_pushstring(L, typeName);
    setEntry(L, kObjectTypeTable, scriptId);
}

void createWeakValueTable(lua_State* L, const char* name) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
}

}  // namespace

int pushObject(lua_State* L, Ref* object, const char* typeName) {
    if (!object) {
        lua_pushnil(L);
        return -1;
    }
    // The fallback is chosen before recordIdentity, so the type table never records an unknown
    // class name.
    if (!isClassDefined(L, typeName)) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] unknown script class %s, pushed as %s", typeName,
              kRefTypeName);
        typeName = kRefTypeName;
    }
    recordIdentity(L, object, typeName);
    const unsigned int scriptId = object->getScriptId();

    pushEntry(L, kObjectValueTable, scriptId);
    // The entry is nil when the value was never pushed or has been collected, and toBox then gives
    // null. The address comparison also refuses a box already marked destroyed.
    if (ObjectBox* box = toBox(L, -1); box && box->object == object) {
        const std::string current = typeNameOf(L, -1);
        // Only a move to a more derived class changes the metatable. If engine.Sprite derives from
        // engine.Node, a value pushed first as a node becomes a sprite on a later sprite push,
        // while the opposite order leaves it a sprite.
        if (current != typeName && isClassDerivedFrom(L, typeName, current.c_str())) {
            luaL_getmetatable(L, typeName);
            lua_setmetatable(L, -2);
        }
        return 0;
    }
    lua_pop(L, 1);

    auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
    box->object = object;
    luaL_getmetatable(L, typeName);
    lua_setmetatable(L, -2);
    // setEntry pops what it stores, so a copy is stored and the original stays on top as the
    // result.
    lua_pushvalue(L, -1);
    setEntry(L, kObjectValueTable, scriptId);
    return 0;
}

int pushObjectOfDynamicType(lua_State* L, Ref* object, const char* fallbackTypeName) {
    // Null is tested first because typeid of a dereferenced null pointer throws.
    const char* typeName = object ? boundTypeName(std::type_index(typeid(*object))) : nullptr;
    return pushObject(L, object, typeName ? typeName : fallbackTypeName);
}

bool isType(lua_State* L, int index, const char* typeName) {
    if (!toBox(L, index)) return false;
    return isClassDerivedFrom(L, typeNameOf(L, index).c_str(), typeName);
}

Ref* toObject(lua_State* L, int index, const char* typeName) {
    // Null covers both a wrong class and a dead object; isDestroyedObject tells them apart.
    return isType(L, index, typeName) ? toBox(L, index)->object : nullptr;
}

bool isDestroyedObject(lua_State* L, int index) {
    const ObjectBox* box = toBox(L, index);
    return box && !box->object;
}

std::string typeNameOf(lua_State* L, int index) {
    if (!toBox(L, index)) return std::string();
    lua_getmetatable(L, index);
    lua_getfield(L, -1, "__name");
    // The text is copied before the pop, since Lua guarantees the pointer only while the string is
    // on the stack or otherwise reachable.
    std::string name = lua_tostring(L, -1);
    lua_pop(L, 2);
    return name;
}

void installObjectTables(lua_State* L) {
    // The address and type tables are strong: their entries stay after the userdata is collected,
    // until forgetObject removes them.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kObjectAddressTable);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kObjectTypeTable);
    createWeakValueTable(L, kObjectValueTable);
}

void forgetObject(lua_State* L, Ref* object) {
    const unsigned int scriptId = object->getScriptId();
    pushEntry(L, kObjectValueTable, scriptId);
    // The box is cleared before the entries go, because the value table is the only way from the
    // object to its userdata.
    if (ObjectBox* box = toBox(L, -1); box && box->object == object) box->object = nullptr;
    lua_pop(L, 1);
    for (const char* table : {kObjectAddressTable, kObjectTypeTable, kObjectValueTable}) {
        lua_pushnil(L);
        setEntry(L, table, scriptId);
    }
}

}  // namespace engine::lua
