// The frame clock's dispatcher of per-frame updates and timers, and the queue of
// functions other threads hand to the main thread.
//
// Each tick (called by the director once per frame, main thread) first runs the queued
// main-thread functions, then the per-frame updates in priority order (lower first;
// equal priorities in order of scheduling), then the timers in order of scheduling.
// Targets are opaque identities (a node, a singleton, any object); the scheduler never
// dereferences or retains them, so a target must unschedule itself before it dies.
//
// Scheduling and unscheduling from inside a callback is safe: entries added during a
// tick first run on the next tick, entries removed during a tick are not called again.
// Time is accumulated in double precision and compared with a small tolerance, so a
// virtual clock stepping 1/60 s reaches whole seconds on the expected frame.
// A steady tick does not allocate. Only performInMainThread may be called off the main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // Repeat count of a timer that never ends.
    static constexpr unsigned int kRepeatForever = std::numeric_limits<unsigned int>::max();
    // Priority of the engine's own per-frame work (actions), ahead of everything else.
    static constexpr int kSystemPriority = std::numeric_limits<int>::min();
    // Two times closer than this (seconds) are equal.
    static constexpr double kTimeTolerance = 1e-5;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update of target, called with the frame's dt. A target has at most one;
    // scheduling again replaces it.
    void scheduleUpdate(void* target, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(void* target);

    // Timer (target, key): waits delay (or, with no delay, interval) seconds, calls, then
    // calls every interval seconds, 1 + repeat calls in all. Interval 0 means every tick.
    // A tick long enough for several calls makes all of them. The callback gets the
    // interval (the delay for a delayed first call), or the frame's dt when the interval
    // is 0. Scheduling an existing (target, key) replaces that timer.
    void schedule(void* target, const std::string& key, Callback callback, float interval,
                  unsigned int repeat = kRepeatForever, float delay = 0.f, bool paused = false);
    // A timer that calls once, delay seconds from now (on the next tick when 0).
    void scheduleOnce(void* target, const std::string& key, Callback callback, float delay, bool paused = false);
    void unschedule(void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    bool hasUpdate(const void* target) const;

    // Update and timers of target.
    void unscheduleAllForTarget(void* target);
    // Everything, including the engine's own entries (the director re-adds its own).
    void unscheduleAll();

    // Paused entries keep their accumulated time and are skipped until resumed.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Any thread: queues fn for the start of the next tick on the main thread.
    void performInMainThread(std::function<void()> fn);
    // Runs what is queued now; functions queued meanwhile wait for the next run.
    void runMainThreadQueue();
    void clearMainThreadQueue();

    void tick(float dt);

private:
    struct Update {
        void* target;
        int priority;
        uint64_t arrival;
        Callback callback;
        bool paused;
        bool removed;
    };
    struct Timer {
        void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned int callsLeft;   // kRepeatForever: endless
        bool paused;
        double waited = 0;        // time accumulated towards the next call
        bool firstCallDone = false;
        bool removed = false;
    };

    // Calls visit on every update and timer entry, pending and removed ones included.
    template <typename Self, typename Visit>
    static void visitEntries(Self& self, Visit visit);
    void insertUpdate(Update update);
    void runTimer(Timer& timer, float dt);
    void finishTick();
    // Erases removed entries; their callbacks are destroyed outside the containers, since
    // destroying a callback may release objects that unschedule themselves.
    void compact();

    std::vector<Update> updates_;          // sorted by priority, then arrival
    std::vector<Timer> timers_;            // in order of scheduling
    std::vector<Update> pendingUpdates_;   // scheduled during a tick
    std::vector<Timer> pendingTimers_;
    std::vector<Callback> discarded_;      // callbacks of erased entries, destroyed after erasing
    uint64_t nextArrival_ = 1;
    bool ticking_ = false;
    bool hasRemoved_ = false;
    bool destroyingDiscarded_ = false;

    mutable std::mutex queueMutex_;               // guards mainThreadQueue_ only
    std::vector<std::function<void()>> mainThreadQueue_;
    std::vector<std::function<void()>> runningQueue_;  // main thread only
};

// The scheduler the frame loop ticks: one for the process, made on first use. Nodes and the
// HTTP client take it from here, the director hands out the same one.
Scheduler* getMainScheduler();

}  // namespace engine
