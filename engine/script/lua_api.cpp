/*
 * Keeps one catalogue of API descriptions per Lua state and parses the short texts those
 * descriptions are written in. apiCatalogueOf finds the catalogue through the state's registry, or
 * creates it on first use, and defineShape writes through it. Parameter lists pass through
 * splitKinds, then parseParameters, which collects malformed parts as problems instead of
 * stopping.
 */
#include "engine/script/lua_api.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <lua.hpp>

namespace engine::lua {

namespace {

constexpr const char* kCatalogueKey = "engine.apiCatalogue";

// The catalogues of the open states. They are owned here rather than inside Lua memory,
// so that a process that ends with its state still open (the host's normal end) leaves
// them reachable; the state's registry holds a userdata with the catalogue's address whose
// collection, at lua_close, drops it.
std::map<const ApiCatalogue*, std::unique_ptr<ApiCatalogue>>& openCatalogues() {
    static std::map<const ApiCatalogue*, std::unique_ptr<ApiCatalogue>> catalogues;
    return catalogues;
}

// Runs as the box's __gc; erasing the map entry deletes the catalogue, so references from
// apiCatalogueOf must not outlive the state.
int dropCatalogue(lua_State* L) {
    openCatalogues().erase(*static_cast<ApiCatalogue**>(lua_touserdata(L, 1)));
    return 0;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    // Only spaces are trimmed, not tabs: "  ab " has first 2 and last 3, which gives length 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

const ApiClass* ApiCatalogue::findClass(const std::string& name) const {
    const auto found = std::find_if(classes.begin(), classes.end(), [&](const ApiClass& c) { return c.name == name; });
    // The pointer leads into the vector, so adding a class may invalidate it.
    return found == classes.end() ? nullptr : &*found;
}

ApiClass* ApiCatalogue::findClass(const std::string& name) {
    return const_cast<ApiClass*>(static_cast<const ApiCatalogue*>(this)->findClass(name));
}

ApiCatalogue& apiCatalogueOf(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kCatalogueKey);
    auto* box = static_cast<ApiCatalogue**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // The userdata stays valid after the pop because the registry still holds it.
    if (box) return **box;
    auto catalogue = std::make_unique<ApiCatalogue>();
    box = static_cast<ApiCatalogue**>(lua_newuserdata(L, sizeof(ApiCatalogue*)));
    *box = catalogue.get();
    lua_newtable(L);
    lua_pushcfunction(L, dropCatalogue);
    // __gc is stored before the metatable is attached, since some Lua versions mark an object for
    // finalization only at that moment.
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kCatalogueKey);
    // Taken before the move empties the pointer; the catalogue itself stays at the same address,
    // so the box remains right.
    ApiCatalogue& made = *catalogue;
    openCatalogues().emplace(&made, std::move(catalogue));
    return made;
}

std::vector<std::string> splitKinds(const std::string& text) {
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Depth keeps function kinds whole: "a: fun(x: integer, y: integer), b: any" splits into
        // two parts, not three.
        if (c == ',' && depth == 0) {
            parts.push_back(trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no comma after it. Empty text adds nothing, but "x," yields "x" and an
    // empty part, which parseParameters then reports.
    if (!trimmed(current).empty() || !parts.empty()) parts.push_back(trimmed(current));
    return parts;
}

bool isLuaName(const std::string& name) {
    static const char* const reserved[] = {"and",   "break", "do",  "else", "elseif", "end",    "false",
                                           "for",   "function", "if", "in", "local",  "nil",    "not",
                                           "or",    "repeat", "return", "then", "true", "until", "while"};
    // The cast matters because passing a negative char to isdigit is undefined.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return false;
    return std::none_of(std::begin(reserved), std::end(reserved), [&](const char* word) { return name == word; });
}

std::vector<ApiParameter> parseParameters(const std::string& text, const std::string& where,
                                          std::vector<std::string>& problems) {
    std::vector<ApiParameter> parameters;
    for (const std::string& part : splitKinds(text)) {
        // The first colon divides, so "f: fun(w: any)" gives the name "f" and the kind "fun(w:
        // any)".
        const std::size_t colon = part.find(':');
        ApiParameter parameter;
        if (colon != std::string::npos) {
            parameter.name = trimmed(part.substr(0, colon));
            parameter.kind = trimmed(part.substr(colon + 1));
        }
        // The mark is removed before the name check, which would reject it: "file?" becomes "file"
        // with optional set.
        if (!parameter.name.empty() && parameter.name.back() == '?') {
            parameter.optional = true;
            parameter.name.pop_back();
        }
        // A part without a colon leaves both fields empty and lands here; the remaining parts are
        // still parsed.
        if (parameter.kind.empty() || !isLuaName(parameter.name)) {
            problems.push_back(where + ": parameter \"" + part + "\" is not \"name: kind\" with a Lua name");
            continue;
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

void defineShape(lua_State* L, ApiShape shape) {
    std::vector<ApiShape>& shapes = apiCatalogueOf(L).shapes;
    const auto known = std::find_if(shapes.begin(), shapes.end(), [&](const ApiShape& s) { return s.name == shape.name; });
    // A shape defined again replaces the old one in place, keeping names unique and the order
    // unchanged.
    if (known != shapes.end()) {
        *known = std::move(shape);
    } else {
        shapes.push_back(std::move(shape));
    }
}

}  // namespace engine::lua
