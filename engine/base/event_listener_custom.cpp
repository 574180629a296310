/*
 * Matches custom events by exact name and forwards them to a stored callback. The type check in
 * accepts makes the downcasts valid, here and in receive, as the dispatcher delivers only to
 * listeners that accepted the event.
 */
#include "engine/base/event_listener_custom.h"

#include <memory>
#include <utility>
#include "engine/base/event_custom.h"

namespace engine {

EventListenerCustom::EventListenerCustom(std::string eventName, Callback callback)
    : eventName_(std::move(eventName)), callback_(std::move(callback)) {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    std::unique_ptr<EventListenerCustom> listener(new EventListenerCustom(eventName, std::move(callback)));
    // The pool takes over the creator's reference, so the unique_ptr must then let go without
    // deleting.
    listener->autorelease();
    return listener.release();
}

bool EventListenerCustom::accepts(const Event& event) const {
    return event.getType() == Event::Type::Custom &&
           static_cast<const EventCustom&>(event).getEventName() == eventName_;
}

bool EventListenerCustom::receive(Event* event) {
    if (callback_) callback_(static_cast<EventCustom*>(event));
    // Never swallows, so other listeners of the same name still get the event unless the callback
    // stops it.
    return false;
}

}  // namespace engine
