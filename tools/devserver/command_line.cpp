/*
 * Reads the arguments in one pass from left to right into r_line; an option either stands alone or
 * takes the argument after it. Fault options go through a table that gives the switch name, and
 * their values are passed on to setFaultSwitchForRoutes, which checks counts, modes and routes.
 * The first error ends the pass and is returned as text in r_error. The clash between --store and
 * the two resource options is tested after the loop, so the order of options does not matter.
 */
#include "tools/devserver/command_line.h"

#include <cstdlib>

namespace devserver {

namespace {

// Command-line fault options and the switch each one sets.
struct FaultOption {
    const char* option;
    const char* switchName;
};
// The second name of a pair must be one that setFaultSwitch knows, since it compares the text;
// otherwise the option is accepted here and then refused there as an unknown switch.
constexpr FaultOption kFaultOptions[] = {
    {"--fail", "fail"},     {"--fail-mode", "fail_mode"}, {"--corrupt", "corrupt"}, {"--empty", "empty"},
    {"--delay", "delay"},   {"--throttle", "throttle"},   {"--cut", "cut"},
};

bool parsePort(const std::string& text, int& r_port) {
    // Five digits at most keep strtol far from overflow, so only the upper bound is left to test:
    // "65536" passes here and fails below. Signs and leading spaces, which strtol would accept,
    // are refused here.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long port = std::strtol(text.c_str(), nullptr, 10);
    if (port > 65535) return false;
    r_port = static_cast<int>(port);
    return true;
}

const char* faultSwitchFor(const std::string& option) {
    for (const FaultOption& entry : kFaultOptions)
        if (option == entry.option) return entry.switchName;
    return nullptr;
}

bool takesValue(const std::string& option) {
    // An option added to this list needs its own branch in parseCommandLine. The last branch there
    // takes whatever is left for a fault option, and faultSwitchFor would hand it null where a
    // std::string is expected.
    return option == "--port" || option == "--config" || option == "--resources" || option == "--resource-list" ||
           option == "--store" || faultSwitchFor(option);
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& r_line, std::string& r_error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--admin") {
            r_line.admin = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            r_line.help = true;
            continue;
        }
        // Tested before a value is looked for, so an unknown option at the end is reported as
        // unknown and not as lacking a value.
        if (!takesValue(option)) {
            r_error = option.rfind("--", 0) == 0 ? "unknown option \"" + option + "\""
                                                 : "unknown argument \"" + option + "\"";
            return false;
        }
        if (i + 1 == arguments.size()) {
            r_error = option + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: after "--config --admin" the path is
        // "--admin" and admin stays false.
        const std::string& value = arguments[++i];
        if (option == "--port") {
            if (!parsePort(value, r_line.port)) {
                r_error = "--port takes a port number from 0 to 65535, not \"" + value + "\"";
                return false;
            }
        } else if (option == "--config") {
            r_line.configPath = value;
        } else if (option == "--resources") {
            r_line.resourcesDir = value;
        } else if (option == "--resource-list") {
            r_line.resourceListPath = value;
        } else if (option == "--store") {
            r_line.storePath = value;
        } else if (!setFaultSwitchForRoutes(r_line.faults, faultSwitchFor(option), value, r_error)) {
            // The inner message names the switch and this adds the option as typed: "--fail-mode
            // x" gives an error that starts with "--fail-mode: fail_mode is".
            r_error = option + ": " + r_error;
            return false;
        }
    }
    if (!r_line.storePath.empty() && (!r_line.resourceListPath.empty() || !r_line.resourcesDir.empty())) {
        r_error = "--store replaces --resource-list and --resources";
        return false;
    }
    return true;
}

const char* usageText() {
    return "usage: vellum-devserver [options]\n"
           "  --port N               listen on 127.0.0.1:N (default 8765; 0 picks a free port)\n"
           "  --config FILE          manifests and the charge-info reply (JSON)\n"
           "  --resources DIR        the download directory, served under /download/\n"
           "  --resource-list FILE   the resource list the version check answers with (JSON)\n"
           "  --store DIR            a release store (vellum-respack): the version check gets the\n"
           "                         list for the client's version, /download/ its download tree\n"
           "  --admin                enable GET/POST /admin/faults\n"
           "fault switches, each as VALUE (every route) or ROUTE=VALUE (manifest, game, files):\n"
           "  --fail N               the next N requests fail\n"
           "  --fail-mode MODE       how they fail: reset (no reply, the default) or 500\n"
           "  --corrupt N            the next N bodies have every byte inverted\n"
           "  --empty N              the next N replies have an empty body\n"
           "  --delay MS             every request waits MS milliseconds before its answer\n"
           "  --throttle BYTES       every body goes out at BYTES per second\n"
           "  --cut K                every body is cut off after K bytes (connection closed)\n";
}

}  // namespace devserver
