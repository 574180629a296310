// A named event with an untyped user-data pointer, for listeners registered by name.
// The dispatcher compares names byte for byte. The user data is borrowed: whoever
// dispatches keeps it alive for the dispatch.
#pragma once

#include <string>
#include "engine/base/event.h"

namespace engine {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}

    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    void setUserData(void* userData) { userData_ = userData; }

private:
    std::string name_;
    void* userData_;
};

}  // namespace engine
