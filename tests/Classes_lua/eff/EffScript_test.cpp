// The effect classes and the node effect slots as scripts see them.
#include <gtest/gtest.h>

#include <string>
#include <lua.hpp>
#include "Classes/eff/effect_sheet.h"
#include "Classes/eff/flash_fragment.h"
#include "Classes_lua/lua_host_fixture.h"
#include "eff/EffShader.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/app/director.h"
#include "engine/renderer/program.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/program_state.h"
#include "engine/script/lua_object.h"
#include "support/stage.h"

namespace {

// Every test starts with an empty frame cache and a global parent node inside the running scene,
// so that actions on its children advance with the stage. The cache is a singleton that outlives a
// test, which is why it is emptied both before and after: frames left by one test could otherwise
// satisfy a lookup in the next.
class EffScript : public test_support::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        run("parent = engine.Node.create(); engine.Director:getRunningScene():addChild(parent)");
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        LuaHostTest::TearDown();
    }
    // The engine object a global names.
    template <typename T>
    T* global(const char* name) {
        // The object is read before the pop, which leaves the Lua stack as it was. The result is
        // null when the global holds no engine object or one of another type, so callers check it
        // before use. The pointer is borrowed: nothing here retains it.
        lua_getglobal(L, name);
        T* object = dynamic_cast<T*>(engine::lua::toObject(L, -1, engine::lua::kRefTypeName));
        lua_pop(L, 1);
        return object;
    }

    test_support::Stage stage;
};

TEST_F(EffScript, ClassesDeriveFromTheEngineClassesTheyExtend) {
    // The and/or pair is Lua's conditional expression. Joining all results into one string lets a
    // single comparison show every class at once when it fails.
    run(R"(
        local function describe(object, parent)
            return engine.typeOf(object) .. (engine.isKindOf(object, parent) and " is " or " is not ") .. parent
        end
        kinds = table.concat({
            describe(engine.EffBase.new(), "Sprite"),
            describe(engine.EffBase.create(), "Sprite"),
            describe(engine.EffShader.new(), "Ref"),
            describe(engine.EffFlash.new(), "ActionInterval"),
            describe(engine.EffShake.new(), "ActionInterval"),
        }, ", ")
    )");
    EXPECT_EQ(evaluate("kinds"),
              "engine.EffBase is Sprite, engine.EffBase is Sprite, engine.EffShader is Ref, "
              "engine.EffFlash is ActionInterval, engine.EffShake is ActionInterval");
}

TEST_F(EffScript, EffectSpritesFromScripts) {
    // The sheet has to be in the packaged files before the script asks for it by name.
    effect_sheet::write(sandbox.packaged(), "spark", effect_sheet::firstIndexes(4));
    run(R"(
        once = engine.EffBase.creatEffView("spark", parent, {x = 5, y = 6}, 1, 8, false)
        kept = engine.EffBase.creatEffView("spark", parent, {x = 0, y = 0}, 0.5, 8, false, true)
        noParent = engine.EffBase.creatEffView("spark", nil, {x = 0, y = 0}, 0.5, 8, false)
        animation = engine.EffBase.createAnimFormSwf("spark", 0.25)
        quiet = engine.EffBase.createAnimFormSwf("unknown", 0.2, false, 1, true)
    )");
    EXPECT_EQ(evaluate("engine.typeOf(once)"), "engine.EffBase");
    EXPECT_EQ(evaluate("once:getScaleX()"), "2");
    EXPECT_EQ(evaluate("once:getPosition().x"), "5");
    EXPECT_EQ(evaluate("once:getMyLastTime()"), "0");
    EXPECT_EQ(evaluate("noParent"), "nil");
    // Four frames of 0.25 s each make 1 s.
    EXPECT_EQ(evaluate("animation:getDuration()"), "1");
    // The unknown sheet yields nil, and the check for Lua errors at the end shows that this call,
    // with its last argument true, reports nothing.
    EXPECT_EQ(evaluate("quiet"), "nil");
    // Only once and kept were attached; the call without a parent returned nil and added nothing.
    EXPECT_EQ(evaluate("parent:getChildrenCount()"), "2");
    stage.frames(32);  // 4 frames at 8 a second: half a second and a step
    // The sprite made without the seventh argument has removed itself after playing, so the global
    // once must not be used from here on. The one made with true stays until backFun() takes it
    // off its parent.
    EXPECT_EQ(evaluate("parent:getChildrenCount()"), "1");
    run("kept:backFun()");
    EXPECT_EQ(evaluate("parent:getChildrenCount()"), "0");
    EXPECT_TRUE(luaErrors().empty());
}

