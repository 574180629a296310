/*
 * Builds script classes out of plain Lua tables and records a description of each in the state's
 * catalogue. defineClass has createClass make the tables once; addMethods then fills the class
 * table and recordMethods writes the matching catalogue entries. A parent is linked in two ways: a
 * metatable on the class table serves key lookups, and "__parent" serves the walk in
 * isClassDerivedFrom. The link is made only when the class is created, so a parent has to be
 * defined before its children. The C++ type bindings live apart from the Lua state, in two
 * process-wide maps that bindType fills.
 */
#include "engine/script/lua_class.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <lua.hpp>
#include "engine/base/log.h"
#include "engine/script/lua_arguments.h"
#include "engine/script/lua_object.h"

namespace engine::lua {

namespace {

// Class names by C++ type, for pushes by dynamic type, and the instance tests by class
// name, for casts. Process-wide: a type's class name does not depend on the state.
std::unordered_map<std::type_index, std::string>& boundTypes() {
    // A function-local static is built on first use, so a bindType call made during static
    // initialisation still finds a constructed map.
    static std::unordered_map<std::type_index, std::string> types;
    return types;
}
std::unordered_map<std::string, InstanceTest>& instanceTests() {
    static std::unordered_map<std::string, InstanceTest> tests;
    return tests;
}

Method entry(CallStyle style, const char* name, int (*function)(lua_State*), std::string parameters,
             std::string results, const char* summary) {
    // The last field, problem, starts empty, which describe takes as nothing to report.
    return Method{name, function, style, std::move(parameters), std::move(results), summary, std::string()};
}

// Turns a method into its catalogue form. Faults in the description are appended to problems and
// never stop the registration; a null summary is stored as an empty string, because a std::string
// must not be built from null.
ApiFunction describe(const Method& method, CallStyle style, const std::string& owner,
                     std::vector<std::string>& problems) {
    const std::string where = owner + "." + method.name;
    if (!method.problem.empty()) problems.push_back(where + ": " + method.problem);
    if (!method.summary || !*method.summary) problems.push_back(where + ": no summary");
    return ApiFunction{method.name, style, parseParameters(method.parameters, where, problems),
                       splitKinds(method.results), method.summary ? method.summary : ""};
}

// Records methods in the class entry of L's catalogue (made when missing); a function
// registered again replaces its entry.
void recordMethods(lua_State* L, const char* className, std::initializer_list<Method> methods) {
    ApiCatalogue& catalogue = apiCatalogueOf(L);
    ApiClass* entry = catalogue.findClass(className);
    // With an empty methods list this is the whole effect: the entry exists afterwards.
    // recordClass relies on that.
    if (!entry) {
        catalogue.classes.push_back(ApiClass{className, "", false, "", {}});
        entry = &catalogue.classes.back();
    }
    for (const Method& method : methods) {
        ApiFunction described = describe(method, method.style, className, catalogue.problems);
        // Functions are matched by name alone, so a replaced entry keeps its place in the list
        // even when its style or parameters changed.
        auto known = std::find_if(entry->functions.begin(), entry->functions.end(),
                                  [&](const ApiFunction& f) { return f.name == described.name; });
        if (known != entry->functions.end()) {
            *known = std::move(described);
        } else {
            entry->functions.push_back(std::move(described));
        }
    }
}

void recordClass(lua_State* L, const char* name, const char* parent, bool singleton, const char* summary) {
    // Makes sure the entry exists, so the findClass result below can be used without a null check.
    recordMethods(L, name, {});
    ApiCatalogue& catalogue = apiCatalogueOf(L);
    ApiClass* entry = catalogue.findClass(name);
    entry->parent = parent ? parent : "";
    entry->singleton = singleton;
    entry->summary = summary ? summary : "";
    if (entry->summary.empty()) catalogue.problems.push_back(std::string(name) + ": no summary");
}

// Pushes the module table a class name lives in ("engine" for "engine.Node"; the globals
// for a name without a module), making the module when missing, and returns the field
// name of the class in it.
std::string pushModuleOf(lua_State* L, const std::string& className) {
    // "engine.Node" splits at index 6 into the module "engine" and the field "Node".
    const std::size_t dot = className.rfind('.');
    if (dot == std::string::npos) {
        // Either path leaves exactly one table on the stack, here the globals, so callers pop one
        // value whatever the name looked like.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return className;
    }
    const std::string module = className.substr(0, dot);
    lua_getglobal(L, module.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops one reference; this copy leaves the other on the stack for the
        // caller.
        lua_pushvalue(L, -1);
        lua_setglobal(L, module.c_str());
    }
    return className.substr(dot + 1);
}

// Makes the class table and the object metatable of name.
void createClass(lua_State* L, const char* name, const char* parent) {
    // Registers the metatable in the registry under name, and from here on isClassDefined answers
    // true. Both callers check that first, so an existing class never has its tables replaced.
    luaL_newmetatable(L, name);
    // Absolute indices are kept for both tables, since the pushes below would shift relative ones.
    const int metatable = lua_gettop(L);
    lua_newtable(L);
    const int classTable = lua_gettop(L);

    lua_pushvalue(L, classTable);
    // This field does two jobs: objects find their methods through it, and pushClassTable finds
    // the class table again from the registry name.
    lua_setfield(L, metatable, "__index");
    lua_pushstring(L, name);
    lua_setfield(L, metatable, "__name");

    if (parent && !isClassDefined(L, parent)) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] class %s: parent class %s is not defined", name, parent);
        parent = nullptr;
    }
    if (parent) {
        // The parent's metatable stays on the stack through this block: it is stored as
        // "__parent", read for its "__index", and popped at the end.
        luaL_getmetatable(L, parent);
        lua_pushvalue(L, -1);
        lua_setfield(L, metatable, "__parent");
        // Lookups that miss in the class table continue in the parent's class table.
        lua_newtable(L);
        lua_getfield(L, -2, "__index");
        lua_setfield(L, -2, "__index");
        // The class table gets a small metatable of its own rather than the parent's object
        // metatable, whose other fields, such as "__name", would then apply to the class table as
        // well.
        lua_setmetatable(L, classTable);
        lua_pop(L, 1);
    }

