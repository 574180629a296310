// Named notifications from any main-thread code to registered observers.
//
// A registration is (target, name, sender filter) with a callback. The target is only an
// identity (never dereferenced or retained): a target removes its registrations before
// it dies. Registering an identical (target, name, sender) again is refused.
//
// A post of (name, object) reaches the registrations of exactly that name (byte-wise)
// whose sender filter is null, or is the posted object, or when the post carries no
// object. They are called in registration order, each with the posted object, or with
// its own sender filter when the post has none. The list is taken when the post starts:
// registrations added during a post are first called by a later post, and a registration
// removed during a post is not called by it any more. Posts may nest. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // False when the identical registration exists already (nothing changes then).
    bool addObserver(void* target, Callback callback, const std::string& name, Ref* sender = nullptr);
    // Removes the first registration of target for name.
    void removeObserver(void* target, const std::string& name);
    // Removes every registration of target; returns how many there were.
    int removeAllObservers(void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(void* target, const std::string& name) const;

private:
    struct Observer {
        void* target;
        std::string name;
        Ref* sender;
        Callback callback;
        bool removed = false;  // set when removed while a post may still hold it
    };

    std::vector<std::shared_ptr<Observer>> observers_;  // registration order
};

}  // namespace engine
