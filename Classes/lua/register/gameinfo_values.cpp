// The game info store's dictionaries. The getters read the key at the top and give no
// result when it is neither a string nor a number; the setters first count their
// arguments and do nothing for another count.
#include <lua.hpp>

#include "engine/base/log.h"
#include "engine/script/lua_arguments.h"
#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "platform/GameInfo.h"

namespace native_functions {

int GameInfo_getIntValueDic(lua_State* L) {
    const auto key = readKeyAtTop(L);
    if (!key) return 0;
    lua_pushinteger(L, GameInfo::getInstance()->getIntValueDic(*key));
    return 1;
}

// GameInfo_setIntValueDic(key, value, replace): exactly three arguments; replace false
// (nil included) adds value to the stored one.
int GameInfo_setIntValueDic(lua_State* L) {
    const char* const name = "GameInfo_setIntValueDic";
    if (lua_gettop(L) != 3) return 0;
    const auto key = engine::lua::readStrictText(L, 1, name);
    if (!key) return 0;
    const auto value = engine::lua::readStrictInteger(L, 2, name);
    if (!value) return 0;
    const auto replace = engine::lua::readStrictBoolean(L, 3, name);
    if (!replace) return 0;
    GameInfo::getInstance()->setIntValueDic(*key, *value, *replace);
    return 0;
}

int GameInfo_getStringValueDic(lua_State* L) {
    const auto key = readKeyAtTop(L);
    if (!key) return 0;
    return pushText(L, GameInfo::getInstance()->getStringValueDic(*key));
}

// GameInfo_setStringValueDic(key, value): exactly two arguments, else the count is logged.
int GameInfo_setStringValueDic(lua_State* L) {
    const char* const name = "GameInfo_setStringValueDic";
    const int given = lua_gettop(L);
    if (given != 2) {
        engine::logAt(engine::LogLevel::Error, engine::kDefaultLogTag,
                      "%s has wrong number of arguments: %d, was expecting %d \n", "setStringValueDic", given, 2);
        return 0;
    }
    const auto key = engine::lua::readStrictText(L, 1, name);
    if (!key) return 0;
    const auto value = engine::lua::readStrictText(L, 2, name);
    if (!value) return 0;
    GameInfo::getInstance()->setStringValueDic(*key, *value);
    return 0;
}

int GameInfo_getBoolValueDic(lua_State* L) {
    const auto key = readKeyAtTop(L);
    if (!key) return 0;
    lua_pushboolean(L, GameInfo::getInstance()->getBoolValueDic(*key));
    return 1;
}

// GameInfo_setBoolValueDic(key, flag): exactly two arguments.
int GameInfo_setBoolValueDic(lua_State* L) {
    const char* const name = "GameInfo_setBoolValueDic";
    if (lua_gettop(L) != 2) return 0;
    const auto key = engine::lua::readStrictText(L, 1, name);
    if (!key) return 0;
    const auto flag = engine::lua::readStrictBoolean(L, 2, name);
    if (!flag) return 0;
    GameInfo::getInstance()->setBoolValueDic(*key, *flag);
    return 0;
}

}  // namespace native_functions
