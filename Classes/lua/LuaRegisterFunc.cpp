#include "lua/LuaRegisterFunc.h"

#include <string>

#include <lua.hpp>

#include "engine/base/log.h"
#include "engine/script/lua_arguments.h"
#include "lua/LuaManage.h"

namespace {

// initRequire(name): the name at the top of the stack, used unchanged ('ui/shop' runs
// luaScript/ui/shop.lua, dots stay dots).
int initRequire(lua_State* L) {
    const auto name = engine::lua::readStrictText(L, -1, "initRequire");
    if (!name) {
        engine::log("[LUA ERROR] initRequire - arg0 is must to be string");
        return 0;
    }
    const std::string fileName = "luaScript/" + *name + ".lua";
    if (LuaManage* host = LuaManage::sharedHD(false)) host->registerLuaFile(fileName.c_str());
    return 0;
}

}  // namespace

void LuaRegisterFunc::registerFuncHandle(lua_State* L) {
    lua_register(L, "initRequire", initRequire);
}
