/*
 * Checks on which tick the scheduler calls timers, per-frame updates and functions queued for the
 * main thread, and in what order. Time is virtual: it moves only when a test calls tick, directly
 * or through a clock that counts frames, so results do not depend on the machine's speed. Entries
 * are identified by a target address, and timers by a string key as well. Several tests change the
 * schedule from inside a callback, while a tick is in progress.
 */
#include "engine/base/scheduler.h"

#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "support/case_name.h"

namespace {

using engine::Scheduler;

// A sixtieth has no exact binary form, so the expected frame numbers also show that summed
// rounding errors do not shift a call.
constexpr float kFrame = 1.f / 60.f;

// Steps a standalone scheduler and records on which frame (1-based) callbacks happened.
class VirtualClock {
public:
    explicit VirtualClock(Scheduler& scheduler) : scheduler_(scheduler) {}
    void step(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the tick, so a callback that asks for frame() gets the frame it runs
            // in, starting at 1.
            ++frame_;
            scheduler_.tick(dt);
        }
    }
    int frame() const { return frame_; }

private:
    Scheduler& scheduler_;
    int frame_ = 0;
};

// One row of the timer table. repeat counts the calls after the first, so a finite timer makes
// repeat + 1 calls in all.
struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    int frames;
    std::vector<int> expectedCallFrames;
};

class SchedulerTimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerTable, CallsOnExactFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    VirtualClock clock(scheduler);
    std::vector<int> calls;
    int target = 0;
    scheduler.schedule(&target, "timer", [&](float) { calls.push_back(clock.frame()); }, c.interval, c.repeat, c.delay);
    clock.step(c.frames);
    EXPECT_EQ(calls, c.expectedCallFrames);
    // A finite timer is expected to be gone by now, so a row's frames must reach at least its last
    // call.
    EXPECT_EQ(scheduler.isScheduled(&target, "timer"), c.repeat == Scheduler::kRepeatForever);
}

// Half a second is 30 frames. A delay takes the place of the first interval: 1 s of delay gives
// frame 60, not 90, and the 0.5 s interval then gives 90. A zero interval calls on each frame, so
// after 0.1 s the calls fall on 6, 7 and 8.
INSTANTIATE_TEST_SUITE_P(
    Timers, SchedulerTimerTable,
    ::testing::Values(
        TimerCase{"HalfSecondForever", 0.5f, Scheduler::kRepeatForever, 0.f, 120, {30, 60, 90, 120}},
        TimerCase{"RepeatTwoIsThreeCalls", 0.5f, 2, 0.f, 600, {30, 60, 90}},
        TimerCase{"DelayThenInterval", 0.5f, 1, 1.f, 600, {60, 90}},
        TimerCase{"ZeroIntervalEveryFrame", 0.f, 3, 0.f, 10, {1, 2, 3, 4}},
        TimerCase{"ZeroIntervalAfterDelay", 0.f, 2, 0.1f, 10, {6, 7, 8}},
        TimerCase{"OneSecondOnFrameSixty", 1.f, 0, 0.f, 200, {60}},
        TimerCase{"ThirtySecondsOnFrame1800", 30.f, 0, 0.f, 2000, {1800}}),
    test_support::caseNamedBy(&TimerCase::name));

TEST(Scheduler, ScheduleOnceFiresOnceAfterItsDelay) {
    Scheduler scheduler;
    VirtualClock clock(scheduler);
    std::vector<int> immediate, delayed;
    int target = 0;
    scheduler.scheduleOnce(&target, "now", [&](float) { immediate.push_back(clock.frame()); }, 0.f);
    scheduler.scheduleOnce(&target, "later", [&](float dt) {
        delayed.push_back(clock.frame());
        // The callback gets the time it waited, not the length of the last frame; 2 s also means
        // frame 120.
        EXPECT_FLOAT_EQ(dt, 2.f);
    }, 2.f);
    clock.step(300);
    EXPECT_EQ(immediate, std::vector<int>{1});
    EXPECT_EQ(delayed, std::vector<int>{120});
}

