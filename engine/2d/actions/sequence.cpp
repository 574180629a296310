/*
 * Plays parts one after another on a single time line. create stores the running sum of durations
 * in ends_, and update turns progress into a time, finishes the parts whose end has passed and
 * updates the one in which the time falls. At most one part is started at a time, the one at
 * current_, so stop has only that one to end.
 */
#include "engine/2d/actions/sequence.h"

#include <algorithm>
#include <memory>
#include "engine/base/log.h"
#include "engine/base/scheduler.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    // Checked before anything is retained, so a refusal leaves the parts untouched.
    if (std::find(actions.begin(), actions.end(), nullptr) != actions.end()) {
        logAt(LogLevel::Error, kDefaultLogTag, "ACTION: Sequence with a null part");
        return nullptr;
    }
    std::unique_ptr<Sequence> sequence(new Sequence());
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        action->retain();
        sequence->actions_.push_back(action);
        end += action->getDuration();
        sequence->ends_.push_back(end);
    }
    sequence->initWithDuration(float(end));
    sequence->autorelease();
    return sequence.release();
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> parts;
    for (const FiniteTimeAction* action : actions_) parts.push_back(action->clone());
    return create(parts);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* reversed = (*it)->reverse();
        // One part without a reverse makes the whole sequence irreversible.
        if (!reversed) return nullptr;
        parts.push_back(reversed);
    }
    return create(parts);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float progress) {
    // The whole duration when progress is 1, so the last part always ends.
    const double time = progress >= 1.f ? getDuration() : double(progress) * getDuration();
    while (target_ && current_ < actions_.size()) {
        FiniteTimeAction* part = actions_[current_];
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double end = ends_[current_];
        // Parts of 1, 0 and 2 seconds have ends 1, 1 and 3. At time 1.5 the first two get
        // update(1) and are stopped in order, and the third gets (1.5 - 1) / 2 = 0.25. A part of
        // no duration shares its end with the part before, so it does not reach the division.
        if (time + Scheduler::kTimeTolerance < end) {
            const double start = end - part->getDuration();
            part->update(float(std::clamp((time - start) / part->getDuration(), 0.0, 1.0)));
            return;
        }
        part->update(1.f);
        // The part may have stopped this sequence (a call that stops its target's actions).
        if (!target_) return;
        part->stop();
        currentStarted_ = false;
        ++current_;
    }
}

}  // namespace engine
