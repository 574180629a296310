// Value obfuscation: private base32 text of numbers and texts, and the readers back.
#include <lua.hpp>

#include "engine/script/lua_arguments.h"
#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "util/base64/EncryptUtil.h"

namespace native_functions {

// The number at the top, truncated toward zero (and wrapped to 32 bits, as the bridge's
// integer reading does); only this binding's message when it is not a number.
int EncryptUtil_getEncryptStrInt(lua_State* L) {
    if (!engine::lua::readNumber(L, -1)) {
        complain("[LUA ERROR] EncryptUtil_getEncryptStrInt - arg0 is must to be int");
        return 0;
    }
    const auto value = engine::lua::readStrictInteger(L, -1, "EncryptUtil_getEncryptStrInt");
    return pushText(L, EncryptUtil::getEncryptStr(*value));
}

// Every byte of the text is encoded, zero bytes included.
int EncryptUtil_getEncryptStrString(lua_State* L) {
    const auto text = readTextOrComplain(L, -1, "EncryptUtil_getEncryptStrString",
                                         "[LUA ERROR] EncryptUtil_getEncryptStrString - arg0 is must to be string");
    if (!text) return 0;
    return pushText(L, EncryptUtil::getEncryptStr(*text));
}

// The number at the top, rounded to single precision.
int EncryptUtil_getEncryptStrFloat(lua_State* L) {
    const auto value = engine::lua::readNumber(L, -1);
    if (!value) {
        complain("[LUA ERROR] EncryptUtil_getEncryptStrFloat - arg0 is must to be float");
        return 0;
    }
    return pushText(L, EncryptUtil::getEncryptStr(static_cast<float>(*value)));
}

int EncryptUtil_getFloatByString(lua_State* L) {
    const auto text = readTextOrComplain(L, -1, "EncryptUtil_getFloatByString",
                                         "[LUA ERROR] EncryptUtil_getFloatByString - arg0 is must to be string");
    if (!text) return 0;
    lua_pushnumber(L, EncryptUtil::getFloatByString(*text));
    return 1;
}

// A failed reading has only the bridge's type complaint.
int EncryptUtil_getIntByString(lua_State* L) {
    const auto text = engine::lua::readStrictText(L, -1, "EncryptUtil_getIntByString");
    if (!text) return 0;
    lua_pushinteger(L, EncryptUtil::getIntByString(*text));
    return 1;
}

// A failed reading has only the bridge's type complaint.
int EncryptUtil_getStrByString(lua_State* L) {
    const auto text = engine::lua::readStrictText(L, -1, "EncryptUtil_getStrByString");
    if (!text) return 0;
    return pushText(L, EncryptUtil::getStrByString(*text));
}

}  // namespace native_functions
