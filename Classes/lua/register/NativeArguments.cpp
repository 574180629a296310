/*
 * Turns values on the Lua stack into owned C++ strings for the bindings, and strings back into Lua
 * results. A failed reading comes back as an empty optional, which lets a binding return before it
 * calls its native operation.
 */
#include "lua/register/NativeArguments.h"

#include <lua.hpp>

#include "engine/base/log.h"
#include "engine/script/lua_arguments.h"

namespace native_functions {

void complain(const char* message) {
    // Passed through "%s" so that a percent sign in the message is not read as a format.
    engine::logAt(engine::LogLevel::Error, engine::kDefaultLogTag, "%s", message);
}

std::optional<std::string> readTextOrComplain(lua_State* L, int index, const char* functionName,
                                              const char* message) {
    std::optional<std::string> text = engine::lua::readStrictText(L, index, functionName);
    if (!text) complain(message);
    return text;
}

std::optional<std::string> readKeyAtTop(lua_State* L) { return engine::lua::readLooseText(L, -1); }

std::string readKeyAtTopOrEmpty(lua_State* L) { return readKeyAtTop(L).value_or(std::string()); }

std::optional<std::pair<std::string, std::string>> readLooseTextPair(lua_State* L, const char* functionName) {
    const auto read = [&](int position) {
        std::optional<std::string> text = engine::lua::readLooseText(L, position);
        if (!text) engine::lua::complainAboutArgument(L, position, functionName, "string");
        return text;
    };
    std::optional<std::string> first = read(1);
    // Argument 2 is not read after this, so two bad arguments give one complaint, about argument
    // 1.
    if (!first) return std::nullopt;
    std::optional<std::string> second = read(2);
    if (!second) return std::nullopt;
    return std::make_pair(std::move(*first), std::move(*second));
}

int pushText(lua_State* L, const std::string& text) {
    // Lua makes its own copy, so text may be a temporary.
    lua_pushstring(L, text.c_str());
    return 1;
}

}  // namespace native_functions
