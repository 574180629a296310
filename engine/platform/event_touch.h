// One phase of one touch, as the view reports it. Touches are dispatched one at a time;
// several fingers give several events.
#pragma once

#include "engine/base/event.h"

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    EventTouch(Phase phase, Touch* touch) : Event(Type::Touch), phase_(phase), touch_(touch) {}

    Phase getPhase() const { return phase_; }
    Touch* getTouch() const { return touch_; }

private:
    Phase phase_;
    Touch* touch_;  // owned by the view, valid for the dispatch
};

}  // namespace engine
