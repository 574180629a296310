// Registration of the engine's class bindings in the module table `engine`. The Lua engine
// runs registerEngineBindings when it creates its state; the UI widgets are the optional
// module "ui" (lua_modules.h), registered by the script host's set-up.
//
// Singletons that are not reference-counted (Director, Scheduler, EventDispatcher,
// TextureCache, SpriteFrameCache) are class tables whose functions are called with ":"
// (engine.Director:getRunningScene()); their getInstance returns the table itself.
// Engine callbacks into Lua (touches, scheduled functions, CallFunc, clicks) go through
// FunctionRef, so they reach Lua only while the Lua engine is the active script engine.
#pragma once

struct lua_State;

namespace engine::lua {

void registerEngineBindings(lua_State* L);
void registerUiBindings(lua_State* L);

// The parts of registerEngineBindings, in the order they run (parents before children).
void registerRefAndNodeBindings(lua_State* L);
void registerTextureBindings(lua_State* L);
void registerActionBindings(lua_State* L);
void registerFrameLoopBindings(lua_State* L);
void registerTouchBindings(lua_State* L);

}  // namespace engine::lua
