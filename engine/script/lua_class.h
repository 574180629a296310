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
// the most derived class known (see pushObjectOfDynamicType), and so that a value can be
// cast to the class when its object is of that type (castObject).
//
// Every class and function is registered with its description (lua_api.h), which the
// state's catalogue records; lua_binder.h makes the entries of bound C++ functions with
// their kinds taken from the C++ types.
// Main thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include "engine/script/lua_api.h"

struct lua_State;

namespace engine {
class Ref;
}

namespace engine::lua {

// One function of a class, with its description: parameters as "name: kind, name?: kind",
// results as "kind, kind" (empty for none), and one line on what it does.
struct Method {
    const char* name;
    int (*function)(lua_State* L);
    CallStyle style;
    std::string parameters;
    std::string results;
    const char* summary;
    std::string problem;  // set by an entry maker that found its description wrong
};

// Entries of functions written against the Lua stack.
Method luaMethod(const char* name, int (*function)(lua_State*), std::string parameters, std::string results,
                 const char* summary);
Method luaFunction(const char* name, int (*function)(lua_State*), std::string parameters, std::string results,
                   const char* summary);
Method luaSingletonCall(const char* name, int (*function)(lua_State*), std::string parameters, std::string results,
                        const char* summary);

// Defines class name with parent (null for a root class) and adds methods. Each method
// becomes a closure whose one upvalue is its full name ("engine.Sprite.setTexture"),
// which argument complaints use (functionName). A parent that is not defined logs a line
// and the class is defined as a root.
void defineClass(lua_State* L, const char* name, const char* parent, const char* summary,
                 std::initializer_list<Method> methods);
// Defines name as the class table of a native singleton that is not an engine object:
// its functions are called with ":" on the table, and name.getInstance() returns the
// table itself.
void defineSingletonTable(lua_State* L, const char* name, const char* summary, std::initializer_list<Method> methods);
// Adds methods to an existing class; logs a line and does nothing for an unknown class.
void addMethods(lua_State* L, const char* name, std::initializer_list<Method> methods);
// Sets functions of the module table named module ("engine"); their style is ignored.
void defineModuleFunctions(lua_State* L, const char* module, std::initializer_list<Method> functions);
// Sets the table of named numbers name ("engine.TextHAlignment").
void defineEnum(lua_State* L, const char* name, const char* summary,
                std::initializer_list<std::pair<const char*, int>> values);
// Whether class name is defined in L.
bool isClassDefined(lua_State* L, const char* name);
// Whether class name is parent or derives from it (both defined).
bool isClassDerivedFrom(lua_State* L, const char* name, const char* parent);

// Tells whether an object is of a bound C++ type (a dynamic_cast to it succeeds).
using InstanceTest = bool (*)(const Ref* object);
// Binds a C++ type to a class name for pushes by dynamic type and for casts (process-wide).
void bindType(const std::type_info& type, const char* name, InstanceTest isInstance);
// The class name bound to type, or null.
const char* boundTypeName(const std::type_index& type);
// Whether object is of the C++ type bound to class name; false for a class bound to none.
bool isInstanceOfClass(const Ref* object, const std::string& name);

// The full name of the running method (its upvalue), or "?" outside a class method.
const char* functionName(lua_State* L);

// Installs engine.isKindOf(value, className), engine.typeOf(value) and
// engine.cast(value, className) (done by the Lua engine at creation). className may omit
// the module ("Node" for "engine.Node").
void installTypeFunctions(lua_State* L);

}  // namespace engine::lua
