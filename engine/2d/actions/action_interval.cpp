/*
 * Turns frame times into progress for update. startWithTarget resets the clock, step advances it,
 * and getProgress and isDone derive from it, so an action can be started again after it ends.
 */
#include "engine/2d/actions/action_interval.h"

#include <algorithm>
#include "engine/base/log.h"
#include "engine/base/scheduler.h"

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(duration >= 0.f)) {
        logAt(LogLevel::Error, kDefaultLogTag, "ACTION: negative duration %g", double(duration));
        return false;
    }
    duration_ = duration;
    return true;
}

float ActionInterval::getProgress() const {
    // Returning here keeps a zero duration out of the division below.
    if (isDone()) return 1.f;
    return float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_)
        firstTick_ = false;
    else
        elapsed_ += dt;
    update(getProgress());
}

bool ActionInterval::isDone() const { return elapsed_ + Scheduler::kTimeTolerance >= duration_; }

}  // namespace engine
