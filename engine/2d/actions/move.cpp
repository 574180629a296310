/*
 * Moves a node along a straight line. Each update computes the position from the stored start and
 * the progress, not from the previous position, so rounding does not build up and other position
 * changes made meanwhile are overwritten. MoveTo reuses this by working out its distance at start.
 */
#include "engine/2d/actions/move.h"

#include <memory>
#include "engine/2d/node.h"
#include "engine/base/log.h"

namespace engine {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    std::unique_ptr<MoveBy> action(new MoveBy());
    if (!action->initWithDelta(duration, delta)) return nullptr;
    action->autorelease();
    return action.release();
}

bool MoveBy::initWithDelta(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, delta_ * -1.f); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float progress) {
    if (target_) target_->setPosition(start_ + delta_ * progress);
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    std::unique_ptr<MoveTo> action(new MoveTo());
    action->end_ = position;
    if (!action->initWithDuration(duration)) return nullptr;
    action->autorelease();
    return action.release();
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveTo* MoveTo::reverse() const {
    logAt(LogLevel::Warning, kDefaultLogTag, "ACTION: MoveTo has no reverse");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call must come first, since it reads start_. From (10, 0) to (30, 0) the distance
    // is (20, 0), and progress 0.5 puts the target at (20, 0).
    delta_ = end_ - start_;
}

}  // namespace engine
