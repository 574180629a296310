// One finger on the screen, in design units (origin bottom-left, y up).
//
// The view creates a Touch when a finger goes down, moves it while the finger moves and
// drops it when the finger lifts; listeners only borrow it for the length of a dispatch.
// It knows nothing about listeners or claims (the dispatcher keeps those).
#pragma once

#include "engine/math/geometry.h"

namespace engine {

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The finger moved: the current location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;          // the platform's finger id, unique while the finger is down
    Vec2 start_;      // where the finger went down
    Vec2 previous_;   // location before the last move
    Vec2 location_;
};

}  // namespace engine
