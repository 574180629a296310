// A timed action that shakes its target in place: every step puts the target at a random
// offset from the position it had when the action started, at most the strength away
// horizontally and vertically (uniform within that range, drawn from the process-wide
// lrand48 generator, which this action never seeds). Offsets do not add up and the
// strength does not fade. The stop puts the target back exactly at its start position,
// even if something else moved it meanwhile. A shake has no reverse. Main thread only.
#pragma once

#include "engine/2d/actions/action_interval.h"
#include "engine/script/lua_script_names.h"

class EffShake : public engine::ActionInterval {
public:
    // Not set up: no duration, no strength.
    EffShake() = default;

    // The same strength both ways.
    static EffShake* create(float duration, float strength);
    // Autoreleased; null for a negative duration.
    static EffShake* createWithStrength(float duration, float strengthX, float strengthY);
    // False for a negative duration. Negative strengths shake as far as positive ones.
    bool initWithDuration(float duration, float strengthX, float strengthY);

    // A shake of the same duration and strengths.
    EffShake* clone() const override;
    // Null, with a log line.
    EffShake* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    float startX_ = 0.f;  // the target's position at start
    float startY_ = 0.f;
    float strengthX_ = 0.f;  // the largest offset, in the parent's units
    float strengthY_ = 0.f;
};

ENGINE_LUA_SCRIPT_NAME(EffShake, "engine.EffShake");
