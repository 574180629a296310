/*
 * Checks how a widget decides that a touch is its own, and what follows from that for clicks and
 * for listeners below it. The first two tests call the hit test directly on nodes without a scene.
 * The others send touches through the view into a running scene and read two logs: the widgets
 * clicked, and the phases that got past them. A touch is claimed when it begins on the widget, and
 * the click comes only if it also ends there.
 */
#include "engine/ui/widget.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "touch_fixture.h"

namespace {

using namespace engine;
using engine_test::TouchTest;

TEST(WidgetHitTest, UsesTheWorldToNodeTransformOfTheWholeTree) {
    Node* parent = Node::create();
    parent->setPosition(100.f, 100.f);
    parent->setScale(2.f);
    ui::Widget* widget = ui::Widget::create();
    widget->setContentSize(Size(50, 20));  // centre anchor
    widget->setPosition(10.f, 0.f);
    parent->addChild(widget);
    // In the parent the widget spans (-15, -10)..(35, 10); scaled by 2 around (100, 100),
    // the world rectangle is (70, 80)..(170, 120).
    struct Case {
        Vec2 world;
        bool hit;
    };
    const std::vector<Case> cases = {
        {{120, 100}, true},  {{70, 80}, true},       {{170, 120}, true},  // edges count
        {{69.5f, 100}, false}, {{170.5f, 100}, false}, {{120, 79.5f}, false}, {{120, 120.5f}, false},
        {{35, 10}, false},  // the parent-space corner is not the world one
    };
    // The outside points miss an edge by half a unit, which pins the rectangle down closely. The
    // last one, (35, 10), would hit if the parent's offset and scale were left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
        EXPECT_EQ(widget->hitTest(c.world), c.hit);
    }
    // No frame loop runs in this test to empty the pool, so the nodes made by create are let go
    // here.
    ReleasePool::getInstance().drain();
}

TEST(WidgetHitTest, FollowsARotation) {
    ui::Widget* widget = ui::Widget::create();
    widget->setContentSize(Size(40, 10));
    widget->setAnchorPoint(Vec2(0.f, 0.f));
    widget->setRotation(90.f);  // clockwise: the node's x axis points down the screen
    // A quarter turn clockwise takes node (x, y) to world (y, -x). World (5, -30) is therefore
    // node (30, 5), inside 40 by 10, while world (30, 5) is node (-5, 30), outside.
    EXPECT_TRUE(widget->hitTest(Vec2(5, -30)));
    EXPECT_FALSE(widget->hitTest(Vec2(30, 5)));
    ReleasePool::getInstance().drain();
}

class WidgetTouchTest : public TouchTest {
protected:
    // Takes the widget out of the scene, keeping it alive until reattach.
    static void detach(ui::Widget* widget, bool cleanup) {
        // The reference is taken before the removal, since the scene gives up its own there. Each
        // detach needs one reattach to return it.
        widget->retain();
        widget->removeFromParent(cleanup);
    }
    static void reattach(ui::Widget* widget, Scene* scene) {
        // Added first, released second: the scene must hold the widget before the borrowed
        // reference goes.
        scene->addChild(widget);
        widget->release();
    }

    ui::Widget* addWidget(Rect rect) {
        ui::Widget* widget = ui::Widget::create();
        widget->setContentSize(rect.size);
        // With the anchor in the corner, the rectangle passed in is the touch area in scene
        // coordinates.
        widget->setAnchorPoint(Vec2(0.f, 0.f));
        widget->setPosition(rect.origin);
        widget->setTouchEnabled(true);
        widget->addClickEventListener([this](ui::Widget* clicked) { clicks.push_back(clicked); });
        scene->addChild(widget);
        return widget;
    }

    std::vector<ui::Widget*> clicks;
};

TEST_F(WidgetTouchTest, ClaimsTouchesOnItAndClicksWhenTheyEndOnIt) {
    ui::Widget* widget = addWidget(Rect(100, 100, 80, 40));
    struct Case {
        const char* name;
        Vec2 down, up;
        std::vector<std::string> passed;  // what the listener below saw
        std::size_t clicks;
    };
    const std::vector<Case> cases = {
        {"on the widget", {120, 120}, {125, 110}, {}, 1},
        {"begins beside it", {90, 120}, {120, 120}, {"began", "ended"}, 0},
        {"ends beside it", {120, 120}, {300, 300}, {}, 0},  // claimed and swallowed, but no click
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One widget serves all the rows, so both logs are emptied before each touch.
        clicks.clear();
        passedThrough.clear();
        press(c.down);
        lift(c.up);
        EXPECT_EQ(passedThrough, c.passed);
        EXPECT_EQ(clicks.size(), c.clicks);
        if (c.clicks > 0) {
            EXPECT_EQ(clicks[0], widget);
        }
    }
}

