/*
 * Keeps one list of actions with their targets, steps the entries that are neither paused nor
 * removed, and holds one reference to each listed action. Removal has two stages: markRemoved
 * flags an entry and stops its action, then compact erases flagged entries and releases their
 * actions. While update runs, the removal methods skip the second stage and update does it after
 * its loop, so indexes stay valid meanwhile. Action code may call back into the manager, and the
 * order of steps in these methods allows for that.
 */
#include "engine/2d/action_manager.h"

#include <algorithm>
#include "engine/2d/actions/action.h"
#include "engine/base/log.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        logAt(LogLevel::Error, kDefaultLogTag, "ACTION: an action runs on one node at a time; run a clone");
        return;
    }
    // The entry is listed before the start, so code run by the start can already find the action
    // and remove it.
    action->retain();
    entries_.push_back(Entry{target, action, paused, false});
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Entry& entry) {
    if (entry.removed) return;
    // Flagged before stop, so a removal made from inside stop returns early and does not stop the
    // action twice. stop comes last because it may add actions, which can move the entries and
    // invalidate the reference.
    entry.removed = true;
    hasRemoved_ = true;
    entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action == action && !entries_[i].removed) {
            markRemoved(entries_[i]);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.target == target && !entry.removed && entry.action->getTag() == tag) {
            markRemoved(entry);
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Indexes: stopping an action runs its code, which may add actions (never erase).
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].target == target) markRemoved(entries_[i]);
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < entries_.size(); ++i) markRemoved(entries_[i]);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : entries_)
        if (entry.target == target && !entry.removed && entry.action->getTag() == tag) return entry.action;
    return nullptr;
}

std::size_t ActionManager::getRunningActionCount(const Node* target) const {
    return std::size_t(std::count_if(entries_.begin(), entries_.end(),
                                     [target](const Entry& e) { return e.target == target && !e.removed; }));
}

// Changes present entries only; an action added later follows the paused argument of its own
// addAction.
void ActionManager::pauseTarget(Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target) entry.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target) entry.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries added by a step are appended and stepped in this same pass; the vector may
    // grow, so every access goes through the index.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed || entries_[i].paused) continue;
        Action* action = entries_[i].action;
        action->step(dt);
        // The step may have removed this very entry, which already stopped the action, so the flag
        // is read again.
        if (!entries_[i].removed && action->isDone()) markRemoved(entries_[i]);
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!hasRemoved_) return;
    hasRemoved_ = false;
    // The pointers are saved first because the erase drops the entries holding them; releases wait
    // until entries_ is consistent again.
    for (const Entry& entry : entries_)
        if (entry.removed) toRelease_.push_back(entry.action);
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    // Releasing an action may destroy a node whose destructor removes its own actions and
    // so compacts again: only the outermost call releases, by index as the list grows.
    if (releasing_) return;
    releasing_ = true;
    for (std::size_t i = 0; i < toRelease_.size(); ++i) toRelease_[i]->release();
    toRelease_.clear();
    releasing_ = false;
}

ActionManager* getMainActionManager() {
    static ActionManager actionManager;
    return &actionManager;
}

}  // namespace engine
