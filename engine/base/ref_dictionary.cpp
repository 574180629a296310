/*
 * Maps string keys to retained objects, one reference per entry, taken in setObject and given back
 * when the entry is replaced or removed or the dictionary dies. The map is updated before a
 * release, because that release may run a destructor that calls back into this dictionary.
 */
#include "engine/base/ref_dictionary.h"

#include <utility>

namespace engine {

RefDictionary* RefDictionary::create() {
    return static_cast<RefDictionary*>((new RefDictionary())->autorelease());
}

RefDictionary::~RefDictionary() { removeAllObjects(); }

void RefDictionary::setObject(Ref* value, const std::string& key) {
    if (!value) {
        removeObjectForKey(key);
        return;
    }
    // Retain before releasing the old value: storing the value already held must not free it.
    value->retain();
    // For a new key, operator[] creates a null slot, so there is no previous value to release.
    Ref*& slot = entries_[key];
    Ref* previous = slot;
    slot = value;
    if (previous) previous->release();
}

// The result is borrowed: a caller that needs it beyond the entry's lifetime has to retain it.
Ref* RefDictionary::objectForKey(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
}

void RefDictionary::removeObjectForKey(const std::string& key) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return;
    Ref* value = found->second;
    entries_.erase(found);  // before the release, whose destructor may use this dictionary
    value->release();
}

void RefDictionary::removeAllObjects() {
    // Swapping into a local empties the dictionary first, so re-entrant calls cannot disturb this
    // loop.
    std::map<std::string, Ref*> removed;
    removed.swap(entries_);
    for (auto& entry : removed) entry.second->release();
}

std::vector<std::string> RefDictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    // Keys come out in the map's string order, not insertion order: "a10" precedes "a2".
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine
