// The updater's world for unit tests: a file sandbox with the loading screen's assets and
// the config and language tables, a recorded stage, the platform classes played by a
// recorder, and the updater's fetches recorded instead of sent, so a test answers each
// one by hand with a made response. Everything the updater leaves behind (globals, the
// version map, the singletons it reaches) is reset after each test.
#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <json/value.h>

#include "Classes/loader/loader_world.h"
#include "Classes/net/messaging_doubles.h"
#include "LoaderFetch.h"
#include "LoaderManager.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

class UI_Loading;

namespace loader_test {

struct Fetch {
    LoaderFetchKind kind;
    std::string tag;
    std::string address;
    double at;  // virtual seconds since the stage began
};

struct Dialog {
    std::string event, title, message, button;
};

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The config table with app_ver and serverUrl, plus extra elements.
    void writeConfig(int appVersion, const std::string& extra = "");
    LoaderManager* loader() { return LoaderManager::getInstance(true); }
    // The loading screen on a running scene, as the updater's start puts it.
    UI_Loading* showLoadingScreen();

    // Answers the last fetch (or the given one) through the updater's handler for its kind.
    void answer(const std::string& body, long status = 200);
    void answer(const Fetch& fetch, const std::string& body, long status = 200);
    void fail();
    // Frames until count fetches have been made; false when the longest wait a repeat
    // may have passes without it.
    bool frameUntilFetched(std::size_t count);
    // Fails the last fetch times in a row, each time waiting for its repeat.
    void failRepeated(int times);
    const Fetch& lastFetch() const { return fetches.back(); }
    int fetchCount(const std::string& tag) const;

    // Platform dialogs opened so far.
    std::vector<Dialog> dialogs() const;
    // The player presses the last dialog's button: the platform reports it, and the
    // event reaches the bus at the start of the next frame.
    void pressDialogButton();

    // A resource list of files to download from http://127.0.0.1:9/dl/: logical name to body.
    static Json::Value listOf(const std::vector<std::pair<std::string, std::string>>& files,
                              const std::string& version = "2", int size = 10);

    test_support::FileSandbox sandbox;
    test_support::Stage stage;
    test_support::LogCapture log;
    messaging_test::PlatformCallRecorder platform;
    std::vector<Fetch> fetches;
};

}  // namespace loader_test
