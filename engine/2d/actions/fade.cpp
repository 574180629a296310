/*
 * Interpolates a node's opacity between the value read at start and a fixed end value. FadeIn and
 * FadeOut only fix that end at 255 or 0 and inherit the rest, so they too begin from whatever
 * opacity the target has when started.
 */
#include "engine/2d/actions/fade.h"

#include <cmath>
#include <memory>
#include "engine/2d/node.h"
#include "engine/base/log.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    std::unique_ptr<FadeTo> action(new FadeTo());
    if (!action->initWithOpacity(duration, opacity)) return nullptr;
    action->autorelease();
    return action.release();
}

bool FadeTo::initWithOpacity(float duration, uint8_t opacity) {
    toOpacity_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, toOpacity_); }

FadeTo* FadeTo::reverse() const {
    logAt(LogLevel::Warning, kDefaultLogTag, "ACTION: FadeTo has no reverse");
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on every start, so a repeated fade begins its second round from the opacity the first
    // one left.
    fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (!target_) return;
    // From 200 to 100 at progress 0.25 this gives 175; from 255 to 0 at 0.5 it gives 127.5, which
    // lround makes 128.
    const float opacity = float(fromOpacity_) + (float(toOpacity_) - float(fromOpacity_)) * progress;
    target_->setOpacity(uint8_t(std::lround(opacity)));
}

FadeIn* FadeIn::create(float duration) {
    std::unique_ptr<FadeIn> action(new FadeIn());
    if (!action->initWithOpacity(duration, 255)) return nullptr;
    action->autorelease();
    return action.release();
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    std::unique_ptr<FadeOut> action(new FadeOut());
    if (!action->initWithOpacity(duration, 0)) return nullptr;
    action->autorelease();
    return action.release();
}

FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace engine
