// Plain engine values in Lua: points {x=, y=}, sizes {width=, height=}, rectangles
// {x=, y=, width=, height=}, colours {r=, g=, b=[, a=]} (0-255; a missing a is 255).
//
// The readers never raise a Lua error: a value of the wrong shape logs the bridge's type
// complaint (see lua_arguments.h) naming the expected shape, and the reading fails.
// The "arguments" forms accept either one table or plain numbers in a row, so that
// node:setPosition(10, 20) and node:setPosition({x = 10, y = 20}) mean the same.
// Main thread only.
#pragma once

#include <optional>
#include "engine/math/geometry.h"

struct lua_State;

namespace engine::lua {

// The shapes' names as the reference writes their kinds.
inline constexpr const char* kPointShape = "engine.Point";
inline constexpr const char* kSizeShape = "engine.Size";
inline constexpr const char* kRectShape = "engine.Rect";
inline constexpr const char* kColor3Shape = "engine.Color3";
inline constexpr const char* kColor4Shape = "engine.Color4";

// Records the shapes above, with their fields, in L's catalogue (lua_api.h).
void defineValueShapes(lua_State* L);

void pushPoint(lua_State* L, Vec2 point);
void pushSize(lua_State* L, Size size);
void pushRect(lua_State* L, const Rect& rect);
void pushColor(lua_State* L, Color3B color);
void pushColor(lua_State* L, Color4B color);

std::optional<Vec2> readPoint(lua_State* L, int index, const char* functionName);
std::optional<Size> readSize(lua_State* L, int index, const char* functionName);
std::optional<Rect> readRect(lua_State* L, int index, const char* functionName);
std::optional<Color3B> readColor3(lua_State* L, int index, const char* functionName);
std::optional<Color4B> readColor4(lua_State* L, int index, const char* functionName);

// A point as a table at index, or as two numbers at index and index + 1.
std::optional<Vec2> readPointArguments(lua_State* L, int index, const char* functionName);
// A size as a table at index, or as two numbers at index and index + 1.
std::optional<Size> readSizeArguments(lua_State* L, int index, const char* functionName);

}  // namespace engine::lua
