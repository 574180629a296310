/*
 * Checks and stores the fault switches. Values arrive as text, from an option or from a JSON
 * member, and setFaultSwitch is the one place that reads them. Changes to a whole table are made
 * on a copy that is assigned back only when every part was valid, so a refused request leaves the
 * table as it was. FaultBoard guards one table with a mutex: take uses up the counted switches as
 * requests come in, while apply and describe change and report the same table.
 */
#include "tools/devserver/fault_switches.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace devserver {

namespace {

// Small enough for the cast to int in parseCount. The error text in setFaultSwitch spells out the
// same number and has to change with it.
constexpr long kLargestSwitchValue = 1000000000;

// Writes r_value only on success. As only digits pass, a switch cannot be set below zero.
bool parseCount(const std::string& text, int& r_value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good value.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value > kLargestSwitchValue) return false;
    r_value = static_cast<int>(value);
    return true;
}

// Points into switches, so a successful parse writes straight to the field. Null means the name is
// unknown; fail_mode is not listed because its value is no count.
int* countedOrStandingSwitch(FaultSwitches& switches, const std::string& name) {
    if (name == "fail") return &switches.fail;
    if (name == "empty") return &switches.empty;
    if (name == "corrupt") return &switches.corrupt;
    if (name == "delay") return &switches.delay;
    if (name == "throttle") return &switches.throttle;
    if (name == "cut") return &switches.cut;
    return nullptr;
}

const char* failModeName(FailMode mode) { return mode == FailMode::Reset ? "reset" : "500"; }

// The routes a request names: one, or all of them when it names none.
std::vector<Route> selectRoutes(const std::optional<std::string>& name, std::string& r_error) {
    // Callers take an empty result as the error. A name that is present but empty, as in "=3", is
    // looked up and refused; it does not mean all routes.
    if (!name) return {kAllRoutes.begin(), kAllRoutes.end()};
    if (const auto route = routeFromName(*name)) return {*route};
    r_error = "unknown route \"" + *name + "\" (manifest, game or files)";
    return {};
}

// A JSON member as the text setFaultSwitch reads; false for anything but a whole
// number or a text.
bool memberAsText(const Json::Value& value, std::string& r_text) {
    if (value.isString()) {
        r_text = value.asString();
        return true;
    }
    // A real without a fraction counts as integral, so 2.0 becomes "2". A negative number passes
    // here as text, and parseCount then refuses its sign.
    if (value.isIntegral()) {
        r_text = value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
        return true;
    }
    return false;
}

}  // namespace

const char* routeName(Route route) {
    switch (route) {
        case Route::Manifest: return "manifest";
        case Route::Game: return "game";
        case Route::Files: return "files";
    }
    return "?";
}

std::optional<Route> routeFromName(const std::string& name) {
    // Searching through routeName keeps one spelling for both directions, so a renamed route is
    // still found.
    for (Route route : kAllRoutes)
        if (name == routeName(route)) return route;
    return std::nullopt;
}

bool setFaultSwitch(FaultSwitches& switches, const std::string& name, const std::string& value,
                    std::string& r_error) {
    // Handled apart because its value is a word: "500" is a mode here, not a count.
    if (name == "fail_mode") {
        if (value == "reset") {
            switches.failMode = FailMode::Reset;
        } else if (value == "500") {
            switches.failMode = FailMode::ServerError;
        } else {
            r_error = "fail_mode is \"reset\" or \"500\", not \"" + value + "\"";
            return false;
        }
        return true;
    }
    int* target = countedOrStandingSwitch(switches, name);
    if (!target) {
        r_error = "unknown fault switch \"" + name + "\"";
        return false;
    }
    if (!parseCount(value, *target)) {
        r_error = name + " takes a whole number from 0 to 1000000000, not \"" + value + "\"";
        return false;
    }
    return true;
}

bool setFaultSwitchForRoutes(FaultTable& table, const std::string& name, const std::string& routedValue,
                             std::string& r_error) {
    // "game=3" splits into route "game" and value "3", while a plain "3" has no route and goes to
    // every route in kAllRoutes. Only the first equals sign splits; later ones stay in the value.
    const std::string::size_type equals = routedValue.find('=');
    std::optional<std::string> routeText;
    std::string value = routedValue;
    if (equals != std::string::npos) {
        routeText = routedValue.substr(0, equals);
        value = routedValue.substr(equals + 1);
    }
    const std::vector<Route> routes = selectRoutes(routeText, r_error);
    if (routes.empty()) return false;
    FaultTable changed = table;
    // A route's numeric value is its index in the table, here and wherever the table is read.
    for (Route route : routes)
        if (!setFaultSwitch(changed[static_cast<std::size_t>(route)], name, value, r_error)) return false;
    table = changed;
    return true;
}

