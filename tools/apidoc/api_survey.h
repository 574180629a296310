// Holds the catalogue against the state it describes: what a script finds in the engine
// module must be exactly what the catalogue lists.
//
// Every function in a catalogued class table must have an entry and every entry its
// function; every key of the module table must be a catalogued class, table of named
// numbers or module function. Anything set into the module without a description (a
// raw lua_setfield, a class made outside the registrars) is reported, and so are the
// catalogue's own problems (lua_api.h). Main thread only.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace apidoc {

// The differences between L's module table module ("engine") and L's catalogue, and
// the catalogue's problems; empty when they agree.
std::vector<std::string> surveyModule(lua_State* L, const std::string& module);

}  // namespace apidoc
