// The action that plays an Animation on a sprite: over loops × frames × delay seconds it
// shows frame i of the animation while the elapsed time is in frame i's slot, ending on
// the last frame, where the sprite stays. The target must be a Sprite; on any other node
// the action logs once at start and shows nothing. It holds one reference on the
// animation. Reverse plays the frames backwards.
#pragma once

#include "engine/2d/actions/action_interval.h"
#include "engine/2d/animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    // Null without an animation or for a negative delay. Autoreleased.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Animate() = default;

    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;  // the target while running, when it is a sprite
    int shownFrame_ = -1;       // index of the frame last set, -1 before the first
};

}  // namespace engine
