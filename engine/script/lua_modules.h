// The engine's optional script modules, registered by the script host during its set-up.
//
// The host's list, in registration order: UI widgets, extensions, two scene-editor export
// readers, skeletal animation, network, simple audio, 3D, audio engine. This engine has
// only the UI widgets ("ui": engine.Widget and engine.ImageView); the others have no
// registrar until an engine layer brings one. registerOptionalModules runs the registrars
// that exist, in the list's order. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct lua_State;

namespace engine::lua {

using ModuleRegistrar = std::function<void(lua_State* L)>;

// Module names of the host's list, in order.
const std::vector<std::string>& optionalModuleOrder();
// Installs the registrar of a listed module (replacing an earlier one); false, with a log
// line, for a name the list does not have.
bool addModuleRegistrar(const std::string& name, ModuleRegistrar registrar);
// The listed modules that have a registrar, in order.
std::vector<std::string> availableOptionalModules();
// Runs every available registrar on L, in order.
void registerOptionalModules(lua_State* L);

}  // namespace engine::lua