    const std::string field = pushModuleOf(L, name);
    lua_pushvalue(L, classTable);
    // With the copy of the class table on top, index -2 is the module table that pushModuleOf
    // left.
    lua_setfield(L, -2, field.c_str());
    lua_pop(L, 3);  // module, class table, metatable
}

// Expects the class table on top of the stack and leaves it there. A name already in the table is
// overwritten.
void addMethodsToPushedTable(lua_State* L, const char* className, std::initializer_list<Method> methods) {
    for (const Method& method : methods) {
        const std::string fullName = std::string(className) + "." + method.name;
        lua_pushstring(L, fullName.c_str());
        // Takes the pushed name off the stack as upvalue 1, where functionName looks for it.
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
    // Drops the metatable from under the class table, so the caller has a single value to pop.
    lua_remove(L, -2);
    return true;
}

// The class name a script passes to isKindOf, with the module added when it has none.
std::string qualifiedClassName(const std::string& name) {
    // "Node" becomes "engine.Node", while a name that already has a dot, such as "game.Hero", is
    // left alone.
    return name.find('.') == std::string::npos ? "engine." + name : name;
}

int isKindOfFunction(lua_State* L) {
    const std::optional<std::string> name = readStrictText(L, 2, "engine.isKindOf");
    // When no text could be read the script gets no value at all, which is distinct from the false
    // of a failed test.
    if (!name) return 0;
    lua_pushboolean(L, isType(L, 1, qualifiedClassName(*name).c_str()));
    return 1;
}

// Serves as getInstance of singleton tables. Its upvalue is the class table itself, not a name as
// in the method closures.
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

// engine.cast(value, className): the same object under className when it is one.
int castFunction(lua_State* L) {
    const std::optional<std::string> name = readStrictText(L, 2, "engine.cast");
    if (!name) return 0;
    const std::string className = qualifiedClassName(*name);
    // An unknown class name is logged as an error in the script; an object that merely is not of
    // the class gives nothing without a log line.
    if (!isClassDefined(L, className.c_str())) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] engine.cast: unknown class %s", className.c_str());
        return 0;
    }
    // The value is first taken as the general Ref type, so its present script class does not limit
    // the cast. The C++ instance test then decides, and a class that bindType never named has no
    // test and gives nothing.
    Ref* object = toObject(L, 1, kRefTypeName);
    if (!object || !isInstanceOfClass(object, className)) return 0;
    pushObject(L, object, className.c_str());
    return 1;
}

}  // namespace

Method luaMethod(const char* name, int (*function)(lua_State*), std::string parameters, std::string results,
                 const char* summary) {
    return entry(CallStyle::Method, name, function, std::move(parameters), std::move(results), summary);
}

Method luaFunction(const char* name, int (*function)(lua_State*), std::string parameters, std::string results,
                   const char* summary) {
    return entry(CallStyle::ClassFunction, name, function, std::move(parameters), std::move(results), summary);
}

Method luaSingletonCall(const char* name, int (*function)(lua_State*), std::string parameters, std::string results,
                        const char* summary) {
    return entry(CallStyle::SingletonCall, name, function, std::move(parameters), std::move(results), summary);
}

void defineClass(lua_State* L, const char* name, const char* parent, const char* summary,
                 std::initializer_list<Method> methods) {
    // Skipped for a class that exists, so table references held by scripts and by child classes
    // stay valid.
    if (!isClassDefined(L, name)) createClass(L, name, parent);
    // Records the parent only when it is defined, in line with createClass, which falls back to a
    // root class otherwise.
    recordClass(L, name, parent && isClassDefined(L, parent) ? parent : nullptr, false, summary);
    addMethods(L, name, methods);
}