bool applyFaultRequest(FaultTable& table, const Json::Value& request, std::string& r_error) {
    if (!request.isObject()) {
        r_error = "a fault request is a JSON object";
        return false;
    }
    std::optional<std::string> routeText;
    if (request.isMember("route")) {
        if (!request["route"].isString()) {
            r_error = "route is a text";
            return false;
        }
        routeText = request["route"].asString();
    }
    const std::vector<Route> routes = selectRoutes(routeText, r_error);
    if (routes.empty()) return false;

    FaultTable changed = table;
    // Clearing comes before the switches are set, so one request can do both: {"route": "game",
    // "clear": true, "fail": 2} leaves game with fail at 2 and its other switches at their
    // defaults.
    if (request.isMember("clear")) {
        if (!request["clear"].isBool()) {
            r_error = "clear is true or false";
            return false;
        }
        if (request["clear"].asBool())
            for (Route route : routes) changed[static_cast<std::size_t>(route)] = FaultSwitches{};
    }
    // Whatever is not "route" or "clear" is taken for a switch name, so a misspelt member fails
    // the whole request in setFaultSwitch.
    for (const std::string& name : request.getMemberNames()) {
        if (name == "route" || name == "clear") continue;
        std::string value;
        if (!memberAsText(request[name], value)) {
            r_error = name + " takes a whole number or a text";
            return false;
        }
        for (Route route : routes)
            if (!setFaultSwitch(changed[static_cast<std::size_t>(route)], name, value, r_error)) return false;
    }
    table = changed;
    return true;
}

// The keys of an entry are the names setFaultSwitch accepts, so an entry can serve as a fault
// request again once "route" is added.
Json::Value describeFaults(const FaultTable& table) {
    Json::Value described(Json::objectValue);
    for (Route route : kAllRoutes) {
        const FaultSwitches& switches = table[static_cast<std::size_t>(route)];
        Json::Value entry(Json::objectValue);
        entry["fail"] = switches.fail;
        entry["fail_mode"] = failModeName(switches.failMode);
        entry["empty"] = switches.empty;
        entry["corrupt"] = switches.corrupt;
        entry["delay"] = switches.delay;
        entry["throttle"] = switches.throttle;
        entry["cut"] = switches.cut;
        described[routeName(route)] = entry;
    }
    return described;
}

// The lock is held while onKeptConnection runs, so that callback must not call back into this
// board: the mutex is not recursive.
FaultPlan FaultBoard::take(Route route, const std::function<bool()>& onKeptConnection) {
    std::lock_guard<std::mutex> lock(mutex_);
    FaultSwitches& switches = table_[static_cast<std::size_t>(route)];
    FaultPlan plan;
    plan.delay = switches.delay;
    plan.throttle = switches.throttle;
    plan.cut = switches.cut;
    plan.failMode = switches.failMode;
    // The callback comes last, so its search for the connection runs only when a reset is due. The
    // count is left alone here: with fail at 1, a request on a kept connection gets dropKept, and
    // the next one on a fresh connection takes the count to 0. Without a callback the connection
    // counts as fresh.
    if (switches.fail > 0 && switches.failMode == FailMode::Reset && onKeptConnection && onKeptConnection()) {
        plan.dropKept = true;
    } else if (switches.fail > 0) {
        // At most one counted fault is used per request, in the order fail, empty, corrupt. With
        // fail and empty both at 1, the first request fails and the second gets the empty body.
        // Delay, throttle and cut are copied into the plan either way and do not run down.
        --switches.fail;
        plan.fail = true;
    } else if (switches.empty > 0) {
        --switches.empty;
        plan.empty = true;
    } else if (switches.corrupt > 0) {
        --switches.corrupt;
        plan.corrupt = true;
    }
    return plan;
}

bool FaultBoard::apply(const Json::Value& request, std::string& r_error) {
    // Held from the copy to the assignment; otherwise a count that take lowers in between would be
    // overwritten by the older copy.
    std::lock_guard<std::mutex> lock(mutex_);
    return applyFaultRequest(table_, request, r_error);
}

Json::Value FaultBoard::describe() const {
    // Keeps the report a single state of the table, with no request counted halfway through it.
    std::lock_guard<std::mutex> lock(mutex_);
    return describeFaults(table_);
}

}  // namespace devserver
