/*
 * Compares the tables a script can reach in a Lua state with the catalogue kept for that state.
 * surveyModule starts from the catalogue's own problems, checks each described class against its
 * metatable in both directions, then walks the module table for keys that no description covers.
 * Each helper leaves the Lua stack as it found it.
 */
#include "api_survey.h"

#include <algorithm>
#include <set>
#include <lua.hpp>
#include "engine/script/lua_api.h"

namespace apidoc {

namespace {

using engine::lua::ApiCatalogue;
using engine::lua::ApiClass;

// The string keys of the table on top whose values are functions.
std::set<std::string> functionKeys(lua_State* L) {
    std::set<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The type test comes first because lua_tostring turns a number key into a string in
        // place, which would confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) keys.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return keys;
}

void surveyClass(lua_State* L, const ApiClass& described, std::vector<std::string>& differences) {
    luaL_getmetatable(L, described.name.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        differences.push_back(described.name + ": described but not defined");
        return;
    }
    lua_getfield(L, -1, "__index");
    const std::set<std::string> present = functionKeys(L);
    // Pops __index and the metatable; the names are already copied into the set.
    lua_pop(L, 2);
    std::set<std::string> listed;
    for (const auto& function : described.functions) listed.insert(function.name);
    for (const std::string& name : present) {
        if (!listed.count(name)) differences.push_back(described.name + "." + name + ": defined without a description");
    }
    for (const std::string& name : listed) {
        if (!present.count(name)) differences.push_back(described.name + "." + name + ": described but not defined");
    }
}

bool isDescribedMember(const ApiCatalogue& catalogue, const std::string& module, const std::string& key) {
    // Classes and enums are catalogued by full name, module functions by bare key: for "Sprite" in
    // "engine", the first two are searched for "engine.Sprite".
    const std::string full = module + "." + key;
    const auto named = [&](const auto& entry) { return entry.name == full; };
    return catalogue.findClass(full) ||
           std::any_of(catalogue.enums.begin(), catalogue.enums.end(), named) ||
           std::any_of(catalogue.moduleFunctions.begin(), catalogue.moduleFunctions.end(),
                       [&](const auto& function) { return function.name == key; });
}

}  // namespace

std::vector<std::string> surveyModule(lua_State* L, const std::string& module) {
    const ApiCatalogue& catalogue = engine::lua::apiCatalogueOf(L);
    std::vector<std::string> differences = catalogue.problems;
    for (const ApiClass& described : catalogue.classes) surveyClass(L, described, differences);

    lua_getglobal(L, module.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        differences.push_back(module + ": no such module table");
        return differences;
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : std::string("(not a name)");
        if (!isDescribedMember(catalogue, module, key)) {
            differences.push_back(module + "." + key + ": in the module without a description");
        }
        // Pops only the value, as lua_next needs the key to go on.
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return differences;
}

}  // namespace apidoc
