// The drawing surface as the engine sees it: frame size, design resolution and touches.
//
// A backend (GLFW window, EGL offscreen, none) derives from View, says whether it is open
// and has a GL context, and feeds finger events in frame pixels (origin top-left, y
// down) to the handleTouch* sink, which converts them to design units (origin
// bottom-left, y up) and dispatches them through the main event dispatcher.
//
// The design resolution is the coordinate space of the scene graph. With the exact-fit
// policy each axis is scaled on its own to fill the frame: scale x = frame width /
// design width, scale y = frame height / design height; the whole design area is
// visible. Until a design resolution is set it equals the frame size. The frame zoom
// factor only tells a desktop backend how large to make its window.
// Main thread only.
#pragma once

#include <map>
#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/platform/touch.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

// Bits per channel the application asks of the GL context.
struct GLContextAttributes {
    int red;
    int green;
    int blue;
    int alpha;
    int depth;
    int stencil;
};

class View : public Ref {
public:
    ~View() override;

    // What a backend asks for when it creates its context; set by the application hook.
    static void setGLContextAttributes(const GLContextAttributes& attributes);
    static GLContextAttributes getGLContextAttributes();

    virtual bool isOpen() const = 0;
    virtual void swapBuffers() = 0;
    virtual void pollEvents() = 0;
    virtual void makeCurrent() = 0;
    virtual bool hasGLContext() const = 0;

    // Pixels of the drawing surface.
    Size getFrameSize() const { return frameSize_; }
    // A backend calls this when its surface changes size; the design resolution stays.
    virtual void setFrameSize(Size frameSize);

    // Refused (logged) for a non-positive width or height.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setFrameZoomFactor(float zoomFactor);
    float getFrameZoomFactor() const { return zoomFactor_; }

    // The visible part of the design area (all of it under exact fit).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Frame pixels (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 frameToDesign(Vec2 framePoint) const;

    // The backend's touch sink, in frame pixels. A begin for a finger that is down, or a
    // move or end for one that is not, is ignored.
    void handleTouchBegan(int id, float x, float y);
    void handleTouchMoved(int id, float x, float y);
    void handleTouchEnded(int id, float x, float y);
    void handleTouchCancelled(int id, float x, float y);

protected:
    explicit View(Size frameSize);

private:
    void updateScale();
    // Moves the touch to (x, y), dispatches phase, and forgets it if it ended.
    void finishTouch(int id, float x, float y, bool cancelled);

    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float zoomFactor_ = 1.f;
    std::map<int, Touch> touches_;  // fingers now down, by id; map nodes keep Touch addresses stable
};

// The view the frame loop shows: retained; null drops it. The director sets and hands out
// this one; scenes and layers take its design size when they are made.
void setMainView(View* view);
View* getMainView();
// The main view's design resolution; zero without a view.
Size getMainViewDesignSize();

}  // namespace engine
