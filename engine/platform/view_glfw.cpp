/*
 * Opens a desktop window with a GL ES 2 context and plays the left mouse button as a single
 * finger. The window is the frame size times the zoom factor, and cursor positions are divided by
 * the same zoom before they reach the touch sink in View. GLFW hands its callbacks only a window
 * handle, so those that need the view fetch it from the window's user pointer. The window lasts
 * until the destructor; closing merely sets a flag that isOpen reads.
 */
#include "engine/platform/view_glfw.h"

#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include "engine/base/log.h"
#include "engine/platform/gl_context.h"

namespace engine {

namespace {

const char* const kLogTag = "view";

void reportGlfwError(int code, const char* description) {
    logAt(LogLevel::Error, kLogTag, "VIEW: GLFW error 0x%x: %s", static_cast<unsigned>(code), description);
}

// At least 1, because GLFW refuses an empty window: a frame of 800 at zoom 1.5 gives 1200, while a
// frame of 1 at zoom 0.25 rounds to 0 and becomes 1.
int windowPixels(float frame, float zoom) { return std::max(1, static_cast<int>(std::lround(frame * zoom))); }

// Valid only after openWindow has stored the pointer. It holds no reference; the destructor
// destroys the window, so no callback comes after the view is gone.
ViewGlfw* viewOf(GLFWwindow* window) { return static_cast<ViewGlfw*>(glfwGetWindowUserPointer(window)); }

}  // namespace

ViewGlfw* ViewGlfw::create(const std::string& title, const Rect& rect, float frameZoomFactor) {
    // Negated comparisons, so NaN in a size or in the zoom is refused as well.
    if (!(rect.size.width >= 1.f) || !(rect.size.height >= 1.f) || !(frameZoomFactor > 0.f)) {
        logAt(LogLevel::Error, kLogTag, "VIEW: window %g x %g at zoom %g refused", double(rect.size.width),
              double(rect.size.height), double(frameZoomFactor));
        return nullptr;
    }
    std::unique_ptr<ViewGlfw> view(new ViewGlfw(rect.size, frameZoomFactor));
    if (!view->openWindow(title, rect.origin)) return nullptr;
    return static_cast<ViewGlfw*>(view.release()->autorelease());
}

// The qualified call only stores the factor; the override would go on to resize a window that is
// not open yet. create has already checked the range.
ViewGlfw::ViewGlfw(Size frameSize, float zoomFactor) : View(frameSize) { View::setFrameZoomFactor(zoomFactor); }

bool ViewGlfw::openWindow(const std::string& title, Vec2 origin) {
    // GLFW allows this before glfwInit, and it has to come first for a failed start to be logged.
    glfwSetErrorCallback(reportGlfwError);
    // GLFW stays set up once started: glfwTerminate unloads the GL driver it loaded,
    // with memory still allocated inside it, and a later window needs it again anyway.
    if (!glfwInit()) return false;  // GLFW has logged why
    const GLContextAttributes wanted = getGLContextAttributes();
    // Hints persist from one window to the next, so they are reset before the ones below are set.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RED_BITS, wanted.red);
    glfwWindowHint(GLFW_GREEN_BITS, wanted.green);
    glfwWindowHint(GLFW_BLUE_BITS, wanted.blue);
    glfwWindowHint(GLFW_ALPHA_BITS, wanted.alpha);
    glfwWindowHint(GLFW_DEPTH_BITS, wanted.depth);
    glfwWindowHint(GLFW_STENCIL_BITS, wanted.stencil);
    const Size frame = getFrameSize();
    const float zoom = getFrameZoomFactor();
    window_ = glfwCreateWindow(windowPixels(frame.width, zoom), windowPixels(frame.height, zoom), title.c_str(),
                               nullptr, nullptr);
    if (window_ == nullptr) return false;
    // Set before the callbacks are installed, since they use the pointer without a null check.
    glfwSetWindowUserPointer(window_, this);
    glfwSetWindowPos(window_, static_cast<int>(origin.x), static_cast<int>(origin.y));
    glfwSetFramebufferSizeCallback(window_, onFramebufferResized);
    glfwSetMouseButtonCallback(window_, onMouseButton);
    glfwSetCursorPosCallback(window_, onCursorMoved);
    glfwSetWindowIconifyCallback(window_, onIconified);
    // glfwSwapInterval and the GL call in updateViewport both act on the current context, so this
    // comes before them.
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    beginGLContext();
    updateViewport();
    return true;
}

ViewGlfw::~ViewGlfw() {
    if (window_ != nullptr) {
        // Only a context that is still current is unbound and ended here; another view's context
        // stays as it is.
        if (glfwGetCurrentContext() == window_) {
            glfwMakeContextCurrent(nullptr);
            endGLContext();
        }
        glfwDestroyWindow(window_);
    }
}

bool ViewGlfw::isOpen() const { return !glfwWindowShouldClose(window_); }

void ViewGlfw::swapBuffers() { glfwSwapBuffers(window_); }

void ViewGlfw::pollEvents() { glfwPollEvents(); }

void ViewGlfw::makeCurrent() { glfwMakeContextCurrent(window_); }

// The window stays until the view is destroyed. The user's close button sets the same flag, so
// isOpen covers both.
void ViewGlfw::close() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

void ViewGlfw::setFrameSize(Size frameSize) {
    View::setFrameSize(frameSize);
    resizeWindow();
}

void ViewGlfw::setFrameZoomFactor(float zoomFactor) {
    // Zero would make windowToFrame divide by zero, so a bad factor is ignored and the old one
    // stays.
    if (!(zoomFactor > 0.f)) return;
    View::setFrameZoomFactor(zoomFactor);
    resizeWindow();
}

void ViewGlfw::resizeWindow() {
    if (window_ == nullptr) return;
    const Size frame = getFrameSize();
    const float zoom = getFrameZoomFactor();
    glfwSetWindowSize(window_, windowPixels(frame.width, zoom), windowPixels(frame.height, zoom));
    updateViewport();
}

// Asks for the framebuffer size because it can differ from the window size: on a high-density
// screen a window of 800 x 600 may have 1600 x 1200 pixels.
void ViewGlfw::updateViewport() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_, &width, &height);
    glViewport(0, 0, width, height);
}

