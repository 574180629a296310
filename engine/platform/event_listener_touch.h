// One-by-one touch listener: each touch is offered on its own.
//
// onTouchBegan answers whether the listener claims the touch; only claimers get that
// touch's moves, end or cancellation. With swallowing on (the default), a claimed touch
// goes to no lower listener, for any of its phases. Unset callbacks mean "not handled"
// (an unset onTouchBegan claims nothing).
#pragma once

#include <functional>
#include <vector>
#include "engine/base/event_listener.h"

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using PhaseCallback = std::function<void(Touch*, Event*)>;

    // Autoreleased; register it with the dispatcher to keep it.
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    // Whether this listener holds the claim on this touch.
    bool hasClaimed(const Touch& touch) const;

    BeganCallback onTouchBegan;
    PhaseCallback onTouchMoved;
    PhaseCallback onTouchEnded;
    PhaseCallback onTouchCancelled;

protected:
    bool accepts(const Event& event) const override;
    bool receive(Event* event) override;

private:
    EventListenerTouchOneByOne() = default;

    // Serials of the touches this listener answered yes to, until they end. A claim whose
    // end this listener never saw (it was hidden meanwhile) cannot match a later finger.
    std::vector<uint64_t> claimedSerials_;
    bool swallowTouches_ = true;
};

}  // namespace engine
