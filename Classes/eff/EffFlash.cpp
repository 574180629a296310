#include "eff/EffFlash.h"

#include <cmath>
#include <memory>
#include <utility>
#include "engine/2d/node.h"
#include "engine/base/assertion_report.h"
#include "lua/LuaManage.h"

namespace {

engine::Ref* askForColourEffect(const std::string& colour) {
    engine::Ref* effect = nullptr;
    if (LuaManage* host = LuaManage::sharedHD(false))
        host->cppCallLuaFun("getColorTransformShaderEff", "%s%:%o", colour.c_str(), &effect);
    return effect;
}

void putEffectOn(engine::Node* target, engine::Ref* effect) {
    if (LuaManage* host = LuaManage::sharedHD(false))
        host->cppCallLuaFun("addShaderEffForTarget", "%o%o", static_cast<engine::Ref*>(target), effect);
}

void takeEffectOff(engine::Node* target) {
    if (LuaManage* host = LuaManage::sharedHD(false))
        host->cppCallLuaFun("addShaderEffForTarget", "%o", static_cast<engine::Ref*>(target));
}

}  // namespace

EffFlash* EffFlash::create(float duration, int blinks, std::string colour) {
    std::unique_ptr<EffFlash> flash(new EffFlash());
    flash->initWithDuration(duration, blinks, std::move(colour));
    return static_cast<EffFlash*>(flash.release()->autorelease());
}

bool EffFlash::initWithDuration(float duration, int blinks, std::string colour) {
    if (blinks < 0) engine::reportAssertion("blinks should be >= 0");
    colour_ = std::move(colour);
    effect_.reset(askForColourEffect(colour_));
    blinks_ = blinks;  // kept even when refused, so that a clone is refused alike
    setUp_ = engine::ActionInterval::initWithDuration(duration) && blinks >= 0;
    return setUp_;
}

EffFlash* EffFlash::clone() const { return create(duration_, blinks_, colour_); }

EffFlash* EffFlash::reverse() const { return create(duration_, blinks_, colour_); }

// Each blink period starts with the colour on for its first half. Single precision as
// the period is worked out; with no blinks the period is infinite and the colour stays on.
void EffFlash::update(float progress) {
    if (!target_ || isDone() || !setUp_) return;
    const float slice = 1.0f / static_cast<float>(blinks_);
    const float withinSlice = std::fmod(progress, slice);
    if (withinSlice <= slice / 2.0f)
        putEffectOn(target_, effect_.get());
    else
        takeEffectOff(target_);
}

void EffFlash::stop() {
    if (target_ && setUp_) takeEffectOff(target_);
    engine::ActionInterval::stop();
}