TEST(Scheduler, LongTickMakesEveryDueCall) {
    Scheduler scheduler;
    int calls = 0;
    int target = 0;
    scheduler.schedule(&target, "t", [&](float dt) {
        ++calls;
        // Each of the calls made in this one tick gets its own interval, not the whole second.
        EXPECT_FLOAT_EQ(dt, 0.1f);
    }, 0.1f, 4);
    scheduler.tick(1.f);
    EXPECT_EQ(calls, 5);  // 1 + repeat, not ten
}

TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrder) {
    Scheduler scheduler;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    scheduler.scheduleUpdate(&a, 5, [&](float) { order.push_back("a5"); });
    scheduler.scheduleUpdate(&b, 0, [&](float) { order.push_back("b0"); });
    scheduler.scheduleUpdate(&c, -1, [&](float) { order.push_back("c-1"); });
    scheduler.scheduleUpdate(&d, 0, [&](float) { order.push_back("d0"); });
    scheduler.tick(kFrame);
    // Lower priorities run first; b and d share 0 and keep the order in which they were scheduled.
    EXPECT_EQ(order, (std::vector<std::string>{"c-1", "b0", "d0", "a5"}));
}

TEST(Scheduler, UnschedulingDuringTickIsSafe) {
    Scheduler scheduler;
    VirtualClock clock(scheduler);
    int self = 0, later = 0, other = 0;
    int selfCalls = 0, laterCalls = 0, otherCalls = 0;
    // An update that removes itself and a timer later in the same tick.
    scheduler.scheduleUpdate(&self, 0, [&](float) {
        ++selfCalls;
        scheduler.unscheduleUpdate(&self);
        // This timer has a zero interval and would be due in this same tick, so the removal has to
        // count at once for laterCalls to stay 0.
        scheduler.unschedule(&later, "t");
    });
    scheduler.schedule(&later, "t", [&](float) { ++laterCalls; }, 0.f);
    // A timer that removes everything of its own target, itself included, while running.
    scheduler.schedule(&other, "x", [&](float) {
        ++otherCalls;
        // Removes the entry whose callback is running, so the scheduler must not call it again nor
        // destroy it under its own feet.
        scheduler.unscheduleAllForTarget(&other);
    }, 0.f);
    clock.step(5);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_FALSE(scheduler.hasUpdate(&self));
    EXPECT_FALSE(scheduler.isScheduled(&other, "x"));
}

TEST(Scheduler, EntriesScheduledDuringTickStartOnTheNextTick) {
    Scheduler scheduler;
    VirtualClock clock(scheduler);
    int owner = 0, added = 0;
    std::vector<int> addedCalls;
    scheduler.scheduleOnce(&owner, "spawn", [&](float) {
        // Priority -10 would put it ahead of other updates, yet it has to sit out the tick that
        // added it: spawned on frame 1, called on 2 and 3.
        scheduler.scheduleUpdate(&added, -10, [&](float) { addedCalls.push_back(clock.frame()); });
    }, 0.f);
    clock.step(3);
    EXPECT_EQ(addedCalls, (std::vector<int>{2, 3}));
}

