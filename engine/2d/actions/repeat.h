// Repetition. Repeat runs a finite action a given number of times (its duration is
// that many times the part's); each round restarts the part on the target. RepeatForever
// steps an interval action without end, carrying the time that overshoots one round into
// the next; it is never done and cannot be a part of a sequence.
#pragma once

#include "engine/2d/actions/action_interval.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    // Autoreleased; null (logged) for a null action. times 0 does nothing.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Repeat() = default;

    FiniteTimeAction* action_ = nullptr;  // retained
    unsigned int times_ = 0;
    unsigned int finished_ = 0;           // rounds completed since start
    bool roundStarted_ = false;
};

class RepeatForever : public Action {
public:
    // Autoreleased; null (logged) for a null action.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Not meaningful for an endless action; composites cannot hold it.
    void update(float) override {}

private:
    RepeatForever() = default;

    ActionInterval* action_ = nullptr;  // retained
};

}  // namespace engine
