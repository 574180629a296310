#include "engine/script/lua_class.h"

#include <string>
#include <unordered_map>
#include <lua.hpp>
#include "engine/base/log.h"
#include "engine/script/lua_arguments.h"
#include "engine/script/lua_object.h"

namespace engine::lua {

namespace {

// Class names by C++ type, for pushes by dynamic type. Process-wide: a type's class name
// does not depend on the state.
std::unordered_map<std::type_index, std::string>& boundTypes() {
    static std::unordered_map<std::type_index, std::string> types;
    return types;
}

// Pushes the module table a class name lives in ("engine" for "engine.Node"; the globals
// for a name without a module), making the module when missing, and returns the field
// name of the class in it.
std::string pushModuleOf(lua_State* L, const std::string& className) {
    const std::size_t dot = className.rfind('.');
    if (dot == std::string::npos) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return className;
    }
    const std::string module = className.substr(0, dot);
    lua_getglobal(L, module.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, module.c_str());
    }
    return className.substr(dot + 1);
}

// Makes the class table and the object metatable of name.
void createClass(lua_State* L, const char* name, const char* parent) {
    luaL_newmetatable(L, name);
    const int metatable = lua_gettop(L);
    lua_newtable(L);
    const int classTable = lua_gettop(L);

    lua_pushvalue(L, classTable);
    lua_setfield(L, metatable, "__index");
    lua_pushstring(L, name);
    lua_setfield(L, metatable, "__name");

    if (parent && !isClassDefined(L, parent)) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] class %s: parent class %s is not defined", name, parent);
        parent = nullptr;
    }
    if (parent) {
        luaL_getmetatable(L, parent);
        lua_pushvalue(L, -1);
        lua_setfield(L, metatable, "__parent");
        // Lookups that miss in the class table continue in the parent's class table.
        lua_newtable(L);
        lua_getfield(L, -2, "__index");
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, classTable);
        lua_pop(L, 1);
    }

    const std::string field = pushModuleOf(L, name);
    lua_pushvalue(L, classTable);
    lua_setfield(L, -2, field.c_str());
    lua_pop(L, 3);  // module, class table, metatable
}

void addMethodsToPushedTable(lua_State* L, const char* className, std::initializer_list<Method> methods) {
    for (const Method& method : methods) {
        const std::string fullName = std::string(className) + "." + method.name;
        lua_pushstring(L, fullName.c_str());
        lua_pushcclosure(L, method.function, 1);
        lua_setfield(L, -2, method.name);
    }
}

// Pushes the class table of name; false (nothing pushed) when the class is unknown.
bool pushClassTable(lua_State* L, const char* name) {
    luaL_getmetatable(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, "__index");
    lua_remove(L, -2);
    return true;
}

// The class name a script passes to isKindOf, with the module added when it has none.
std::string qualifiedClassName(const std::string& name) {
    return name.find('.') == std::string::npos ? "engine." + name : name;
}

int isKindOfFunction(lua_State* L) {
    const std::optional<std::string> name = readStrictText(L, 2, "engine.isKindOf");
    if (!name) return 0;
    lua_pushboolean(L, isType(L, 1, qualifiedClassName(*name).c_str()));
    return 1;
}

int returnFirstUpvalue(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

int typeOfFunction(lua_State* L) {
    const std::string name = typeNameOf(L, 1);
    if (name.empty()) return 0;
    lua_pushstring(L, name.c_str());
    return 1;
}

}  // namespace

void defineClass(lua_State* L, const char* name, const char* parent, std::initializer_list<Method> methods) {
    if (!isClassDefined(L, name)) createClass(L, name, parent);
    addMethods(L, name, methods);
}

void defineSingletonTable(lua_State* L, const char* name, std::initializer_list<Method> methods) {
    defineClass(L, name, nullptr, methods);
    pushClassTable(L, name);
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, returnFirstUpvalue, 1);
    lua_setfield(L, -2, "getInstance");
    lua_pop(L, 1);
}

void addMethods(lua_State* L, const char* name, std::initializer_list<Method> methods) {
    if (!pushClassTable(L, name)) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] cannot add methods to unknown class %s", name);
        return;
    }
    addMethodsToPushedTable(L, name, methods);
    lua_pop(L, 1);
}

bool isClassDefined(lua_State* L, const char* name) {
    luaL_getmetatable(L, name);
    const bool defined = lua_istable(L, -1);
    lua_pop(L, 1);
    return defined;
}

bool isClassDerivedFrom(lua_State* L, const char* name, const char* parent) {
    luaL_getmetatable(L, parent);
    luaL_getmetatable(L, name);
    bool derived = false;
    while (lua_istable(L, -1) && lua_istable(L, -2)) {
        if (lua_rawequal(L, -1, -2)) {
            derived = true;
            break;
        }
        lua_getfield(L, -1, "__parent");
        lua_remove(L, -2);
    }
    lua_pop(L, 2);
    return derived;
}

void bindType(const std::type_info& type, const char* name) { boundTypes()[std::type_index(type)] = name; }

const char* boundTypeName(const std::type_index& type) {
    const auto found = boundTypes().find(type);
    return found == boundTypes().end() ? nullptr : found->second.c_str();
}

const char* functionName(lua_State* L) {
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return name ? name : "?";
}

void installTypeFunctions(lua_State* L) {
    pushModuleOf(L, "engine.isKindOf");
    lua_pushcfunction(L, isKindOfFunction);
    lua_setfield(L, -2, "isKindOf");
    lua_pushcfunction(L, typeOfFunction);
    lua_setfield(L, -2, "typeOf");
    lua_pop(L, 1);
}

}  // namespace engine::lua
