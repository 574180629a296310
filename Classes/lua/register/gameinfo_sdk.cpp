// The SDK operations of the game info store. pay and submitExtraData read every argument
// and call the platform whatever the readings gave: a value that failed its reading (the
// bridge logs its type complaint) passes as the empty text, or as 0 for an integer.
#include <string>

#include <lua.hpp>

#include "engine/script/lua_arguments.h"
#include "lua/register/NativeFunctions.h"
#include "platform/GameInfo.h"

namespace native_functions {

namespace {

int integerOrZero(lua_State* L, int position, const char* functionName) {
    return engine::lua::readStrictInteger(L, position, functionName).value_or(0);
}

std::string textOrEmpty(lua_State* L, int position, const char* functionName) {
    return engine::lua::readStrictText(L, position, functionName).value_or(std::string());
}

}  // namespace

// GameInfo_pay(int, text, text, text, text, int, int, int): the platform receives
// arguments 1, 2, 3, 4, 7, 8, 5, 6 in that order.
int GameInfo_pay(lua_State* L) {
    const char* const name = "GameInfo_pay";
    const int value1 = integerOrZero(L, 1, name);
    const std::string value2 = textOrEmpty(L, 2, name);
    const std::string value3 = textOrEmpty(L, 3, name);
    const std::string value4 = textOrEmpty(L, 4, name);
    const std::string value5 = textOrEmpty(L, 5, name);
    const int value6 = integerOrZero(L, 6, name);
    const int value7 = integerOrZero(L, 7, name);
    const int value8 = integerOrZero(L, 8, name);
    GameInfo::getInstance()->pay(value1, value2, value3, value4, value7, value8, value5, value6);
    return 0;
}

int GameInfo_login(lua_State* /*L*/) {
    GameInfo::getInstance()->login();
    return 0;
}

int GameInfo_logout(lua_State* /*L*/) {
    GameInfo::getInstance()->logout();
    return 0;
}

// GameInfo_submitExtraData(int, text, text, text, int, text, int), passed on in order.
int GameInfo_submitExtraData(lua_State* L) {
    const char* const name = "GameInfo_submitExtraData";
    const int value1 = integerOrZero(L, 1, name);
    const std::string value2 = textOrEmpty(L, 2, name);
    const std::string value3 = textOrEmpty(L, 3, name);
    const std::string value4 = textOrEmpty(L, 4, name);
    const int value5 = integerOrZero(L, 5, name);
    const std::string value6 = textOrEmpty(L, 6, name);
    const int value7 = integerOrZero(L, 7, name);
    GameInfo::getInstance()->submitExtraData(value1, value2, value3, value4, value5, value6, value7);
    return 0;
}

int GameInfo_showAccountCenter(lua_State* /*L*/) {
    GameInfo::getInstance()->showAccountCenter();
    return 0;
}

}  // namespace native_functions
