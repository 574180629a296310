// Waits for its duration and does nothing; a spacer in sequences.
#pragma once

#include "engine/2d/actions/action_interval.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    // Autoreleased; null for a negative duration.
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}

private:
    DelayTime() = default;
};

}  // namespace engine
