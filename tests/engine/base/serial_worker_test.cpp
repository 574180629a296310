#include "engine/base/serial_worker.h"

#include <gtest/gtest.h>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using engine::SerialWorker;

// A gate a task waits at until the test opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(SerialWorker, RunsTasksOneAfterAnotherInPostOrderOffThePostingThread) {
    std::vector<int> order;  // touched by the worker only, then read after the last task
    std::promise<std::thread::id> ranOn;
    std::promise<void> done;
    {
        SerialWorker worker;
        worker.post([&] { ranOn.set_value(std::this_thread::get_id()); });
        for (int i = 0; i < 100; ++i) {
            // A task posted from a task runs after the tasks already waiting.
            worker.post([&, i] {
                order.push_back(i);
                if (i == 99) worker.post([&] { done.set_value(); });
            });
        }
        EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
        done.get_future().wait();
    }
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(SerialWorker, DestructionWaitsForTheRunningTaskAndDropsTheWaitingOnes) {
    Gate gate;
    std::promise<void> started;
    bool runningFinished = false;
    bool waitingRan = false;
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> waitingTask = token;
    std::thread opener;
    {
        SerialWorker worker;
        worker.post([&] {
            started.set_value();
            gate.pass();
            runningFinished = true;
        });
        worker.post([&, token] { waitingRan = true; });
        token.reset();
        started.get_future().wait();
        // The gate opens once the destructor has dropped the waiting task, while the
        // running one still waits at it.
        opener = std::thread([&] {
            while (!waitingTask.expired()) std::this_thread::yield();
            gate.open();
        });
    }
    opener.join();
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(waitingRan);
}

}  // namespace
