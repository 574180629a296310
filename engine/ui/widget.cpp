#include "engine/ui/widget.h"

#include <memory>
#include "engine/base/event_dispatcher.h"
#include "engine/platform/touch.h"

namespace engine::ui {

Widget* Widget::create() {
    std::unique_ptr<Widget> widget(new Widget());
    if (!widget->init()) return nullptr;
    widget->autorelease();
    return widget.release();
}

// The listener calls back into this widget; it never outlives the widget's registration,
// since a node's listeners are removed when it is cleaned up or destroyed.
Widget::Widget() : listener_(EventListenerTouchOneByOne::create()) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
}

void Widget::registerListener() {
    if (!listener_->isRegistered()) getEventDispatcher()->addSceneGraphListener(listener_.get(), this);
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled)
        registerListener();
    else
        getEventDispatcher()->removeListener(listener_.get());
}

void Widget::onEnter() {
    // A clean-up (removal with clean-up) drops the listener; an enabled widget takes it back.
    if (touchEnabled_) registerListener();
    Node::onEnter();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    const Size size = getContentSize();
    return Rect(0.f, 0.f, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::onTouchBegan(Touch* touch, Event*) { return hitTest(touch->getLocation()); }

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!click_ || !hitTest(touch->getLocation())) return;
    const RefPtr<Widget> keepAlive(this);  // the callback may remove the widget
    const ClickCallback click = click_;    // or replace itself
    click(this);
}

}  // namespace engine::ui
