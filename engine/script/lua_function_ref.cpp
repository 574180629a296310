/*
 * Lets C++ hold a Lua function by keeping it in the registry, where it cannot be collected. Each
 * reference remembers its engine's generation, and both release and pushFunction check it, so a
 * reference that outlives its engine does nothing. A call goes through pushFunction, then
 * finishCall.
 */
#include "engine/script/lua_function_ref.h"

#include <lua.hpp>
#include "engine/script/active_script_engine.h"
#include "engine/script/lua_engine.h"

namespace engine::lua {

namespace {

// The Lua engine of generation, when it still exists.
LuaEngine* engineOfGeneration(unsigned long generation) {
    LuaEngine* engine = LuaEngine::getInstanceIfExists();
    return engine && engine->getGeneration() == generation ? engine : nullptr;
}

}  // namespace

std::shared_ptr<FunctionRef> FunctionRef::create(lua_State* L, int index) {
    LuaEngine* engine = LuaEngine::getInstanceIfExists();
    if (!engine || !lua_isfunction(L, index)) return nullptr;
    lua_pushvalue(L, index);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    // Stores the engine's own state rather than L, which may be a coroutine that is collected
    // earlier; both share one registry.
    return std::shared_ptr<FunctionRef>(new FunctionRef(engine->getLuaState(), reference, engine->getGeneration()));
}

FunctionRef::FunctionRef(lua_State* L, int reference, unsigned long generation)
    : state_(L), reference_(reference), generation_(generation) {}

FunctionRef::~FunctionRef() {
    if (engineOfGeneration(generation_)) luaL_unref(state_, LUA_REGISTRYINDEX, reference_);
}

lua_State* FunctionRef::pushFunction() const {
    LuaEngine* engine = engineOfGeneration(generation_);
    // The engine's destructor gives up the active role first, so no new calls start while
    // references are still being released.
    if (!engine || getActiveScriptEngine() != engine) return nullptr;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, reference_);
    return state_;
}

bool FunctionRef::finishCall(int arguments, int results, const char* what) const {
    // Call only after pushFunction returned a state, as the engine is not checked again.
    return LuaEngine::getInstanceIfExists()->protectedCall(arguments, results, what);
}

void FunctionRef::call(const char* what) const {
    callWith(what, 0, [](lua_State*) { return 0; });
}

}  // namespace engine::lua
