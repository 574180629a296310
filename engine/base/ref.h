// Reference counting for engine objects.
//
// Every engine object (nodes, textures, dictionaries, strings, ...) derives from Ref.
// A new object starts with one reference owned by its creator. `create` factories hand
// that reference to the release pool (autorelease), so an object nobody retains dies
// at the end of the frame; whoever keeps one retains it. Ref is main-thread only.
#pragma once

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Hands one reference to the release pool, drained at the end of the frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

// Keeps one reference for the lifetime of the holder (a scoped retain).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : object_(object) { if (object_) object_->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr& operator=(const RefPtr& other) { reset(other.object_); return *this; }
    ~RefPtr() { if (object_) object_->release(); }

    void reset(T* object = nullptr) {
        if (object) object->retain();
        if (object_) object_->release();
        object_ = object;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
