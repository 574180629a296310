// A frame animation: sprite frames shown in turn, each for the same delay, repeated a
// number of loops. It holds one reference on each frame. Played by the Animate action.
#pragma once

#include <vector>
#include "engine/2d/sprite_frame.h"
#include "engine/base/ref.h"

namespace engine {

class Animation : public Ref {
public:
    // Null frames are left out. loops of 0 counts as 1. Autoreleased.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    unsigned int getLoops() const { return loops_; }
    // Seconds of one loop.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.f;
    unsigned int loops_ = 1;
};

}  // namespace engine
