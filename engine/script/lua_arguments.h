// Reading native-function arguments from the Lua stack, without ever raising a Lua error.
//
//   reading          accepts                                    gives
//   strict text      string, number (its text), nil (empty)     the text
//   strict integer   number, numeric string                     truncated toward zero,
//                                                                wrapped to 32 bits
//   strict boolean   boolean, nil (false)                       the boolean
//   strict number    number, numeric string                     the value
//   loose text       string, number (its text)                  the text
//   number           number, numeric string                     the value
// A strict reading of anything else logs the bridge's type complaint
//   "[LUA ERROR] <function>: argument #<position> must be <kind>, not <type>"
// and fails (empty optional); the loose text and number readings fail silently, for
// callers with messages of their own. An index may be negative (-1 is the top, the last
// argument); an index that names no stack slot reads as nothing (like nil, reported as
// "no value"). Main thread only.
#pragma once

#include <optional>
#include <string>

struct lua_State;

namespace engine::lua {

std::optional<std::string> readStrictText(lua_State* L, int index, const char* functionName);
std::optional<int> readStrictInteger(lua_State* L, int index, const char* functionName);
std::optional<bool> readStrictBoolean(lua_State* L, int index, const char* functionName);
std::optional<double> readStrictNumber(lua_State* L, int index, const char* functionName);
std::optional<std::string> readLooseText(lua_State* L, int index);
std::optional<double> readNumber(lua_State* L, int index);

// Logs the type complaint for the value at index; expected names the kind wanted.
void complainAboutArgument(lua_State* L, int index, const char* functionName, const char* expected);

// The absolute position of index (1 based): a positive index as it is, a negative one
// counted from the top, 0 for a negative index below the bottom of the stack.
int argumentPosition(lua_State* L, int index);

}  // namespace engine::lua
