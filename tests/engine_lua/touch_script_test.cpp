// Touch listeners and image-view clicks written in Lua, fed through the view's touch sink.
#include <gtest/gtest.h>
#include <string>
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/platform/view.h"
#include "engine/script/lua_modules.h"
#include "support/log_capture.h"
#include "scripted_stage.h"

namespace {

using namespace engine;

// The touch sink measures y from the top and the design from the bottom, so design y 200 goes in
// as 936.
constexpr float kFrameHeight = 1136.f;

class TouchScriptTest : public engine_test::ScriptedStageTest {
protected:
    // The base SetUp has to run first because it creates the Lua global scene. layer is a global
    // as well, so that the separate chunks run by the tests can reach it.
    void SetUp() override {
        ScriptedStageTest::SetUp();
        ASSERT_TRUE(run("layer = engine.Layer.create() scene:addChild(layer)"));
    }
    // A finger down and up at a design point (the frame is the design size, y flipped).
    void tap(int id, float x, float y) {
        // No frame is run between or after the two calls. The tests read their globals straight
        // after a tap, so the listeners must have run by the time these return.
        stage.view()->handleTouchBegan(id, x, kFrameHeight - y);
        stage.view()->handleTouchEnded(id, x, kFrameHeight - y);
    }
};

TEST_F(TouchScriptTest, ListenerReceivesTheTouchPhasesInDesignUnits) {
    ASSERT_TRUE(run(R"(
        phases = ""
        local listener = engine.EventListenerTouchOneByOne.create()
        listener:setOnTouchBegan(function(touch)
            phases = phases .. "began;"
            began = touch.id .. " " .. touch.x .. " " .. touch.y
            return true
        end)
        listener:setOnTouchMoved(function(touch)
            phases = phases .. "moved;"
            moved = touch.x .. " " .. touch.y .. " from " .. touch.previousX .. " " .. touch.previousY
        end)
        listener:setOnTouchEnded(function(touch)
            phases = phases .. "ended;"
            ended = touch.x .. " " .. touch.y .. " started " .. touch.startX .. " " .. touch.startY
        end)
        engine.EventDispatcher:addSceneGraphListener(listener, layer)
    )"));
    // Each step moves by 10 and 20, which keeps the positions apart: at the end the touch is at
    // 120 240 and its previous point was 110 220, while its start is still 100 200.
    stage.view()->handleTouchBegan(3, 100, kFrameHeight - 200);
    stage.view()->handleTouchMoved(3, 110, kFrameHeight - 220);
    stage.view()->handleTouchEnded(3, 120, kFrameHeight - 240);
    EXPECT_EQ(global("phases"), "began;moved;ended;");
    EXPECT_EQ(global("began"), "3 100 200");
    EXPECT_EQ(global("moved"), "110 220 from 100 200");
    EXPECT_EQ(global("ended"), "120 240 started 100 200");
}

TEST_F(TouchScriptTest, AClaimingListenerSwallowsUnlessToldNotTo) {
    // The helper returns its listener so that first can stay a global, which the later chunk needs
    // to change its swallowing. The lower priority number is served first.
    ASSERT_TRUE(run(R"(
        seen = ""
        local function listener(name, priority)
            local l = engine.EventListenerTouchOneByOne.create()
            l:setOnTouchBegan(function() seen = seen .. name return true end)
            engine.EventDispatcher:addFixedPriorityListener(l, priority)
            return l
        end
        first = listener("first;", 1)
        listener("second;", 2)
    )"));
    // Both listeners would claim the touch, but the first swallows it by default, so the second
    // never sees it.
    tap(1, 50, 50);
    EXPECT_EQ(global("seen"), "first;");
    ASSERT_TRUE(run("seen = '' first:setSwallowTouches(false)"));
    tap(2, 50, 50);
    EXPECT_EQ(global("seen"), "first;second;");
}

TEST_F(TouchScriptTest, BeganThatReturnsNothingOrFailsClaimsNothing) {
    // Touch 1 falls through the function and returns nil, while touch 2 raises an error. Neither
    // is claimed, so the ended function stays uncalled for both.
    ASSERT_TRUE(run(R"(
        ended = 0
        local l = engine.EventListenerTouchOneByOne.create()
        l:setOnTouchBegan(function(touch) if touch.id == 2 then error("began broke") end end)
        l:setOnTouchEnded(function() ended = ended + 1 end)
        engine.EventDispatcher:addFixedPriorityListener(l, 1)
    )"));
    test_support::LogCapture log;
    tap(1, 10, 10);
    tap(2, 10, 10);
    EXPECT_EQ(global("ended"), "0");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] onTouchBegan: test:4: began broke"});
}

TEST_F(TouchScriptTest, ImageViewClickCallsTheLuaFunctionWithTheView) {
    test_support::Stage::writePicture(sandbox.packaged().path() + "ui/button.png", 60, 30, Color4B{1, 2, 3, 255});
    lua::registerOptionalModules(L);
    // The tag is set after the click function is added, yet the click reports 21, because the
    // function reads it from the view when it is called.
    ASSERT_TRUE(run(R"(
        local button = engine.ImageView.create("ui/button.png")
        button:setPosition(300, 400)
        button:setTouchEnabled(true)
        button:addClickEventListener(function(view) clicked = engine.typeOf(view) .. " " .. view:getTag() end)
        button:setTag(21)
        layer:addChild(button)
    )"));
    // A tap away from the button must leave clicked unset, so the later value can come only from
    // the tap at the button's position.
    tap(1, 10, 10);
    EXPECT_EQ(global("clicked"), "nil");
    tap(2, 300, 400);
    EXPECT_EQ(global("clicked"), "engine.ImageView 21");
}

}  // namespace
