#include "engine/base/release_pool.h"

#include <algorithm>
#include <cassert>
#include "engine/base/ref.h"

namespace engine {

ReleasePool& ReleasePool::getInstance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::add(Ref* object) { objects_.push_back(object); }

void ReleasePool::drain() {
    assert(!isDraining_ && "ReleasePool::drain called from a destructor run by drain");
    if (isDraining_) return;
    isDraining_ = true;
    // Swapping hands the pooled objects to the drain list and leaves an empty pool behind,
    // so anything autoreleased by a destructor below waits for the next drain.
    std::swap(objects_, draining_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
    isDraining_ = false;
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
