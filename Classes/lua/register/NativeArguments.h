// The argument and result conventions the native functions for scripts share, on top of
// the bridge's readings (engine/script/lua_arguments.h):
//   - a binding with a check of its own logs its "[LUA ERROR] ..." line after the bridge's
//     type complaint and returns no result;
//   - "the key at the top": the last argument if it is a string or a number;
//   - loose text pairs (a name and a second text in arguments 1 and 2) are all or nothing;
//   - every text result is pushed as NUL-terminated text, so packed and obfuscated texts
//     reach the scripts without the zero characters of their pad positions.
// None of these raises a Lua error. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>

struct lua_State;

namespace native_functions {

// Logs a binding's own complaint about its arguments.
void complain(const char* message);

// The strict text at index; when the reading fails, message is logged after the bridge's
// type complaint.
std::optional<std::string> readTextOrComplain(lua_State* L, int index, const char* functionName,
                                              const char* message);

// The last argument if it is a string or a number.
std::optional<std::string> readKeyAtTop(lua_State* L);
// As readKeyAtTop, with the empty text for anything else (nothing given included).
std::string readKeyAtTopOrEmpty(lua_State* L);

// Arguments 1 and 2 as loose texts; when either is neither a string nor a number the
// bridge's type complaint is logged and nothing is given, so the call is ignored.
std::optional<std::pair<std::string, std::string>> readLooseTextPair(lua_State* L, const char* functionName);

// One text result, up to its first zero byte.
int pushText(lua_State* L, const std::string& text);

}  // namespace native_functions
