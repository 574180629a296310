// A timed action that flashes its target a colour a number of times over its duration.
//
// The flash does not draw anything itself: the game scripts own what a colour is. At
// set-up it asks them for the colour effect of its colour text (the Lua function
// "getColorTransformShaderEff", format "%s%:%o") and holds one reference on what they
// return (null when they return nothing). While it runs, every step asks them to put the
// effect on the target ("addShaderEffForTarget", "%o%o") during the first half of each
// blink period and to take it off ("%o", the target alone) during the second half; its
// stop always takes the effect off. With no blinks the colour stays on until the stop.
// Without a script host no call is made.
//
// A flash whose set-up was refused (a negative blink count) makes no calls at all, while it
// runs or when it stops. Clones and reverses are flashes of the same duration, blinks and
// colour text, each set up anew, so each asks the scripts for its own effect. Main thread
// only.
#pragma once

#include <string>
#include "engine/2d/actions/action_interval.h"
#include "engine/base/ref.h"
#include "engine/script/lua_script_names.h"

class EffFlash : public engine::ActionInterval {
public:
    // Not set up: no duration, no blinks, no effect.
    EffFlash() = default;

    // Autoreleased, whatever set-up answered.
    static EffFlash* create(float duration, int blinks, std::string colour);
    // False for a negative duration or blink count; a negative blink count also raises
    // the assertion report "blinks should be >= 0".
    bool initWithDuration(float duration, int blinks, std::string colour);

    EffFlash* clone() const override;
    EffFlash* reverse() const override;
    void update(float progress) override;
    void stop() override;

private:
    int blinks_ = 0;              // flashes over the duration
    std::string colour_;          // passed to the scripts unchanged
    engine::RefPtr<engine::Ref> effect_;  // the scripts' colour effect, or null
    bool setUp_ = false;          // initWithDuration succeeded
};

ENGINE_LUA_SCRIPT_NAME(EffFlash, "engine.EffFlash");
