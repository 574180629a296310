// An action spread over a duration, with progress from 0 to 1.
//
// The first step after a start counts as time 0 (its dt is not added), so an action
// started during a frame shows its first state on the next frame and covers its whole
// duration from there. Progress is elapsed / duration clamped to [0, 1]; within
// Scheduler::kTimeTolerance of the end it is exactly 1, and a zero duration is done on
// its first step. To derive: call initWithDuration, override update(progress), clone and
// reverse, and startWithTarget/stop when the action keeps state of its own (call the
// base first).
#pragma once

#include "engine/2d/actions/action.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    // False (logged) for a negative duration, which leaves the action unset.
    bool initWithDuration(float duration);

    double getElapsed() const { return elapsed_; }
    float getProgress() const;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    ActionInterval() = default;

private:
    double elapsed_ = 0;
    bool firstTick_ = true;
};

}  // namespace engine
