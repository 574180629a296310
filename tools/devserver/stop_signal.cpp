/*
 * A flag under a mutex with a condition variable: raise sets it and wakes all waiters, and no
 * method lowers it, so later waits return false.
 */
#include "tools/devserver/stop_signal.h"

namespace devserver {

bool StopSignal::waitFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return raised_; });
}

void StopSignal::raise() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        raised_ = true;
    }
    changed_.notify_all();
}

bool StopSignal::raised() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return raised_;
}

}  // namespace devserver
