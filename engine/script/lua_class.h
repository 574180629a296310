// Script classes: one class table per class in its module table, single inheritance.
//
// A class named "engine.Sprite" is the table engine.Sprite (the global `engine`, made
// when missing). Its methods live in that table; a missing key is looked up in the parent
// class table, and so on up the chain, both for the class table itself and for objects of
// the class. The class's metatable for objects is kept in the registry under the class
// name, with "__index" the class table, "__name" the class name and "__parent" the
// parent's metatable. Defining a class again keeps its table and adds the methods.
//
// A class may be bound to a C++ type, so that an object pushed by its dynamic type gets
// the most derived class known (see pushObjectOfDynamicType).
// Main thread only.
#pragma once

#include <initializer_list>
#include <typeindex>
#include <typeinfo>

struct lua_State;

namespace engine::lua {

struct Method {
    const char* name;
    int (*function)(lua_State* L);
};

// Defines class name with parent (null for a root class) and adds methods. Each method
// becomes a closure whose one upvalue is its full name ("engine.Sprite.setTexture"),
// which argument complaints use (functionName). A parent that is not defined logs a line
// and the class is defined as a root.
void defineClass(lua_State* L, const char* name, const char* parent, std::initializer_list<Method> methods);
// Defines name as the class table of a native singleton that is not an engine object:
// its functions are called with ":" on the table, and name.getInstance() returns the
// table itself.
void defineSingletonTable(lua_State* L, const char* name, std::initializer_list<Method> methods);
// Adds methods to an existing class; logs a line and does nothing for an unknown class.
void addMethods(lua_State* L, const char* name, std::initializer_list<Method> methods);
// Whether class name is defined in L.
bool isClassDefined(lua_State* L, const char* name);
// Whether class name is parent or derives from it (both defined).
bool isClassDerivedFrom(lua_State* L, const char* name, const char* parent);

// Binds a C++ type to a class name for pushes by dynamic type (process-wide).
void bindType(const std::type_info& type, const char* name);
// The class name bound to type, or null.
const char* boundTypeName(const std::type_index& type);

// The full name of the running method (its upvalue), or "?" outside a class method.
const char* functionName(lua_State* L);

// Installs engine.isKindOf(value, className) and engine.typeOf(value) (done by the Lua
// engine at creation). className may omit the module ("Node" for "engine.Node").
void installTypeFunctions(lua_State* L);

}  // namespace engine::lua
