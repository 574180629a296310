// A script builds a screen through the bindings; the frame loop runs it on a virtual
// clock, and its Lua call-backs run only while the Lua engine is the active one.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../engine/script/lua_fixture.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/app/director.h"
#include "engine/base/release_pool.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// The trailing slash matters, because the script appends bare file names to this string.
const std::string kFontDirectory = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res/font/";

// The screen of the test: a colour layer (tag 1) holding a TrueType title (z 1), a sprite
// (z 2, tag 7) that fades in, waits and removes itself from a CallFunc, and a bitmap-font
// counter (z 3, tag 9).
const char* const kScreenScript = R"(
local scene = engine.Scene.create()
local layer = engine.LayerColor.create({r = 10, g = 20, b = 30, a = 255})
scene:addChild(layer, 0, 1)

local sprite = engine.Sprite.create("pictures/ship.png")
sprite:setPosition(100, 200)
sprite:setAnchorPoint({x = 0, y = 0})
sprite:setOpacity(0)
layer:addChild(sprite, 2, 7)

local title = engine.TrueTypeLabel.create("Vellumreach", fontDirectory .. "DFPHaiBaoW12.ttf", 24)
layer:addChild(title, 1, "title")

local counter = engine.BitmapFontLabel.create("0", fontDirectory .. "font_uiNums.fnt")
counter:setString("42")
layer:addChild(counter, 3, 9)

engine.Director:runWithScene(scene)
winSize = engine.Director:getWinSize()
called = 0
sprite:runAction(engine.Sequence.create({
    engine.FadeIn.create(0.5),
    engine.DelayTime.create(0.5),
    engine.CallFunc.create(function()
        called = called + 1
        opacityAtCall = sprite:getOpacity()
        sprite:removeFromParent()
    end),
}))
)";

// Runs scripts against a stage with a virtual clock and a sandbox of packaged files. SetUp
// prepares the picture, the font path and the screen script but does not make the Lua engine
// active; a test that needs Lua call-backs does that itself, which lets another test check what
// happens without it.
class SceneScriptTest : public engine_test::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // The script loads this picture by its relative path, and its 32 x 16 pixels are the
        // content size expected of the sprite.
        test_support::Stage::writePicture(sandbox.packaged().path() + "pictures/ship.png", 32, 16,
                                          Color4B{200, 100, 50, 255});
        // The script runs as a file without arguments, so the font path reaches it as a global.
        lua_pushstring(L, kFontDirectory.c_str());
        lua_setglobal(L, "fontDirectory");
        sandbox.packaged().write("luaScript/screen.lua", kScreenScript);
    }

    // The child of node with tag, or a test failure.
    static Node* child(Node* node, int tag) {
        // A null node is passed through as null, so lookups can be chained and a missing parent
        // ends as a test failure here.
        Node* found = node ? node->getChildByTag(tag) : nullptr;
        // An ASSERT would need a void function, so the test goes on after this failure and callers
        // must check the result before using it.
        EXPECT_NE(found, nullptr) << "no child with tag " << tag;
        return found;
    }

    // Both members are constructed before SetUp runs, which already writes into the sandbox.
    test_support::Stage stage;
    test_support::FileSandbox sandbox;
};

TEST_F(SceneScriptTest, ScriptBuildsTheNodeTree) {
    setActiveScriptEngine(lua);
    ASSERT_TRUE(lua->executeScriptFile("luaScript/screen.lua"));
    stage.frame();

    Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* layer = dynamic_cast<LayerColor*>(child(scene, 1));
    // A missing child and a child of another class both arrive here as null, since dynamic_cast
    // keeps null as null.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), (Color3B{10, 20, 30}));

    // The children stand in z order and not in the order they were added: the script adds the
    // sprite (z 2) before the title (z 1), yet the title is first.
    const std::vector<Node*>& children = layer->getChildren();
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(children.size(), 3u);
    auto* title = dynamic_cast<TrueTypeLabel*>(children[0]);
    auto* sprite = dynamic_cast<Sprite*>(children[1]);
    auto* counter = dynamic_cast<BitmapFontLabel*>(children[2]);
    ASSERT_TRUE(title && sprite && counter);
    EXPECT_EQ(title->getName(), "title");
    EXPECT_EQ(title->getString(), "Vellumreach");
    EXPECT_TRUE(title->hasFont());
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 200));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    EXPECT_EQ(counter->getString(), "42");
    EXPECT_TRUE(counter->hasFont());
    // The fields are copied into plain globals because global() reads a global by its name.
    EXPECT_TRUE(run("w, h = winSize.width, winSize.height"));
    EXPECT_EQ(global("w"), "640");
    EXPECT_EQ(global("h"), "1136");
}

