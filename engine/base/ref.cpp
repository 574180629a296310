#include "engine/base/ref.h"

#include <atomic>
#include <cassert>
#include "engine/base/release_pool.h"

namespace engine {

namespace {
// Atomic, so that an object made off the main thread still gets an id of its own.
std::atomic<unsigned int> lastObjectId{0};
Ref::ScriptDeathObserver scriptDeathObserver = nullptr;  // main thread only
}  // namespace

Ref::Ref() : objectId_(++lastObjectId) {}

Ref::~Ref() {
    if (scriptId_ != 0 && scriptDeathObserver) scriptDeathObserver(this);
}

void Ref::setScriptDeathObserver(ScriptDeathObserver observer) { scriptDeathObserver = observer; }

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
