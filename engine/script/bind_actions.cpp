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
    // The reference keeps the Lua function reachable after this call returns, when its stack slot
    // is gone.
    std::shared_ptr<FunctionRef> function = FunctionRef::create(L, 1);
    if (!function) {
        complainAboutArgument(L, 1, functionName(L), "function");
        // Nothing is pushed, so the script receives no action, which reads as nil when assigned.
        return 0;
    }
    // The lambda holds a shared pointer by value, so the Lua function stays referenced for as long
    // as any copy of the callback exists.
    return returnObject(L, CallFunc::create([function] { function->call("CallFunc"); }));
}

// engine.Sequence.create({action, ...}) or engine.Sequence.create(action, ...); the
// elements of an array are read as if they were the arguments.
int sequenceCreate(lua_State* L) {
    const char* fn = functionName(L);
    // A table that is itself an engine object counts as the first action, not as an array of
    // actions.
    if (lua_istable(L, 1) && !toObject(L, 1, ScriptName<Ref>::value)) {
        const int count = static_cast<int>(lua_objlen(L, 1));
        // Lua guarantees only a small number of free stack slots, and pushing past them is
        // undefined, so room for the whole array is reserved before the loop.
        if (!lua_checkstack(L, count)) {
            complainAboutArgument(L, 1, fn, "an array of actions of a size the stack can take");
            return 0;
        }
        // Drops anything after the array, so in create({a, b}, c) the c is ignored.
        lua_settop(L, 1);
        for (int i = 1; i <= count; ++i) lua_rawgeti(L, 1, i);
        // Taking the table out from below shifts the elements down to 1..count: table, a, b
        // becomes a, b. The loop below then serves both calling forms, and an argument number is
        // also the array index.
        lua_remove(L, 1);
    }
    std::vector<FiniteTimeAction*> actions;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        FiniteTimeAction* action = readObject<FiniteTimeAction>(L, i, fn);
        // One unusable element abandons the whole sequence rather than building a shorter one. An
        // empty array or a call without arguments skips the loop and passes an empty list on.
        if (!action) return 0;
        actions.push_back(action);
    }
    return returnObject(L, Sequence::create(actions));
}

// engine.MoveBy.create(duration, dx, dy) or (duration, {x =, y =}); MoveTo alike.
template <typename Move>
int moveCreate(lua_State* L) {
    // One template serves both classes because their arguments have the same shape; the point is
    // an offset for MoveBy and a destination for MoveTo.
    const char* fn = functionName(L);
    const std::optional<double> duration = readStrictNumber(L, 1, fn);
    // The point is read only once the duration is good, so testing point alone below covers both,
    // and dereferencing duration is then valid.
    const std::optional<Vec2> point = duration ? readPointArguments(L, 2, fn) : std::nullopt;
    if (!point) return 0;
    return returnObject(L, Move::create(static_cast<float>(*duration), *point));
}

// engine.ScaleTo.create(duration, scale[, scaleY])
int scaleToCreate(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<double> duration = readStrictNumber(L, 1, fn);
    const std::optional<double> x = duration ? readStrictNumber(L, 2, fn) : std::nullopt;
    // Three cases: no x means no y; a missing or nil third argument reuses x; otherwise it is read
    // as a number. So create(1, 2) scales to 2 by 2, and create(1, 2, 3) to 2 across and 3 up.
    const std::optional<double> y = !x ? std::nullopt : lua_isnoneornil(L, 3) ? x : readStrictNumber(L, 3, fn);
    // y has a value only if x and duration have one, so this single test guards all three
    // dereferences.
    if (!y) return 0;
    return returnObject(
        L, ScaleTo::create(static_cast<float>(*duration), static_cast<float>(*x), static_cast<float>(*y)));
}

// engine.Repeat.create(action, times)
Repeat* createRepeat(FiniteTimeAction* action, int times) {
    // Clamped before the cast, since -1 as a 32-bit unsigned int would be 4294967295 repeats;
    // negative counts become 0.
    return Repeat::create(action, static_cast<unsigned int>(std::max(times, 0)));
}

}  // namespace

