// The engine's active script engine: the one slot through which engine callbacks that
// scripts registered (touch listeners, scheduled functions, action call-backs, widget
// clicks) reach Lua. While the slot is empty, or holds another engine than the one a
// callback was made in, such callbacks do nothing (a touch is then not claimed).
// Main thread only.
#pragma once

namespace engine {

class LuaEngine;

// Null empties the slot. A destroyed LuaEngine empties it itself.
void setActiveScriptEngine(LuaEngine* engine);
LuaEngine* getActiveScriptEngine();

}  // namespace engine
