/*
 * Runs callbacks off a frame tick: tick empties the cross-thread queue, walks the updates and then
 * the timers, and finishTick merges what was scheduled meanwhile. While ticking_ is set, new
 * entries go to the pending lists and unscheduling only marks entries removed, so the vectors
 * being walked neither grow nor shift. compact erases the marked entries afterwards, and skips its
 * work unless hasRemoved_ was set, so whoever marks an entry must set that flag as well.
 * queueMutex_ covers just the hand-over of queued functions; the entry lists have no lock.
 */
#include "engine/base/scheduler.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// The tolerance leans towards calling: with due 1.0, a wait of 0.999995 already counts.
bool reached(double waited, double due) { return waited + Scheduler::kTimeTolerance >= due; }

}  // namespace

// --- per-frame updates ---------------------------------------------------------------

void Scheduler::scheduleUpdate(void* target, int priority, Callback callback, bool paused) {
    // Must come before the new entry is added, or it would mark that one removed too.
    unscheduleUpdate(target);
    Update update{target, priority, nextArrival_++, std::move(callback), paused, false};
    if (ticking_)
        pendingUpdates_.push_back(std::move(update));
    else
        insertUpdate(std::move(update));
}

// Keeps updates_ sorted by a binary search. With priorities 0, 0, 5 held, a new 0 lands at index
// 2, because its arrival number is higher than those of the earlier zeros.
void Scheduler::insertUpdate(Update update) {
    auto position = std::upper_bound(updates_.begin(), updates_.end(), update, [](const Update& a, const Update& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.arrival < b.arrival;
    });
    updates_.insert(position, std::move(update));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (Update& update : *list)
            if (update.target == target && !update.removed) {
                // During a tick this may be the entry whose callback is running, so it is marked
                // and not erased: erasing would destroy the function in mid-call.
                update.removed = true;
                hasRemoved_ = true;
            }
    if (!ticking_) compact();
}

bool Scheduler::hasUpdate(const void* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_})
        for (const Update& update : *list)
            if (update.target == target && !update.removed) return true;
    return false;
}

// --- timers --------------------------------------------------------------------------

void Scheduler::schedule(void* target, const std::string& key, Callback callback, float interval,
                         unsigned int repeat, float delay, bool paused) {
    unschedule(target, key);
    // Repeat 2 gives 3 calls. The endless value is passed through, since adding 1 would wrap it to
    // 0.
    const unsigned int calls = repeat == kRepeatForever ? kRepeatForever : repeat + 1;
    // Negative times are raised to 0, which for the interval means a call on every tick.
    Timer timer{target, key, std::move(callback), std::max(0.0, double(interval)), std::max(0.0, double(delay)),
                calls, paused};
    (ticking_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::scheduleOnce(void* target, const std::string& key, Callback callback, float delay, bool paused) {
    schedule(target, key, std::move(callback), 0.f, 0, delay, paused);
}

void Scheduler::unschedule(void* target, const std::string& key) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& timer : *list)
            if (timer.target == target && !timer.removed && timer.key == key) {
                timer.removed = true;
                hasRemoved_ = true;
            }
    if (!ticking_) compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    for (const auto* list : {&timers_, &pendingTimers_})
        for (const Timer& timer : *list)
            if (timer.target == target && !timer.removed && timer.key == key) return true;
    return false;
}

// Spends the accumulated time in steps of the due time. With interval 0.5 and dt 1.2 it calls
// twice, leaving 0.7 and then 0.2, and the 0.2 carries over to the next tick. The loop condition
// is checked again after each call, as the callback may pause or unschedule its own timer.
void Scheduler::runTimer(Timer& timer, float dt) {
    if (timer.removed || timer.paused) return;
    timer.waited += dt;
    while (!timer.removed && !timer.paused) {
        // The first call waits for the delay when there is one, every later call for the interval.
        const double due = (!timer.firstCallDone && timer.delay > 0) ? timer.delay : timer.interval;
        if (!reached(timer.waited, due)) return;
        // The tolerance may admit a wait slightly below due, so the remainder is held at 0.
        timer.waited = std::max(0.0, timer.waited - due);
        timer.firstCallDone = true;
        // Marked before the last call, so inside it isScheduled is already false for this timer,
        // and scheduling the same key there adds a fresh one.
        if (timer.callsLeft != kRepeatForever && --timer.callsLeft == 0) {
            timer.removed = true;
            hasRemoved_ = true;
        }
        timer.callback(due > 0 ? float(due) : dt);
        // A per-frame timer calls once per tick; it does not bank time.
        if (timer.interval <= 0) {
            // Without this return, a due time of 0 would be reached again at once and an endless
            // timer would never leave the loop.
            timer.waited = 0;
            return;
        }
    }
}

// --- targets -------------------------------------------------------------------------

