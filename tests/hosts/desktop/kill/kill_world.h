// The kill test's world, all in one temporary directory: the published set served by the
// built vellum-devserver, throttled, on a free loopback port; the sample game's packaged
// resources with a config table that names that server instead of the default address,
// and without splash pictures so each launch goes straight to the update; and launches of
// the built vellum-desktop, headless, all on one writable directory.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/desktop/kill/child_process.h"
#include "hosts/desktop/kill/published_set.h"
#include "support/temp_dir.h"

namespace kill_test {

class KillWorld {
public:
    // Publishes the set, starts the server and lays out the packaged resources; on
    // failure fills r_error.
    bool prepare(int throttleBytesPerSecond, std::string& r_error);

    // The next launch of the host; its standard error (the engine's log) goes to
    // hostLogPath of the launch's number, counted from 1.
    std::unique_ptr<ChildProcess> launchHost();
    int launches() const { return launches_; }
    std::string hostLogPath(int launch) const;
    // The dev server's request log.
    std::string serverLogPath() const { return root_.path() + "devserver.log"; }

    const PublishedSet& set() const { return *set_; }
    // Ends with "/".
    std::string writable() const { return root_.path() + "writable/"; }

private:
    bool startServer(int throttleBytesPerSecond, std::string& r_error);
    bool layOutResources(std::string& r_error);
    std::string resources() const { return root_.path() + "res/"; }

    test_support::TempDir root_;
    std::optional<PublishedSet> set_;
    std::unique_ptr<ChildProcess> server_;
    int port_ = 0;
    int launches_ = 0;
};

}  // namespace kill_test
