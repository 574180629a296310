/*
 * Binds the effect classes to Lua. registerScriptClasses is the entry point: it defines each class
 * under its parent's script name with a table of methods, and ends with the node effect methods.
 * Where a C++ function can be bound as it is, the binder's templates wrap it; the small functions
 * before it handle the rest, such as "new" and optional arguments. Objects made by "new" are given
 * to deferred release before the script receives them.
 */
#include "eff/EffScript.h"

#include <memory>
#include <optional>
#include <string>
#include <lua.hpp>

#include "NodeEffectScript.h"
#include "eff/EffBase.h"
#include "eff/EffFlash.h"
#include "eff/EffShader.h"
#include "eff/EffShake.h"
#include "engine/renderer/program_state.h"
#include "engine/script/lua_binder.h"

// The effect classes have this line in their own headers. ProgramState belongs to the engine, so
// its script name is given here, at global scope and ahead of the code that binds it.
ENGINE_LUA_SCRIPT_NAME(engine::ProgramState, "engine.ProgramState");

namespace eff {
namespace {

using engine::lua::functionName;
using engine::lua::ScriptName;

// Class.new(): a new object, not set up, handed to deferred release.
template <typename T>
int newObject(lua_State* L) {
    // T needs a public default constructor. The unique_ptr gives up ownership in the same
    // expression that hands the object to deferred release, so it is not deleted when this
    // function returns.
    auto object = std::make_unique<T>();
    return engine::lua::returnObject(L, static_cast<T*>(object.release()->autorelease()));
}

// newObject cannot serve EffBase, whose default constructor is protected. Going through create()
// also runs the sprite's init, which a bare construction would skip.
int newEffBase(lua_State* L) { return engine::lua::returnObject(L, EffBase::create()); }

// Adapts the C++ function for the binder: the name arrives as a std::string that lives for the
// whole call, so the c_str() passed on stays valid, and keep is an ordinary parameter because a
// bound function pointer carries no default arguments.
EffBase* creatEffView(std::string name, engine::Node* parent, engine::Vec2 position, float scale, int fps, bool loop,
                      bool keep) {
    return EffBase::creatEffView(name.c_str(), parent, position, scale, fps, loop, keep);
}

// engine.EffBase.createAnimFormSwf(name, delay[, flag[, attempt[, quiet]]])
int createAnimFormSwf(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<std::string> name = engine::lua::readStrictText(L, 1, fn);
    // Each argument is read only if the one before it was accepted, so the first refusal leaves
    // all later values empty and a single check at the end covers the whole chain.
    const std::optional<double> delay = name ? engine::lua::readStrictNumber(L, 2, fn) : std::nullopt;
    const std::optional<bool> flag = delay ? engine::lua::readStrictBoolean(L, 3, fn) : std::nullopt;
    // !flag asks whether the flag was read, not whether it is false. A missing or nil attempt
    // counts as 0, which lets the sheet be loaded; a script that passes 1 gets only frames already
    // in the cache.
    const std::optional<int> attempt =
        !flag ? std::nullopt : lua_isnoneornil(L, 4) ? 0 : engine::lua::readStrictInteger(L, 4, fn);
    const std::optional<bool> quiet = attempt ? engine::lua::readStrictBoolean(L, 5, fn) : std::nullopt;
    // This too tests for a value, not for true: a quiet of false passes, and only a refused
    // argument ends the call here, with no results for the script and no sheet loaded.
    if (!quiet) return 0;
    return engine::lua::returnObject(
        L, EffBase::createAnimFormSwf(name->c_str(), static_cast<float>(*delay), *flag, *attempt, *quiet));
}

// The table has no "new": a script reaches a state through EffShader's getGLProgramState and sets
// the uniforms on that one.
void defineProgramState(lua_State* L) {
    using engine::ProgramState;
    using engine::lua::boundMethod;
    engine::lua::defineClassOf<ProgramState>(L, ScriptName<engine::Ref>::value,
                                             "A shader program with the uniform values its draws use.", {
        boundMethod<&ProgramState::setUniformFloat>("setUniformFloat", "name, value",
                                                    "Sets the float uniform name for every node drawing with it."),
        boundMethod<&ProgramState::setUniformVec2>("setUniformVec2", "name, x, y", "Sets the vec2 uniform name."),
        boundMethod<&ProgramState::setUniformVec3>("setUniformVec3", "name, x, y, z", "Sets the vec3 uniform name."),
        boundMethod<&ProgramState::setUniformVec4>("setUniformVec4", "name, x, y, z, w",
                                                   "Sets the vec4 uniform name (a colour: r, g, b, a from 0 to 1)."),
        boundMethod<&ProgramState::setUniformTexture>(
            "setUniformTexture", "name, texture",
            "Sets the sampler2D uniform name to texture (units 1, 2, ... in the order first set)."),
    });
}

}  // namespace

// The method names in these tables are what scripts call, so they must keep their exact spelling,
// "creatEffView" and "createAnimFormSwf" included. Renaming a C++ method leaves scripts working as
// long as its string stays the same.
void registerScriptClasses(lua_State* L) {
    using engine::lua::boundFunction;
    using engine::lua::boundMethod;
    using engine::lua::defineClassOf;
    using engine::lua::luaFunction;
    defineProgramState(L);
    defineClassOf<EffBase>(L, ScriptName<engine::Sprite>::value,
                           "An effect sprite playing a frame animation from a sheet under effect/.", {
        luaFunction("new", newEffBase, "", "engine.EffBase", "A new empty effect sprite."),
        boundFunction<&EffBase::create>("create", "", "A new empty effect sprite."),
        boundFunction<&creatEffView>(
            "creatEffView", "name, parent, position, scale, fps, loop, keep?",
            "Plays effect/NAME.plist's frames NAME/0000, NAME/0001, ... at fps under parent, at twice scale; "
            "loops, stays on the last frame (keep) or removes itself; nil without a parent."),
        luaFunction("createAnimFormSwf", createAnimFormSwf,
                    "name: string, delay: number, flag?: boolean, attempt?: integer, quiet?: boolean",
                    "engine.Animation",
                    "The animation of the effect's frames, delay seconds each, loading its sheet when frame 0 is not "
                    "cached; nil (quiet) or a logged report when it has no frames."),
        boundMethod<&EffBase::backFun>("backFun", "", "Stops the effect's actions and removes it from its parent."),
        boundMethod<&EffBase::getMyLastTime>("getMyLastTime", "", "Always 0."),
    });
    // There is no "create" here: a script calls new, then initGLProgramState, and should check the
    // answer, since getGLProgramState gives nil until a build succeeds.
    defineClassOf<EffShader>(L, ScriptName<engine::Ref>::value,
                             "A colour shader: a fragment shader file on the engine's textured-quad vertex shader.", {
        luaFunction("new", newObject<EffShader>, "", "engine.EffShader",
                    "A new shader holder without a program (released at the end of the frame unless kept)."),
        boundMethod<&EffShader::initGLProgramState>(
            "initGLProgramState", "fragmentFile",
            "Builds the program from the fragment shader file; whether it built. Rebuilt by itself when the GL "
            "context returns."),
        boundMethod<&EffShader::getGLProgramState>("getGLProgramState", "",
                                                   "The program state whose uniforms the script sets, or nil."),
    });
    // create returns a flash even when its set-up was refused, so a script that needs to know
    // calls new and then initWithDuration, which returns whether it worked.
    defineClassOf<EffFlash>(L, ScriptName<engine::ActionInterval>::value,
                            "Flashes its target blinks times, through the script functions for colour effects.", {
        luaFunction("new", newObject<EffFlash>, "", "engine.EffFlash", "A new flash action, not set up."),
        boundFunction<&EffFlash::create>(
            "create", "duration, blinks, colour",
            "A flash over duration seconds; asks getColorTransformShaderEff(colour) for its effect."),
        boundMethod<&EffFlash::initWithDuration>("initWithDuration", "duration, blinks, colour",
                                                 "Sets up a new flash; false for negative blinks."),
    });
    // Unlike the flash, create and createWithStrength give nil when the duration is refused, so
    // their result needs a check before it is run on a node.
    defineClassOf<EffShake>(L, ScriptName<engine::ActionInterval>::value,
                            "Shakes its target around where it started, and puts it back at the end.", {
        luaFunction("new", newObject<EffShake>, "", "engine.EffShake", "A new shake action, not set up."),
        boundFunction<&EffShake::create>("create", "duration, strength",
                                         "A shake of up to strength units each way, every frame for duration."),
        boundFunction<&EffShake::createWithStrength>("createWithStrength", "duration, strengthX, strengthY",
                                                     "A shake with separate horizontal and vertical strengths."),
        boundMethod<&EffShake::initWithDuration>("initWithDuration", "duration, strengthX, strengthY",
                                                 "Sets up a new shake; whether it could."),
    });
    node_effect::registerScriptMethods(L);
}

}  // namespace eff
