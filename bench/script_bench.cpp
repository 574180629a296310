// Cost of one call into Lua through the script host, cppCallLuaFun("f", "%s%:%b", ...),
// beside the same call written by hand on the Lua API (lua_getglobal, lua_pushstring,
// lua_pcall, lua_toboolean) in the same run and the same state. Both run interleaved
// repetitions and report their median; the summary prints the ratio and its goal.
// Extra Google Benchmark flags pass through.
#include <benchmark/benchmark.h>
#include "interleaved_run.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/base/log.h"
#include "engine/script/lua_engine.h"
#include "lua/LuaManage.h"

namespace {

constexpr double kGoal = 1.5;  // the host's call may cost at most this many hand-written calls
const char* const kHost = "call/cppCallLuaFun";
const char* const kHandWritten = "call/hand-written";
const char* const kReply = "{\"code\":0,\"data\":{}}";

void throughTheHost(benchmark::State& state) {
    LuaManage* host = LuaManage::sharedHD(false);
    bool result = false;
    for (auto _ : state) {
        host->cppCallLuaFun("f", "%s%:%b", kReply, &result);
        benchmark::DoNotOptimize(result);
    }
}

void handWritten(benchmark::State& state) {
    lua_State* L = LuaManage::sharedHD(false)->getLuaState();
    lua_settop(L, 0);
    bool result = false;
    for (auto _ : state) {
        lua_getglobal(L, "f");
        lua_pushstring(L, kReply);
        if (lua_pcall(L, 1, 1, 0) == 0) result = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        benchmark::DoNotOptimize(result);
    }
}

// Keeps each benchmark's median time per call, and shows only the medians.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> medians;
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.iterations == 0) continue;
            medians.push_back(run);
            secondsPerCall[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        if (!medians.empty()) ConsoleReporter::ReportRuns(medians);
    }
    std::map<std::string, double> secondsPerCall;
};

}  // namespace

int main(int argc, char** argv) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});
    LuaManage* host = LuaManage::sharedHD(true);
    luaL_dostring(host->getLuaState(), "function f(reply) return #reply > 0 end");

    for (const auto& [name, body] : {std::pair{kHost, throughTheHost}, std::pair{kHandWritten, handWritten}}) {
        benchmark::RegisterBenchmark(name, body)->Repetitions(7)->ReportAggregatesOnly(true)->MinTime(0.2);
    }
    MedianReporter reporter;
    if (!runInterleaved(argc, argv, reporter)) return 1;

    const auto ours = reporter.secondsPerCall.find(kHost);
    const auto reference = reporter.secondsPerCall.find(kHandWritten);
    if (ours == reporter.secondsPerCall.end() || reference == reporter.secondsPerCall.end()) {
        std::printf("\ncall into Lua: not run\n");
    } else {
        const double ratio = ours->second / reference->second;
        std::printf("\n%-34s %10s %10s %8s   %s\n", "comparison", "host", "by hand", "ratio", "goal");
        std::printf("%-34s %7.1f ns %7.1f ns %8.3f   time ratio <= %.2f: %s\n", "cppCallLuaFun(\"%s%:%b\")",
                    ours->second * 1e9, reference->second * 1e9, ratio, kGoal, ratio <= kGoal ? "met" : "MISSED");
    }
    host->release();
    engine::LuaEngine::destroyInstance();
    return 0;
}
