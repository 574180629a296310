// Scripted touches reach the scene as a finger's would: through the view's touch sink, in
// design units on a frame of another size, on the frames the virtual clock names.
#include "scripted_touches.h"

#include <gtest/gtest.h>

#include "engine/app/director.h"
#include "engine/base/event_dispatcher.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/touch.h"
#include "support/stage.h"

namespace {

using desktop::ScriptedTouches;
using desktop::TouchGesture;

struct Seen {
    long frame;
    char phase;  // b, m, e
    int id;
    float x, y;
};

// A half-size frame under the design resolution, so points must be converted both ways.
class ScriptedTouchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        const auto record = [this](char phase) {
            return [this, phase](engine::Touch* touch, engine::Event*) {
                seen.push_back({frame, phase, touch->getId(), touch->getLocation().x, touch->getLocation().y});
            };
        };
        listener->onTouchBegan = [record](engine::Touch* touch, engine::Event* event) {
            record('b')(touch, event);
            return true;
        };
        listener->onTouchMoved = record('m');
        listener->onTouchEnded = record('e');
        engine::Director::getInstance()->getEventDispatcher()->addFixedPriorityListener(listener, 1);
    }
    // Feeds and draws frames up to (not including) frame `until`.
    void runTo(ScriptedTouches& touches, long until) {
        for (; frame < until; ++frame) {
            touches.feed(*stage.view(), stage.now());
            stage.frame();
        }
    }
    static TouchGesture gesture(double start, engine::Vec2 from, double end, engine::Vec2 to) {
        return TouchGesture{start, end, from, to, "test"};
    }

    test_support::Stage stage{{320, 568}, {640, 1136}};
    std::vector<Seen> seen;
    long frame = 0;
};

void expectSeen(const Seen& actual, long frame, char phase, int id, float x, float y) {
    EXPECT_EQ(actual.frame, frame);
    EXPECT_EQ(actual.phase, phase);
    EXPECT_EQ(actual.id, id);
    EXPECT_NEAR(actual.x, x, 0.01f);
    EXPECT_NEAR(actual.y, y, 0.01f);
}

TEST_F(ScriptedTouchesTest, ATapGoesDownOnItsFrameAndUpOnTheNext) {
    ScriptedTouches touches({gesture(0.5, {100, 200}, 0.5, {100, 200})});
    runTo(touches, 40);
    ASSERT_EQ(seen.size(), 2u);
    expectSeen(seen[0], 30, 'b', 1, 100, 200);
    expectSeen(seen[1], 31, 'e', 1, 100, 200);
    EXPECT_TRUE(touches.unfinished().empty());
}

TEST_F(ScriptedTouchesTest, ADragMovesInALineAndComesUpAtItsEnd) {
    ScriptedTouches touches({gesture(0.5, {100, 100}, 1.0, {300, 500})});
    runTo(touches, 70);
    ASSERT_EQ(seen.size(), 32u);  // down, 29 steps, the last move and up
    expectSeen(seen.front(), 30, 'b', 1, 100, 100);
    expectSeen(seen[15], 45, 'm', 1, 200, 300);  // half way in time, half way on the line
    expectSeen(seen[30], 60, 'm', 1, 300, 500);
    expectSeen(seen[31], 60, 'e', 1, 300, 500);
}

TEST_F(ScriptedTouchesTest, OverlappingGesturesAreFingersOfTheirOwn) {
    ScriptedTouches touches({gesture(0, {10, 10}, 0.1, {10, 50}), gesture(0, {600, 1000}, 0, {600, 1000})});
    runTo(touches, 2);
    ASSERT_EQ(seen.size(), 4u);
    expectSeen(seen[0], 0, 'b', 1, 10, 10);
    expectSeen(seen[1], 0, 'b', 2, 600, 1000);
    expectSeen(seen[2], 1, 'm', 1, 10, 10 + 40.f / 6);  // one frame of the drag's six
    expectSeen(seen[3], 1, 'e', 2, 600, 1000);
}

TEST_F(ScriptedTouchesTest, GesturesTheRunHasNotReachedAreUnfinished) {
    ScriptedTouches touches({gesture(0.2, {1, 1}, 0.2, {1, 1}), gesture(0.5, {1, 1}, 2, {5, 5})});
    runTo(touches, 40);
    ASSERT_EQ(touches.unfinished().size(), 1u);
    EXPECT_EQ(touches.unfinished()[0].end, 2);
}

}  // namespace
