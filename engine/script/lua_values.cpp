/*
 * Converts points, sizes, rectangles and colours between C++ values and Lua tables with named
 * number fields. One set of field-name arrays serves the pushers, the readers and the shape
 * descriptions, so the three agree on spelling and order. The readers share readNumberFields,
 * which pulls the fields into doubles; each reader then narrows them to its own type or logs one
 * complaint and returns nothing. The argument forms try two plain numbers first and fall back to
 * the table reader.
 */
#include "engine/script/lua_values.h"

#include <algorithm>
#include <array>
#include <vector>
#include <lua.hpp>
#include "engine/script/lua_api.h"
#include "engine/script/lua_arguments.h"

namespace engine::lua {

namespace {

// Field names of the shapes, shared by the readers, the pushers and the descriptions.
constexpr std::array<const char*, 2> kPointFields{"x", "y"};
// Pushers and readers address these names by position, so reordering an array would swap the
// values of its shape.
constexpr std::array<const char*, 2> kSizeFields{"width", "height"};
constexpr std::array<const char*, 4> kRectFields{"x", "y", "width", "height"};
// Opacity must stay last: the three-channel colour uses the leading three names only.
constexpr std::array<const char*, 4> kColorFields{"r", "g", "b", "a"};

// Expects the table on top; once the value is pushed, the table sits at -2.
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
    // A fixed position is needed because each lua_getfield below pushes a value, which would shift
    // an index counted from the top.
    const int table = argumentPosition(L, index);
    for (std::size_t i = 0; i < N; ++i) {
        lua_getfield(L, table, fields[i]);
        const bool absent = lua_isnil(L, -1);
        // lua_isnumber also accepts a string that converts to a number, so {x = "10", y = 20}
        // reads as 10 and 20.
        const bool numeric = lua_isnumber(L, -1) != 0;
        values[i] = numeric ? lua_tonumber(L, -1) : defaults[i].value_or(0);
        lua_pop(L, 1);
        // A default stands in for a missing field only. With a default of 255 for a, leaving a out
        // passes, but a = true is refused.
        if (!numeric && !(absent && defaults[i])) return false;
    }
    return true;
}

// Clamps before the cast, since converting a double outside the target's range is undefined; the
// fraction is dropped. So 300 gives 255, -5 gives 0 and 127.9 gives 127.
uint8_t channel(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

// Two numbers at index and index + 1, or nothing.
std::optional<std::array<double, 2>> readNumberPair(lua_State* L, int index) {
    const std::optional<double> first = readNumber(L, index);
    // The second number is looked for only after the first was found, and a lone number counts as
    // no pair.
    const std::optional<double> second = first ? readNumber(L, argumentPosition(L, index) + 1) : std::nullopt;
    if (!second) return std::nullopt;
    return std::array<double, 2>{*first, *second};
}

// The first count fields of a shape, all numbers.
template <std::size_t N>
std::vector<ApiField> numberFields(const std::array<const char*, N>& names, std::size_t count) {
    std::vector<ApiField> fields;
    for (std::size_t i = 0; i < count; ++i) fields.push_back(ApiField{names[i], "number", false, ""});
    return fields;
}

}  // namespace

void defineValueShapes(lua_State* L) {
    defineShape(L, {kPointShape, "A point or offset in design units (x to the right, y up).",
                    numberFields(kPointFields, 2)});
    defineShape(L, {kSizeShape, "A width and height in design units.", numberFields(kSizeFields, 2)});
    defineShape(L, {kRectShape, "A rectangle: its bottom-left corner and its size.", numberFields(kRectFields, 4)});
    defineShape(L, {kColor3Shape, "A colour, each channel 0 to 255.", numberFields(kColorFields, 3)});
    std::vector<ApiField> color4 = numberFields(kColorFields, 3);
    // The only optional field among the shapes; it has to agree with the default that readColor4
    // passes.
    color4.push_back(ApiField{kColorFields[3], "number", true, "opacity; 255 when left out"});
    defineShape(L, {kColor4Shape, "A colour with opacity, each channel 0 to 255.", std::move(color4)});
}

void pushPoint(lua_State* L, Vec2 point) {
    lua_createtable(L, 0, 2);
    setNumberField(L, kPointFields[0], point.x);
    setNumberField(L, kPointFields[1], point.y);
}

void pushSize(lua_State* L, Size size) {
    lua_createtable(L, 0, 2);
    setNumberField(L, kSizeFields[0], size.width);
    setNumberField(L, kSizeFields[1], size.height);
}

void pushRect(lua_State* L, const Rect& rect) {
    lua_createtable(L, 0, 4);
    setNumberField(L, kRectFields[0], rect.origin.x);
    setNumberField(L, kRectFields[1], rect.origin.y);
    setNumberField(L, kRectFields[2], rect.size.width);
    setNumberField(L, kRectFields[3], rect.size.height);
}

void pushColor(lua_State* L, Color3B color) {
    lua_createtable(L, 0, 3);
    setNumberField(L, kColorFields[0], color.r);
    setNumberField(L, kColorFields[1], color.g);
    setNumberField(L, kColorFields[2], color.b);
}

void pushColor(lua_State* L, Color4B color) {
    // Leaves the table with r, g and b on top, where the opacity is then added.
    pushColor(L, Color3B{color.r, color.g, color.b});
    setNumberField(L, kColorFields[3], color.a);
}

std::optional<Vec2> readPoint(lua_State* L, int index, const char* functionName) {
    std::array<double, 2> v{};
    // The empty defaults make every field required, so {x = 10} fails. Fields with other names are
    // ignored.
    if (readNumberFields<2>(L, index, kPointFields, v, {})) return Vec2(float(v[0]), float(v[1]));
    complainAboutArgument(L, index, functionName, "a point {x, y}");
    return std::nullopt;
}

std::optional<Size> readSize(lua_State* L, int index, const char* functionName) {
    std::array<double, 2> v{};
    if (readNumberFields<2>(L, index, kSizeFields, v, {})) return Size(float(v[0]), float(v[1]));
    complainAboutArgument(L, index, functionName, "a size {width, height}");
    return std::nullopt;
}

std::optional<Rect> readRect(lua_State* L, int index, const char* functionName) {
    std::array<double, 4> v{};
    if (readNumberFields<4>(L, index, kRectFields, v, {}))
        return Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    complainAboutArgument(L, index, functionName, "a rectangle {x, y, width, height}");
    return std::nullopt;
}

std::optional<Color3B> readColor3(lua_State* L, int index, const char* functionName) {
    std::array<double, 3> v{};
    // Only three names are passed, so a table that also has an a field is accepted and its opacity
    // ignored.
    if (readNumberFields<3>(L, index, {kColorFields[0], kColorFields[1], kColorFields[2]}, v, {}))
        return Color3B{channel(v[0]), channel(v[1]), channel(v[2])};
    complainAboutArgument(L, index, functionName, "a colour {r, g, b}");
    return std::nullopt;
}

std::optional<Color4B> readColor4(lua_State* L, int index, const char* functionName) {
    std::array<double, 4> v{};
    // Only the fourth default is set: {r = 255, g = 0, b = 0} reads as opaque red, while a missing
    // r, g or b still fails.
    if (readNumberFields<4>(L, index, kColorFields, v, {std::nullopt, std::nullopt, std::nullopt, 255.0}))
        return Color4B{channel(v[0]), channel(v[1]), channel(v[2]), channel(v[3])};
    complainAboutArgument(L, index, functionName, "a colour {r, g, b, a}");
    return std::nullopt;
}

std::optional<Vec2> readPointArguments(lua_State* L, int index, const char* functionName) {
    // Failing to find a pair is not yet an error; the complaint is left to readPoint. A call with
    // the single number 10 therefore ends in a complaint that expects a point table. The result
    // does not say whether one or two arguments were used.
    if (const auto pair = readNumberPair(L, index)) return Vec2(float((*pair)[0]), float((*pair)[1]));
    return readPoint(L, index, functionName);
}

std::optional<Size> readSizeArguments(lua_State* L, int index, const char* functionName) {
    // The same order as readPointArguments: the pair first, then the table, with readSize making
    // the complaint.
    if (const auto pair = readNumberPair(L, index)) return Size(float((*pair)[0]), float((*pair)[1]));
    return readSize(L, index, functionName);
}

}  // namespace engine::lua
