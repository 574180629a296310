// The native functions the core offers to the game scripts, installed as Lua globals once
// during the script host's set-up.
//
// The full table of the scripts' native vocabulary is not installed yet: registerFuncHandle
// installs the functions that exist so far (see its definition), and grows as the services
// behind the remaining ones arrive. Every function reads its arguments, calls one native
// operation and pushes at most one result; none raises a Lua error.
#pragma once

struct lua_State;

class LuaRegisterFunc {
public:
    static void registerFuncHandle(lua_State* L);
};
