// Waits that end early when the server stops, so a delayed or throttled transfer never
// holds up shutdown. Shared by all worker threads of one server.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace devserver {

class StopSignal {
public:
    // True when the whole time passed; false as soon as the signal is raised.
    bool waitFor(std::chrono::milliseconds duration);
    void raise();
    bool raised() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

}  // namespace devserver
