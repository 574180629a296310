// The messaging integration tests' world: a dev server on a free loopback port, run in
// this process on a thread of its own, serving a resource list, a charge-info reply and
// files from a temporary download directory; a frame loop on a virtual clock that the
// tests step until what they wait for has happened (bounded in wall time); and the
// platform classes played by a recorder.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <gtest/gtest.h>
#include <httplib.h>

#include "Classes/net/messaging_doubles.h"
#include "engine/platform/file_utils.h"
#include "net/HttpParsing.h"
#include "support/dev_server_thread.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "tools/devserver/dev_server.h"
#include "util/LanManager.h"

namespace messaging_integration {

// Changes the fault switches of a dev server started with its admin endpoint.
inline void postFaults(int port, const std::string& json) {
    httplib::Client client("127.0.0.1", port);
    const httplib::Result result = client.Post("/admin/faults", json, "application/json");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
}

using ServerThread = test_support::DevServerThread;

inline Json::Value resourceList() {
    Json::Value list(Json::objectValue);
    list["version"] = "3";
    list["indx"] = 3;
    list["download_dir"] = "http://{{host}}/download/";
    list["content"]["modify"]["a.png"] = "0cc175b9c0f1b6a831c399e269772661";
    return list;
}

class DevServerTest : public ::testing::Test {
protected:
    DevServerTest() : server_(setup(downloads_.path())) {}

    void SetUp() override {
        ASSERT_GT(server_.port(), 0);
        engine::FileUtils::getInstance().setSearchPaths({sandbox_.writable().path()});
        sandbox_.packaged().write("config/config.xml", "<c><app_language>en</app_language></c>");
        sandbox_.packaged().write(
            "config/language_en.xml",
            "<t><error_cue>Network</error_cue><error_linkNetAgain>Lost the link</error_linkNetAgain>"
            "<error_reTry>Retry</error_reTry></t>");
        HttpParsing::destroyInstance();
        reQuestLostCount = 0;
        parsing = HttpParsing::getInstance();
        parsing->setServerUrl(gameUrl());
        HttpParsing::setVersionListReceiver([this](const Json::Value& data) { versionLists.push_back(data); });
    }
    void TearDown() override {
        HttpParsing::destroyInstance();
        HttpParsing::setVersionListReceiver({});
        LanManager::destroyInstance();
        app_language = "zh";
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    std::string gameUrl() const { return base() + "/index.php?"; }
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

    // Steps frames until done() holds; false after ten seconds of wall time.
    bool frameUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            stage.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames for a while of wall time, for checking that nothing happens.
    void frameFor(std::chrono::milliseconds wall) {
        const auto end = std::chrono::steady_clock::now() + wall;
        while (std::chrono::steady_clock::now() < end) {
            stage.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // POST /admin/faults with a JSON fault request.
    void setFaults(const std::string& json) { postFaults(server_.port(), json); }

    // The dev server's request-log lines of a route ("game", "files").
    std::vector<std::string> served(const std::string& route) const {
        return log.linesStartingWith(route + " ");
    }

    const test_support::TempDir& downloads() const { return downloads_; }
    const test_support::TempDir& writable() const { return sandbox_.writable(); }
    const test_support::FileSandbox& sandbox() const { return sandbox_; }

    test_support::LogCapture log;
    test_support::Stage stage;
    messaging_test::PlatformCallRecorder platform;
    HttpParsing* parsing = nullptr;
    std::vector<Json::Value> versionLists;

private:
    static devserver::ServerSetup setup(const std::string& downloadDirectory) {
        devserver::ServerSetup setup;
        setup.content.resourceList = resourceList();
        setup.content.chargeInfo["orders"][0]["id"] = "o-1";
        setup.downloadDirectory = downloadDirectory;
        setup.admin = true;
        return setup;
    }

    test_support::TempDir downloads_;
    test_support::FileSandbox sandbox_;
    ServerThread server_;
};

}  // namespace messaging_integration
