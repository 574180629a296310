// The updater against the dev server, run in this process: a resource set the test
// publishes (files under their download names in a temporary download directory, and the
// resource list the version check answers with), the first manifests, a sandbox whose
// config table points the updater at the server, a stub main script, the platform classes
// played by a recorder that presses every dialog's button, and a frame loop on a virtual
// clock stepped until what a test waits for has happened (bounded in wall time).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <json/value.h>

#include "Classes/loader/loader_world.h"
#include "Classes/net/messaging_doubles.h"
#include "dev_server_fixture.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace loader_integration {

class LoaderServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a file to the resource set: published under its download name, listed in
    // "modify" with its digest.
    void publish(const std::string& name, const std::string& body);
    using Manifests = std::map<std::string, devserver::ManifestEntries>;
    // Serves the resource set (version "2", which the local list does not have) and the
    // manifests by path; the config table fetches /manifest.xml.
    void startServer(Manifests manifests = {{"/manifest.xml", defaultManifest()}});
    static devserver::ManifestEntries defaultManifest();
    // The game starts: the root scene, no splash pictures, so the updater at once.
    void launch();
    // The process ends (everything in memory goes, the files stay), the server starts
    // again with the resource set as the test has changed it, and the game starts again.
    void relaunch(Manifests manifests = {{"/manifest.xml", defaultManifest()}});
    // The server's next resource set: version (also its sequence number), nothing listed yet.
    void beginResourceSet(int version);

    // Frames on the virtual clock until done() holds; false after twenty seconds of wall
    // time. Frames run far faster than real time, so repeats spaced over minutes of
    // virtual time pass in a few seconds while transfers take their own time.
    bool frameUntil(const std::function<bool()>& done);
    // Frames until the game's entry function has run.
    bool untilEntered() { return frameUntil([] { return loader_test::luaNumber("entries") > 0; }); }
    void setFaults(const std::string& json);
    // Requests the dev server logged for a path (for example "/download/a_<md5>.png").
    int served(const std::string& path) const;
    std::vector<std::string> dialogEvents() const;

    std::string host() const { return "127.0.0.1:" + std::to_string(server_->port()); }

    test_support::LogCapture log;
    test_support::FileSandbox sandbox;
    test_support::TempDir downloads;
    test_support::Stage stage;
    messaging_test::PlatformCallRecorder platform;
    Json::Value resourceList;

private:
    std::unique_ptr<messaging_integration::ServerThread> server_;
};

}  // namespace loader_integration
