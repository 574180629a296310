/*
 * Builds the surroundings of the kill test in steps that depend on each other: the published set
 * gives the dev server its list and files, the running server gives the port, and the port goes
 * into the host's copied config table. prepare runs the steps and stops at the first that fails.
 * After it succeeds, launchHost may be called repeatedly; the launches share the resources and the
 * writable directory but write separate numbered logs.
 */
#include "hosts/desktop/kill/kill_world.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "hosts/desktop/kill/growing_log.h"
#include "hosts/desktop/kill/whole_file.h"

namespace kill_test {

namespace fs = std::filesystem;

namespace {

const char* const kSampleGame = VELLUM_SOURCE_DIR "/samples/vellumreach";
const char* const kPackagedServer = "127.0.0.1:8765";  // the address the sample's config table names

}  // namespace

bool KillWorld::prepare(int throttleBytesPerSecond, std::string& r_error) {
    set_ = publishSeededSet(root_.path() + "source/", root_.path() + "published/", r_error);
    // The order matters: startServer reads set_, and layOutResources writes out the port_ that
    // startServer found.
    return set_ && startServer(throttleBytesPerSecond, r_error) && layOutResources(r_error);
}

bool KillWorld::startServer(int throttleBytesPerSecond, std::string& r_error) {
    const std::string output = root_.path() + "devserver.out";
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{VELLUM_DEVSERVER_EXE, "--port", "0", "--config",
                                 std::string(kSampleGame) + "/server/devserver.json", "--resource-list",
                                 set_->resourceListFile, "--resources", set_->downloadDirectory, "--throttle",
                                 "files=" + std::to_string(throttleBytesPerSecond)},
        output, serverLogPath());
    // It prints the address it listens on once it accepts connections.
    const std::string announcement = "listening on http://127.0.0.1:";
    // With port 0 the real port is known only from what the server prints, so its output file is
    // polled until the child exits or 10 seconds pass.
    GrowingLog printed(output);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_->running() && std::chrono::steady_clock::now() < giveUp) {
        const std::string& text = printed.text();
        const auto at = text.find(announcement);
        // The line must be complete before it is parsed: a poll could see ":43" of ":43817" and
        // take 43 for the port.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port_ = std::atoi(text.c_str() + at + announcement.size());
            return port_ > 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r_error = "the dev server did not start: " + readWholeFile(serverLogPath()).value_or("");
    return false;
}

bool KillWorld::layOutResources(std::string& r_error) {
    std::error_code error;
    fs::copy(std::string(kSampleGame) + "/res", resources(), fs::copy_options::recursive, error);
    if (error) {
        r_error = "cannot copy the sample's resources: " + error.message();
        return false;
    }
    fs::remove_all(resources() + "scene", error);
    const std::string configPath = resources() + "config/config.xml";
    std::string config = readWholeFile(configPath).value_or("");
    const auto address = config.find(kPackagedServer);
    if (address == std::string::npos) {
        r_error = "the sample's config table does not name " + std::string(kPackagedServer);
        return false;
    }
    // The two addresses may differ in length, 14 characters for the default and 15 with a
    // five-digit port, so the default's own length is what gets cut out.
    config.replace(address, std::string(kPackagedServer).size(), "127.0.0.1:" + std::to_string(port_));
    fs::create_directories(writable(), error);
    if (!writeWholeFile(configPath, config) || error) {
        r_error = "cannot write " + configPath + " or make " + writable();
        return false;
    }
    return true;
}

std::unique_ptr<ChildProcess> KillWorld::launchHost() {
    // Counted before the names are built, so the first launch writes host-1.log and launches()
    // gives the number of the latest launch.
    ++launches_;
    // A small surface keeps each frame cheap; the game time is never reached, the test
    // ends every launch itself.
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{VELLUM_DESKTOP_EXE, "--headless", "--resources", resources(), "--writable",
                                 writable(), "--size", "160x284", "--seconds", "100000", "--dialog-delay", "0"},
        root_.path() + "host-" + std::to_string(launches_) + ".out", hostLogPath(launches_));
}

std::string KillWorld::hostLogPath(int launch) const {
    return root_.path() + "host-" + std::to_string(launch) + ".log";
}

}  // namespace kill_test
