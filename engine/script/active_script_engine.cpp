/*
 * Holds one borrowed LuaEngine pointer, null at first; setting it replaces the previous one
 * unconditionally.
 */
#include "engine/script/active_script_engine.h"

namespace engine {

namespace {
LuaEngine* activeEngine = nullptr;  // not owned
}  // namespace

void setActiveScriptEngine(LuaEngine* engine) { activeEngine = engine; }

LuaEngine* getActiveScriptEngine() { return activeEngine; }

}  // namespace engine