// A wrong argument is logged and the call returns nil, but the script is not aborted: the second
// call still runs and adds its own line. These functions are called with a dot, so argument #1 is
// the first value written in the parentheses.
TEST_F(EffScript, BadArgumentsAreReportedLikeEveryEngineBinding) {
    run(R"(
        result = engine.EffBase.creatEffView({}, parent, {x = 0, y = 0}, 1, 8, false)
        anim = engine.EffBase.createAnimFormSwf("spark", 0.2, false, "many")
    )");
    EXPECT_EQ(evaluate("result"), "nil");
    EXPECT_EQ(evaluate("anim"), "nil");
    EXPECT_EQ(luaErrors(), (std::vector<std::string>{
                               "[LUA ERROR] engine.EffBase.creatEffView: argument #1 must be string, not table",
                               "[LUA ERROR] engine.EffBase.createAnimFormSwf: argument #4 must be integer, not string",
                           }));
}

TEST_F(EffScript, ShaderHolderGivesScriptsItsProgramState) {
    sandbox.packaged().write("shader/flash.fsh", flash_fragment::kSource);
    run(R"(
        shader = engine.EffShader.new()
        before = shader:getGLProgramState()
        built = shader:initGLProgramState("shader/flash.fsh")
        state = shader:getGLProgramState()
        state:setUniformVec4("u_flash", 1, 1, 1, 0.5)
        state:setUniformFloat("u_strength", 2)
    )");
    EXPECT_EQ(evaluate("before"), "nil");
    EXPECT_EQ(evaluate("built"), "true");
    EXPECT_EQ(evaluate("engine.typeOf(state)"), "engine.ProgramState");
    // Reads the object behind the Lua global. Finding the script's uniforms in it shows that the
    // getter gave the script the real program state and that the setters reached it.
    const engine::ProgramState* state = global<engine::ProgramState>("state");
    ASSERT_NE(state, nullptr);
    const engine::UniformValue* flash = state->getUniform("u_flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->type, engine::UniformType::Vec4);
    // Index 3 is the fourth component, the 0.5 passed last.
    EXPECT_FLOAT_EQ(flash->values[3], 0.5f);
    ASSERT_NE(state->getUniform("u_strength"), nullptr);
    // A shader file that does not exist is answered with false.
    EXPECT_EQ(evaluate("engine.EffShader.new():initGLProgramState('shader/none.fsh')"), "false");
}

// The node gets its position before the shake starts, because that is the place it must be back at
// when the shake ends. A negative duration makes the factory return nil, while new() hands out an
// object that still needs initWithDuration.
TEST_F(EffScript, ShakesFromScripts) {
    run(R"(
        node = engine.Node.create()
        parent:addChild(node)
        node:setPosition(10, 20)
        node:runAction(engine.EffShake.create(0.1, 3))
        sideways = engine.EffShake.createWithStrength(0.25, 4, 0)
        made = engine.EffShake.new()
        ready = made:initWithDuration(0.75, 1, 1)
        refused = engine.EffShake.createWithStrength(-1, 1, 1)
    )");
    EXPECT_EQ(evaluate("sideways:getDuration()"), "0.25");
    EXPECT_EQ(evaluate("ready"), "true");
    EXPECT_EQ(evaluate("made:getDuration()"), "0.75");
    EXPECT_EQ(evaluate("refused"), "nil");
    // Two frames are well within 0.1 s, so the action is still there. The ten that follow bring
    // the total to 12 frames, or 0.2 s, past the end, and the position must then be exactly the
    // starting one, with no offset left.
    stage.frames(2);
    EXPECT_EQ(evaluate("node:getNumberOfRunningActions()"), "1");
    stage.frames(10);
    EXPECT_EQ(evaluate("node:getPosition().x .. ',' .. node:getPosition().y"), "10,20");
}

TEST_F(EffScript, NodesCarryEffectsFromScripts) {
    sandbox.packaged().write("shader/flash.fsh", flash_fragment::kSource);
    // The default effect and the indexed passes are separate: setEffect fills the first, addEffect
    // adds to the second. Glow is added twice at index 2, and cleaning that index once takes away
    // just one of the two.
    run(R"(
        shader = engine.EffShader.new()
        shader:initGLProgramState("shader/flash.fsh")
        glow = engine.EffShader.new()
        sprite = engine.Sprite.create()
        parent:addChild(sprite)
        sprite:setEffect(shader)
        sameDefault = sprite:getDefaultEffect() == shader
        sprite:addEffect(glow, 2)
        sprite:addEffect(shader, 1)
        sprite:addEffect(glow, 2)
        sprite:cleanEffByIndex(2)
    )");
    EXPECT_EQ(evaluate("sameDefault"), "true");
    EXPECT_EQ(evaluate("engine.typeOf(sprite:getDefaultEffect())"), "engine.EffShader");
    auto* sprite = global<engine::Sprite>("sprite");
    ASSERT_NE(sprite, nullptr);
    // Compares pointers: the sprite draws with the very state the shader holder owns, so a uniform
    // changed through the holder reaches the sprite too.
    EXPECT_EQ(sprite->getProgramState(), global<EffShader>("shader")->getGLProgramState());
    // Two passes left: the shader at 1 and one glow at 2; the default effect holds one more.
    EXPECT_EQ(global<EffShader>("glow")->getReferenceCount(), 2u);  // the pass and the release pool
    run("sprite:cleanAllEff()");
    // With its last pass gone, only the release pool still holds glow. These counts rely on no
    // frame being stepped in this test, as they include a reference of the pool that has not been
    // given up yet.
    EXPECT_EQ(global<EffShader>("glow")->getReferenceCount(), 1u);
    // Clearing the passes leaves the default effect in place; only setEffect(nil) below removes
    // it.
    EXPECT_EQ(evaluate("sprite:getDefaultEffect() == shader"), "true");
    run("sprite:setEffect(nil)");
    EXPECT_EQ(evaluate("sprite:getDefaultEffect()"), "nil");
    EXPECT_NE(sprite->getProgramState(), nullptr);
    // Without an effect the sprite goes back to the stock program. The fragment sources are
    // compared, so the check does not depend on the sprite sharing a particular state object.
    EXPECT_EQ(sprite->getProgramState()->getProgram()->getFragmentSource(),
              engine::ProgramCache::getInstance().getProgram(engine::ProgramCache::kPositionTextureColorNoMvp)
                  ->getFragmentSource());
    EXPECT_TRUE(luaErrors().empty());
}

// A node of another class is refused and logged, and the slot stays empty. Passing nil to
// addEffect is ignored silently: three calls leave two messages.
TEST_F(EffScript, OnlyShaderEffectsFillTheSlots) {
    run(R"(
        sprite = engine.Sprite.create()
        sprite:setEffect(engine.Node.create())
        sprite:addEffect(engine.Node.create(), 1)
        sprite:addEffect(nil, 1)
        missing = sprite:getDefaultEffect()
    )");
    EXPECT_EQ(evaluate("missing"), "nil");
    // The colon call passes the sprite as argument #1, so the effect is #2. The messages name
    // engine.Node because the slot methods belong to it, even when called on a sprite.
    const std::string complaint = ": argument #2 must be a shader effect, not engine.Node";
    EXPECT_EQ(luaErrors(), (std::vector<std::string>{"[LUA ERROR] engine.Node.setEffect" + complaint,
                                                     "[LUA ERROR] engine.Node.addEffect" + complaint}));
}

}  // namespace
