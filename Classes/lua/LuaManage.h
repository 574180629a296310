// The script host: owns the game's single Lua runtime (through the engine's Lua engine)
// and is the one door through which native code calls a global Lua function.
//
// The host is created once, by sharedHD(true) near the end of the resource update, and
// lives until the process ends; set-up (script key and signature, the engine's optional
// script modules, the native function table, the active script engine, the writable
// directory on package.path) happens exactly once, at creation. It is a node only so that
// it shares the engine's reference counting; it is never placed in a scene.
//
// cppCallLuaFun's call format is a text of pieces, each introduced by "%": "d" int,
// "s" text, "j" JSON text, "f" double (pushed at single precision), "b" int as boolean,
// "o" engine object (passed as an engine::Ref*); ":" ends the arguments, and the pieces after it name the results
// ("d" int*, "f" float*, "b" bool*, "s" const char**, "o" engine::Ref**). Any other piece
// (the empty one included, or one with a trailing blank) is skipped and takes nothing.
// Results stay on the Lua stack until the next call through the host empties it, so a
// text read with "s" is valid until then.
//
// Main thread only: the Lua state has no lock.
#pragma once

#include "engine/2d/node.h"
#include "engine/script/lua_engine.h"

struct lua_State;

class LuaManage : public engine::Node {
public:
    // The single host; null until the first sharedHD(true), cleared by the destructor.
    static LuaManage* m_shared;

    // With create true and no host yet, builds and sets up the host. With create false,
    // returns the host or null.
    static LuaManage* sharedHD(bool create);

    ~LuaManage() override;

    // Calls the global Lua function name with the arguments the format describes and
    // stores its results through the pointers that follow them. False on any failure,
    // which is logged; an error raised in Lua goes to "__G__TRACKBACK__".
    bool cppCallLuaFun(const char* name, const char* format, ...);

    // Runs a script file by logical name, through the version map; the caller is not told
    // whether it ran.
    void registerLuaFile(const char* fileName);

    // The engine's Lua engine, which owns the state; null only while set-up has not run.
    engine::LuaEngine* getLuaEngine() const { return luaEngine_; }
    // Defined here so that it inlines: every call into Lua asks for it, and the core is
    // built position-independent, where an exported function's out-of-line body is not
    // inlined even in its own file.
    lua_State* getLuaState() const { return luaEngine_ ? luaEngine_->getLuaState() : nullptr; }

private:
    LuaManage() = default;
    void setUp();
    // Takes the failed call's error value off the stack and reports it.
    void reportError(lua_State* L);

    engine::LuaEngine* luaEngine_ = nullptr;  // owned by the engine
    bool reportingError_ = false;             // the error handler is running for a failed call
};
