// The base of the touchable UI nodes: a node that can claim touches that land on it and
// report a click.
//
// With touch enabled, the widget holds a one-by-one touch listener at its scene-graph
// priority (so the widget drawn on top is asked first). A touch that begins where
// hitTest says yes is claimed, and with swallowing on (the default) no widget or
// listener below sees that touch. A claimed touch that ends where hitTest still says yes
// is a click: the click callback runs with the widget. Touches reach the widget only
// while it is running and visible (the event dispatcher's rule), and its listener comes
// back by itself when the widget enters again after a clean-up. A new widget has touch
// off and anchor (0.5, 0.5). Main thread only.
#pragma once

#include <functional>
#include "engine/2d/node.h"
#include "engine/base/ref.h"
#include "engine/platform/event_listener_touch.h"

namespace engine {

class Event;
class Touch;

namespace ui {

class Widget : public Node {
public:
    using ClickCallback = std::function<void(Widget*)>;

    // Autoreleased.
    static Widget* create();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
    bool isSwallowTouches() const { return listener_->isSwallowTouches(); }
    // One slot: a new callback replaces the previous one; an empty function clears it.
    void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }

    // Whether a point in world space (design units, where touches arrive) lies on the
    // widget: taken into node space by the inverse of the node-to-world transform, it is
    // inside the content rectangle (0, 0, width, height), edges included.
    virtual bool hitTest(Vec2 worldPoint) const;

    void onEnter() override;

protected:
    Widget();

    // The touch phases as the widget's listener receives them; overrides call the base.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);

private:
    void registerListener();

    RefPtr<EventListenerTouchOneByOne> listener_;  // registered while touch is enabled
    ClickCallback click_;
    bool touchEnabled_ = false;
};

}  // namespace ui
}  // namespace engine
