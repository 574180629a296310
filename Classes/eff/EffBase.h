// An effect sprite: a sprite that plays a frame animation (a hit spark, a glow, a burst)
// from a sprite sheet under "effect/", once, in a loop, or once and then removing itself.
//
// The effect named N comes from the sheet "effect/N.plist" with the picture
// "effect/N.png" (both through the version map), loaded into the sprite-frame cache the
// first time frame N/0000 is asked for and kept there; it does not pass through the
// updater's sheet retention. Its frames are N/0000, N/0001, ... up to the first missing
// index. Main thread only.
#pragma once

#include "engine/2d/animation.h"
#include "engine/2d/sprite.h"
#include "engine/math/geometry.h"
#include "engine/script/lua_script_names.h"

class EffBase : public engine::Sprite {
public:
    // An empty effect sprite. Autoreleased.
    static EffBase* create();

    // The effect N added to parent at position, shown at 2 × scale (0.5 is the frames'
    // own size), played at fps frames a second: in a loop, or once, then kept on the last
    // frame (keep) or removed from the parent (backFun). Null, creating and loading
    // nothing, when parent is null; null too when the effect has no frames (after the
    // missing-effect report) or fps is negative. fps 0 stays on the first frame.
    static EffBase* creatEffView(const char* name, engine::Node* parent, engine::Vec2 position, float scale, int fps,
                                 bool loop, bool keep = false);

    // An animation of the frames of N, delay seconds each, played once. When frame 0 is
    // not cached and attempt is 0, loads the sheet and tries once more with attempt 1.
    // When there are still no frames: quiet gives null silently; otherwise three banner
    // lines and the assertion report "eff can not find", and an animation without frames.
    // flag only travels along on the retry.
    static engine::Animation* createAnimFormSwf(const char* name, float delay, bool flag = false, int attempt = 0,
                                                bool quiet = false);

    // Stops the sprite's actions and removes it from its parent with clean-up.
    void backFun();
    // Always 0: a value scripts read that nothing changes.
    float getMyLastTime() const { return myLastTime_; }

protected:
    EffBase() = default;

private:
    float myLastTime_ = 0.f;
};

ENGINE_LUA_SCRIPT_NAME(EffBase, "engine.EffBase");
