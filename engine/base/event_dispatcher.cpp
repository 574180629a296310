/*
 * Keeps listeners in two retained stores, a priority-sorted list for fixed ones and a per-node map
 * for scene-graph ones, and offers an event to a list gathered from both before the first callback
 * runs. Registration goes through registerListener, which takes a reference; removal goes through
 * unregister, which clears the registered flag and either drops that reference or, inside a
 * dispatch, parks the listener for releaseRemoved. That flag and the depth counter let callbacks
 * add, remove and dispatch while an outer dispatch is still iterating.
 */
#include "engine/base/event_dispatcher.h"

#include <algorithm>
#include "engine/base/event_custom.h"
#include "engine/base/event_listener_custom.h"
#include "engine/base/log.h"
#include "engine/base/scene_graph_walk.h"

namespace engine {

// Gathers, node by node in the walk's order, the listeners a dispatch will offer the event.
class EventDispatcher::SceneGraphCollector final : public SceneGraphWalk::Visitor {
public:
    SceneGraphCollector(const EventDispatcher& dispatcher, const Event& event, std::vector<EventListener*>& out)
        : dispatcher_(dispatcher), event_(event), out_(out) {}

    void visit(Node* node) override { dispatcher_.collectListenersOf(node, event_, out_); }

private:
    const EventDispatcher& dispatcher_;
    const Event& event_;
    std::vector<EventListener*>& out_;
};

EventDispatcher::~EventDispatcher() { removeAllListeners(); }

// --- registration --------------------------------------------------------------------

void EventDispatcher::addSceneGraphListener(EventListener* listener, Node* node) {
    // A second registration would take a second reference and overwrite node_ and the priority,
    // which removeListener relies on to find the listener's store.
    if (!listener || !node || listener->registered_) {
        logAt(LogLevel::Error, kDefaultLogTag, "EVENT: scene-graph listener refused (null, or registered already)");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    registerListener(listener);
    byNode_[node].push_back(listener);
}

void EventDispatcher::addFixedPriorityListener(EventListener* listener, int priority) {
    // Priority 0 is the mark of a scene-graph listener. In the fixed list it would also count as
    // not negative and run after the scene graph.
    if (!listener || priority == 0 || listener->registered_) {
        logAt(LogLevel::Error, kDefaultLogTag,
              "EVENT: fixed-priority listener refused (null, priority 0, or registered already)");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    registerListener(listener);
    // upper_bound lands behind equal priorities, which keeps them in registration order without a
    // sort: adding 1 to -1, 1, 1, 5 inserts before the 5.
    auto position = std::upper_bound(fixed_.begin(), fixed_.end(), priority,
                                     [](int p, const EventListener* other) { return p < other->fixedPriority_; });
    fixed_.insert(position, listener);
}

EventListenerCustom* EventDispatcher::addCustomListener(const std::string& eventName,
                                                        std::function<void(EventCustom*)> callback, int priority) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    addFixedPriorityListener(listener, priority);
    // After a refusal, such as priority 0, only the release pool's reference is left, so the
    // caller gets null and not a listener about to die.
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::registerListener(EventListener* listener) {
    listener->retain();
    listener->registered_ = true;
    listener->paused_ = false;
    listener->arrival_ = nextArrival_++;
}

void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    // An order list at some depth may still hold this raw pointer and will read its registered
    // flag, so the memory has to outlive the outermost dispatch.
    if (dispatchDepth_ > 0)
        removedDuringDispatch_.push_back(listener);
    else
        listener->release();
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    // node_ tells which store holds the listener: set for byNode_, null for fixed_.
    if (Node* node = listener->node_) {
        auto found = byNode_.find(node);
        if (found != byNode_.end()) {
            auto& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            // Dropping the emptied entry leaves no key for a node that may soon be gone, and lets
            // dispatchEvent skip the scene walk once byNode_ is empty.
            if (list.empty()) byNode_.erase(found);
        }
    } else {
        fixed_.erase(std::remove(fixed_.begin(), fixed_.end(), listener), fixed_.end());
    }
    unregister(listener);
}

void EventDispatcher::removeListenersForNode(Node* node, bool recursive) {
    auto found = byNode_.find(node);
    if (found != byNode_.end()) {
        // The list is taken out of the map before anything is released, because a release can run
        // destructors that come back here and change byNode_ under the loop.
        std::vector<EventListener*> listeners;
        listeners.swap(found->second);
        byNode_.erase(found);
        for (EventListener* listener : listeners) unregister(listener);
    }
    // Children are visited even when the node itself had no listeners.
    if (recursive && sceneGraphWalk_)
        for (Node* child : sceneGraphWalk_->childrenOf(node)) removeListenersForNode(child, true);
}

void EventDispatcher::removeCustomListeners(const std::string& eventName) {
    // Matches are gathered first, since removeListener erases from the very containers these loops
    // iterate. The probe event lets accepts decide, so scene-graph listeners for the name are
    // found as well as fixed ones.
    std::vector<EventListener*> matching;
    const EventCustom probe(eventName);
    for (EventListener* listener : fixed_)
        if (listener->accepts(probe)) matching.push_back(listener);
    for (auto& entry : byNode_)
        for (EventListener* listener : entry.second)
            if (listener->accepts(probe)) matching.push_back(listener);
    for (EventListener* listener : matching) removeListener(listener);
}

void EventDispatcher::removeAllListeners() {
    // Both stores are emptied before the first unregister, so a destructor that re-enters finds
    // them consistent.
    std::vector<EventListener*> all;
    all.swap(fixed_);
    for (auto& entry : byNode_) all.insert(all.end(), entry.second.begin(), entry.second.end());
    byNode_.clear();
    for (EventListener* listener : all) unregister(listener);
}

// --- pause ---------------------------------------------------------------------------

void EventDispatcher::setPausedForNode(Node* node, bool paused, bool recursive) {
    auto found = byNode_.find(node);
    if (found != byNode_.end())
        for (EventListener* listener : found->second) listener->paused_ = paused;
    if (recursive && sceneGraphWalk_)
        for (Node* child : sceneGraphWalk_->childrenOf(node)) setPausedForNode(child, paused, true);
}

void EventDispatcher::pauseListenersForNode(Node* node, bool recursive) { setPausedForNode(node, true, recursive); }

void EventDispatcher::resumeListenersForNode(Node* node, bool recursive) { setPausedForNode(node, false, recursive); }

// --- dispatch ------------------------------------------------------------------------

void EventDispatcher::collectFixed(const Event& event, bool negative, std::vector<EventListener*>& out) const {
    // Filtering the sorted list keeps its order. With priorities -2, 1, 3, a call with negative
    // true appends -2, and one with false appends 1 then 3.
    for (EventListener* listener : fixed_)
        if ((listener->fixedPriority_ < 0) == negative && listener->accepts(event)) out.push_back(listener);
}

void EventDispatcher::collectListenersOf(Node* node, const Event& event, std::vector<EventListener*>& out) const {
    auto found = byNode_.find(node);
    if (found == byNode_.end()) return;
    for (EventListener* listener : found->second)
        if (listener->accepts(event)) out.push_back(listener);
}

void EventDispatcher::dispatchEvent(Event* event) {
    // The depth before the increment is the slot index: the outermost dispatch uses 0, one started
    // from a callback uses 1. clear() then keeps the slot's capacity for reuse.
    if (orderByDepth_.size() <= std::size_t(dispatchDepth_)) orderByDepth_.resize(dispatchDepth_ + 1);
    std::vector<EventListener*>& order = orderByDepth_[dispatchDepth_];
    order.clear();
    collectFixed(*event, true, order);
    if (!byNode_.empty() && sceneGraphWalk_) {
        SceneGraphCollector collector(*this, *event, order);
        sceneGraphWalk_->visitInDispatchOrder(collector);
    }
    collectFixed(*event, false, order);

    ++dispatchDepth_;
    // The order list is this depth's own: nested dispatches use the next slot, and
    // listeners removed meanwhile stay allocated (retained) until the outermost one ends.
    for (EventListener* listener : order) {
        // These flags are tested at delivery, not while gathering, because an earlier callback in
        // this loop may have removed, disabled or paused a listener further down.
        if (!listener->registered_ || !listener->enabled_ || listener->paused_) continue;
        event->setCurrentTarget(listener->node_);
        const bool swallowed = listener->receive(event);
        if (swallowed || event->isStopped()) break;
    }
    // The event outlives this call, so it must not go on naming a node that nothing here keeps
    // alive.
    event->setCurrentTarget(nullptr);
    --dispatchDepth_;
    // The depth has to be back at 0 first, otherwise removals triggered by these releases would be
    // parked again with no dispatch left to free them.
    if (dispatchDepth_ == 0) releaseRemoved();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

void EventDispatcher::releaseRemoved() {
    // Releasing may destroy a node whose destructor removes more listeners (now outside
    // any dispatch, so released at once); swap first so this list is not touched meanwhile.
    std::vector<EventListener*> removed;
    removed.swap(removedDuringDispatch_);
    for (EventListener* listener : removed) listener->release();
}

EventDispatcher* getMainEventDispatcher() {
    static EventDispatcher dispatcher;
    return &dispatcher;
}

}  // namespace engine
