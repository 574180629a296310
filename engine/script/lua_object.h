// Engine objects in Lua: identity, typed push and the type test.
//
// An engine object (a Ref) enters Lua as a full userdata holding its address, with the
// metatable of a script class (see lua_class.h). Identity lives in three registry tables
// keyed by the object's script id:
//   kObjectAddressTable  script id -> the object's address (light userdata)
//   kObjectTypeTable     script id -> the script type name of its first push
//   kObjectValueTable    script id -> its userdata (weak values)
// On its first push an object's script id becomes its object id and the first two tables
// record it; the weak table makes every later push of a living object give the same Lua
// value. Pushing does not retain the object and does not anchor the value: Lua holds no
// reference on it, and the userdata does nothing when collected. When an object with a
// script id dies, its entries leave all three tables and its userdata, if Lua still holds
// it, reads as a destroyed object (null) from then on.
// Main thread only.
#pragma once

#include <string>

struct lua_State;

namespace engine {

class Ref;

namespace lua {

inline constexpr const char* kObjectAddressTable = "engine.objectAddresses";
inline constexpr const char* kObjectTypeTable = "engine.objectTypes";
inline constexpr const char* kObjectValueTable = "engine.objectValues";

// Script type name of the reference-counted base class.
inline constexpr const char* kRefTypeName = "engine.Ref";

// Pushes object as a value of script class typeName (e.g. "engine.Sprite"), giving it its
// script identity on the first push. A value already in Lua keeps its class unless
// typeName derives from it, then it takes the more derived one. An unknown typeName logs
// a line and pushes with class "engine.Ref". Returns 0, or -1 after pushing nil for a null
// object.
int pushObject(lua_State* L, Ref* object, const char* typeName);
// As pushObject, with the script class bound to the object's dynamic C++ type, or
// fallbackTypeName when that type has no class of its own.
int pushObjectOfDynamicType(lua_State* L, Ref* object, const char* fallbackTypeName);

// Whether the value at index is an engine object of class typeName or a class derived
// from it (a destroyed object still counts: its class is known).
bool isType(lua_State* L, int index, const char* typeName);
// The object at index when isType holds and it is alive; null otherwise.
Ref* toObject(lua_State* L, int index, const char* typeName);
template <typename T>
T* toObject(lua_State* L, int index, const char* typeName) {
    return static_cast<T*>(toObject(L, index, typeName));
}
// Whether the value at index is an engine object whose object has died.
bool isDestroyedObject(lua_State* L, int index);
// The script class name of the engine object at index, or the empty text.
std::string typeNameOf(lua_State* L, int index);

// Installs the identity tables in L's registry (done by the Lua engine at creation).
void installObjectTables(lua_State* L);
// Drops object's entries from L's identity tables and marks its userdata destroyed.
void forgetObject(lua_State* L, Ref* object);

}  // namespace lua
}  // namespace engine
