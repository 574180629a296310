#include "lua/LuaUtil.h"

#include <string>

#include <lua.hpp>

#include "engine/platform/file_utils.h"
#include "engine/script/lua_object.h"

int LuaUtil::analyticalPushObject(lua_State* L, engine::Ref* object, const char* typeName) {
    // The bridge's push gives the object its script identity on the first push and
    // anchors nothing; a null object becomes nil.
    return engine::lua::pushObject(L, object, typeName);
}

void LuaUtil::luaA_increaseDefaultPath(lua_State* L, const char* directory) {
    const std::string chosen =
        directory && *directory ? directory : engine::FileUtils::getInstance().getWritablePath();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* oldPath = lua_tostring(L, -1);
    lua_pushfstring(L, "%s;%s/?.lua", oldPath ? oldPath : "", chosen.c_str());
    lua_setfield(L, -3, "path");
    lua_pop(L, 2);
}
