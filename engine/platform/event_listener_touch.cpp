/*
 * Follows single touches from begin to end for one listener. A touch whose begin callback returns
 * true has its serial recorded, and later phases reach the callbacks only while that serial is on
 * the list. The end or cancellation removes it.
 */
#include "engine/platform/event_listener_touch.h"

#include <algorithm>
#include <memory>
#include "engine/platform/event_touch.h"
#include "engine/platform/touch.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    std::unique_ptr<EventListenerTouchOneByOne> listener(new EventListenerTouchOneByOne());
    listener->autorelease();
    return listener.release();
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch& touch) const {
    return std::find(claimedSerials_.begin(), claimedSerials_.end(), touch.getSerial()) != claimedSerials_.end();
}

// receive casts the event without checking it, so it relies on this filter.
bool EventListenerTouchOneByOne::accepts(const Event& event) const { return event.getType() == Event::Type::Touch; }

bool EventListenerTouchOneByOne::receive(Event* event) {
    auto* touchEvent = static_cast<EventTouch*>(event);
    Touch* touch = touchEvent->getTouch();
    switch (touchEvent->getPhase()) {
        case EventTouch::Phase::Began: {
            if (!onTouchBegan || !onTouchBegan(touch, event)) return false;
            // A repeated begin adds no second entry, so the single erase at the end clears the
            // claim completely.
            if (!hasClaimed(*touch)) claimedSerials_.push_back(touch->getSerial());
            // The result reports swallowing, not claiming: with swallowing off, a claimed touch
            // still returns false.
            return swallowTouches_;
        }
        case EventTouch::Phase::Moved:
            if (!hasClaimed(*touch)) return false;
            if (onTouchMoved) onTouchMoved(touch, event);
            return swallowTouches_;
        case EventTouch::Phase::Ended:
        case EventTouch::Phase::Cancelled: {
            if (!hasClaimed(*touch)) return false;
            // The claim ends before the callback, which may remove this listener.
            claimedSerials_.erase(std::find(claimedSerials_.begin(), claimedSerials_.end(), touch->getSerial()));
            const PhaseCallback& callback =
                touchEvent->getPhase() == EventTouch::Phase::Ended ? onTouchEnded : onTouchCancelled;
            if (callback) callback(touch, event);
            return swallowTouches_;
        }
    }
    return false;
}

}  // namespace engine