// Describes the action classes to Lua, each after the base it names, with Ref as the root defined
// elsewhere. Entries made with boundMethod or boundFunction wrap a C++ function directly and list
// just parameter names. Those made with luaFunction use the hand-written readers above, for
// arguments that vary in form or hold Lua functions, and therefore spell out parameter and return
// types as text. That text is separate from the reader, so a change to one needs the same change
// in the other.
void registerActionBindings(lua_State* L) {
    // This class and the next three offer no create: scripts obtain them only as concrete actions,
    // which share the methods listed here.
    defineClassOf<Action>(L, ScriptName<Ref>::value, "Something a node does over time, started with node:runAction.", {
        boundMethod<&Action::clone>("clone", "", "A new, unstarted copy of the action."),
        boundMethod<&Action::reverse>("reverse", "", "A new action that plays this one backwards, or nil."),
        boundMethod<&Action::isDone>("isDone", "", "Whether the action has finished."),
        boundMethod<&Action::getTarget>("getTarget", "", "The node the action runs on, or nil."),
        boundMethod<&Action::getTag>("getTag", "", "The action's tag (-1 when none was set)."),
        boundMethod<&Action::setTag>("setTag", "tag", "Sets the number stopActionByTag finds the action by."),
    });
    defineClassOf<FiniteTimeAction>(L, ScriptName<Action>::value, "An action with a duration.", {
        boundMethod<&FiniteTimeAction::getDuration>("getDuration", "", "The duration in seconds."),
    });
    defineClassOf<ActionInterval>(L, ScriptName<FiniteTimeAction>::value,
                                  "An action that runs over its duration, with progress from 0 to 1.", {
        boundMethod<&ActionInterval::getElapsed>("getElapsed", "", "The seconds run so far."),
    });
    // Has no members of its own; it gives CallFunc a base beside the timed actions.
    defineClassOf<ActionInstant>(L, ScriptName<FiniteTimeAction>::value, "An action done in one step.", {});
    defineClassOf<CallFunc>(L, ScriptName<ActionInstant>::value, "Calls a Lua function when it runs.", {
        luaFunction("create", callFuncCreate, "handler: fun()", "engine.CallFunc",
                    "An action that calls handler, without arguments, when it runs."),
    });
    // Here a create function with fixed, plain arguments can be bound as it is, without a reader.
    defineClassOf<DelayTime>(L, ScriptName<ActionInterval>::value, "Waits; used inside sequences.", {
        boundFunction<&DelayTime::create>("create", "duration", "An action that does nothing for duration seconds."),
    });
    defineClassOf<FadeTo>(L, ScriptName<ActionInterval>::value, "Changes the target's opacity.", {
        boundFunction<&FadeTo::create>("create", "duration, opacity",
                                       "An action that fades the target to opacity (0 to 255) over duration."),
    });
    // Takes just a duration, unlike its base FadeTo, because the final opacity is implied by the
    // class.
    defineClassOf<FadeIn>(L, ScriptName<FadeTo>::value, "Fades the target to fully opaque.", {
        boundFunction<&FadeIn::create>("create", "duration", "An action that fades the target in over duration."),
    });
    defineClassOf<FadeOut>(L, ScriptName<FadeTo>::value, "Fades the target to fully transparent.", {
        boundFunction<&FadeOut::create>("create", "duration", "An action that fades the target out over duration."),
    });
    defineClassOf<MoveBy>(L, ScriptName<ActionInterval>::value, "Moves the target by an offset.", {
        luaFunction("create", moveCreate<MoveBy>, "duration: number, dx: number|engine.Point, dy?: number",
                    "engine.MoveBy", "An action that moves the target by (dx, dy) over duration."),
    });
    // Named as a kind of MoveBy, yet given its own create so that the point is handed to MoveTo as
    // a position.
    defineClassOf<MoveTo>(L, ScriptName<MoveBy>::value, "Moves the target to a position.", {
        luaFunction("create", moveCreate<MoveTo>, "duration: number, x: number|engine.Point, y?: number",
                    "engine.MoveTo", "An action that moves the target to (x, y) over duration."),
    });
    defineClassOf<ScaleTo>(L, ScriptName<ActionInterval>::value, "Scales the target to a scale.", {
        luaFunction("create", scaleToCreate, "duration: number, scale: number, scaleY?: number", "engine.ScaleTo",
                    "An action that scales the target to scale (vertically to scaleY when given) over duration."),
    });
    defineClassOf<Sequence>(L, ScriptName<ActionInterval>::value, "Runs actions one after the other.", {
        luaFunction("create", sequenceCreate, "actions: engine.FiniteTimeAction[]|engine.FiniteTimeAction",
                    "engine.Sequence",
                    "An action that runs the actions in order; takes an array or the actions as arguments."),
    });
    // Goes through createRepeat rather than Repeat::create so that a negative count from a script
    // is clamped first.
    defineClassOf<Repeat>(L, ScriptName<ActionInterval>::value, "Runs an action a number of times.", {
        boundFunction<&createRepeat>("create", "action, times", "An action that runs action times times in a row."),
    });
    // Derives from Action and not FiniteTimeAction, since it has no end. Sequence and Repeat read
    // their actions as FiniteTimeAction, so a RepeatForever cannot be placed inside either.
    defineClassOf<RepeatForever>(L, ScriptName<Action>::value, "Runs an action again and again until stopped.", {
        boundFunction<&RepeatForever::create>("create", "action", "An action that repeats action until stopped."),
    });
    defineClassOf<Animate>(L, ScriptName<ActionInterval>::value, "Plays a frame animation on a sprite.", {
        boundFunction<&Animate::create>("create", "animation",
                                        "An action that shows the animation's frames on the target sprite."),
    });
}

}  // namespace engine::lua
