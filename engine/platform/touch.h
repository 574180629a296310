// One finger on the screen, in design units (origin bottom-left, y up).
//
// The view creates a Touch when a finger goes down, moves it while the finger moves and
// drops it when the finger lifts; listeners only borrow it for the length of a dispatch.
// It knows nothing about listeners or claims (the dispatcher keeps those).
#pragma once

#include <cstdint>
#include "engine/math/geometry.h"

namespace engine {

class Touch {
public:
    Touch(int id, Vec2 location)
        : id_(id), serial_(++lastSerial_), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    // Unique per finger-down for the process: the platform reuses ids, serials never repeat.
    uint64_t getSerial() const { return serial_; }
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
    inline static uint64_t lastSerial_ = 0;  // main thread only, like every touch

    int id_;          // the platform's finger id, unique while the finger is down
    uint64_t serial_;
    Vec2 start_;      // where the finger went down
    Vec2 previous_;   // location before the last move
    Vec2 location_;
};

}  // namespace engine
