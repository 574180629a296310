// The engine module's reference as Markdown (docs/engine-api.md): the module functions,
// the table shapes, the named numbers, the class tree, then every class with its base,
// its summary and one line per function: how it is called, with parameter kinds, its
// results and what it does. Written from the catalogue alone, in a stable order.
#pragma once

#include <string>
#include "engine/script/lua_api.h"

namespace apidoc {

std::string writeMarkdownReference(const engine::lua::ApiCatalogue& catalogue);

}  // namespace apidoc
