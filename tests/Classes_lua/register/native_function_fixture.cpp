/*
 * Surrounds each test with fresh singletons and turns Lua calls into text that can be compared.
 * The two expect helpers run each case through results, then check the error lines or the recorded
 * platform calls, which they empty before each case so that one cannot affect the next. frameUntil
 * drives the stage until a condition holds.
 */
#include "Classes_lua/register/native_function_fixture.h"

#include <chrono>

#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "util/LanManager.h"

namespace native_function_test {

namespace {

void dropSingletons() {
    GameInfo::destroyInstance();
    HttpParsing::destroyInstance();
    LanManager::destroyInstance();
}

}  // namespace

void NativeFunctionTest::SetUp() {
    LuaHostTest::SetUp();
    dropSingletons();
}

void NativeFunctionTest::TearDown() {
    // Dropped while the script host still exists, the reverse of the order in SetUp.
    dropSingletons();
    LuaHostTest::TearDown();
}

std::string NativeFunctionTest::results(const std::string& call) {
    // select('#', ...) also counts nils, which a table length could miss, and the parentheses
    // around select(i, ...) keep only the i-th value.
    return evaluate("(function(...) local shown = {} for i = 1, select('#', ...) do "
                    "shown[i] = tostring((select(i, ...))) end "
                    "return select('#', ...) .. ':' .. table.concat(shown, ',') end)(" + call + ")");
}

void NativeFunctionTest::expectRefused(const std::vector<RefusedCall>& calls) {
    for (const RefusedCall& refused : calls) {
        SCOPED_TRACE(refused.call);
        log.clear();
        EXPECT_EQ(results(refused.call), "0:");
        EXPECT_EQ(luaErrors(), refused.errors);
    }
}

void NativeFunctionTest::expectPlatformCalls(const std::vector<PlatformCallCase>& cases) {
    for (const PlatformCallCase& expected : cases) {
        SCOPED_TRACE(expected.call);
        platform.calls.clear();
        EXPECT_EQ(results(expected.call), "0:");
        // A wrong count leaves the helper here, before calls[0] is read, and skips the remaining
        // cases.
        ASSERT_EQ(platform.calls.size(), 1u);
        EXPECT_EQ(platform.calls[0].name, expected.method);
        EXPECT_EQ(platform.calls[0].arguments, expected.arguments);
    }
}

bool NativeFunctionTest::frameUntil(const std::function<bool()>& done) {
    // The limit uses real time because the frames run on a virtual clock. A condition that already
    // holds runs no frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        stage.frame();
    }
    return true;
}

}  // namespace native_function_test
