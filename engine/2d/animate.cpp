/*
 * Turns an interval's progress into frame changes on a sprite. create makes the interval last one
 * loop's seconds times the loops; startWithTarget looks up the sprite and forgets the last frame
 * shown; update maps progress to a slot and the slot to a frame index. The sprite is touched only
 * when that index changes, and until startWithTarget has found a sprite, update does nothing.
 */
#include "engine/2d/animate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include "engine/2d/sprite.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Elapsed time added up frame by frame lands a hair below a slot boundary; this much of a
// slot still counts as having reached it.
constexpr float kSlotTolerance = 1e-4f;

}  // namespace

Animate* Animate::create(Animation* animation) {
    if (animation == nullptr) return nullptr;
    std::unique_ptr<Animate> action(new Animate());
    if (!action->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()))) {
        return nullptr;
    }
    action->animation_.reset(animation);
    return static_cast<Animate*>(action.release()->autorelease());
}

Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        frames.push_back(it->get());
    }
    return create(Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops()));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No index equals -1, so a restarted action sets its first frame again.
    shownFrame_ = -1;
    if (sprite_ == nullptr) logAt(LogLevel::Warning, kDefaultLogTag, "ACTION: Animate needs a sprite to run on");
}

void Animate::update(float progress) {
    const auto& frames = animation_->getFrames();
    if (sprite_ == nullptr || frames.empty()) return;
    const std::size_t slots = frames.size() * animation_->getLoops();
    const float slot = std::floor(progress * static_cast<float>(slots) + kSlotTolerance);
    // With 4 frames and 2 loops there are 8 slots: progress 0.5 gives slot 4, frame 0 again, and
    // progress 1 gives slot 8, held to 7, the last frame.
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(slot, 0.f)), slots - 1) % frames.size();
    if (static_cast<int>(index) == shownFrame_) return;
    shownFrame_ = static_cast<int>(index);
    sprite_->setSpriteFrame(frames[index].get());
}

}  // namespace engine
