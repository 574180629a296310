// A program the benchmarks start and watch: its standard output and error are read on a
// thread of their own, each line stamped with the steady clock as it arrives, so a
// benchmark can time events from the log lines of the dev server, the host or curl.
// The child dies with the benchmark (parent-death signal); the destructor kills and
// reaps it if it still runs.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench_support {

using Clock = std::chrono::steady_clock;

struct StampedLine {
    Clock::time_point at;
    std::string text;
};

class ChildProcess {
public:
    // Starts program (looked up on PATH) with arguments; false from running() when it
    // could not be started.
    explicit ChildProcess(const std::vector<std::string>& command);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0; }

    // The arrival time of the first line at or after index from that matches; nothing once
    // timeout has passed or the output ended without one. r_index, when given, receives
    // the line's index.
    std::optional<Clock::time_point> waitForLine(const std::function<bool(const std::string&)>& matches,
                                                 std::chrono::seconds timeout, std::size_t from = 0,
                                                 std::size_t* r_index = nullptr);
    // The lines so far.
    std::vector<StampedLine> lines() const;
    std::size_t lineCount() const;

    // Waits for the program to end by itself; its exit status (-1 when killed) and the
    // time it ended.
    int wait(Clock::time_point* r_endedAt = nullptr);
    // Kills the program and reaps it.
    void kill();

private:
    void readOutput(int fd);

    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;  // guards lines_ and ended_
    std::condition_variable changed_;
    std::vector<StampedLine> lines_;
    bool ended_ = false;  // the output pipe closed
};

}  // namespace bench_support
