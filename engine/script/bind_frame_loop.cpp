// Bindings of the frame loop: the Director (running scene, window size, scene changes) and
// the Scheduler (Lua functions called on a timer), both singleton tables.
#include <string>
#include <lua.hpp>
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/lua_binder.h"
#include "engine/script/lua_engine.h"
#include "engine/script/lua_function_ref.h"

namespace engine::lua {

namespace {

unsigned int lastScheduleHandle = 0;

// Timers of Lua functions belong to the Lua engine (its destructor unschedules them all)
// and are keyed by their handle.
std::string scheduleKey(unsigned int handle) { return "lua:" + std::to_string(handle); }

// Schedules the function at argument 2 (called with dt) and pushes its handle.
int scheduleFunction(lua_State* L, float interval, unsigned int repeat, float delay, bool paused) {
    std::shared_ptr<FunctionRef> function = FunctionRef::create(L, 2);
    if (!function) {
        complainAboutArgument(L, 2, functionName(L), "function");
        return 0;
    }
    const unsigned int handle = ++lastScheduleHandle;
    const auto callback = [function](float dt) {
        function->callWith("scheduled function", 0, [dt](lua_State* state) {
            lua_pushnumber(state, dt);
            return 1;
        });
    };
    Director::getInstance()->getScheduler()->schedule(LuaEngine::getInstance(), scheduleKey(handle), callback,
                                                      interval, repeat, delay, paused);
    lua_pushnumber(L, handle);
    return 1;
}

// engine.Scheduler:schedule(function, interval[, paused]) -> handle; called every interval
// seconds (every frame for 0) until unscheduled.
int schedulerSchedule(lua_State* L) {
    const char* fn = functionName(L);
    const std::optional<double> interval = readStrictNumber(L, 3, fn);
    const std::optional<bool> paused = interval ? readStrictBoolean(L, 4, fn) : std::nullopt;
    if (!paused) return 0;
    return scheduleFunction(L, static_cast<float>(*interval), Scheduler::kRepeatForever, 0.f, *paused);
}

// engine.Scheduler:scheduleOnce(function, delay) -> handle; called once, delay seconds on.
int schedulerScheduleOnce(lua_State* L) {
    const std::optional<double> delay = readStrictNumber(L, 3, functionName(L));
    if (!delay) return 0;
    return scheduleFunction(L, 0.f, 0, static_cast<float>(*delay), false);
}

// engine.Scheduler:unschedule(handle); an unknown or finished handle is ignored.
int schedulerUnschedule(lua_State* L) {
    const std::optional<int> handle = readStrictInteger(L, 2, functionName(L));
    if (handle) {
        Director::getInstance()->getScheduler()->unschedule(LuaEngine::getInstance(),
                                                            scheduleKey(static_cast<unsigned int>(*handle)));
    }
    return 0;
}

}  // namespace

void registerFrameLoopBindings(lua_State* L) {
    defineSingletonTable(L, "engine.Director", "The frame loop: the running scene and the window.", {
        boundSingletonCall<&Director::getInstance, &Director::getRunningScene>("getRunningScene", "",
                                                                               "The scene being drawn, or nil."),
        boundSingletonCall<&Director::getInstance, &Director::runWithScene>(
            "runWithScene", "scene", "Makes scene the running scene at once (as replaceScene when one runs)."),
        boundSingletonCall<&Director::getInstance, &Director::replaceScene>(
            "replaceScene", "scene", "Runs scene instead of the running one, from the next frame."),
        boundSingletonCall<&Director::getInstance, &Director::getWinSize>("getWinSize", "",
                                                                          "The window's size in design units."),
        boundSingletonCall<&Director::getInstance, &Director::getVisibleSize>(
            "getVisibleSize", "", "The size of the visible part of the window, in design units."),
        boundSingletonCall<&Director::getInstance, &Director::getVisibleOrigin>(
            "getVisibleOrigin", "", "The bottom-left corner of the visible part, in design units."),
    });
    defineSingletonTable(L, "engine.Scheduler", "Lua functions called on a timer by the frame loop.", {
        luaSingletonCall("schedule", schedulerSchedule, "handler: fun(dt: number), interval: number, paused?: boolean",
                         "integer",
                         "Calls handler with the seconds since its last call every interval seconds (every frame "
                         "for 0) until unscheduled; returns its handle."),
        luaSingletonCall("scheduleOnce", schedulerScheduleOnce, "handler: fun(dt: number), delay: number", "integer",
                         "Calls handler once, delay seconds from now; returns its handle."),
        luaSingletonCall("unschedule", schedulerUnschedule, "handle: integer", "",
                         "Stops the timer of handle; an unknown or finished handle is ignored."),
    });
}

}  // namespace engine::lua
