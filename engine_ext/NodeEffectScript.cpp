/*
 * Bridges Lua calls on engine.Node to the node effect functions. Each method reads its arguments
 * from left to right, stops at the first one that cannot be used, and calls the C++ function only
 * when all of them were read. A refused argument therefore leaves the node unchanged.
 * registerScriptMethods puts the methods, with their signatures and help texts, on the script
 * class of engine::Node.
 */
#include "NodeEffectScript.h"

#include <optional>
#include <lua.hpp>

#include "NodeEffectSlots.h"
#include "engine/script/lua_binder.h"

namespace node_effect {
namespace {

using engine::lua::functionName;
using engine::lua::readObject;

// nil (or nothing) reads as null; anything else must be a live shader effect.
std::optional<ShaderEffect*> readEffect(lua_State* L, int index, const char* fn) {
    // Two kinds of nothing are kept apart: a null pointer inside the optional means nil was
    // passed, while an empty optional means the argument was refused.
    if (lua_isnoneornil(L, index)) return nullptr;
    auto* effect = dynamic_cast<ShaderEffect*>(engine::lua::toObject(L, index, engine::lua::kRefTypeName));
    if (!effect) {
        engine::lua::complainAboutArgument(L, index, fn, "a shader effect");
        return std::nullopt;
    }
    return effect;
}

int setEffectMethod(lua_State* L) {
    const char* fn = functionName(L);
    engine::Node* node = readObject<engine::Node>(L, 1, fn);
    const std::optional<ShaderEffect*> effect = node ? readEffect(L, 2, fn) : std::nullopt;
    // Tests the optional, not the pointer, so nil still reaches setEffect and clears the effect.
    if (effect) setEffect(*node, *effect);
    return 0;
}

int getDefaultEffectMethod(lua_State* L) {
    engine::Node* node = readObject<engine::Node>(L, 1, functionName(L));
    // A bad node yields no return value at all, unlike a node without an effect, for which the
    // push still happens.
    if (!node) return 0;
    engine::lua::pushObjectOfDynamicType(L, getDefaultEffect(*node), engine::lua::kRefTypeName);
    return 1;
}

int addEffectMethod(lua_State* L) {
    const char* fn = functionName(L);
    engine::Node* node = readObject<engine::Node>(L, 1, fn);
    const std::optional<ShaderEffect*> effect = node ? readEffect(L, 2, fn) : std::nullopt;
    // A nil effect passes this far and the order is still read, but addEffect then ignores the
    // null and adds no pass.
    const std::optional<int> order = effect ? engine::lua::readStrictInteger(L, 3, fn) : std::nullopt;
    if (order) addEffect(*node, *effect, *order);
    return 0;
}

int cleanEffByIndexMethod(lua_State* L) {
    const char* fn = functionName(L);
    engine::Node* node = readObject<engine::Node>(L, 1, fn);
    // The order is read only once the node is known to be usable, so one call does not go on to a
    // second argument after a bad first.
    const std::optional<int> order = node ? engine::lua::readStrictInteger(L, 2, fn) : std::nullopt;
    if (order) cleanEffByIndex(*node, *order);
    return 0;
}

int cleanAllEffMethod(lua_State* L) {
    if (engine::Node* node = readObject<engine::Node>(L, 1, functionName(L))) cleanAllEff(*node);
    return 0;
}

}  // namespace

void registerScriptMethods(lua_State* L) {
    using engine::lua::luaMethod;
    engine::lua::addMethods(L, engine::lua::ScriptName<engine::Node>::value, {
        luaMethod("setEffect", setEffectMethod, "effect: engine.EffShader|nil", "",
                  "Draws the node through effect's program instead of its own; nil restores the standard one."),
        luaMethod("getDefaultEffect", getDefaultEffectMethod, "", "engine.EffShader",
                  "The effect setEffect put on, or nil."),
        luaMethod("addEffect", addEffectMethod, "effect: engine.EffShader, order: integer", "",
                  "Draws a sprite once more through effect, over itself; passes draw by ascending order."),
        luaMethod("cleanEffByIndex", cleanEffByIndexMethod, "order: integer", "",
                  "Removes the first extra pass with that order (an order value, not a position)."),
        luaMethod("cleanAllEff", cleanAllEffMethod, "", "", "Removes every extra pass; the default effect stays."),
    });
}

}  // namespace node_effect
