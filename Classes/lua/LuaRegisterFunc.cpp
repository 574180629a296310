#include "lua/LuaRegisterFunc.h"

#include <string>

#include <lua.hpp>

#include "engine/base/log.h"
#include "engine/script/lua_arguments.h"
#include "lua/LuaManage.h"
#include "net/HttpParsing.h"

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

// send(query, showIndicator, asPost): a game-server request through the queue. The third
// argument is read only when the first two were.
int send(lua_State* L) {
    const auto query = engine::lua::readStrictText(L, 1, "send");
    if (!query) return 0;
    const auto showIndicator = engine::lua::readStrictBoolean(L, 2, "send");
    if (!showIndicator) return 0;
    const auto asPost = engine::lua::readStrictBoolean(L, 3, "send");
    if (!asPost) return 0;
    HttpParsing::getInstance()->send(query->c_str(), *showIndicator, *asPost);
    return 0;
}

}  // namespace

void LuaRegisterFunc::registerFuncHandle(lua_State* L) {
    lua_register(L, "initRequire", initRequire);
    lua_register(L, "send", send);
}