TEST_F(WidgetTouchTest, SwallowingOffLetsClaimedTouchesThrough) {
    ui::Widget* widget = addWidget(Rect(0, 0, 50, 50));
    EXPECT_TRUE(widget->isSwallowTouches());
    // Claiming and swallowing are separate: the widget still gets its click, and the listener
    // below now sees both phases as well.
    widget->setSwallowTouches(false);
    tap(Vec2(10, 10));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(passedThrough, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(WidgetTouchTest, TouchesReachOnlyEnabledVisibleRunningWidgets) {
    ui::Widget* widget = addWidget(Rect(0, 0, 50, 50));
    EXPECT_FALSE(ui::Widget::create()->isTouchEnabled());  // off for a new widget
    EXPECT_EQ(ui::Widget::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));

    struct Step {
        const char* name;
        void (*apply)(ui::Widget*, Scene*);
        bool claims;
    };
    // The rows build on each other and must stay in this order. Each one starts from the state the
    // row before left, and each detach is paired with the reattach after it.
    const std::vector<Step> steps = {
        {"disabled", [](ui::Widget* w, Scene*) { w->setTouchEnabled(false); }, false},
        {"enabled again", [](ui::Widget* w, Scene*) { w->setTouchEnabled(true); }, true},
        {"hidden", [](ui::Widget* w, Scene*) { w->setVisible(false); }, false},
        {"shown", [](ui::Widget* w, Scene*) { w->setVisible(true); }, true},
        {"removed without clean-up", [](ui::Widget* w, Scene*) { detach(w, false); }, false},
        {"added back", reattach, true},
        {"removed with clean-up", [](ui::Widget* w, Scene*) { detach(w, true); }, false},
        {"added back after clean-up", reattach, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(widget, scene);
        clicks.clear();
        passedThrough.clear();
        tap(Vec2(10, 10));
        EXPECT_EQ(clicks.size(), step.claims ? 1u : 0u);
        // A claimed tap is swallowed whole, so the log below is empty exactly when the widget
        // claims.
        EXPECT_EQ(passedThrough.empty(), step.claims);
    }
}

TEST_F(WidgetTouchTest, TheWidgetOnTopIsAskedFirst) {
    ui::Widget* under = addWidget(Rect(0, 0, 100, 100));
    ui::Widget* over = addWidget(Rect(50, 50, 100, 100));
    // The widgets overlap in (50, 50)..(100, 100). The first tap lies in both and goes to the
    // later sibling, the second only in the lower one.
    tap(Vec2(75, 75));
    tap(Vec2(25, 25));
    EXPECT_EQ(clicks, (std::vector<ui::Widget*>{over, under}));
    // No frame is stepped between this change and the tap, so the new order has to count at once.
    over->setLocalZOrder(-1);  // now drawn before its sibling
    clicks.clear();
    tap(Vec2(75, 75));
    EXPECT_EQ(clicks, std::vector<ui::Widget*>{under});
}

TEST_F(WidgetTouchTest, ClickMayRemoveTheWidget) {
    ui::Widget* widget = addWidget(Rect(0, 0, 50, 50));
    int calls = 0;
    widget->addClickEventListener([&calls](ui::Widget* clicked) {
        ++calls;
        // The widget leaves the scene and then loses its listener while that listener is still
        // running, so both have to survive until the call returns.
        clicked->removeFromParent(true);
        clicked->addClickEventListener(nullptr);
    });
    tap(Vec2(10, 10));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scene->getChildren().empty());
    stepFrames(1);  // the widget dies with the frame's pool drain
    tap(Vec2(10, 10));
    EXPECT_EQ(calls, 1);
    // Just one pair for two taps: the first was swallowed to its end although the widget was
    // removed, the second found no widget.
    EXPECT_EQ(passedThrough, (std::vector<std::string>{"began", "ended"}));
}

}  // namespace
