#include "engine/script/lua_values.h"

#include <algorithm>
#include <array>
#include <lua.hpp>
#include "engine/script/lua_arguments.h"

namespace engine::lua {

namespace {

void setNumberField(lua_State* L, const char* field, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, field);
}

// Reads the numeric fields of a table at index into values; a field that is absent takes
// its default (when one is given). False when the value is not a table or a field is
// not a number.
template <std::size_t N>
bool readNumberFields(lua_State* L, int index, const std::array<const char*, N>& fields,
                      std::array<double, N>& values, const std::array<std::optional<double>, N>& defaults) {
    if (argumentPosition(L, index) > lua_gettop(L) || !lua_istable(L, index)) return false;
    const int table = argumentPosition(L, index);
    for (std::size_t i = 0; i < N; ++i) {
        lua_getfield(L, table, fields[i]);
        const bool absent = lua_isnil(L, -1);
        const bool numeric = lua_isnumber(L, -1) != 0;
        values[i] = numeric ? lua_tonumber(L, -1) : defaults[i].value_or(0);
        lua_pop(L, 1);
        if (!numeric && !(absent && defaults[i])) return false;
    }
    return true;
}

uint8_t channel(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

// Two numbers at index and index + 1, or nothing.
std::optional<std::array<double, 2>> readNumberPair(lua_State* L, int index) {
    const std::optional<double> first = readNumber(L, index);
    const std::optional<double> second = first ? readNumber(L, argumentPosition(L, index) + 1) : std::nullopt;
    if (!second) return std::nullopt;
    return std::array<double, 2>{*first, *second};
}

}  // namespace

void pushPoint(lua_State* L, Vec2 point) {
    lua_createtable(L, 0, 2);
    setNumberField(L, "x", point.x);
    setNumberField(L, "y", point.y);
}

void pushSize(lua_State* L, Size size) {
    lua_createtable(L, 0, 2);
    setNumberField(L, "width", size.width);
    setNumberField(L, "height", size.height);
}

void pushRect(lua_State* L, const Rect& rect) {
    lua_createtable(L, 0, 4);
    setNumberField(L, "x", rect.origin.x);
    setNumberField(L, "y", rect.origin.y);
    setNumberField(L, "width", rect.size.width);
    setNumberField(L, "height", rect.size.height);
}

void pushColor(lua_State* L, Color3B color) {
    lua_createtable(L, 0, 3);
    setNumberField(L, "r", color.r);
    setNumberField(L, "g", color.g);
    setNumberField(L, "b", color.b);
}

void pushColor(lua_State* L, Color4B color) {
    pushColor(L, Color3B{color.r, color.g, color.b});
    setNumberField(L, "a", color.a);
}

std::optional<Vec2> readPoint(lua_State* L, int index, const char* functionName) {
    std::array<double, 2> v{};
    if (readNumberFields<2>(L, index, {"x", "y"}, v, {})) return Vec2(float(v[0]), float(v[1]));
    complainAboutArgument(L, index, functionName, "a point {x, y}");
    return std::nullopt;
}

std::optional<Size> readSize(lua_State* L, int index, const char* functionName) {
    std::array<double, 2> v{};
    if (readNumberFields<2>(L, index, {"width", "height"}, v, {})) return Size(float(v[0]), float(v[1]));
    complainAboutArgument(L, index, functionName, "a size {width, height}");
    return std::nullopt;
}

std::optional<Rect> readRect(lua_State* L, int index, const char* functionName) {
    std::array<double, 4> v{};
    if (readNumberFields<4>(L, index, {"x", "y", "width", "height"}, v, {}))
        return Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    complainAboutArgument(L, index, functionName, "a rectangle {x, y, width, height}");
    return std::nullopt;
}

std::optional<Color3B> readColor3(lua_State* L, int index, const char* functionName) {
    std::array<double, 3> v{};
    if (readNumberFields<3>(L, index, {"r", "g", "b"}, v, {}))
        return Color3B{channel(v[0]), channel(v[1]), channel(v[2])};
    complainAboutArgument(L, index, functionName, "a colour {r, g, b}");
    return std::nullopt;
}

std::optional<Color4B> readColor4(lua_State* L, int index, const char* functionName) {
    std::array<double, 4> v{};
    if (readNumberFields<4>(L, index, {"r", "g", "b", "a"}, v, {std::nullopt, std::nullopt, std::nullopt, 255.0}))
        return Color4B{channel(v[0]), channel(v[1]), channel(v[2]), channel(v[3])};
    complainAboutArgument(L, index, functionName, "a colour {r, g, b, a}");
    return std::nullopt;
}

std::optional<Vec2> readPointArguments(lua_State* L, int index, const char* functionName) {
    if (const auto pair = readNumberPair(L, index)) return Vec2(float((*pair)[0]), float((*pair)[1]));
    return readPoint(L, index, functionName);
}

std::optional<Size> readSizeArguments(lua_State* L, int index, const char* functionName) {
    if (const auto pair = readNumberPair(L, index)) return Size(float((*pair)[0]), float((*pair)[1]));
    return readSize(L, index, functionName);
}

}  // namespace engine::lua
