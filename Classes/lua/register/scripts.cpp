// Script files and the event bus.
#include <string>

#include <lua.hpp>

#include "lua/LuaManage.h"
#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "util/EventData.h"

namespace native_functions {

// initRequire(name): the name at the top of the stack, used unchanged ('ui/shop' runs
// luaScript/ui/shop.lua, dots stay dots).
int initRequire(lua_State* L) {
    const auto name =
        readTextOrComplain(L, -1, "initRequire", "[LUA ERROR] initRequire - arg0 is must to be string");
    if (!name) return 0;
    const std::string fileName = "luaScript/" + *name + ".lua";
    if (LuaManage* host = LuaManage::sharedHD(false)) host->registerLuaFile(fileName.c_str());
    return 0;
}

// dispatchCpp(name, ...): dispatches the name alone; whatever follows it is not looked at.
// Called with nothing at all, it dispatches nothing and leaves the stack as it is.
int dispatchCpp(lua_State* L) {
    if (lua_gettop(L) == 0) return 0;
    const auto name =
        readTextOrComplain(L, 1, "dispatchCpp", "[LUA ERROR] dispatchEventHandle - arg0 is must to be string");
    if (!name) return 0;
    lua_remove(L, 1);
    EventData::dispatchevent(name->c_str());
    return 0;
}

}  // namespace native_functions
