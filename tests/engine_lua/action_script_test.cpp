// The action bindings on the virtual clock: each script runs one action on a node that
// starts at (5, 5) with scale 1 and opacity 255, and the node's state is read after a time.
#include <gtest/gtest.h>
#include <string>
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/app/director.h"
#include "scripted_stage.h"

namespace {

using namespace engine;

// Puts one sprite with tag 1 into the scene. Scripts reach it through the Lua global node, and the
// C++ checks find the same object by its tag through node().
class ActionScriptTest : public engine_test::ScriptedStageTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the script below needs the Lua state and the global
        // scene.
        ScriptedStageTest::SetUp();
        ASSERT_TRUE(run("node = engine.Sprite.create() node:setPosition(5, 5) scene:addChild(node, 0, 1)"));
    }
    void TearDown() override {
        // The frame cache is a singleton that outlives the fixture, so frames left in it would be
        // visible to later tests.
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        ScriptedStageTest::TearDown();
    }
    // The cast is unchecked: it relies on tag 1 belonging to the sprite made in SetUp and on a
    // scene that is running.
    Sprite* node() { return static_cast<Sprite*>(Director::getInstance()->getRunningScene()->getChildByTag(1)); }
    // The node's position, scale and opacity as "x y sx sy opacity", rounded to whole numbers.
    std::string state() {
        const Sprite* n = node();
        char text[96];
        std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f %d", n->getPosition().x, n->getPosition().y,
                      n->getScaleX(), n->getScaleY(), n->getOpacity());
        return text;
    }
};

TEST_F(ActionScriptTest, ActionsMadeInLuaChangeTheNodeOverTime) {
    // Most times lie just past the action's end, as with 1.1 for one second. The two sequences are
    // caught midway: at 1.2 the first is still in its delay, which lasts from 0.5 to 1.5, so x is
    // 5 + 10 = 15; at 2.25 the endless one is halfway through the first move of its third round,
    // so x is 5 + 5 = 10.
    struct Case {
        const char* action;
        double seconds;
        const char* expected;
    } cases[] = {
        {"engine.MoveTo.create(1, 100, 50)", 1.1, "100 50 1 1 255"},
        {"engine.MoveBy.create(1, {x = 10, y = -10})", 1.1, "15 -5 1 1 255"},
        {"engine.ScaleTo.create(1, 2)", 1.1, "5 5 2 2 255"},
        {"engine.ScaleTo.create(1, 2, 3)", 1.1, "5 5 2 3 255"},
        {"engine.FadeOut.create(1)", 1.1, "5 5 1 1 0"},
        {"engine.FadeTo.create(1, 128)", 1.1, "5 5 1 1 128"},
        {"engine.Repeat.create(engine.MoveBy.create(0.5, 10, 0), 3)", 2.0, "35 5 1 1 255"},
        {"engine.Sequence.create(engine.MoveBy.create(0.5, 10, 0), engine.DelayTime.create(1), "
         "engine.MoveBy.create(0.5, 0, 10))",
         1.2, "15 5 1 1 255"},
        {"engine.RepeatForever.create(engine.Sequence.create({engine.MoveBy.create(0.5, 10, 0), "
         "engine.MoveBy.create(0.5, -10, 0)}))",
         2.25, "10 5 1 1 255"},
        {"engine.MoveTo.create(-1, 0, 0)", 1.0, "5 5 1 1 255"},  // refused: nil, nothing runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // All cases share one node, so old actions are stopped and the state is reset first;
        // otherwise an endless action would carry on into the next case. The chunk must also
        // succeed when the action is nil.
        ASSERT_TRUE(run("node:stopAllActions() node:setPosition(5, 5) node:setScale(1) node:setOpacity(255) "
                        "node:runAction(" + std::string(c.action) + ")"));
        // The clock is not set back between cases, so the end time is counted from now.
        const double start = stage.now();
        stage.runUntil(start + c.seconds);
        EXPECT_EQ(state(), c.expected);
    }
}

TEST_F(ActionScriptTest, AnimateShowsFramesLoadedFromASheetByTheScript) {
    // The sheet holds two 32 x 32 frames side by side, and it is written before the script loads
    // it.
    test_support::Stage::writePicture(sandbox.packaged().path() + "sheets/walk.png", 64, 32, Color4B{9, 9, 9, 255});
    sandbox.packaged().write("sheets/walk.plist",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                             "<key>walk1</key><dict><key>frame</key><string>{{0,0},{32,32}}</string></dict>"
                             "<key>walk2</key><dict><key>frame</key><string>{{32,0},{32,32}}</string></dict>"
                             "</dict></dict></plist>");
    ASSERT_TRUE(run(R"(
        loaded = engine.SpriteFrameCache:addSpriteFramesWithFile("sheets/walk.plist")
        node:setSpriteFrame("walk1")
        local second = engine.SpriteFrameCache:getSpriteFrameByName("walk2")
        local animation = engine.Animation.create({"walk1", second}, 0.25)
        duration = animation:getDuration()
        node:runAction(engine.Animate.create(animation))
    )"));
    EXPECT_EQ(global("loaded"), "true");
    // Two frames of 0.25 seconds each. The animation's list mixes a frame name with a frame
    // object, so this also shows that both were accepted.
    EXPECT_EQ(global("duration"), "0.5");
    // Pointers are compared, so the sprite must show the cached frame itself and not an equal
    // copy.
    EXPECT_EQ(node()->getSpriteFrame(), SpriteFrameCache::getInstance().getSpriteFrameByName("walk1"));
    // 0.4 falls in the second frame's share of the time, from 0.25 to 0.5.
    stage.runUntil(stage.now() + 0.4);
    EXPECT_EQ(node()->getSpriteFrame(), SpriteFrameCache::getInstance().getSpriteFrameByName("walk2"));
}

TEST_F(ActionScriptTest, SpriteTakesATextureByObjectOrByFileName) {
    test_support::Stage::writePicture(sandbox.packaged().path() + "a.png", 8, 4, Color4B{1, 1, 1, 255});
    ASSERT_TRUE(run(R"(
        local texture = engine.TextureCache:addImage("a.png")
        wide = texture:getPixelsWide()
        byObject = engine.Sprite.createWithTexture(texture):getTexture() == texture
        node:setTexture("a.png")
        byName = node:getTexture() == texture
        node:setTexture(nil)
        cleared = node:getTexture()
    )"));
    EXPECT_EQ(global("wide"), "8");
    EXPECT_EQ(global("byObject"), "true");
    // Equality here means the file name led to the same texture that addImage returned.
    EXPECT_EQ(global("byName"), "true");
    EXPECT_EQ(global("cleared"), "nil");
}

}  // namespace