template <typename Self, typename Visit>
void Scheduler::visitEntries(Self& self, Visit visit) {
    // Self is deduced as const or not, which lets isTargetPaused share this walk with the methods
    // that change entries.
    for (auto* list : {&self.updates_, &self.pendingUpdates_})
        for (auto& update : *list) visit(update);
    for (auto* list : {&self.timers_, &self.pendingTimers_})
        for (auto& timer : *list) visit(timer);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    visitEntries(*this, [&](auto& entry) {
        if (entry.target == target) entry.removed = true;
    });
    // Set even when nothing matched; the cost is one pass of compact that erases nothing.
    hasRemoved_ = true;
    if (!ticking_) compact();
}

// Leaves the main-thread queue alone; clearMainThreadQueue empties that.
void Scheduler::unscheduleAll() {
    visitEntries(*this, [](auto& entry) { entry.removed = true; });
    hasRemoved_ = true;
    if (!ticking_) compact();
}

// Affects the entries present now. One scheduled later for the same target follows its own paused
// argument.
void Scheduler::pauseTarget(void* target) {
    visitEntries(*this, [&](auto& entry) {
        if (entry.target == target) entry.paused = true;
    });
}

void Scheduler::resumeTarget(void* target) {
    visitEntries(*this, [&](auto& entry) {
        if (entry.target == target) entry.paused = false;
    });
}

// True as soon as one live entry of the target is paused, and false for a target with no entries.
bool Scheduler::isTargetPaused(const void* target) const {
    bool paused = false;
    visitEntries(*this, [&](const auto& entry) {
        if (entry.target == target && !entry.removed) paused = paused || entry.paused;
    });
    return paused;
}

// --- main-thread queue ---------------------------------------------------------------

void Scheduler::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.push_back(std::move(fn));
}

void Scheduler::runMainThreadQueue() {
    {
        // runningQueue_ was emptied by the previous run, so the swap hands producers an empty
        // vector and both buffers keep their storage.
        std::lock_guard<std::mutex> lock(queueMutex_);
        std::swap(mainThreadQueue_, runningQueue_);
    }
    // Run outside the lock, so a queued function may queue another (it runs next time).
    for (auto& fn : runningQueue_) fn();
    runningQueue_.clear();
}

// Functions already swapped into runningQueue_ are not affected and still run.
void Scheduler::clearMainThreadQueue() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    mainThreadQueue_.clear();
}

// --- the tick ------------------------------------------------------------------------

void Scheduler::tick(float dt) {
    // Done before ticking_ is set, so whatever a queued function schedules enters the live lists
    // directly and takes part in this same tick.
    runMainThreadQueue();
    ticking_ = true;
    // Indexes, not iterators: nothing is inserted into these vectors during the tick,
    // but a callback must be able to mark any entry removed.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        Update& update = updates_[i];
        if (!update.removed && !update.paused) update.callback(dt);
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) runTimer(timers_[i], dt);
    finishTick();
}

// Entries both added and removed within the tick are merged as well, then dropped by compact,
// which therefore comes last.
void Scheduler::finishTick() {
    ticking_ = false;
    for (Update& update : pendingUpdates_) insertUpdate(std::move(update));
    pendingUpdates_.clear();
    for (Timer& timer : pendingTimers_) timers_.push_back(std::move(timer));
    pendingTimers_.clear();
    compact();
}

void Scheduler::compact() {
    if (!hasRemoved_) return;
    // Cleared first, so that marks made while callbacks are destroyed below set it anew.
    hasRemoved_ = false;
    auto eraseRemoved = [this](auto& list) {
        // Stable, because the survivors must keep their priority and scheduling order.
        auto firstRemoved = std::stable_partition(list.begin(), list.end(), [](const auto& e) { return !e.removed; });
        for (auto it = firstRemoved; it != list.end(); ++it) {
            // Moving the callback out leaves the erase below with empty functions to destroy, so
            // no captured object's destructor runs while the list is changing.
            discarded_.emplace_back();
            discarded_.back().swap(it->callback);
        }
        list.erase(firstRemoved, list.end());
    };
    eraseRemoved(updates_);
    eraseRemoved(pendingUpdates_);
    eraseRemoved(timers_);
    eraseRemoved(pendingTimers_);
    // Destroying a callback may release the last reference to a target, whose destructor
    // unschedules (and so compacts) again: only the outermost call empties the list.
    if (destroyingDiscarded_) return;
    destroyingDiscarded_ = true;
    // The size is read again each round, since a nested compact may append more callbacks.
    for (std::size_t i = 0; i < discarded_.size(); ++i) {
        Callback doomed;  // destroyed here, not inside the vector that may grow meanwhile
        doomed.swap(discarded_[i]);
    }
    discarded_.clear();
    destroyingDiscarded_ = false;
}

// The pointer is borrowed: the static object must not be deleted by callers.
Scheduler* getMainScheduler() {
    static Scheduler scheduler;
    return &scheduler;
}

}  // namespace engine
