#include "engine/base/ref.h"

#include <cassert>
#include "engine/base/release_pool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain on an object that was already deleted");
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release on an object that was already deleted");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}

}  // namespace engine
