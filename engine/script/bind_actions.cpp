// Bindings of the actions: the action base classes and FadeTo/FadeIn/FadeOut, DelayTime,
// CallFunc (with a Lua function), Sequence (of a Lua array), Repeat, RepeatForever,
// MoveBy/MoveTo, ScaleTo and Animate.
#include <vector>
#include <lua.hpp>
#include "engine/2d/animate.h"
#include "engine/2d/node.h"
#include "engine/2d/actions/call_func.h"
#include "engine/2d/actions/delay_time.h"
#include "engine/2d/actions/fade.h"
#include "engine/2d/actions/move.h"
#include "engine/2d/actions/repeat.h"
#include "engine/2d/actions/scale_to.h"
#include "engine/2d/actions/sequence.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_binder.h"
#include "engine/script/lua_function_ref.h"

namespace engine::lua {

namespace {

// engine.CallFunc.create(function): the function runs, without arguments, when the
// action does.
int callFuncCreate(lua_State* L) {
    std::shared_ptr<FunctionRef> function = FunctionRef::create(L, 1);
    if (!function) {
        complainAboutArgument(L, 1, functionName(L), "function");
        return 0;
    }
    return returnObject(L, CallFunc::create([function] { function->call("CallFunc"); }));
}

// engine.Sequence.create({action, ...}) or engine.Sequence.create(action, ...); the
// elements of an array are read as if they were the arguments.
int sequenceCreate(lua_State* L) {
    const char* fn = functionName(L);
    if (lua_istable(L, 1) && !toObject(L, 1, ScriptName<Ref>::value)) {
        const int count = static_cast<int>(lua_objlen(L, 1));
        if (!lua_checkstack(L, count)) {
            complainAboutArgument(L, 1, fn, "an array of actions of a size the stack can take");
            return 0;
        }
        lua_settop(L, 1);
        for (int i = 1; i <= count; ++i) lua_rawgeti(L, 1, i);
        lua_remove(L, 1);
    }
    std::vector<FiniteTimeAction*> actions;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        FiniteTimeAction* action = readObject<FiniteTimeAction>(L, i, fn);
        if (!action) return 0;
        actions.push_back(action);
    }
    return returnObject(L, Sequence::create(actions));
}

// engine.MoveBy.create(duration, dx, dy) or (duration, {x =, y =}); MoveTo alike.
template <typename Move>
int moveCreate(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<double> duration = readStrictNumber(L, 1, fn);
    const std::optional<Vec2> point = duration ? readPointArguments(L, 2, fn) : std::nullopt;
    if (!point) return 0;
    return returnObject(L, Move::create(static_cast<float>(*duration), *point));
}

// engine.ScaleTo.create(duration, scale[, scaleY])
int scaleToCreate(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<double> duration = readStrictNumber(L, 1, fn);
    const std::optional<double> x = duration ? readStrictNumber(L, 2, fn) : std::nullopt;
    const std::optional<double> y = !x ? std::nullopt : lua_isnoneornil(L, 3) ? x : readStrictNumber(L, 3, fn);
    if (!y) return 0;
    return returnObject(
        L, ScaleTo::create(static_cast<float>(*duration), static_cast<float>(*x), static_cast<float>(*y)));
}

// engine.Repeat.create(action, times)
Repeat* createRepeat(FiniteTimeAction* action, int times) {
    return Repeat::create(action, static_cast<unsigned int>(std::max(times, 0)));
}

}  // namespace

void registerActionBindings(lua_State* L) {
    defineClassOf<Action>(L, ScriptName<Ref>::value, {
        {"clone", method<&Action::clone>},
        {"reverse", method<&Action::reverse>},
        {"isDone", method<&Action::isDone>},
        {"getTarget", method<&Action::getTarget>},
        {"getTag", method<&Action::getTag>},
        {"setTag", method<&Action::setTag>},
    });
    defineClassOf<FiniteTimeAction>(L, ScriptName<Action>::value, {
        {"getDuration", method<&FiniteTimeAction::getDuration>},
    });
    defineClassOf<ActionInterval>(L, ScriptName<FiniteTimeAction>::value, {
        {"getElapsed", method<&ActionInterval::getElapsed>},
    });
    defineClassOf<ActionInstant>(L, ScriptName<FiniteTimeAction>::value, {});
    defineClassOf<CallFunc>(L, ScriptName<ActionInstant>::value, {{"create", callFuncCreate}});
    defineClassOf<DelayTime>(L, ScriptName<ActionInterval>::value, {{"create", function<&DelayTime::create>}});
    defineClassOf<FadeTo>(L, ScriptName<ActionInterval>::value, {{"create", function<&FadeTo::create>}});
    defineClassOf<FadeIn>(L, ScriptName<FadeTo>::value, {{"create", function<&FadeIn::create>}});
    defineClassOf<FadeOut>(L, ScriptName<FadeTo>::value, {{"create", function<&FadeOut::create>}});
    defineClassOf<MoveBy>(L, ScriptName<ActionInterval>::value, {{"create", moveCreate<MoveBy>}});
    defineClassOf<MoveTo>(L, ScriptName<MoveBy>::value, {{"create", moveCreate<MoveTo>}});
    defineClassOf<ScaleTo>(L, ScriptName<ActionInterval>::value, {{"create", scaleToCreate}});
    defineClassOf<Sequence>(L, ScriptName<ActionInterval>::value, {{"create", sequenceCreate}});
    defineClassOf<Repeat>(L, ScriptName<ActionInterval>::value, {{"create", function<&createRepeat>}});
    defineClassOf<RepeatForever>(L, ScriptName<Action>::value, {{"create", function<&RepeatForever::create>}});
    defineClassOf<Animate>(L, ScriptName<ActionInterval>::value, {{"create", function<&Animate::create>}});
}

}  // namespace engine::lua
