// The native functions the core offers to the game scripts, installed as Lua globals once
// during the script host's set-up.
//
// Installed today: `initRequire(name)`, which runs "luaScript/" + name + ".lua" through the
// host's script loader, and `send(query, showIndicator, asPost)`, a game-server request
// through the queue. The rest of the scripts' native vocabulary (the game info store, JSON
// files, encodings, the platform bridge) is not installed yet and joins this table as one
// binding per service. Every binding reads its arguments, calls one
// native operation and pushes at most one result; none raises a Lua error.
#pragma once

struct lua_State;

class LuaRegisterFunc {
public:
    // Stores each binding as a global of its exact name (C functions without upvalues).
    static void registerFuncHandle(lua_State* L);
};
