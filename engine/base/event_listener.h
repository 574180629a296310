// The base of event listeners: what the event dispatcher keeps and orders.
//
// A listener is registered once, either at a fixed priority or at the scene-graph
// priority of one node (then it follows that node's visit order, pause and clean-up).
// The dispatcher retains it while it is registered. Subclasses say which events they
// accept and how they receive them; the dispatcher owns ordering and safety.
#pragma once

#include <cstdint>
#include "engine/base/ref.h"

namespace engine {

class Event;
class Node;

class EventListener : public Ref {
public:
    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // Set by the dispatcher while the listener's node is paused.
    bool isPaused() const { return paused_; }
    // The node of a scene-graph listener; null for a fixed-priority one.
    Node* getNode() const { return node_; }
    // Nonzero for a fixed-priority listener; 0 for a scene-graph one.
    int getFixedPriority() const { return fixedPriority_; }

protected:
    EventListener() = default;

    // Whether this listener takes part in the dispatch of event at all.
    virtual bool accepts(const Event& event) const = 0;
    // Delivers the event; true means lower listeners must not see it (swallowed).
    virtual bool receive(Event* event) = 0;

private:
    friend class EventDispatcher;

    Node* node_ = nullptr;       // not retained: the node removes its listeners when cleaned up
    int fixedPriority_ = 0;
    uint64_t arrival_ = 0;       // registration sequence, orders listeners of equal priority
    bool registered_ = false;
    bool paused_ = false;
    bool enabled_ = true;
};

}  // namespace engine
