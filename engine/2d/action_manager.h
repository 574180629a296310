// Runs the actions of all nodes: the director ticks it once per frame through the
// scheduler, ahead of every other per-frame update.
//
// An added action is retained and started on its target at once; it is first stepped
// on the next update (or on the update in progress, when added during one), unless its
// target is paused. A finished action is stopped and released. Removing actions during
// an update (from an action's own callback, even the running action) is safe: removed
// actions are stopped at once, never stepped again, and released after the update.
// Targets are not retained; a node removes its actions when it is cleaned up or dies.
// Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first running action of target with tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getRunningActionCount(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target;
        Action* action;  // retained
        bool paused;
        bool removed;
    };

    void markRemoved(Entry& entry);
    // Erases removed entries, then releases their actions (which may re-enter).
    void compact();

    std::vector<Entry> entries_;          // in order of addition
    std::vector<Action*> toRelease_;      // reused storage for compact()
    bool updating_ = false;
    bool hasRemoved_ = false;
    bool releasing_ = false;
};

// The action manager the frame loop updates: one for the process, made on first use. Nodes
// take it from here, the director hands out the same one.
ActionManager* getMainActionManager();

}  // namespace engine
