// Calls a function once, when it runs (an instant action). The function may stop the
// actions of its target, including the sequence that holds this call, or remove the
// target: the action manager keeps the running actions alive until its update ends.
#pragma once

#include <functional>
#include "engine/2d/actions/action_instant.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    // Autoreleased; null for an empty function.
    static CallFunc* create(std::function<void()> function);

    CallFunc* clone() const override;
    // The same call: a moment reversed is the same moment.
    CallFunc* reverse() const override;
    void update(float progress) override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

    std::function<void()> function_;
};

}  // namespace engine
