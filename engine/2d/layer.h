// A full-window node that can take touches.
//
// Its content size is the window size when initialised. With touch enabled, while the
// layer is running it has a one-by-one scene-graph touch listener that calls the
// onTouch* virtuals; it swallows touches it claims unless told otherwise. The default
// onTouchBegan claims nothing: a subclass says what it takes.
#pragma once

#include "engine/2d/node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class Layer : public Node {
public:
    // Autoreleased.
    static Layer* create();
    ~Layer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}

protected:
    Layer() = default;

private:
    void addTouchListener();
    void removeTouchListener();

    EventListenerTouchOneByOne* touchListener_ = nullptr;  // registered while running with touch on
    bool touchEnabled_ = false;
    bool swallowsTouches_ = true;
};

}  // namespace engine
