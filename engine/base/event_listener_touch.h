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
    // Whether this listener holds the claim on the touch with this id.
    bool hasClaimed(int touchId) const;

    BeganCallback onTouchBegan;
    PhaseCallback onTouchMoved;
    PhaseCallback onTouchEnded;
    PhaseCallback onTouchCancelled;

protected:
    bool accepts(const Event& event) const override;
    bool receive(Event* event) override;

private:
    EventListenerTouchOneByOne() = default;

    std::vector<int> claimedTouchIds_;  // touches this listener answered yes to, until they end
    bool swallowTouches_ = true;
};

}  // namespace engine
