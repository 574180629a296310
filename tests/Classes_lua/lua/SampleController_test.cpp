// The sample game's main script against the contract the core holds it to: every function
// the core calls exists and answers in its call format, and entering the game puts the
// welcome screen on the running scene.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/2d/label_ttf.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "lua/LuaManage.h"
#include "support/stage.h"
#include "Classes_lua/lua_host_fixture.h"

namespace {

class SampleController : public test_support::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        engine::FileUtils::getInstance().setResourceRoot(std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        host->registerLuaFile("luaScript/controller.lua");
    }

    // The one TrueTypeLabel under the running scene's colour layers.
    engine::TrueTypeLabel* welcomeLabel() const {
        for (engine::Node* child : scene->getChildren()) {
            if (!dynamic_cast<engine::LayerColor*>(child)) continue;
            for (engine::Node* grandchild : child->getChildren()) {
                if (auto* label = dynamic_cast<engine::TrueTypeLabel*>(grandchild)) return label;
            }
        }
        return nullptr;
    }

    test_support::Stage stage;
    engine::Scene* scene = nullptr;
};

TEST_F(SampleController, DefinesEveryFunctionTheCoreCalls) {
    for (const char* name : {"enterGameLua", "addLoad", "removeMe", "messageCenter", "respondEvent",
                             "getColorTransformShaderEff", "addShaderEffForTarget", "__G__TRACKBACK__"}) {
        EXPECT_EQ(evaluate(std::string("type(") + name + ")"), "function") << name;
    }
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(SampleController, EnteringTheGameShowsTheWelcomeScreen) {
    EXPECT_EQ(welcomeLabel(), nullptr);
    EXPECT_TRUE(host->cppCallLuaFun("enterGameLua", "%"));
    engine::TrueTypeLabel* label = welcomeLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Welcome to Vellumreach");
    stage.frame();
    EXPECT_TRUE(label->isRunning());
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(SampleController, NewsFromTheServerAppearUnderTheWelcome) {
    EXPECT_TRUE(host->cppCallLuaFun("enterGameLua", "%"));
    EXPECT_EQ(evaluate("game.news"), "nil") << "the package has no news";
    run("game.screen:removeFromParent()");
    sandbox.writable().write("luaScript/news.lua", "serverNews = 'Patch notes'");
    EXPECT_TRUE(host->cppCallLuaFun("enterGameLua", "%"));
    EXPECT_EQ(evaluate("game.news:getString()"), "Patch notes");
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(SampleController, AnswersEveryCallInItsFormat) {
    bool handled = false;
    EXPECT_TRUE(host->cppCallLuaFun("addLoad", "%b", 1));
    EXPECT_TRUE(host->cppCallLuaFun("removeMe", "%b", 0));
    EXPECT_TRUE(host->cppCallLuaFun("messageCenter", "%s%:%b", "{\"code\":0}", &handled));
    EXPECT_TRUE(handled);
    EXPECT_TRUE(host->cppCallLuaFun("respondEvent", "%s", "gameinfo_login"));
    EXPECT_TRUE(host->cppCallLuaFun("respondEvent", "%s%j", "loaded", "{\"tag\":\"icon\"}"));
    EXPECT_TRUE(host->cppCallLuaFun("__G__TRACKBACK__", "%s", "a reported fault"));
    EXPECT_EQ(evaluate("game.replies[1]"), "{\"code\":0}");
    EXPECT_EQ(evaluate("game.events[2].name .. ' ' .. game.events[2].json"), "loaded {\"tag\":\"icon\"}");
    EXPECT_EQ(evaluate("game.waiting"), "0");
    // Only the fault handed to the handler is reported, with its traceback.
    const auto errors = luaErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[LUA ERROR] a reported fault\nstack traceback:", 0), 0u) << errors[0];
}

// The sample's handler reports a failing script file itself: one line with the message
// and where it was raised.
TEST_F(SampleController, ErrorInAScriptFileIsLoggedWithItsMessageAndTraceback) {
    sandbox.writable().write("luaScript/broken_step.lua", "error('door is stuck', 0)");
    host->registerLuaFile("luaScript/broken_step.lua");
    const auto errors = luaErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[LUA ERROR] door is stuck\nstack traceback:", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("broken_step.lua"), std::string::npos) << errors[0];
}

TEST_F(SampleController, ColourEffectTintsItsTargetUntilTakenOff) {
    ASSERT_TRUE(host->cppCallLuaFun("enterGameLua", "%"));
    engine::TrueTypeLabel* label = welcomeLabel();
    ASSERT_NE(label, nullptr);
    const engine::Color3B own = label->getColor();
    engine::Ref* effect = nullptr;
    ASSERT_TRUE(host->cppCallLuaFun("getColorTransformShaderEff", "%s%:%o", "255,0,0", &effect));
    ASSERT_NE(effect, nullptr);
    engine::RefPtr<engine::Ref> kept(effect);  // as the flash action keeps it
    engine::Ref* target = label;
    EXPECT_TRUE(host->cppCallLuaFun("addShaderEffForTarget", "%o%o", target, effect));
    EXPECT_EQ(label->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_TRUE(host->cppCallLuaFun("addShaderEffForTarget", "%o", target));
    EXPECT_EQ(label->getColor(), own);
    EXPECT_TRUE(host->cppCallLuaFun("addShaderEffForTarget", "%o%o", target, static_cast<engine::Ref*>(nullptr)));
    EXPECT_EQ(label->getColor(), own) << "a null effect puts nothing on";
    EXPECT_TRUE(luaErrors().empty());
}

}  // namespace
