// The native functions the core offers to the game scripts: 41 Lua globals, installed
// once during the script host's set-up. They reach the script loader, the event bus, the
// versioned names and the updater, the config table, the encodings, the game info store
// and its SDK operations, the JSON files, the platform bridge and the messaging; the
// bindings live in lua/register/, one file per service, and docs/scripting.md lists them
// for script writers.
//
// Every binding reads its arguments, calls one native operation and pushes at most one
// result; none raises a Lua error. Bad arguments are logged with lines that begin
// "[LUA ERROR]" and the binding then calls nothing and returns no result (the SDK's pay
// and extra data go ahead with what they could read).
#pragma once

struct lua_State;

class LuaRegisterFunc {
public:
    // Stores each binding as a global of its exact name (C functions without upvalues).
    static void registerFuncHandle(lua_State* L);
};
