// Helpers of the script host that work on a bare Lua state: pushing engine objects with
// their script identity, and the writable directory's entry on package.path.
// Main thread only, like the state they touch.
#pragma once

struct lua_State;

namespace engine {
class Ref;
}

class LuaUtil {
public:
    // Pushes object as a value of script type typeName. On its first push the object's
    // script id becomes its own object id, and the registry tables of addresses and of
    // type names record it. The push does not anchor the object in the bridge's root
    // table. Returns 0, or -1 after pushing nil for a null object.
    static int analyticalPushObject(lua_State* L, engine::Ref* object, const char* typeName);

    // Appends "<directory>/?.lua" to package.path (the writable directory when directory
    // is empty); the Lua stack is left as it was.
    static void luaA_increaseDefaultPath(lua_State* L, const char* directory);
};
