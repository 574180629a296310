/*
 * Plays scripted gestures into the view's touch handlers, one finger per gesture, in step with the
 * clock value handed to feed(). The constructor queues the gestures as waiting. A call to feed()
 * takes a finger at most one stage further, so a press and its release do not fall in the same
 * call. unfinished() then tells the caller which gestures the run was too short for.
 */
#include "scripted_touches.h"

#include "engine/platform/view.h"

namespace desktop {

namespace {

// Frame times are sums of sixtieths; a gesture due at 0.5 s is due in frame 30.
constexpr double kClockSlack = 1e-9;

// Design units to the frame pixels the view's touch sink takes (origin top-left, y down).
engine::Vec2 designToFrame(const engine::View& view, engine::Vec2 point) {
    // With a frame 1136 high and a scale of 1, a design y of 100 becomes 1036.
    return engine::Vec2(point.x * view.getScaleX(), view.getFrameSize().height - point.y * view.getScaleY());
}

}  // namespace

ScriptedTouches::ScriptedTouches(std::vector<TouchGesture> gestures) {
    for (TouchGesture& gesture : gestures) fingers_.push_back({std::move(gesture), Stage::Waiting});
}

void ScriptedTouches::feed(engine::View& view, double now) {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        Finger& finger = fingers_[i];
        const TouchGesture& gesture = finger.gesture;
        // The id comes from the place in the list, so fingers_ must not be reordered or shortened
        // between calls.
        const int id = static_cast<int>(i) + 1;
        if (finger.stage == Stage::Waiting && now + kClockSlack >= gesture.start) {
            const engine::Vec2 at = designToFrame(view, gesture.from);
            view.handleTouchBegan(id, at.x, at.y);
            finger.stage = Stage::Down;
        } else if (finger.stage == Stage::Down && now + kClockSlack >= gesture.end) {
            const engine::Vec2 at = designToFrame(view, gesture.to);
            // A drag's last step can lie short of its end point, so it is brought there before the
            // release; a tap has equal times and gets no move.
            if (gesture.end > gesture.start) view.handleTouchMoved(id, at.x, at.y);
            view.handleTouchEnded(id, at.x, at.y);
            finger.stage = Stage::Done;
        } else if (finger.stage == Stage::Down) {
            // The branch above has taken the case of now reaching end, so the divisor is above
            // zero. A drag from 1 s to 3 s seen at 1.5 s gives 0.25.
            const float share = static_cast<float>((now - gesture.start) / (gesture.end - gesture.start));
            const engine::Vec2 along = gesture.from + (gesture.to - gesture.from) * share;
            const engine::Vec2 at = designToFrame(view, along);
            view.handleTouchMoved(id, at.x, at.y);
        }
    }
}

std::vector<TouchGesture> ScriptedTouches::unfinished() const {
    std::vector<TouchGesture> left;
    for (const Finger& finger : fingers_)
        if (finger.stage != Stage::Done) left.push_back(finger.gesture);
    return left;
}

}  // namespace desktop
