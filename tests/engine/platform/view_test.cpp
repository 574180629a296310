/*
 * Checks how a view maps frame pixels to design units and turns raw finger input into touch
 * events. The scale on each axis is frame size divided by design size, and y is flipped because
 * frame pixels count downwards while design units count upwards. The parameterised tests look at
 * the mapping alone. The touch tests send input through handleTouch calls on the fixture's view
 * and read what a listener on the dispatcher recorded.
 */
#include "engine/platform/view.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/touch.h"
#include "engine/platform/view_none.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using engine_test::FrameLoopTest;

struct FitCase {
    // This becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    Size frame;
    Size design;
    float scaleX;
    float scaleY;
};

// Views are autoreleased: each test drains the pool when it ends.
class DrainsPool {
protected:
    // This base is destroyed after the test body's own RefPtrs have gone, so the drain drops the
    // last reference to a view created there.
    ~DrainsPool() { ReleasePool::getInstance().drain(); }
};

class ViewExactFit : public ::testing::TestWithParam<FitCase>, protected DrainsPool {};
class ViewTest : public ::testing::Test, protected DrainsPool {};

TEST_P(ViewExactFit, ScalesEachAxisOnItsOwn) {
    const FitCase& c = GetParam();
    RefPtr<ViewNone> view(ViewNone::create(c.frame));
    view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
    EXPECT_EQ(view->getVisibleSize(), c.design);
    EXPECT_EQ(view->getVisibleOrigin(), Vec2());
    // The frame's corners are the design area's corners, with y flipped.
    const Vec2 topLeft = view->frameToDesign(Vec2(0, 0));
    // The far corner of the frame must land on x equal to the design width and y equal to zero.
    const Vec2 bottomRight = view->frameToDesign(Vec2(c.frame.width, c.frame.height));
    EXPECT_FLOAT_EQ(topLeft.x, 0.f);
    EXPECT_FLOAT_EQ(topLeft.y, c.design.height);
    EXPECT_FLOAT_EQ(bottomRight.x, c.design.width);
    // Zero comes out of a subtraction of nearly equal values, where a comparison by relative
    // precision would be too strict, hence the fixed tolerance.
    EXPECT_NEAR(bottomRight.y, 0.f, 1e-3f);
}

// In the first case 720 / 640 and 1280 / 1137.78 both give 1.125. "AxesScaledApart" gives 640 /
// 320 = 2 across but 960 / 960 = 1 upwards, which shows that ExactFit does not keep proportions.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, ViewExactFit,
    ::testing::Values(FitCase{"Phone720x1280", Size(720, 1280), Size(640, 640.f * 1280.f / 720.f), 1.125f, 1.125f},
                      FitCase{"Tall1080x2340", Size(1080, 2340), Size(640, 1386.6666f), 1.6875f, 1.6875f},
                      FitCase{"AxesScaledApart", Size(640, 960), Size(320, 960), 2.f, 1.f},
                      FitCase{"DesignEqualsFrame", Size(100, 100), Size(100, 100), 1.f, 1.f}),
    test_support::caseNamedBy(&FitCase::name));

TEST_F(ViewTest, DesignResolutionDefaultsToTheFrameAndRefusesEmptySizes) {
    test_support::LogCapture capture;
    RefPtr<ViewNone> view(ViewNone::create(Size(300, 200)));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(300, 200));
    // A zero width would make the scale a division by zero, so the call is refused and the earlier
    // resolution stays.
    view->setDesignResolutionSize(0, 100, ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(300, 200));
    EXPECT_TRUE(capture.contains("VIEW: design resolution 0 x 100 refused"));
}

TEST_F(ViewTest, FrameResizeKeepsTheDesignResolution) {
    RefPtr<ViewNone> view(ViewNone::create(Size(640, 1136)));
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
    // Only the scale follows the new frame: 320 / 640 = 0.5, with the design size left at 640 x
    // 1136.
    view->setFrameSize(Size(320, 568));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 1136));
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    view->setFrameZoomFactor(0.75f);
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 0.75f);
}

