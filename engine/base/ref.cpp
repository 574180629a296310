#include "engine/base/ref.h"

#include <cassert>
#include "engine/base/release_pool.h"

namespace engine {

namespace {
unsigned int lastObjectId = 0;                          // main thread only, like Ref
Ref::ScriptDeathObserver scriptDeathObserver = nullptr;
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
