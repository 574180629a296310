// The engine module as scripts see it, described by the code that registers it.
//
// Every registration of the module (a class, its functions, a module function, a table
// of named numbers, the shape of a table a function reads or gives) carries its own
// description: how each function is called, its parameters with their kinds, its
// results and one line on what it does. The registrars (lua_class.h) record these in the
// catalogue of their Lua state as they install the functions, so the catalogue holds
// exactly what the state was given, in registration order. The reference documentation
// and the editor type definitions are written from it (tools/apidoc).
//
// Kinds are written as the Lua language server writes types: boolean, integer, number,
// string, any, a class name ("engine.Sprite"), a shape name ("engine.Point"), an array
// ("engine.Node[]"), alternatives ("integer|string") and functions
// ("fun(touch: engine.Touch): boolean"). A parameter named with a final "?" may be left
// out. A description that does not fit what it describes (a parameter list whose length
// is not the function's, a name that is no Lua name) is recorded as a problem, for the
// generator to refuse. Main thread only, like the state.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace engine::lua {

// How a script calls a function of a class.
enum class CallStyle {
    Method,         // object:name(...)
    ClassFunction,  // engine.Class.name(...)
    SingletonCall,  // engine.Class:name(...), on the class table of a singleton
};

struct ApiParameter {
    std::string name;
    std::string kind;
    bool optional = false;
};

struct ApiFunction {
    std::string name;
    CallStyle style = CallStyle::Method;
    std::vector<ApiParameter> parameters;
    std::vector<std::string> results;  // one kind per result; empty for none
    std::string summary;
};

struct ApiClass {
    std::string name;    // "engine.Sprite"
    std::string parent;  // empty for a root class
    bool singleton = false;
    std::string summary;
    std::vector<ApiFunction> functions;  // in registration order
};

struct ApiField {
    std::string name;
    std::string kind;
    bool optional = false;  // may be absent
    std::string summary;    // may be empty
};

// A plain table a function reads or gives (a point, a colour, a touch record).
struct ApiShape {
    std::string name;  // "engine.Point"
    std::string summary;
    std::vector<ApiField> fields;
};

// A table of named numbers in the module (engine.TextHAlignment).
struct ApiEnum {
    std::string name;
    std::string summary;
    std::vector<std::pair<std::string, int>> values;
};

struct ApiCatalogue {
    std::vector<ApiClass> classes;
    std::vector<ApiFunction> moduleFunctions;  // functions of the module table itself
    std::vector<ApiShape> shapes;
    std::vector<ApiEnum> enums;
    std::vector<std::string> problems;

    // The class of that name, or null.
    const ApiClass* findClass(const std::string& name) const;
    ApiClass* findClass(const std::string& name);
};

// The catalogue of L, made empty with the state's first registration and dropped when
// the state is closed.
ApiCatalogue& apiCatalogueOf(lua_State* L);

// Parses a parameter list "name: kind, name?: kind"; kinds may hold commas inside
// parentheses. A part that is not "name: kind" with a Lua name is added to problems,
// with where it was found.
std::vector<ApiParameter> parseParameters(const std::string& text, const std::string& where,
                                          std::vector<std::string>& problems);
// Splits "kind, kind" at the commas outside parentheses; the empty text gives no kind.
std::vector<std::string> splitKinds(const std::string& text);
// Whether name can name a Lua variable (an identifier that is not a reserved word).
bool isLuaName(const std::string& name);

// Records a shape in L's catalogue.
void defineShape(lua_State* L, ApiShape shape);

}  // namespace engine::lua
