// One thread that runs the tasks posted to it one after another, in the order they were
// posted: for work that must not hold up the thread that hands it over (the download chain
// verifies and stores each body here, so the HTTP transfer thread is free to fetch the
// next file meanwhile).
//
// The destructor drops the tasks not yet begun, waits for the one running and joins the
// thread. A task must therefore not own its worker, and the worker must not be destroyed
// from one of its own tasks.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Any thread, a task included.
    void post(std::function<void()> task);

private:
    void run();

    std::mutex mutex_;  // guards tasks_ and stopping_
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the members it reads exist
};

}  // namespace engine
