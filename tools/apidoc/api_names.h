// Names the two writers share: the order classes are listed in and how a call is written.
#pragma once

#include <string>
#include <vector>
#include "engine/script/lua_api.h"

namespace apidoc {

using engine::lua::ApiCatalogue;
using engine::lua::ApiClass;
using engine::lua::ApiFunction;
using engine::lua::CallStyle;

// The catalogue's classes by name.
std::vector<const engine::lua::ApiClass*> classesByName(const engine::lua::ApiCatalogue& catalogue);
// The class name without its module: "Sprite" for "engine.Sprite".
std::string shortName(const std::string& className);
// The name a method's receiver is written with: "effBase" for "engine.EffBase".
std::string receiverName(const std::string& className);
// "child, localZOrder" for the parameters' names.
std::string parameterNames(const std::vector<engine::lua::ApiParameter>& parameters);

}  // namespace apidoc