// At zoom 0.5 the window point (200, 100) is frame point (400, 200). Both spaces have their origin
// at the top left, so y is not flipped here.
Vec2 ViewGlfw::windowToFrame(Vec2 windowPoint) const { return windowPoint * (1.f / getFrameZoomFactor()); }

void ViewGlfw::onFramebufferResized(GLFWwindow* window, int width, int height) {
    // glViewport changes whichever context is current, so a resize of a window that is not current
    // must not reach it.
    if (glfwGetCurrentContext() == window) glViewport(0, 0, width, height);
}

void ViewGlfw::onMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    ViewGlfw* view = viewOf(window);
    double x = 0;
    double y = 0;
    glfwGetCursorPos(window, &x, &y);
    const Vec2 point = view->windowToFrame(Vec2(static_cast<float>(x), static_cast<float>(y)));
    // The flag pairs each begin with one end: a release without a recorded press is dropped. It
    // changes before the dispatch, so listeners already run with the new state.
    if (action == GLFW_PRESS && !view->fingerDown_) {
        view->fingerDown_ = true;
        view->handleTouchBegan(0, point.x, point.y);
    } else if (action == GLFW_RELEASE && view->fingerDown_) {
        view->fingerDown_ = false;
        view->handleTouchEnded(0, point.x, point.y);
    }
}

void ViewGlfw::onCursorMoved(GLFWwindow* window, double x, double y) {
    ViewGlfw* view = viewOf(window);
    // Moving the mouse with the button up has no counterpart on a touch screen.
    if (!view->fingerDown_) return;
    const Vec2 point = view->windowToFrame(Vec2(static_cast<float>(x), static_cast<float>(y)));
    view->handleTouchMoved(0, point.x, point.y);
}

void ViewGlfw::onIconified(GLFWwindow* window, int iconified) {
    ViewGlfw* view = viewOf(window);
    // The hook is optional; it gets true when the window is minimised and false when it is
    // restored.
    if (view->iconifyHook_) view->iconifyHook_(iconified == GLFW_TRUE);
}

}  // namespace engine
