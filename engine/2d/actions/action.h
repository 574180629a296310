// The base of actions: something that changes a node over frames.
//
// Life of an action: the action manager starts it on a target (startWithTarget), steps it
// every frame with the frame's dt until isDone, then stops it. stop() is also called
// when the action is removed early. Composite actions drive their parts through
// update(progress) instead of step. clone() and reverse() return new, autoreleased
// actions; reverse() returns null (with a log line) for actions that have no reverse.
// An action runs on one target at a time; clone it to run the same thing on another.
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;

    virtual void startWithTarget(Node* target);
    // Ends the action and forgets the target.
    virtual void stop();
    virtual void step(float dt) = 0;
    // progress runs from 0 (start) to 1 (end).
    virtual void update(float progress) = 0;
    virtual bool isDone() const { return false; }

    // The node between start and stop, null otherwise.
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;  // not retained: the node stops its actions before it dies

private:
    int tag_ = kInvalidTag;
};

// An action with a duration, which composites can place on a time line.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

    float duration_ = 0.f;  // seconds, never negative
};

}  // namespace engine
