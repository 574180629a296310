// The base of everything the event dispatcher delivers.
//
// An event lives on the dispatcher's caller's stack for one dispatch. Listeners may stop
// it (no later listener sees it) and read the node whose listener is being called.
// Concrete kinds: EventCustom (named, user data) and EventTouch (one touch, one phase).
#pragma once

namespace engine {

class Node;

class Event {
public:
    enum class Type { Custom, Touch };

    virtual ~Event() = default;

    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the scene-graph listener now being called; null for fixed-priority ones.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

}  // namespace engine
