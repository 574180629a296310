// Listener for custom events of one name; the callback gets the EventCustom with its
// user data.
#pragma once

#include <functional>
#include <string>
#include "engine/base/event_listener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    // Autoreleased; register it with the dispatcher to keep it.
    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return eventName_; }

protected:
    bool accepts(const Event& event) const override;
    bool receive(Event* event) override;

private:
    EventListenerCustom(std::string eventName, Callback callback);

    std::string eventName_;
    Callback callback_;
};

}  // namespace engine
