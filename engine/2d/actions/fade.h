// Opacity changes over time. FadeTo goes from the target's opacity at start to a given
// opacity; FadeIn goes to 255 and FadeOut to 0, each the other's reverse. FadeTo alone
// has no reverse (its start value is known only when it runs).
#pragma once

#include <cstdint>
#include "engine/2d/actions/action_interval.h"

namespace engine {

class FadeTo : public ActionInterval {
public:
    // Autoreleased; null for a negative duration.
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    FadeTo() = default;
    bool initWithOpacity(float duration, uint8_t opacity);

private:
    uint8_t fromOpacity_ = 0;  // the target's opacity at start
    uint8_t toOpacity_ = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;

private:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;

private:
    FadeOut() = default;
};

}  // namespace engine
