// Reference counting for engine objects.
//
// Every engine object (nodes, textures, dictionaries, strings, ...) derives from Ref.
// A new object starts with one reference owned by its creator. `create` factories hand
// that reference to the release pool (autorelease), so an object nobody retains dies
// at the end of the frame; whoever keeps one retains it. Ref is main-thread only.
//
// Script identity: every object gets a process-wide unique object id when it is made,
// and a script id that stays 0 until the script bridge first hands the object to Lua.
// An object that dies with a script id reports it to the one death observer slot (the
// bridge forgets its entries there); objects never seen by scripts pay one comparison.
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

    // Unique among all objects of the process: ids start at 1 and repeat only after 2^32
    // objects. Any thread may make an object.
    unsigned int getObjectId() const { return objectId_; }
    // 0 until the object is first pushed into Lua; then the id the bridge keys it by.
    unsigned int getScriptId() const { return scriptId_; }
    void setScriptId(unsigned int scriptId) { scriptId_ = scriptId; }

    // Called from the destructor of an object whose script id is not 0, while its
    // address and ids are still readable. One process-wide slot; null empties it.
    using ScriptDeathObserver = void (*)(Ref* dyingObject);
    static void setScriptDeathObserver(ScriptDeathObserver observer);

protected:
    Ref();

private:
    unsigned int referenceCount_ = 1;
    unsigned int objectId_;       // from a process-wide counter, at construction
    unsigned int scriptId_ = 0;   // set by the script bridge on first push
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