void defineSingletonTable(lua_State* L, const char* name, const char* summary, std::initializer_list<Method> methods) {
    if (!isClassDefined(L, name)) createClass(L, name, nullptr);
    recordClass(L, name, nullptr, true, summary);
    pushClassTable(L, name);
    // One reference becomes the closure's upvalue, and the other remains as the table that
    // receives "getInstance".
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, returnFirstUpvalue, 1);
    lua_setfield(L, -2, "getInstance");
    lua_pop(L, 1);
    // Only the catalogue is updated here. The closure was set by hand above because addMethods
    // would have given it the name as upvalue instead of the table.
    recordMethods(L, name, {luaFunction("getInstance", returnFirstUpvalue, "", name,
                                        "The class table itself, on which the singleton's functions are called.")});
    // Runs after getInstance is set, so an entry of that name in methods would replace it.
    addMethods(L, name, methods);
}

void addMethods(lua_State* L, const char* name, std::initializer_list<Method> methods) {
    // For an unknown class neither the Lua tables nor the catalogue are touched.
    if (!pushClassTable(L, name)) {
        logAt(LogLevel::Error, kDefaultLogTag, "[LUA ERROR] cannot add methods to unknown class %s", name);
        return;
    }
    addMethodsToPushedTable(L, name, methods);
    lua_pop(L, 1);
    recordMethods(L, name, methods);
}

void defineModuleFunctions(lua_State* L, const char* module, std::initializer_list<Method> functions) {
    lua_getglobal(L, module);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, module);
    }
    ApiCatalogue& catalogue = apiCatalogueOf(L);
    for (const Method& function : functions) {
        // These functions carry no upvalue, so functionName would give "?" in them. That is why
        // isKindOf and cast spell out their own names when reading arguments.
        lua_pushcfunction(L, function.function);
        lua_setfield(L, -2, function.name);
        // Appends without looking for an earlier entry of the same name, unlike recordMethods.
        catalogue.moduleFunctions.push_back(describe(function, CallStyle::ClassFunction, module, catalogue.problems));
    }
    lua_pop(L, 1);
}

void defineEnum(lua_State* L, const char* name, const char* summary,
                std::initializer_list<std::pair<const char*, int>> values) {
    const std::string field = pushModuleOf(L, name);
    // Reserves room for the named fields up front. Defining the same name again replaces the whole
    // table instead of merging into it.
    lua_createtable(L, 0, static_cast<int>(values.size()));
    ApiEnum described{name, summary, {}};
    for (const auto& [valueName, value] : values) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, valueName);
        described.values.emplace_back(valueName, value);
    }
    lua_setfield(L, -2, field.c_str());
    lua_pop(L, 1);
    apiCatalogueOf(L).enums.push_back(std::move(described));
}

bool isClassDefined(lua_State* L, const char* name) {
    luaL_getmetatable(L, name);
    // The registry holds nil for a name nobody defined, so the table test is the answer; one value
    // is popped either way.
    const bool defined = lua_istable(L, -1);
    lua_pop(L, 1);
    return defined;
}

// Keeps the wanted parent's metatable at -2 and climbs with the one at -1. If B has parent A,
// asking whether B derives from A compares B with A, steps to B's "__parent", finds it equal and
// gives true. A root class has no "__parent", so the nil ends the loop with false, as does an
// undefined name at either end.
bool isClassDerivedFrom(lua_State* L, const char* name, const char* parent) {
    luaL_getmetatable(L, parent);
    luaL_getmetatable(L, name);
    bool derived = false;
    while (lua_istable(L, -1) && lua_istable(L, -2)) {
        // Compares identity without running any "__eq" metamethod.
        if (lua_rawequal(L, -1, -2)) {
            derived = true;
            break;
        }
        lua_getfield(L, -1, "__parent");
        // Removes the metatable just left, so the stack always holds two values here and the final
        // pop fits every way out of the loop.
        lua_remove(L, -2);
    }
    lua_pop(L, 2);
    return derived;
}

void bindType(const std::type_info& type, const char* name, InstanceTest isInstance) {
    boundTypes()[std::type_index(type)] = name;
    // The last binding of a name wins. The test is called without a null check in
    // isInstanceOfClass, so it must be a real function.
    instanceTests()[name] = isInstance;
}

const char* boundTypeName(const std::type_index& type) {
    const auto found = boundTypes().find(type);
    // The pointer refers to the string inside the map. It survives further bindings of other types
    // but not a new binding of the same one.
    return found == boundTypes().end() ? nullptr : found->second.c_str();
}

bool isInstanceOfClass(const Ref* object, const std::string& name) {
    const auto found = instanceTests().find(name);
    return object && found != instanceTests().end() && found->second(object);
}

const char* functionName(lua_State* L) {
    // Reading an upvalue the function does not have is allowed and gives null, which becomes "?".
    // The text belongs to Lua and lives as long as the closure does.
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    return name ? name : "?";
}

void installTypeFunctions(lua_State* L) {
    defineModuleFunctions(L, "engine", {
        luaFunction("isKindOf", isKindOfFunction, "value: any, className: string", "boolean",
                    "Whether value is an engine object whose class is className or derives from it."),
        luaFunction("typeOf", typeOfFunction, "value: any", "string",
                    "The class name of an engine object (\"engine.Sprite\"); nothing for other values."),
        luaFunction("cast", castFunction, "value: any, className: string", "engine.Ref|nil",
                    "The same object under className when it is one (an object handed over as engine.Ref), "
                    "else nil."),
    });
}

}  // namespace engine::lua
