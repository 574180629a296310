/*
 * Builds an autoreleased animation from a frame list, dropping nulls so that getDuration and the
 * Animate action count only frames that can be shown.
 */
#include "engine/2d/animation.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops) {
    auto* animation = static_cast<Animation*>((new Animation())->autorelease());
    for (SpriteFrame* frame : frames) {
        if (frame != nullptr) animation->frames_.emplace_back(frame);
    }
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops == 0 ? 1 : loops;
    return animation;
}

}  // namespace engine
