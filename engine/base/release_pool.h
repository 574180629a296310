// The deferred-release pool: objects handed to it by Ref::autorelease lose that
// reference when the pool drains, which the frame loop does at the end of every frame
// (tests drain it by hand). An object autoreleased twice is in the pool twice and loses
// two references. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class ReleasePool {
public:
    static ReleasePool& getInstance();

    void add(Ref* object);
    // Releases every pooled reference, in the order they were added. Objects
    // autoreleased while draining wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;  // reused storage: a steady frame does not allocate
    bool isDraining_ = false;      // drain() must not run inside itself
};

}  // namespace engine
