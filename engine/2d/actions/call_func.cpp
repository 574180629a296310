/*
 * Wraps a function as an instant action. create refuses an empty function, so update can call it
 * unchecked; clone and reverse both build a new action from a copy of the function.
 */
#include "engine/2d/actions/call_func.h"

#include <memory>
#include "engine/base/log.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) {
        logAt(LogLevel::Error, kDefaultLogTag, "ACTION: CallFunc without a function");
        return nullptr;
    }
    std::unique_ptr<CallFunc> action(new CallFunc(std::move(function)));
    action->autorelease();
    return action.release();
}

CallFunc* CallFunc::clone() const { return create(function_); }

CallFunc* CallFunc::reverse() const { return create(function_); }

void CallFunc::update(float) { function_(); }

}  // namespace engine
