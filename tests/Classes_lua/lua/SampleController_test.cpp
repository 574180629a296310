// The sample game's main script against the contract the core holds it to: every function
// the core calls exists and answers in its call format, and entering the game puts the
// welcome screen on the running scene.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <lua.hpp>

#include "engine/2d/label_ttf.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/renderer/program_state.h"
#include "eff/EffFlash.h"
#include "eff/EffShader.h"
#include "NodeEffectSlots.h"
#include "engine/app/director.h"
#include "engine/platform/view.h"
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

// The sample's JSON reader, which its messageCenter decodes replies with.
TEST_F(SampleController, JsonReaderDecodesRepliesAndSaysWhatIsWrong) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {R"(json.decode('[1, 2.5, -3e2]')[3])", "-300"},
        {R"(json.decode(' {"a": {"b": [true, false, null]}} ').a.b[3] == json.null)", "true"},
        {R"(#json.decode('[null, null]'))", "2"},
        {R"(json.decode([["tab\there \u00e9 \ud83d\ude00 \/"]]))", "tab\there \xc3\xa9 \xf0\x9f\x98\x80 /"},
        {R"(next(json.decode('{}')))", "nil"},
        {R"(select(2, json.decode('[1, 2')))", "expected ',' or ']' at character 6"},
        {R"(select(2, json.decode('{"a" 1}')))", "expected ':' at character 6"},
        {R"(select(2, json.decode('[1] x')))", "text after the value at character 5"},
        {R"(select(2, json.decode('tru')))", "unexpected 't' at character 1"},
        {R"(select(2, json.decode('')))", "unexpected end at character 1"},
        {R"(select(2, json.decode([["a\qb"]])))", "bad escape at character 3"},
        {R"(select(2, json.decode('"open')))", "unterminated string at character 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(evaluate(c.expression), c.value) << c.expression;
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(SampleController, ReplyMessagesReachTheHandlerOfTheirTypeAndAct) {
    run("game.handlers['role.charge_info'] = function(data) orders = #data.orders end");
    bool handled = false;
    EXPECT_TRUE(host->cppCallLuaFun("messageCenter", "%s%:%b",
                                    R"([{"type":"error","act":"unknown_query","data":{}},)"
                                    R"({"type":"role","act":"charge_info","data":{"orders":[4,5]}}])",
                                    &handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(evaluate("orders"), "2");
    EXPECT_TRUE(host->cppCallLuaFun("messageCenter", "%s%:%b", "not json", &handled));
    EXPECT_TRUE(handled) << "a reply it cannot read is still answered";
    EXPECT_TRUE(luaErrors().empty());
}

// The scripting guide's button screen, taken from the guide itself: a click sends the
// query, and the reply's message shows on the screen.
TEST_F(SampleController, TheGuidesButtonScreenSendsAndShowsTheReply) {
    std::ifstream guide(std::string(VELLUM_SOURCE_DIR) + "/docs/scripting.md");
    const std::string text((std::istreambuf_iterator<char>(guide)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("```lua\nfunction showOrders");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = text.find("```", start + 6);
    run(text.substr(start + 6, end - start - 6));
    run("send = function(query, indicator, post) sent = query end showOrders(engine.Director:getRunningScene())");
    stage.frame();
    stage.view()->handleTouchBegan(1, 320, 568);
    stage.view()->handleTouchEnded(1, 320, 568);
    EXPECT_EQ(evaluate("sent"), "&mod=Role&ctl=Index&act=charge_info");
    bool handled = false;
    EXPECT_TRUE(host->cppCallLuaFun("messageCenter", "%s%:%b",
                                    R"([{"type":"role","act":"charge_info","data":{"orders":[7,8,9]}}])", &handled));
    bool shown = false;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* label = dynamic_cast<engine::TrueTypeLabel*>(child)) shown = shown || label->getString() == "3 orders";
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(luaErrors().empty());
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

// The core hands the flash's target over as engine.Ref; a sprite Lua has never seen arrives
// under no class of its own and must still take the effect.
TEST_F(SampleController, ColourEffectIsAShaderOnTheTargetUntilTakenOff) {
    engine::RefPtr<engine::Sprite> target(engine::Sprite::create());
    engine::Ref* effect = nullptr;
    ASSERT_TRUE(host->cppCallLuaFun("getColorTransformShaderEff", "%s%:%o", "255,0,0", &effect));
    auto* shader = dynamic_cast<EffShader*>(effect);
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(shader->getGLProgramState(), nullptr);
    const engine::UniformValue* flash = shader->getGLProgramState()->getUniform("u_flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->values[0], 1.f);
    EXPECT_FLOAT_EQ(flash->values[1], 0.f);
    engine::Ref* again = nullptr;
    ASSERT_TRUE(host->cppCallLuaFun("getColorTransformShaderEff", "%s%:%o", "255,0,0", &again));
    EXPECT_EQ(again, effect) << "one effect per colour";

    engine::Ref* handed = target.get();
    EXPECT_TRUE(host->cppCallLuaFun("addShaderEffForTarget", "%o%o", handed, effect));
    EXPECT_EQ(node_effect::getDefaultEffect(*target.get()), shader);
    EXPECT_EQ(target->getProgramState(), shader->getGLProgramState());
    EXPECT_TRUE(host->cppCallLuaFun("addShaderEffForTarget", "%o", handed));
    EXPECT_EQ(node_effect::getDefaultEffect(*target.get()), nullptr);
    EXPECT_TRUE(host->cppCallLuaFun("addShaderEffForTarget", "%o%o", handed, static_cast<engine::Ref*>(nullptr)));
    EXPECT_EQ(node_effect::getDefaultEffect(*target.get()), nullptr) << "a null effect puts nothing on";

    stage.frame();  // nothing holds the effect any more: it dies, and the next one is new
    engine::Ref* fresh = nullptr;
    ASSERT_TRUE(host->cppCallLuaFun("getColorTransformShaderEff", "%s%:%o", "255,0,0", &fresh));
    ASSERT_NE(dynamic_cast<EffShader*>(fresh), nullptr);
    EXPECT_NE(static_cast<EffShader*>(fresh)->getGLProgramState(), nullptr);
    EXPECT_TRUE(luaErrors().empty());
}

// A flash action run for real on a native sprite: the effect is on in the first half of
// each blink and off at the end, and it outlives the frames (the script retained it).
TEST_F(SampleController, FlashActionBlinksTheSampleEffectOnANativeSprite) {
    engine::Sprite* target = engine::Sprite::create();
    scene->addChild(target);
    target->runAction(EffFlash::create(1.f, 2, "0,255,0"));
    stage.runUntil(0.1);
    ASSERT_NE(node_effect::getDefaultEffect(*target), nullptr);
    stage.runUntil(0.35);  // the second half of the first blink
    EXPECT_EQ(node_effect::getDefaultEffect(*target), nullptr);
    stage.runUntil(0.6);
    EXPECT_NE(node_effect::getDefaultEffect(*target), nullptr);
    stage.runUntil(1.2);
    EXPECT_EQ(node_effect::getDefaultEffect(*target), nullptr) << "off when the flash ends";
    EXPECT_TRUE(luaErrors().empty());
}

}  // namespace
