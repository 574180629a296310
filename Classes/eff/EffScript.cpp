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

ENGINE_LUA_SCRIPT_NAME(engine::ProgramState, "engine.ProgramState");

namespace eff {
namespace {

using engine::lua::function;
using engine::lua::functionName;
using engine::lua::method;
using engine::lua::ScriptName;

// Class.new(): a new object, not set up, handed to deferred release.
template <typename T>
int newObject(lua_State* L) {
    auto object = std::make_unique<T>();
    return engine::lua::returnObject(L, static_cast<T*>(object.release()->autorelease()));
}

int newEffBase(lua_State* L) { return engine::lua::returnObject(L, EffBase::create()); }

EffBase* creatEffView(std::string name, engine::Node* parent, engine::Vec2 position, float scale, int fps, bool loop,
                      bool keep) {
    return EffBase::creatEffView(name.c_str(), parent, position, scale, fps, loop, keep);
}

// engine.EffBase.createAnimFormSwf(name, delay[, flag[, attempt[, quiet]]])
int createAnimFormSwf(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<std::string> name = engine::lua::readStrictText(L, 1, fn);
    const std::optional<double> delay = name ? engine::lua::readStrictNumber(L, 2, fn) : std::nullopt;
    const std::optional<bool> flag = delay ? engine::lua::readStrictBoolean(L, 3, fn) : std::nullopt;
    const std::optional<int> attempt =
        !flag ? std::nullopt : lua_isnoneornil(L, 4) ? 0 : engine::lua::readStrictInteger(L, 4, fn);
    const std::optional<bool> quiet = attempt ? engine::lua::readStrictBoolean(L, 5, fn) : std::nullopt;
    if (!quiet) return 0;
    return engine::lua::returnObject(
        L, EffBase::createAnimFormSwf(name->c_str(), static_cast<float>(*delay), *flag, *attempt, *quiet));
}

void defineProgramState(lua_State* L) {
    using engine::ProgramState;
    engine::lua::defineClassOf<ProgramState>(L, ScriptName<engine::Ref>::value, {
        {"setUniformFloat", method<&ProgramState::setUniformFloat>},
        {"setUniformVec2", method<&ProgramState::setUniformVec2>},
        {"setUniformVec3", method<&ProgramState::setUniformVec3>},
        {"setUniformVec4", method<&ProgramState::setUniformVec4>},
        {"setUniformTexture", method<&ProgramState::setUniformTexture>},
    });
}

}  // namespace

void registerScriptClasses(lua_State* L) {
    using engine::lua::defineClassOf;
    defineProgramState(L);
    defineClassOf<EffBase>(L, ScriptName<engine::Sprite>::value, {
        {"new", newEffBase},
        {"create", function<&EffBase::create>},
        {"creatEffView", function<&creatEffView>},
        {"createAnimFormSwf", createAnimFormSwf},
        {"backFun", method<&EffBase::backFun>},
        {"getMyLastTime", method<&EffBase::getMyLastTime>},
    });
    defineClassOf<EffShader>(L, ScriptName<engine::Ref>::value, {
        {"new", newObject<EffShader>},
        {"initGLProgramState", method<&EffShader::initGLProgramState>},
        {"getGLProgramState", method<&EffShader::getGLProgramState>},
    });
    defineClassOf<EffFlash>(L, ScriptName<engine::ActionInterval>::value, {
        {"new", newObject<EffFlash>},
        {"create", function<&EffFlash::create>},
        {"initWithDuration", method<&EffFlash::initWithDuration>},
    });
    defineClassOf<EffShake>(L, ScriptName<engine::ActionInterval>::value, {
        {"new", newObject<EffShake>},
        {"create", function<&EffShake::create>},
        {"createWithStrength", function<&EffShake::createWithStrength>},
        {"initWithDuration", method<&EffShake::initWithDuration>},
    });
    node_effect::registerScriptMethods(L);
}

}  // namespace eff
