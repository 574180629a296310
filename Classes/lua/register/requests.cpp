// Game-server requests through the queue, the messaging object itself, and plain fetches.
#include <lua.hpp>

#include "engine/script/lua_arguments.h"
#include "engine/script/lua_object.h"
#include "lua/LuaUtil.h"
#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "net/HttpParsing.h"

namespace native_functions {

// send(query, showIndicator, asPost): the third argument is read only when the first two
// were.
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

// The messaging singleton as a value of the engine's base object type; its first push
// gives it its script identity.
int HttpParsing_getInstance(lua_State* L) {
    LuaUtil::analyticalPushObject(L, HttpParsing::getInstance(), engine::lua::kRefTypeName);
    return 1;
}

// A failed reading has only the bridge's type complaint.
int HttpParsing_setSession(lua_State* L) {
    const auto session = engine::lua::readStrictText(L, -1, "HttpParsing_setSession");
    if (session) HttpParsing::getInstance()->setSession(*session);
    return 0;
}

int HttpParsing_setServerUrl(lua_State* L) {
    const auto url =
        readTextOrComplain(L, -1, "HttpParsing_setServerUrl", "[LUA ERROR] SetGame_url - arg0 is must to be string");
    if (url) HttpParsing::getInstance()->setServerUrl(*url);
    return 0;
}

// HttpParsing_loadResForLua(tag, address): the result reaches the scripts as the event
// "loadResCompleteToLua".
int HttpParsing_loadResForLua(lua_State* L) {
    const auto arguments = readLooseTextPair(L, "HttpParsing_loadResForLua");
    if (arguments) HttpParsing::getInstance()->loadResForLua(arguments->first.c_str(), arguments->second.c_str());
    return 0;
}

// HttpParsing_loadRes(tag, address, withBack): the body is stored under the writable
// directory + tag; only a boolean true as third argument asks for "loadResComplete".
int HttpParsing_loadRes(lua_State* L) {
    const auto arguments = readLooseTextPair(L, "HttpParsing_loadRes");
    if (!arguments) return 0;
    const bool withBack = lua_type(L, 3) == LUA_TBOOLEAN && lua_toboolean(L, 3);
    HttpParsing::getInstance()->loadRes(arguments->first.c_str(), arguments->second.c_str(), withBack);
    return 0;
}

}  // namespace native_functions
