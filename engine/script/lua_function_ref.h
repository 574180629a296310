// A Lua function kept by native code (a touch handler, a scheduled function, an action's
// call-back): a reference in the Lua registry, released when the holder goes.
//
// Holders are shared (std::function targets are copied), so the reference is released
// when the last copy dies. A call goes to Lua only while the Lua engine that made the
// reference exists and is the active script engine; otherwise it does nothing. A Lua error inside the call goes to "__G__TRACKBACK__" when that is a
// function, is logged, and never propagates. A holder that outlives its Lua engine
// releases nothing. Main thread only.
#pragma once

#include <memory>

struct lua_State;

namespace engine::lua {

class FunctionRef {
public:
    // References the function at index of the current Lua engine's state; null when the
    // value is not a function.
    static std::shared_ptr<FunctionRef> create(lua_State* L, int index);
    ~FunctionRef();
    FunctionRef(const FunctionRef&) = delete;
    FunctionRef& operator=(const FunctionRef&) = delete;

    // Pushes the function and returns the state to call it in (then push the arguments
    // and call LuaEngine::protectedCall); null, with nothing pushed, when the call must
    // not happen (its Lua engine is gone or not the active one).
    lua_State* pushFunction() const;
    // Calls with the arguments that pushArguments(L) pushes (it returns how many) and
    // leaves results values on the stack for the caller to pop; what names the call in the
    // error line. False, with nothing left on the stack, when the call did not happen or
    // failed.
    template <typename PushArguments>
    bool callWith(const char* what, int results, PushArguments pushArguments) const {
        lua_State* L = pushFunction();
        return L && finishCall(pushArguments(L), results, what);
    }
    // Calls with no arguments and no results.
    void call(const char* what) const;

private:
    FunctionRef(lua_State* L, int reference, unsigned long generation);
    // The protected call of the pushed function and its arguments.
    bool finishCall(int arguments, int results, const char* what) const;

    lua_State* state_;
    int reference_;              // in state_'s registry
    unsigned long generation_;   // of the Lua engine that made it
};

}  // namespace engine::lua
