// A frame loop for tests: the director on a window-less view of a given frame size, a
// recording renderer, the design resolution set, and a virtual clock stepped in 60ths of
// a second. Everything is reset when the stage goes.
#pragma once

#include <string>
#include "engine/math/geometry.h"

namespace engine {
class RecordingBackend;
class ViewNone;
}  // namespace engine

namespace test_support {

class Stage {
public:
    explicit Stage(engine::Size frame = {640, 1136}, engine::Size design = {640, 1136});
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // One frame of 1/60 s.
    void frame();
    void frames(int count);
    // Frames until at least seconds of virtual time have passed since the stage began.
    void runUntil(double seconds);
    double now() const { return frames_ / 60.0; }

    engine::ViewNone* view() const { return view_; }
    // What the last frame drew.
    const engine::RecordingBackend& recording() const;

    // A solid-colour picture file of the given size.
    static void writePicture(const std::string& path, int width, int height, engine::Color4B color);

private:
    engine::ViewNone* view_ = nullptr;
    engine::RecordingBackend* recording_ = nullptr;  // owned by the renderer
    long frames_ = 0;
};

}  // namespace test_support
