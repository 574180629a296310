// The dev server's fault switches: per route, what the next requests suffer (failures,
// corrupt or empty bodies) and how every transfer is shaped (delay, throttle, cut).
//
// A FaultTable is plain data, filled from the command line or from the admin endpoint's
// JSON; both go through setFaultSwitch, so the two accept the same names and values.
// FaultBoard is the table the running server shares between its worker threads: each
// request takes its plan from it once, which also uses up the counted switches.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <json/value.h>

namespace devserver {

// The routes that faults can be aimed at. The admin endpoint is never faulted.
enum class Route { Manifest, Game, Files };
constexpr std::array<Route, 3> kAllRoutes = {Route::Manifest, Route::Game, Route::Files};

// "manifest", "game", "files".
const char* routeName(Route route);
std::optional<Route> routeFromName(const std::string& name);

enum class FailMode {
    Reset,        // the connection is closed without a reply
    ServerError,  // HTTP 500
};

struct FaultSwitches {
    // Counted: each applies to the next N requests of the route, then is used up.
    int fail = 0;
    FailMode failMode = FailMode::Reset;
    int empty = 0;    // 200 with an empty body
    int corrupt = 0;  // every byte of the body inverted, length kept

    // Standing: apply to every request of the route until set back to 0.
    int delay = 0;     // milliseconds before the request is answered
    int throttle = 0;  // bytes per second of the body transfer
    int cut = 0;       // the connection is closed after this many body bytes
};

using FaultTable = std::array<FaultSwitches, kAllRoutes.size()>;

// What one request suffers; taken once per request.
struct FaultPlan {
    // The request came on a kept connection and a reset is due: the connection is closed
    // without an answer and nothing is used up. A client resends a request that a kept
    // connection lost unanswered (HTTP allows it for these idempotent requests), so the
    // reset then meets the request on a fresh connection, where the client reports it.
    bool dropKept = false;
    bool fail = false;
    FailMode failMode = FailMode::Reset;
    bool empty = false;
    bool corrupt = false;
    int delay = 0;
    int throttle = 0;
    int cut = 0;
};

// Sets one switch by name ("fail", "fail_mode", "empty", "corrupt", "delay", "throttle",
// "cut") from its text: a non-negative integer, or "reset" / "500" for "fail_mode".
// False with r_error set for an unknown name or a bad value; the switches are unchanged.
bool setFaultSwitch(FaultSwitches& switches, const std::string& name, const std::string& value,
                    std::string& r_error);

// Applies "[ROUTE=]VALUE" to the named switch of one route, or of every route when no
// route is given (the command line form: "--fail game=2", "--delay 300").
bool setFaultSwitchForRoutes(FaultTable& table, const std::string& name, const std::string& routedValue,
                             std::string& r_error);

// Applies an admin request: an object with an optional "route" (default: every route),
// an optional "clear": true that first resets those routes, and any switch names with
// their values (numbers, or a text for "fail_mode"). All or nothing.
bool applyFaultRequest(FaultTable& table, const Json::Value& request, std::string& r_error);

// The table as an object keyed by route name, as the admin endpoint reports it.
Json::Value describeFaults(const FaultTable& table);

class FaultBoard {
public:
    explicit FaultBoard(const FaultTable& initial) : table_(initial) {}

    // The plan for one request of the route. A failing request uses up one "fail" and
    // nothing else; otherwise "empty" wins over "corrupt", and only the one applied is used.
    // onKeptConnection, asked only when a reset is due, says whether the request came on
    // a connection that has carried answers before.
    FaultPlan take(Route route, const std::function<bool()>& onKeptConnection = {});
    bool apply(const Json::Value& request, std::string& r_error);
    Json::Value describe() const;

private:
    mutable std::mutex mutex_;
    FaultTable table_;
};

}  // namespace devserver
