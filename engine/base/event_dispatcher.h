// Delivers events to registered listeners in priority order.
//
// Order of one dispatch: fixed-priority listeners with a negative priority (lower first),
// then scene-graph listeners (the node drawn on top first: reverse visit order of the
// running scene; only running, visible nodes whose listeners are not paused), then
// fixed-priority listeners with a positive priority (lower first). Equal priorities keep
// registration order. A listener that swallows, or an event that is stopped, ends it.
//
// Listeners added during a dispatch are first called by the next dispatch; listeners
// removed during a dispatch are not called again, and are released only when the
// outermost dispatch returns.
//
// Nodes are only keys here: the scene graph is walked by the SceneGraphWalk the frame loop
// installs. Without one, scene-graph listeners receive nothing and the recursive node
// operations stop at the node itself. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class Node;
class SceneGraphWalk;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Registers listener at the priority of node; refused (logged) for a null node or an
    // already registered listener.
    void addSceneGraphListener(EventListener* listener, Node* node);
    // Registers listener at a fixed, nonzero priority; refused (logged) otherwise.
    void addFixedPriorityListener(EventListener* listener, int priority);
    // Convenience: creates, registers (fixed priority) and returns a custom listener.
    EventListenerCustom* addCustomListener(const std::string& eventName,
                                           std::function<void(EventCustom*)> callback,
                                           int priority = 1);

    void removeListener(EventListener* listener);
    void removeListenersForNode(Node* node, bool recursive = false);
    void removeCustomListeners(const std::string& eventName);
    void removeAllListeners();

    void pauseListenersForNode(Node* node, bool recursive = false);
    void resumeListenersForNode(Node* node, bool recursive = false);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Not owned; null removes it.
    void setSceneGraphWalk(const SceneGraphWalk* walk) { sceneGraphWalk_ = walk; }

private:
    class SceneGraphCollector;

    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    void setPausedForNode(Node* node, bool paused, bool recursive);
    // Appends node's scene-graph listeners that accept event.
    void collectListenersOf(Node* node, const Event& event, std::vector<EventListener*>& out) const;
    void collectFixed(const Event& event, bool negative, std::vector<EventListener*>& out) const;
    void releaseRemoved();

    std::vector<EventListener*> fixed_;  // retained; sorted by priority, then arrival
    std::unordered_map<Node*, std::vector<EventListener*>> byNode_;  // retained; arrival order
    std::vector<EventListener*> removedDuringDispatch_;  // retained until the outermost dispatch ends
    // Dispatch order, one reused list per nesting depth (no per-dispatch allocation); a
    // deque, so growing it for a nested dispatch leaves the outer lists in place.
    std::deque<std::vector<EventListener*>> orderByDepth_;
    uint64_t nextArrival_ = 1;
    int dispatchDepth_ = 0;
    const SceneGraphWalk* sceneGraphWalk_ = nullptr;
};

// The event dispatcher of the main thread: one for the process, made on first use. Nodes,
// views and the GL context take it from here, the director hands out the same one.
EventDispatcher* getMainEventDispatcher();

}  // namespace engine
