// The desktop window view: a GLFW window with an OpenGL ES 2.0 context.
//
// The frame size is the size the game is laid out for (say 640 × 1136); the window on
// screen is that times the frame zoom factor, and the GL viewport covers the window's
// framebuffer, so a zoomed window shows the whole frame scaled. The left mouse button
// plays one finger (id 0): press, drag and release reach the View's touch sink in frame
// pixels. Iconifying and restoring the window are reported through a hook, which a host
// maps to its application's background and foreground. Creating the view makes its
// context current and starts a new GL context generation (see gl_context.h). Needs a
// display; one GL view at a time. Main thread only.
#pragma once

#include <functional>
#include <string>
#include "engine/platform/view.h"

struct GLFWwindow;

namespace engine {

class ViewGlfw : public View {
public:
    // true when the window was iconified, false when it was restored.
    using IconifyHook = std::function<void(bool iconified)>;

    // A window titled title for a frame of rect's size (the origin places the window).
    // Null, with a log line, when there is no display or no GL ES 2 context. Autoreleased.
    static ViewGlfw* create(const std::string& title, const Rect& rect, float frameZoomFactor = 1.f);
    ~ViewGlfw() override;

    // Open until the window is asked to close (by the user or close()).
    bool isOpen() const override;
    void swapBuffers() override;
    void pollEvents() override;
    void makeCurrent() override;
    bool hasGLContext() const override { return true; }
    // Resizes the window to frame size × zoom.
    void setFrameSize(Size frameSize) override;
    void setFrameZoomFactor(float zoomFactor) override;

    void setIconifyHook(IconifyHook hook) { iconifyHook_ = std::move(hook); }
    void close();

    // Window coordinates (origin top-left) to frame pixels.
    Vec2 windowToFrame(Vec2 windowPoint) const;

private:
    ViewGlfw(Size frameSize, float zoomFactor);
    bool openWindow(const std::string& title, Vec2 origin);
    void resizeWindow();
    void updateViewport() const;

    static void onFramebufferResized(GLFWwindow* window, int width, int height);
    static void onMouseButton(GLFWwindow* window, int button, int action, int modifiers);
    static void onCursorMoved(GLFWwindow* window, double x, double y);
    static void onIconified(GLFWwindow* window, int iconified);

    GLFWwindow* window_ = nullptr;
    bool fingerDown_ = false;  // the left button is held
    IconifyHook iconifyHook_;
};

}  // namespace engine
