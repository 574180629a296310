// A running scene on the window-less view, fingers pressed and lifted through the view's
// touch sink (in design units here, flipped to frame pixels for the view), and a
// listener below every scene-graph listener that records what gets past the widgets.
#pragma once

#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/scene.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/view.h"

namespace engine_test {

class TouchTest : public FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        auto* below = engine::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            passedThrough.push_back("began");
            return true;
        };
        below->onTouchEnded = [this](engine::Touch*, engine::Event*) { passedThrough.push_back("ended"); };
        dispatcher()->addFixedPriorityListener(below, 1);
    }

    void press(engine::Vec2 point, int finger = 1) { view_->handleTouchBegan(finger, point.x, frameY(point)); }
    void lift(engine::Vec2 point, int finger = 1) { view_->handleTouchEnded(finger, point.x, frameY(point)); }
    void tap(engine::Vec2 point) {
        press(point);
        lift(point);
    }

    engine::Scene* scene = nullptr;         // held by the director
    std::vector<std::string> passedThrough;  // phases the listener below received

private:
    float frameY(engine::Vec2 point) const { return view_->getFrameSize().height - point.y; }
};

}  // namespace engine_test