TEST_F(SceneScriptTest, ActionSequenceRunsAndItsLuaCallbackRunsOnce) {
    setActiveScriptEngine(lua);
    ASSERT_TRUE(lua->executeScriptFile("luaScript/screen.lua"));
    stage.frame();
    Node* layer = child(Director::getInstance()->getRunningScene(), 1);
    // This raw pointer is good only until the sequence removes the sprite, so the later check asks
    // the layer by tag instead.
    Node* sprite = child(layer, 7);
    ASSERT_NE(sprite, nullptr);

    // The fade ends at 0.5 and the wait at 1.0, so 0.6 finds the sprite fully opaque and the
    // function not yet called.
    stage.runUntil(0.6);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(global("called"), "0");
    stage.runUntil(1.2);
    EXPECT_EQ(global("called"), "1");
    EXPECT_EQ(global("opacityAtCall"), "255");
    // Asked directly, because child() would count the expected absence as a failure.
    EXPECT_EQ(layer->getChildByTag(7), nullptr);
    // More frames after the end show that a finished sequence does not call its function again.
    stage.runUntil(2.0);
    EXPECT_EQ(global("called"), "1");
}

TEST_F(SceneScriptTest, CallbacksWaitForTheLuaEngineToBeActive) {
    ASSERT_TRUE(lua->executeScriptFile("luaScript/screen.lua"));
    // By this time the call has happened when the engine is active, so a count of 0 means it was
    // held back and not merely early. The sprite stays as well, since its removal is inside that
    // function.
    stage.runUntil(1.2);
    Node* layer = child(Director::getInstance()->getRunningScene(), 1);
    EXPECT_EQ(global("called"), "0");
    EXPECT_NE(layer->getChildByTag(7), nullptr);
}

TEST_F(SceneScriptTest, LuaFunctionIsReleasedWhenItsActionDies) {
    setActiveScriptEngine(lua);
    // The function holds a proxy whose finaliser reports its collection.
    ASSERT_TRUE(run(R"(
        collected = false
        local proxy = newproxy(true)
        getmetatable(proxy).__gc = function() collected = true end
        action = engine.CallFunc.create(function() return proxy end)
        action:retain()
    )"));
    // The drain takes the pool's reference, so the script's retain is what keeps the action alive.
    // The action keeps its function and the function keeps the proxy, which is why a full
    // collection finds nothing to finalise yet.
    ReleasePool::getInstance().drain();
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(global("collected"), "false");
    // Releasing the last reference destroys the action, which lets go of the function; the next
    // full collection can then reach the proxy.
    ASSERT_TRUE(run("action:release() action = nil"));
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(global("collected"), "true");
}

TEST_F(SceneScriptTest, BadArgumentsComplainAndChangeNothing) {
    // The retain keeps the node alive across the separate scripts and is paired with the release
    // at the end. Tag 4 is the value that the bad calls must leave alone.
    ASSERT_TRUE(run("node = engine.Node.create() node:retain() node:setTag(4)"));
    // Capture starts after the valid calls, so the log holds only the complaints.
    test_support::LogCapture log;
    // The four bad calls share one chunk, so its success shows that a bad argument is logged
    // without raising a Lua error.
    ASSERT_TRUE(run("node:setTag('x') node:setPosition('a', 'b') node:addChild(5) "
                    "result = engine.Sequence.create({engine.DelayTime.create(1), engine.DelayTime.create(1), 'oops'})"));
    // A colon call passes the object as argument 1, so the first written argument is number 2. For
    // the list given to Sequence.create the number is the place in the list, hence 3 for 'oops'.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[LUA ERROR] engine.Node.setTag: argument #2 must be integer, not string",
                               "[LUA ERROR] engine.Node.setPosition: argument #2 must be a point {x, y}, not string",
                               "[LUA ERROR] engine.Node.addChild: argument #2 must be engine.Node, not number",
                               "[LUA ERROR] engine.Sequence.create: argument #3 must be engine.FiniteTimeAction, not string",
                           }));
    // One bad entry rejects the whole sequence, although the two before it are valid.
    EXPECT_EQ(global("result"), "nil");
    ASSERT_TRUE(run("tag = node:getTag() node:release()"));
    EXPECT_EQ(global("tag"), "4");
}

}  // namespace
