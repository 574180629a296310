// A sprite flashed white twice in a second, drawn for real off screen: the scripts turn
// the flash's requests into the sprite's default effect, a colour shader.
#include "eff/EffFlash.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include "Classes/eff/flash_fragment.h"
#include "engine/renderer/image.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "engine/script/lua_engine.h"
#include "engine/script/lua_object.h"
#include "lua/LuaManage.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

// The colour text is "r,g,b"; the effect is one shared shader holder.
const char* const kScript = R"lua(
    flashShader = engine.EffShader.new()
    flashShader:retain()
    flashShader:initGLProgramState("shader/flash.fsh")
    function getColorTransformShaderEff(colour)
        local r, g, b = colour:match("(%d+),(%d+),(%d+)")
        flashShader:getGLProgramState():setUniformVec4("u_flash", r / 255, g / 255, b / 255, 1)
        return flashShader
    end
    function addShaderEffForTarget(node, effect)
        node:setEffect(effect)
    end
)lua";

constexpr engine::Color4B kRed{220, 30, 30, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};

class EffFlashPixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage.ready()) << "no off-screen GL context";
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        sandbox.packaged().write("shader/flash.fsh", flash_fragment::kSource);
        test_support::Stage::writePicture(sandbox.packaged().path() + "red.png", 16, 16, kRed);
        lua_State* L = LuaManage::sharedHD(true)->getLuaState();
        ASSERT_EQ(luaL_dostring(L, kScript), 0) << lua_tostring(L, -1);
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        sprite = engine::Sprite::create("red.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(32.f, 16.f);
        scene->addChild(sprite);
        // Scripts know the nodes they flash: the flash passes its target as a plain object.
        engine::lua::pushObject(L, sprite, "engine.Sprite");
        lua_setglobal(L, "target");
    }
    void TearDown() override {
        if (LuaManage* host = LuaManage::sharedHD(false)) {
            luaL_dostring(host->getLuaState(), "flashShader:release()");
            host->release();
        }
        engine::LuaEngine::destroyInstance();
    }
    engine::Color4B spriteCentre() const { return stage.framebuffer().pixelAt(32, 16); }

    test_support::FileSandbox sandbox;
    test_support::Stage stage{{64, 32}, {64, 32}, test_support::Stage::Drawing::OffscreenGL};
    engine::Sprite* sprite = nullptr;
};

TEST_F(EffFlashPixels, SpriteShowsTheFlashColourInTheFirstHalfOfEachBlink) {
    stage.frame();
    ASSERT_EQ(spriteCentre(), kRed);
    sprite->runAction(EffFlash::create(1.f, 2, "255,255,255"));
    struct Sample {
        int frames;  // run in all since the flash started; its step n comes at (n - 1)/60 s
        engine::Color4B colour;
    };
    int run = 0;
    for (const Sample sample : {Sample{1, kWhite}, Sample{10, kWhite}, Sample{20, kRed}, Sample{30, kRed},
                                Sample{35, kWhite}, Sample{50, kRed}, Sample{61, kRed}}) {
        stage.frames(sample.frames - run);
        run = sample.frames;
        EXPECT_EQ(spriteCentre(), sample.colour) << "after " << run << " frames";
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(stage.framebuffer().pixelAt(2, 2), (engine::Color4B{0, 0, 0, 255}));  // around the sprite
}

}  // namespace
