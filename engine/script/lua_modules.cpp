/*
 * Keeps a process-wide map from module name to registrar and runs its entries on a Lua state in
 * the order of a separate, fixed name list. That list decides which names may be added and when
 * each one runs; the map's own alphabetical order plays no part. A registrar must be added before
 * registerOptionalModules runs, because adding it later does not reach a state already set up.
 */
#include "engine/script/lua_modules.h"

#include <algorithm>
#include <map>
#include "engine/base/log.h"
#include "engine/script/engine_bindings.h"

namespace engine::lua {

namespace {

// Registrars by module name; the engine's own modules are there from the start.
std::map<std::string, ModuleRegistrar>& registrars() {
    static std::map<std::string, ModuleRegistrar> installed{{"ui", registerUiBindings}};
    return installed;
}

}  // namespace

const std::vector<std::string>& optionalModuleOrder() {
    static const std::vector<std::string> order{
        "ui",           "extensions", "scene_reader_node_graph", "scene_reader_timeline", "skeleton",
        "network",      "simple_audio", "3d",                    "audio_engine"};
    return order;
}

bool addModuleRegistrar(const std::string& name, ModuleRegistrar registrar) {
    const std::vector<std::string>& order = optionalModuleOrder();
    if (std::find(order.begin(), order.end(), name) == order.end()) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] no optional script module is named %s", name.c_str());
        return false;
    }
    registrars()[name] = std::move(registrar);
    return true;
}

std::vector<std::string> availableOptionalModules() {
    std::vector<std::string> available;
    for (const std::string& name : optionalModuleOrder()) {
        // A name may be in the map with an empty function; it counts as unavailable, so
        // registerOptionalModules never calls one.
        const auto found = registrars().find(name);
        if (found != registrars().end() && found->second) available.push_back(name);
    }
    return available;
}

void registerOptionalModules(lua_State* L) {
    for (const std::string& name : availableOptionalModules()) registrars()[name](L);
}

}  // namespace engine::lua