TEST_F(ViewTest, NoneViewHasNoContextAndStaysOpenUntilClosed) {
    RefPtr<ViewNone> view(ViewNone::create(Size(10, 10)));
    EXPECT_FALSE(view->hasGLContext());
    EXPECT_TRUE(view->isOpen());
    view->close();
    EXPECT_FALSE(view->isOpen());
}

class ViewTouchTest : public FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        view_->setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);  // frame 640 x 960: scale 2
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* touch, Event*) {
            record("began", touch);
            // Returning true accepts the touch, and the tests rely on its later phases being
            // reported to this listener.
            return true;
        };
        listener->onTouchMoved = [this](Touch* touch, Event*) { record("moved", touch); };
        listener->onTouchEnded = [this](Touch* touch, Event*) { record("ended", touch); };
        listener->onTouchCancelled = [this](Touch* touch, Event*) { record("cancelled", touch); };
        dispatcher()->addFixedPriorityListener(listener, -1);
    }
    void record(const std::string& phase, Touch* touch) {
        const Vec2 at = touch->getLocation();
        // The conversion to int drops fractions, so the tests use pixel positions that divide
        // evenly by the scale of 2.
        calls.push_back(phase + " " + std::to_string(touch->getId()) + " " + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y)));
    }
    std::vector<std::string> calls;
};

TEST_F(ViewTouchTest, FramePixelsArriveInDesignUnitsWithYUp) {
    // With scale 2 and a frame height of 960, pixel (100, 100) becomes x = 100 / 2 = 50 and y =
    // (960 - 100) / 2 = 430. The bottom edge gives y = 0 and the top right corner gives (320,
    // 480).
    view_->handleTouchBegan(3, 100, 100);
    view_->handleTouchMoved(3, 200, 960);
    view_->handleTouchEnded(3, 640, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"began 3 50,430", "moved 3 100,0", "ended 3 320,480"}));
}

TEST_F(ViewTouchTest, FingersAreTrackedByIdAndStrayPhasesAreIgnored) {
    view_->handleTouchMoved(1, 0, 0);   // not down
    view_->handleTouchEnded(1, 0, 0);   // not down
    view_->handleTouchBegan(1, 0, 960);
    // A second press of a finger that is down is dropped, so it neither restarts the touch nor
    // reports a new beginning.
    view_->handleTouchBegan(1, 20, 20);  // down already
    view_->handleTouchBegan(2, 40, 960);
    // Cancelling ends finger 1 alone. Its later move is ignored, while finger 2 goes on and ends
    // normally.
    view_->handleTouchCancelled(1, 2, 960);
    view_->handleTouchMoved(1, 4, 4);   // gone
    view_->handleTouchEnded(2, 60, 960);
    EXPECT_EQ(calls, (std::vector<std::string>{"began 1 0,0", "began 2 20,0", "cancelled 1 1,0", "ended 2 30,0"}));
}

TEST_F(ViewTouchTest, TouchRemembersWhereItStartedAndItsLastStep) {
    Vec2 start, previous, delta;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // The handler writes to locals of this test by reference, so all the input has to be sent
    // before the body returns.
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        start = touch->getStartLocation();
        previous = touch->getPreviousLocation();
        delta = touch->getDelta();
    };
    dispatcher()->addFixedPriorityListener(listener, -2);
    view_->handleTouchBegan(1, 0, 960);
    view_->handleTouchMoved(1, 20, 940);
    // In design units the touch goes (0, 0), (10, 10), (30, 30). At the end the previous location
    // is therefore (10, 10) and the delta (20, 20), measured from the last move and not from the
    // start.
    view_->handleTouchEnded(1, 60, 900);
    EXPECT_EQ(start, Vec2(0, 0));
    EXPECT_EQ(previous, Vec2(10, 10));
    EXPECT_EQ(delta, Vec2(20, 20));
}

}  // namespace
