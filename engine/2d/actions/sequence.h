// Runs actions one after another on the same target; its duration is the sum of theirs.
//
// Each part starts when the sequence's time reaches the end of the previous parts and
// is finished (update(1), stop) as soon as the time reaches its own end, so instant
// parts at any boundary fire exactly once, in order, on the frame that reaches them, and
// a sequence of durations summing to 3 s finishes exactly when 3 s have elapsed.
// A part that stops the sequence itself (a call that stops its target's actions) ends
// the run there.
#pragma once

#include <vector>
#include "engine/2d/actions/action_interval.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Autoreleased; null (logged) when a part is null. The parts are retained.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    // The reversed parts in reverse order; null when a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Sequence() = default;

    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> ends_;                // end time of each part from the start
    std::size_t current_ = 0;                 // first part not yet finished
    bool currentStarted_ = false;
};

}  // namespace engine
