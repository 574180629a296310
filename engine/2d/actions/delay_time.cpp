/*
 * An interval action without any effect, where only the passing time matters; clone and reverse
 * are therefore the same, a new action of equal duration.
 */
#include "engine/2d/actions/delay_time.h"

#include <memory>

namespace engine {

DelayTime* DelayTime::create(float duration) {
    std::unique_ptr<DelayTime> action(new DelayTime());
    if (!action->initWithDuration(duration)) return nullptr;
    action->autorelease();
    return action.release();
}

DelayTime* DelayTime::clone() const { return create(duration_); }

DelayTime* DelayTime::reverse() const { return create(duration_); }

}  // namespace engine
