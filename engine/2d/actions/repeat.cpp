/*
 * Runs a part again and again by stopping and restarting it on the same target. Repeat is driven
 * by progress, which it converts to a count of rounds, while RepeatForever passes frame time to
 * its part and restarts it when done. Both own a reference to the part and check target_ after
 * running it, because the part's code may stop the repetition.
 */
#include "engine/2d/actions/repeat.h"

#include <cmath>
#include <memory>
#include "engine/base/log.h"
#include "engine/base/scheduler.h"

namespace engine {

// --- Repeat ----------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        logAt(LogLevel::Error, kDefaultLogTag, "ACTION: Repeat of a null action");
        return nullptr;
    }
    std::unique_ptr<Repeat> repeat(new Repeat());
    action->retain();
    repeat->action_ = action;
    repeat->times_ = times;
    // The product is taken in double and narrowed once: a part of 0.5 seconds run 3 times lasts
    // 1.5.
    repeat->initWithDuration(float(double(action->getDuration()) * times));
    repeat->autorelease();
    return repeat.release();
}

Repeat::~Repeat() {
    if (action_) action_->release();
}

Repeat* Repeat::clone() const { return create(action_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = action_->reverse();
    return reversed ? create(reversed, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_ = 0;
    roundStarted_ = false;
}

void Repeat::stop() {
    // Between rounds the part is already stopped, so only a started round is stopped here.
    if (roundStarted_) action_->stop();
    roundStarted_ = false;
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    // Time in rounds: 2.25 means two rounds done and a quarter of the third.
    const double rounds = progress >= 1.f ? double(times_) : double(progress) * times_;
    // The time tolerance expressed in rounds. A part of no duration gets a whole round, so the
    // test below passes for every round once progress is 1, and they all run in one update.
    const double tolerance = action_->getDuration() > 0 ? Scheduler::kTimeTolerance / action_->getDuration() : 1.0;
    while (target_ && finished_ < times_) {
        if (!roundStarted_) {
            action_->startWithTarget(target_);
            roundStarted_ = true;
        }
        // With 3 times and progress 0.75, rounds is 2.25. If none is finished yet, the loop
        // completes two rounds, then updates the third with 0.25, so a long frame still ends each
        // round it passes.
        if (rounds + tolerance < finished_ + 1) {
            action_->update(float(rounds - finished_));
            return;
        }
        action_->update(1.f);
        // The round may have stopped this action.
        if (!target_) return;
        action_->stop();
        roundStarted_ = false;
        ++finished_;
    }
}

// --- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logAt(LogLevel::Error, kDefaultLogTag, "ACTION: RepeatForever of a null action");
        return nullptr;
    }
    std::unique_ptr<RepeatForever> repeat(new RepeatForever());
    action->retain();
    repeat->action_ = action;
    repeat->autorelease();
    return repeat.release();
}

RepeatForever::~RepeatForever() {
    if (action_) action_->release();
}

RepeatForever* RepeatForever::clone() const { return create(action_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = action_->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

void RepeatForever::stop() {
    action_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    action_->step(dt);
    const double duration = action_->getDuration();
    // Restart finished rounds, carrying the overshoot; a round of no duration runs once per frame.
    while (target_ && action_->isDone()) {
        // Read before the restart, which sets the elapsed time back to 0. With a duration of 1,
        // 0.9 elapsed and a dt of 0.35, the overshoot is 0.25 and the new round continues from
        // there. An overshoot longer than a round goes through the loop again.
        const double overshoot = action_->getElapsed() - duration;
        action_->stop();
        action_->startWithTarget(target_);
        action_->step(0.f);  // the first step of a round counts as its time 0
        // A round of no duration is done again right after its restart, so without this return the
        // loop would not end.
        if (duration <= Scheduler::kTimeTolerance || overshoot <= Scheduler::kTimeTolerance) return;
        action_->step(float(overshoot));
    }
}

}  // namespace engine
