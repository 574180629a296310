/*
 * Keeps observers in one list in registration order and searches it linearly. Observers are shared
 * between that list and the snapshots of running posts, so removal has two steps: set the removed
 * flag, which a post checks before each call, then drop the entry from the list.
 */
#include "engine/base/notification_center.h"

#include <algorithm>
#include <utility>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

bool NotificationCenter::addObserver(void* target, Callback callback, const std::string& name, Ref* sender) {
    // The callback is not compared: adding the same target, name and sender with a different
    // callback returns false and the first callback stays.
    for (const auto& observer : observers_)
        if (observer->target == target && observer->sender == sender && observer->name == name) return false;
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, sender, std::move(callback)}));
    return true;
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    auto found = std::find_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& observer) {
        // The sender is ignored here, so a target registered for one name with two senders needs
        // two calls, the earlier registration going first.
        return observer->target == target && observer->name == name;
    });
    if (found == observers_.end()) return;
    (*found)->removed = true;
    observers_.erase(found);
}

int NotificationCenter::removeAllObservers(void* target) {
    int removed = 0;
    for (const auto& observer : observers_)
        if (observer->target == target) {
            // The flag serves twice: it silences posts in progress and selects the entries to
            // erase below.
            observer->removed = true;
            ++removed;
        }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const std::shared_ptr<Observer>& observer) { return observer->removed; }),
                     observers_.end());
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // The snapshot keeps every observer (and its callback) alive for the whole post, even
    // one that removes itself while it runs.
    std::vector<std::shared_ptr<Observer>> snapshot;
    // With filters null, A and B registered for the name, posting B selects null and B, while
    // posting no object selects all three.
    for (const auto& observer : observers_)
        if (observer->name == name && (object == nullptr || observer->sender == nullptr || observer->sender == object))
            snapshot.push_back(observer);
    for (const auto& observer : snapshot)
        if (!observer->removed) observer->callback(object != nullptr ? object : observer->sender);
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& observer) {
        return observer->target == target && observer->name == name;
    });
}

}  // namespace engine
