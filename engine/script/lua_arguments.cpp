/*
 * Turns Lua stack slots into C++ values, reporting failure as an empty optional. Each reader
 * checks the slot's type through typeAt before converting, so an index beyond the stack is never
 * passed on to a conversion. The strict readers log through complainAboutArgument, while the loose
 * ones leave any message to the caller.
 */
#include "engine/script/lua_arguments.h"

#include <cmath>
#include <cstdint>
#include <lua.hpp>
#include "engine/base/log.h"
#include "engine/script/lua_object.h"

namespace engine::lua {

namespace {

// The type of the value at index, LUA_TNONE when index names no stack slot.
int typeAt(lua_State* L, int index) {
    const int position = argumentPosition(L, index);
    if (position == 0 || position > lua_gettop(L)) return LUA_TNONE;
    return lua_type(L, position);
}

// The text of a string or number at index, without turning a number on the stack into a
// string.
std::string textAt(lua_State* L, int index) {
    lua_pushvalue(L, index);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Copied by length and before the pop, so embedded zero bytes survive and the text does not
    // depend on the stack slot.
    std::string result(text, length);
    lua_pop(L, 1);
    return result;
}

bool isNumeric(lua_State* L, int index) {
    const int type = typeAt(L, index);
    // The type test comes first, so lua_isnumber sees only existing slots; the string "12" passes
    // and "abc" does not.
    return (type == LUA_TNUMBER || type == LUA_TSTRING) && lua_isnumber(L, index);
}

// Truncated toward zero and taken modulo 2^32 into the int range; non-finite values give 0.
int wrapToInt32(double value) {
    if (!std::isfinite(value)) return 0;
    // Casting an out-of-range double straight to int is undefined, so the value is first reduced
    // below 2^32 in magnitude. 4294967297.5 becomes 1, and 3000000000 ends as -1294967296.
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

std::string describeValue(lua_State* L, int index) {
    const int type = typeAt(L, index);
    if (type == LUA_TNONE) return "no value";
    const std::string className = typeNameOf(L, index);
    // Values without an engine class name fall back to the Lua type, such as "table".
    if (className.empty()) return lua_typename(L, type);
    return isDestroyedObject(L, index) ? "destroyed " + className : className;
}

}  // namespace

int argumentPosition(lua_State* L, int index) {
    if (index > 0) return index;
    // With three values on the stack, -1 gives 3, -3 gives 1 and -4 gives 0.
    const int position = lua_gettop(L) + index + 1;
    return position > 0 ? position : 0;
}

void complainAboutArgument(lua_State* L, int index, const char* functionName, const char* expected) {
    logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] %s: argument #%d must be %s, not %s", functionName,
          argumentPosition(L, index), expected, describeValue(L, index).c_str());
}

std::optional<std::string> readStrictText(lua_State* L, int index, const char* functionName) {
    const int type = typeAt(L, index);
    // Nil succeeds as empty text, so a caller that must tell it from "" has to test beforehand.
    if (type == LUA_TNIL || type == LUA_TNONE) return std::string();
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return textAt(L, index);
    complainAboutArgument(L, index, functionName, "string");
    return std::nullopt;
}

std::optional<int> readStrictInteger(lua_State* L, int index, const char* functionName) {
    // Unlike text and booleans, nil has no default here and is a logged failure.
    if (isNumeric(L, index)) return wrapToInt32(lua_tonumber(L, index));
    complainAboutArgument(L, index, functionName, "integer");
    return std::nullopt;
}

std::optional<bool> readStrictBoolean(lua_State* L, int index, const char* functionName) {
    const int type = typeAt(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return false;
    // Only real booleans pass, so 0 and "true" are refused instead of following Lua truthiness.
    if (type == LUA_TBOOLEAN) return lua_toboolean(L, index) != 0;
    complainAboutArgument(L, index, functionName, "boolean");
    return std::nullopt;
}

std::optional<double> readStrictNumber(lua_State* L, int index, const char* functionName) {
    // Shares readNumber's rules and adds only the complaint.
    std::optional<double> value = readNumber(L, index);
    if (!value) complainAboutArgument(L, index, functionName, "number");
    return value;
}

std::optional<std::string> readLooseText(lua_State* L, int index) {
    const int type = typeAt(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return textAt(L, index);
    return std::nullopt;
}

std::optional<double> readNumber(lua_State* L, int index) {
    // No range or finiteness check is made, so infinity passes through unchanged.
    if (isNumeric(L, index)) return static_cast<double>(lua_tonumber(L, index));
    return std::nullopt;
}

}  // namespace engine::lua
