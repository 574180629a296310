/*
 * Turns finger events in frame pixels into touches in design units, dispatches them, and holds the
 * main view. The frame size and the design size together give one scale per axis, recomputed when
 * either is set and used for every touch position. A finger stays in the touch map from its begin
 * until its end or cancel; a cancel takes the same path as an end and differs only in the phase it
 * reports.
 */
#include "engine/platform/view.h"

#include "engine/base/event_dispatcher.h"
#include "engine/base/log.h"
#include "engine/platform/event_touch.h"
#include "engine/platform/touch.h"

namespace engine {

namespace {

// Function-local, so the defaults exist at the first call, even one made during static
// initialisation. A change reaches only contexts created after it.
GLContextAttributes& contextAttributes() {
    static GLContextAttributes attributes{8, 8, 8, 8, 24, 8};
    return attributes;
}

View*& mainView() {
    static View* view = nullptr;  // retained
    return view;
}

void dispatchTouch(EventTouch::Phase phase, Touch* touch) {
    EventTouch event(phase, touch);
    getMainEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

void View::setGLContextAttributes(const GLContextAttributes& attributes) { contextAttributes() = attributes; }

GLContextAttributes View::getGLContextAttributes() { return contextAttributes(); }

View::View(Size frameSize) : frameSize_(frameSize), designSize_(frameSize) {}

View::~View() = default;

void View::setFrameSize(Size frameSize) {
    frameSize_ = frameSize;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as negated comparisons so that NaN is refused too; a zero would make updateScale
    // divide by it.
    if (!(width > 0.f) || !(height > 0.f)) {
        logAt(LogLevel::Error, kDefaultLogTag, "VIEW: design resolution %g x %g refused", double(width), double(height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    // Exact fit: each axis on its own.
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
}

void View::setFrameZoomFactor(float zoomFactor) { zoomFactor_ = zoomFactor; }

Size View::getVisibleSize() const { return designSize_; }

Vec2 View::getVisibleOrigin() const { return Vec2(0.f, 0.f); }

// With an 800 x 600 frame and a 400 x 300 design both scales are 2, so frame point (200, 100)
// gives x = 200 / 2 = 100 and y = (600 - 100) / 2 = 250.
Vec2 View::frameToDesign(Vec2 framePoint) const {
    return Vec2(framePoint.x / scaleX_, (frameSize_.height - framePoint.y) / scaleY_);
}

void View::handleTouchBegan(int id, float x, float y) {
    // Checked before the Touch is built, because its constructor uses up a serial.
    if (touches_.count(id)) return;
    auto inserted = touches_.emplace(id, Touch(id, frameToDesign(Vec2(x, y))));
    dispatchTouch(EventTouch::Phase::Began, &inserted.first->second);
}

void View::handleTouchMoved(int id, float x, float y) {
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    found->second.moveTo(frameToDesign(Vec2(x, y)));
    dispatchTouch(EventTouch::Phase::Moved, &found->second);
}

void View::handleTouchEnded(int id, float x, float y) { finishTouch(id, x, y, false); }

void View::handleTouchCancelled(int id, float x, float y) { finishTouch(id, x, y, true); }

void View::finishTouch(int id, float x, float y, bool cancelled) {
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    // Out of the map before dispatching, so a listener that feeds new touches cannot
    // meet this one; the local copy is what the listeners see.
    Touch touch = found->second;
    touches_.erase(found);
    // The previous location is now the last one known before the lift, so getDelta covers just the
    // final step.
    touch.moveTo(frameToDesign(Vec2(x, y)));
    dispatchTouch(cancelled ? EventTouch::Phase::Cancelled : EventTouch::Phase::Ended, &touch);
}

void setMainView(View* view) {
    // Retain comes before release, so setting the view that is already the main one cannot destroy
    // it in between.
    if (view) view->retain();
    if (mainView()) mainView()->release();
    mainView() = view;
}

View* getMainView() { return mainView(); }

Size getMainViewDesignSize() { return mainView() ? mainView()->getDesignResolutionSize() : Size(); }

}  // namespace engine
