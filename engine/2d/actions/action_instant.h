// An action that happens at one moment: its duration is 0, and its first step calls
// update(1) and finishes it. In a composite its update(1) is its whole effect.
#pragma once

#include "engine/2d/actions/action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace engine
