/*
 * Ties a touch listener to the time a node is running with touch enabled. Entering the scene or
 * enabling touch adds the listener; leaving, disabling or destruction removes it. The listener's
 * callbacks forward to the layer's virtual methods, so subclasses override those instead of
 * registering anything.
 */
#include "engine/2d/layer.h"

#include <memory>
#include "engine/base/event_dispatcher.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/view.h"

namespace engine {

Layer* Layer::create() {
    std::unique_ptr<Layer> layer(new Layer());
    if (!layer->init()) return nullptr;
    layer->autorelease();
    return layer.release();
}

// The callbacks capture this, so the listener must not stay registered once the layer is gone.
Layer::~Layer() { removeTouchListener(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(getMainViewDesignSize());
    return true;
}

void Layer::onEnter() {
    Node::onEnter();
    if (touchEnabled_) addTouchListener();
}

void Layer::onExit() {
    removeTouchListener();
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Enabling touch on a layer that is not running only records the flag; onEnter adds the
    // listener later.
    if (!enabled)
        removeTouchListener();
    else if (isRunning())
        addTouchListener();
}

void Layer::setSwallowsTouches(bool swallow) {
    swallowsTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }

void Layer::addTouchListener() {
    if (touchListener_ && touchListener_->isRegistered()) return;
    removeTouchListener();  // one that a clean-up unregistered
    touchListener_ = EventListenerTouchOneByOne::create();
    // This reference is the layer's own and is paired with the release in removeTouchListener.
    touchListener_->retain();
    touchListener_->setSwallowTouches(swallowsTouches_);
    touchListener_->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    touchListener_->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    touchListener_->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    touchListener_->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addSceneGraphListener(touchListener_, this);
}

void Layer::removeTouchListener() {
    if (!touchListener_) return;
    // Unregistering comes before release, so the dispatcher is handed a pointer that is still
    // alive.
    getEventDispatcher()->removeListener(touchListener_);
    touchListener_->release();
    touchListener_ = nullptr;
}

}  // namespace engine
