// Position changes over time. MoveBy moves the target by a distance from where it was at
// start (reverse: the opposite distance); MoveTo moves it to a point (no reverse).
#pragma once

#include "engine/2d/actions/action_interval.h"
#include "engine/math/geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    // Autoreleased; null for a negative duration.
    static MoveBy* create(float duration, Vec2 delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    MoveBy() = default;
    bool initWithDelta(float duration, Vec2 delta);

    Vec2 start_;  // the target's position at start
    Vec2 delta_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;

    Vec2 end_;
};

}  // namespace engine
