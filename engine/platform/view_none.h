// The view without a window or GL context: a fixed frame size given at construction.
// Unit tests and headless tools run the frame loop on it; nothing is drawn (the director
// renders only through a renderer it has been given). Open until close() is called.
#pragma once

#include "engine/platform/view.h"

namespace engine {

class ViewNone : public View {
public:
    // Autoreleased.
    static ViewNone* create(Size frameSize);

    bool isOpen() const override { return open_; }
    void swapBuffers() override {}
    void pollEvents() override {}
    void makeCurrent() override {}
    bool hasGLContext() const override { return false; }

    void close() { open_ = false; }

private:
    explicit ViewNone(Size frameSize) : View(frameSize) {}

    bool open_ = true;
};

}  // namespace engine
