// Lua functions on the scheduler: intervals, one-shot calls, unscheduling by handle, and
// errors inside a call-back that reach the message handler and stop nothing else.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/director.h"
#include "support/log_capture.h"
#include "scripted_stage.h"

namespace {

using namespace engine;

class SchedulerScriptTest : public engine_test::ScriptedStageTest {};

TEST_F(SchedulerScriptTest, FunctionRunsEveryIntervalUntilUnscheduled) {
    ASSERT_TRUE(run(R"(
        calls, lastDt = 0, 0
        handle = engine.Scheduler:schedule(function(dt) calls = calls + 1 lastDt = dt end, 0.5)
    )"));
    // Calls fall at 0.5 and 1.0, and the extra 0.05 keeps the second clear of the edge.
    stage.runUntil(1.05);
    EXPECT_EQ(global("calls"), "2");
    // The function receives the time since its last call, not the length of one frame.
    EXPECT_EQ(global("lastDt"), "0.5");
    ASSERT_TRUE(run("engine.Scheduler:unschedule(handle)"));
    // A timer still running would have added calls from 1.5 onwards.
    stage.runUntil(3.0);
    EXPECT_EQ(global("calls"), "2");
}

TEST_F(SchedulerScriptTest, OnceRunsOnceAfterItsDelayAndHandlesAreDistinct) {
    ASSERT_TRUE(run(R"(
        order = ""
        a = engine.Scheduler:scheduleOnce(function() order = order .. "a" end, 0.5)
        b = engine.Scheduler:scheduleOnce(function() order = order .. "b" end, 0.25)
        distinct = a ~= b
    )"));
    // Only b, due at 0.25, has run by now, although a was scheduled first.
    stage.runUntil(0.4);
    EXPECT_EQ(global("order"), "b");
    stage.runUntil(2.0);
    EXPECT_EQ(global("order"), "ba");
    EXPECT_EQ(global("distinct"), "true");
}

TEST_F(SchedulerScriptTest, ErrorInACallbackReachesTheHandlerAndTheFrameLoopGoesOn) {
    ASSERT_TRUE(run(R"(
        reported, calls = {}, 0
        function __G__TRACKBACK__(message) reported[#reported + 1] = message return message end
        engine.Scheduler:schedule(function() calls = calls + 1 error("tick " .. calls) end, 0.5)
    )"));
    test_support::LogCapture log;
    stage.runUntil(1.05);
    EXPECT_EQ(global("calls"), "2");
    ASSERT_TRUE(run("first, second = reported[1], reported[2]"));
    // The script text opens with a line break, so the schedule call stands on its fourth line.
    EXPECT_EQ(global("first"), "test:4: tick 1");
    EXPECT_EQ(global("second"), "test:4: tick 2");
    EXPECT_TRUE(log.lines().empty()) << "the handler had both errors";
    // A value left behind by each failed call would pile up on the Lua stack tick after tick.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(SchedulerScriptTest, CallbacksPauseWhileAnotherEngineIsActiveAndEndWithTheLuaEngine) {
    // An interval of 0 means one call per frame.
    ASSERT_TRUE(run("calls = 0 handle = engine.Scheduler:schedule(function() calls = calls + 1 end, 0)"));
    // The scheduler knows the timer by the engine's address and this key, so the C++ side can look
    // it up.
    const std::string key = "lua:" + global("handle");
    // Kept as a bare address because the last lookup comes after the engine is destroyed.
    const void* owner = lua;
    ASSERT_TRUE(Director::getInstance()->getScheduler()->isScheduled(owner, key));
    setActiveScriptEngine(nullptr);
    stage.frames(3);
    EXPECT_EQ(global("calls"), "0");
    setActiveScriptEngine(lua);
    stage.frames(3);
    // Three and not six: the frames passed while no engine was active are not made up.
    EXPECT_EQ(global("calls"), "3");

    LuaEngine::destroyInstance();
    EXPECT_EQ(getActiveScriptEngine(), nullptr);
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(owner, key));
    stage.frames(3);  // nothing left to call into the closed state
}

TEST_F(SchedulerScriptTest, ScheduleWithoutAFunctionComplains) {
    test_support::LogCapture log;
    ASSERT_TRUE(run("handle = engine.Scheduler:schedule('tick', 1)"));
    // A refused call yields no handle, so the script has nothing to unschedule.
    EXPECT_EQ(global("handle"), "nil");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"[LUA ERROR] engine.Scheduler.schedule: argument #2 must be function, not string"});
}

}  // namespace
