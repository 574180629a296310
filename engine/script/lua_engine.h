// The engine's Lua engine: the one lua_State of the process, with the standard libraries
// and the engine's class bindings in the module table `engine`, and the runner of
// script files.
//
// Created on first request (getInstance) and kept until destroyInstance (the process end,
// or a test that wants a fresh state). Running a script file by name:
//   1. cut the name at its last ".luac", or else drop a final ".lua";
//   2. take base + ".lua" when it exists on the file search paths, else base + ".luac";
//   3. read the whole file; when it begins with the signature bytes, the rest is
//      deciphered with XXTEA under the key (see xxtea.h for the format);
//   4. load it as a chunk named "@" + full path (source or LuaJIT bytecode alike) and run
//      it without arguments, with the global "__G__TRACKBACK__" as message handler when
//      that global is a function.
// A missing file runs nothing and says nothing; a file that cannot be deciphered or
// loaded is logged and runs nothing; an error raised while it runs goes to the handler
// (when there is one) and is logged as protectedCall says. Key and
// signature are private copies and never logged. Main thread only: the state has no lock.
#pragma once

#include <string>

struct lua_State;

namespace engine {

class LuaEngine {
public:
    // Name of the global Lua function used as message handler, when it is one.
    static constexpr const char* kTracebackHandlerName = "__G__TRACKBACK__";

    // The Lua engine, made (state, libraries, engine bindings) on the first call.
    static LuaEngine* getInstance();
    // Null when none has been made (or it was destroyed).
    static LuaEngine* getInstanceIfExists();
    // Closes the state and forgets the engine. It stops being the active script engine,
    // its scheduled Lua functions are unscheduled, and Lua function references still held
    // by engine objects become inert (they never call or release into a closed state).
    static void destroyInstance();

    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    lua_State* getLuaState() const { return state_; }
    // Differs between every two Lua engines of the process (a new one after destroyInstance
    // gets a new value), so holders of Lua references can tell whose they are.
    unsigned long getGeneration() const { return generation_; }

    // Signed script files begin with sign and are enciphered under key (zero-padded to
    // 16 bytes, longer keys cut at 16). An empty signature means no file counts as signed.
    void setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength);

    // Runs the script file (rules above); true when it was found, loaded and ran
    // without error.
    bool executeScriptFile(const std::string& name);

    // Calls the function below the nargs arguments on top of the stack in protected mode,
    // with "__G__TRACKBACK__" as message handler when it is a function. On success the
    // nresults results replace function and arguments; on failure nothing of the call
    // stays on the stack. An error the handler took is the handler's to report; without a
    // handler, or when the handler itself fails, it is logged with what, as
    // "[LUA ERROR] <what>: <message>".
    bool protectedCall(int nargs, int nresults, const char* what);

private:
    LuaEngine();
    ~LuaEngine();

    // The bytes of the script file to run and its full path; false when no form exists.
    bool readScriptFile(const std::string& name, std::string& r_bytes, std::string& r_fullPath) const;

    lua_State* state_;      // owned; closed by the destructor
    unsigned long generation_;
    std::string key_;       // never logged
    std::string signature_; // never logged
};

}  // namespace engine
