// Touches the command line asks for (--tap, --drag), fed to the view on the virtual clock
// through the same sink a window's mouse uses, so the scene sees them as a finger's.
//
// Points are in design units (origin bottom-left, y up), as the scripts place their
// nodes; they are turned into frame pixels for the sink, which turns them back. A tap
// goes down in the first frame at or past its time and up in the next frame, at the same
// point. A drag goes down at its first point, moves in a straight line a step each
// frame, and comes up at its second point in the first frame at or past its end time.
// Each gesture is a finger of its own (ids from 1; the mouse is 0), so they may overlap.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/math/geometry.h"

namespace engine {
class View;
}

namespace desktop {

struct TouchGesture {
    double start = 0;    // seconds
    double end = 0;      // seconds; a tap's is its start
    engine::Vec2 from;   // design units
    engine::Vec2 to;
    std::string text;    // as written on the command line, for messages
};

class ScriptedTouches {
public:
    explicit ScriptedTouches(std::vector<TouchGesture> gestures);

    // Feeds what is due at now (seconds of the virtual clock) to the view.
    void feed(engine::View& view, double now);
    // The gestures that have not come up yet.
    std::vector<TouchGesture> unfinished() const;

private:
    enum class Stage { Waiting, Down, Done };
    struct Finger {
        TouchGesture gesture;
        Stage stage = Stage::Waiting;
    };

    std::vector<Finger> fingers_;
};

}  // namespace desktop
