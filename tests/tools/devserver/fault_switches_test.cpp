// The fault table as the command line and the admin endpoint change it, and the plans
// requests take from it.
#include <gtest/gtest.h>

#include "running_server.h"
#include "tools/devserver/fault_switches.h"

namespace devserver_test {
namespace {

using devserver::FaultTable;
using devserver::Route;

// Changes fault tables through the two paths a user has, name and value texts or a JSON request,
// then draws plans from a FaultBoard built on such a table. A FaultTable holds one FaultSwitches
// per route, indexed by the Route value, and the helper here hides that cast. Both setters return
// false with a message when they refuse, and the table must then be as it was before. Taking a
// plan uses up counted switches, so the order of the take calls matters.
const devserver::FaultSwitches& of(const FaultTable& table, Route route) {
    return table[static_cast<std::size_t>(route)];
}

TEST(FaultSwitchesForRoutes, ValueWithoutRouteSetsEveryRoute) {
    FaultTable table{};
    std::string error;
    ASSERT_TRUE(devserver::setFaultSwitchForRoutes(table, "delay", "250", error)) << error;
    ASSERT_TRUE(devserver::setFaultSwitchForRoutes(table, "fail", "game=2", error)) << error;
    // Aimed at the game route only, so the files route must still show Reset, the mode a fresh
    // table starts with.
    ASSERT_TRUE(devserver::setFaultSwitchForRoutes(table, "fail_mode", "game=500", error)) << error;
    for (Route route : devserver::kAllRoutes) EXPECT_EQ(of(table, route).delay, 250);
    EXPECT_EQ(of(table, Route::Game).fail, 2);
    EXPECT_EQ(of(table, Route::Game).failMode, devserver::FailMode::ServerError);
    EXPECT_EQ(of(table, Route::Files).fail, 0);
    EXPECT_EQ(of(table, Route::Files).failMode, devserver::FailMode::Reset);
}

TEST(FaultSwitchesForRoutes, BadValuesLeaveTheTableAlone) {
    struct Case {
        const char* name;
        const char* value;
        const char* error;
    };
    // The limit is 1000000000, so 1000000001 is the first value refused. The twenty-digit number
    // does not fit in 64 bits and must be refused too, not wrapped into range. For "files=-3" the
    // message quotes only the part after the route.
    const Case cases[] = {
        {"fail", "", "fail takes a whole number from 0 to 1000000000, not \"\""},
        {"fail", "two", "fail takes a whole number from 0 to 1000000000, not \"two\""},
        {"cut", "files=-3", "cut takes a whole number from 0 to 1000000000, not \"-3\""},
        {"throttle", "1000000001", "throttle takes a whole number from 0 to 1000000000, not \"1000000001\""},
        {"delay", "99999999999999999999", "delay takes a whole number from 0 to 1000000000, not \"99999999999999999999\""},
        {"fail", "admin=1", "unknown route \"admin\" (manifest, game or files)"},
        {"fail_mode", "close", "fail_mode is \"reset\" or \"500\", not \"close\""},
        {"slow", "1", "unknown fault switch \"slow\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        FaultTable table{};
        std::string error;
        EXPECT_FALSE(devserver::setFaultSwitchForRoutes(table, c.name, c.value, error));
        EXPECT_EQ(error, c.error);
        // Compares the description of the whole table with that of an untouched one, so a change
        // to any described switch of any route shows up, not just the one named in the case.
        EXPECT_EQ(devserver::describeFaults(table), devserver::describeFaults(FaultTable{}));
    }
}

TEST(FaultRequest, AllOrNothing) {
    FaultTable table{};
    std::string error;
    ASSERT_TRUE(devserver::applyFaultRequest(table, parseJson(R"({"route": "files", "cut": 10})"), error)) << error;
    // The clear and the valid "fail" come along with an unknown name. If the request were applied
    // piece by piece, the cut of 10 set above would be gone or the game route would have a failure
    // pending.
    EXPECT_FALSE(devserver::applyFaultRequest(table, parseJson(R"({"clear": true, "fail": 1, "bogus": 2})"), error));
    EXPECT_EQ(error, "unknown fault switch \"bogus\"");
    EXPECT_EQ(of(table, Route::Files).cut, 10);
    EXPECT_EQ(of(table, Route::Game).fail, 0);
}

TEST(FaultRequest, NumbersMayComeAsTexts) {
    FaultTable table{};
    std::string error;
    // The kinds are swapped on purpose: the count is a text and the mode is a number. Both must be
    // read as if they were written the usual way.
    ASSERT_TRUE(devserver::applyFaultRequest(table, parseJson(R"({"route": "game", "fail": "3", "fail_mode": 500})"),
                                             error))
        << error;
    EXPECT_EQ(of(table, Route::Game).fail, 3);
    EXPECT_EQ(of(table, Route::Game).failMode, devserver::FailMode::ServerError);
}

TEST(FaultBoard, PlansUseUpOneCountedSwitchEach) {
    FaultTable table{};
    // Positional values: two failures in the 500 mode, one empty body, one corrupt body, then
    // delay 40, throttle 500 and cut 7. Reordering the fields of FaultSwitches would change what
    // these numbers mean.
    table[static_cast<std::size_t>(Route::Game)] = {2, devserver::FailMode::ServerError, 1, 1, 40, 500, 7};
    devserver::FaultBoard board(table);
    struct Expected {
        bool fail, empty, corrupt;
    };
    // Failures first, then the empty body, then the corrupt one; standing switches each time.
    const Expected sequence[] = {{true, false, false}, {true, false, false}, {false, true, false},
                                 {false, false, true}, {false, false, false}};
    for (const Expected& expected : sequence) {
        const devserver::FaultPlan plan = board.take(Route::Game);
        EXPECT_EQ(plan.fail, expected.fail);
        EXPECT_EQ(plan.empty, expected.empty);
        EXPECT_EQ(plan.corrupt, expected.corrupt);
        // The mode and the standing values are in the plan even when the request is not to fail.
        EXPECT_EQ(plan.failMode, devserver::FailMode::ServerError);
        EXPECT_EQ(plan.delay, 40);
        EXPECT_EQ(plan.throttle, 500);
        EXPECT_EQ(plan.cut, 7);
    }
    // Taking five plans for the game route must leave nothing behind for another route.
    const devserver::FaultPlan other = board.take(Route::Files);
    EXPECT_FALSE(other.fail || other.empty || other.corrupt || other.delay || other.throttle || other.cut);
}

}  // namespace
}  // namespace devserver_test
