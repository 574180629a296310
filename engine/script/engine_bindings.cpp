/*
 * Installs the core class bindings into one Lua state by running the registrars parents first.
 */
#include "engine/script/engine_bindings.h"

namespace engine::lua {

void registerEngineBindings(lua_State* L) {
    registerRefAndNodeBindings(L);
    registerTextureBindings(L);
    registerActionBindings(L);
    registerFrameLoopBindings(L);
    registerTouchBindings(L);
}

}  // namespace engine::lua