TEST(Scheduler, ReschedulingAKeyInsideItsCallbackReplacesIt) {
    Scheduler scheduler;
    VirtualClock clock(scheduler);
    int target = 0;
    std::vector<std::string> calls;
    scheduler.schedule(&target, "k", [&](float) {
        calls.push_back("first@" + std::to_string(clock.frame()));
        // Takes over the key of the callback that is still running. The old timer would otherwise
        // repeat on frame 2; the new one starts there instead and, with repeat 0, is called once.
        scheduler.schedule(&target, "k", [&](float) { calls.push_back("second@" + std::to_string(clock.frame())); },
                           0.f, 0);
    }, 0.f);
    clock.step(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST(Scheduler, PausedTargetKeepsItsTimeUntilResumed) {
    Scheduler scheduler;
    VirtualClock clock(scheduler);
    int target = 0;
    std::vector<int> calls;
    int updates = 0;
    scheduler.schedule(&target, "t", [&](float) { calls.push_back(clock.frame()); }, 1.f);
    scheduler.scheduleUpdate(&target, 0, [&](float) { ++updates; });
    clock.step(30);
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    clock.step(100);
    scheduler.resumeTarget(&target);
    clock.step(30);
    // 30 frames before the pause and 30 after it make up the one second. The 100 paused frames
    // count for the clock but not for the timer, so the call falls on 30 + 100 + 30 = 160.
    EXPECT_EQ(calls, std::vector<int>{160});
    EXPECT_EQ(updates, 60);
}

TEST(Scheduler, ScheduledPausedWaitsForResume) {
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    // The last argument schedules the entry paused, so even a zero delay does not fire on the next
    // tick.
    scheduler.scheduleOnce(&target, "t", [&](float) { ++calls; }, 0.f, true);
    scheduler.tick(kFrame);
    EXPECT_EQ(calls, 0);
    scheduler.resumeTarget(&target);
    scheduler.tick(kFrame);
    EXPECT_EQ(calls, 1);
}

// A target that unschedules itself when it dies, held only by its own callback: erasing
// the entry destroys the callback, which re-enters the scheduler.
struct SelfUnscheduling {
    SelfUnscheduling(Scheduler& s, int* d) : scheduler(s), destroyed(d) {}
    Scheduler& scheduler;
    int* destroyed;
    ~SelfUnscheduling() {
        // Runs while the scheduler is in the middle of dropping an entry of this very target.
        scheduler.unscheduleAllForTarget(this);
        ++*destroyed;
    }
};

TEST(Scheduler, CallbackWhoseDestructionReentersIsSafe) {
    Scheduler scheduler;
    int destroyed = 0;
    auto owner = std::make_shared<SelfUnscheduling>(scheduler, &destroyed);
    // The bare pointer serves as the key and adds no ownership.
    void* target = owner.get();
    scheduler.scheduleOnce(target, "once", [owner](float) {}, 0.f);
    scheduler.schedule(target, "forever", [owner](float) {}, 0.f);
    // From here on the copies captured by the two callbacks are the only owners.
    owner.reset();
    scheduler.tick(kFrame);
    // The one-shot entry has fired, but the repeating one still holds its copy.
    EXPECT_EQ(destroyed, 0);
    // Erases the last callback and with it the target, whose destructor calls the scheduler again
    // before this returns.
    scheduler.unschedule(target, "forever");
    EXPECT_EQ(destroyed, 1);
}

TEST(Scheduler, MainThreadQueueRunsFunctionsFromOtherThreadsInOrder) {
    Scheduler scheduler;
    std::vector<int> ran;
    std::thread producer([&] {
        // Only the queueing happens on this thread. The functions run in the tick below, so ran is
        // touched by the main thread alone and needs no lock.
        for (int i = 0; i < 100; ++i) scheduler.performInMainThread([&ran, i] { ran.push_back(i); });
    });
    // All hundred are queued once the thread has ended, so a single tick has to run them all.
    producer.join();
    scheduler.tick(kFrame);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[std::size_t(i)], i);
}

TEST(Scheduler, FunctionQueuedByAQueuedFunctionWaitsForTheNextTick) {
    Scheduler scheduler;
    std::vector<std::string> ran;
    scheduler.performInMainThread([&] {
        ran.push_back("outer");
        // If a tick went on until the queue was empty, this would already run in the first one,
        // and a function that keeps queueing itself would hold up the frame for good.
        scheduler.performInMainThread([&] { ran.push_back("inner"); });
    });
    scheduler.tick(kFrame);
    EXPECT_EQ(ran, std::vector<std::string>{"outer"});
    scheduler.tick(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST(Scheduler, QueueRunsBeforeUpdatesOfTheSameTick) {
    Scheduler scheduler;
    std::vector<std::string> ran;
    int target = 0;
    scheduler.scheduleUpdate(&target, Scheduler::kSystemPriority, [&](float) { ran.push_back("update"); });
    scheduler.performInMainThread([&] { ran.push_back("queued"); });
    scheduler.tick(kFrame);
    // The update was scheduled first, yet the queued function runs ahead of it.
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "update"}));
}

}  // namespace
