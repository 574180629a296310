// A reference-counted dictionary from text keys to engine objects.
//
// The dictionary retains every value it holds and releases it when the value is
// replaced or removed. Keys iterate in ascending byte order. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>
#include "engine/base/ref.h"

namespace engine {

class RefDictionary : public Ref {
public:
    static RefDictionary* create();  // autoreleased
    ~RefDictionary() override;

    // Stores value under key (retained), releasing any previous value. A null value removes the key.
    void setObject(Ref* value, const std::string& key);
    // The value for key, borrowed; null when absent.
    Ref* objectForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::size_t count() const { return entries_.size(); }
    std::vector<std::string> allKeys() const;
    const std::map<std::string, Ref*>& entries() const { return entries_; }

private:
    RefDictionary() = default;
    std::map<std::string, Ref*> entries_;
};

}  // namespace engine
