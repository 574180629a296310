/*
 * Moves a target to a fresh random offset on each step. startWithTarget records the position,
 * update adds new offsets to that record, and stop restores it. The base start has to run first,
 * and the recorded position must not change while the shake runs.
 */
#include "eff/EffShake.h"

#include <cstdlib>
#include <memory>
#include "engine/2d/node.h"
#include "engine/base/log.h"

namespace {

// A number between -strength and +strength; r is lrand48's draw scaled to [0, 1).
float randomOffset(float strength) {
    const float r = static_cast<float>(lrand48()) / 2147483648.0f;
    // With strength 8 and r at 0.25 this gives 16 * 0.25 - 8 = -4.
    return (strength - (-strength)) * r + (-strength);
}

}  // namespace

EffShake* EffShake::create(float duration, float strength) { return createWithStrength(duration, strength, strength); }

EffShake* EffShake::createWithStrength(float duration, float strengthX, float strengthY) {
    std::unique_ptr<EffShake> shake(new EffShake());
    if (!shake->initWithDuration(duration, strengthX, strengthY)) return nullptr;
    return static_cast<EffShake*>(shake.release()->autorelease());
}

bool EffShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    strengthX_ = strengthX;
    strengthY_ = strengthY;
    return true;
}

EffShake* EffShake::clone() const { return createWithStrength(duration_, strengthX_, strengthY_); }

EffShake* EffShake::reverse() const {
    engine::logAt(engine::LogLevel::Warning, engine::kDefaultLogTag, "ACTION: EffShake has no reverse");
    return nullptr;
}

void EffShake::startWithTarget(engine::Node* target) {
    engine::ActionInterval::startWithTarget(target);
    const engine::Vec2 start = target->getPosition();
    startX_ = start.x;
    startY_ = start.y;
}

void EffShake::update(float) {
    if (!target_) return;
    const float dx = randomOffset(strengthX_);  // horizontal first: the order of draws is fixed
    const float dy = randomOffset(strengthY_);
    // Set from the recorded start rather than the current position, so offsets do not pile up and
    // the target cannot drift.
    target_->setPosition(startX_ + dx, startY_ + dy);
}

void EffShake::stop() {
    // Put back before the base stop, while target_ is still at hand.
    if (target_) target_->setPosition(startX_, startY_);
    engine::ActionInterval::stop();
}
