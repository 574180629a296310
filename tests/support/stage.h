// A frame loop for tests: the director on a window-less view of a given frame size with a
// recording renderer (or, for GL tests, an off-screen GL view with the GL ES 2 backend),
// the design resolution set, and a virtual clock stepped in 60ths of a second.
// Everything is reset when the stage goes.
#pragma once

#include <string>
#include "engine/math/geometry.h"

namespace engine {
class Image;
class RecordingBackend;
class View;
}  // namespace engine

namespace test_support {

class Stage {
public:
    enum class Drawing { Recorded, OffscreenGL };

    explicit Stage(engine::Size frame = {640, 1136}, engine::Size design = {640, 1136},
                   Drawing drawing = Drawing::Recorded);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // One frame of 1/60 s.
    void frame();
    void frames(int count);
    // Frames until at least seconds of virtual time have passed since the stage began.
    void runUntil(double seconds);
    double now() const { return frames_ / 60.0; }

    // False when an off-screen GL view could not be made.
    bool ready() const { return view_ != nullptr; }
    engine::View* view() const { return view_; }
    // What the last frame drew (recorded stages only).
    const engine::RecordingBackend& recording() const;
    // The last frame's pixels (GL stages only).
    engine::Image framebuffer() const;

    // A solid-colour picture file of the given size.
    static void writePicture(const std::string& path, int width, int height, engine::Color4B color);

private:
    engine::View* view_ = nullptr;
    engine::RecordingBackend* recording_ = nullptr;  // owned by the renderer; null on GL
    long frames_ = 0;
};

}  // namespace test_support
