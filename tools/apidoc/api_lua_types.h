// The engine module as a definition file for the Lua language server
// (docs/types/engine.lua): ---@class with its base for every class, ---@field for the
// table shapes, ---@enum for the named numbers, and for every function its summary,
// ---@param and ---@return lines and an empty body, so editors complete and check game
// scripts. Written from the catalogue alone, in a stable order; never run.
#pragma once

#include <string>
#include "engine/script/lua_api.h"

namespace apidoc {

std::string writeLuaTypes(const engine::lua::ApiCatalogue& catalogue);

}  // namespace apidoc
