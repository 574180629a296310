/*
 * Interpolates a node's x and y scale separately from the values read at start to fixed ends. The
 * one-scale create passes the same end for both axes, which still start from their own values.
 */
#include "engine/2d/actions/scale_to.h"

#include <memory>
#include "engine/2d/node.h"
#include "engine/base/log.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    std::unique_ptr<ScaleTo> action(new ScaleTo());
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    if (!action->initWithDuration(duration)) return nullptr;
    action->autorelease();
    return action.release();
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleTo* ScaleTo::reverse() const {
    logAt(LogLevel::Warning, kDefaultLogTag, "ACTION: ScaleTo has no reverse");
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    // Starting at x 1 and y 2 with both ends 3, progress 0.5 gives 2 and 2.5.
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * progress, startY_ + (endY_ - startY_) * progress);
}

}  // namespace engine
