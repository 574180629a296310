// Scales the target from its scale at start to given x and y scales (no reverse).
#pragma once

#include "engine/2d/actions/action_interval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
    // Autoreleased; null for a negative duration.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    ScaleTo() = default;

    float startX_ = 1.f;
    float startY_ = 1.f;
    float endX_ = 1.f;
    float endY_ = 1.f;
};

}  // namespace engine
