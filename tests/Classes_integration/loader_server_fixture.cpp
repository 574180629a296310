/*
 * Builds a resource set, serves it from the in-process dev server and runs the game's root scene
 * against it. Publishing writes a body into the download directory and its digest into
 * resourceList, which is handed to the server only when it starts. A test therefore finishes its
 * set before startServer or relaunch, and launches only once the config table names the server's
 * port. A relaunch drops the state in memory but keeps the sandbox's files, which is how a test
 * spans several launches. Outcomes are read back from the captured log and the recorded platform
 * calls.
 */
#include "loader_server_fixture.h"

#include <chrono>
#include <thread>
#include <httplib.h>

#include "GameVersion.h"
#include "dev_server_fixture.h"
#include "Manage.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "platform/PlatformCallbacks.h"
#include "support/loading_screen_assets.h"
#include "util/base64/MD5.h"

namespace loader_integration {

namespace {

// Sets a global saying which copy ran, counts the game's entries.
const char* const kPackagedController = R"(
controllerCopy = "packaged"
function enterGameLua() entries = (entries or 0) + 1 end
)";

}  // namespace

void LoaderServerTest::SetUp() {
    loader_test::resetLoaderGlobals();
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    test_support::LoadingScreenAssets::write(sandbox);
    sandbox.packaged().write("config/language_en.xml", loader_test::languageTable());
    sandbox.packaged().write("luaScript/controller.lua", kPackagedController);
    // An instance left by an earlier test would bring its queue and server address along.
    HttpParsing::destroyInstance();
    // The platform's dialog: its button is pressed, and the press comes back later.
    platform.answers["alertDialogOne"] = [this](const engine::jni::Arguments& arguments) {
        PlatformCallbacks::cdispatchEvent(arguments[0].getText());
    };
    resourceList = Json::Value(Json::objectValue);
    resourceList["version"] = "2";
    resourceList["indx"] = 2;
    resourceList["short_version"] = "2.0";
    resourceList["download_dir"] = "{{host}}/download/";
    resourceList["size"] = 0;
    resourceList["sizeX"] = "0 B";
    // An explicit empty object keeps "modify" an object in the reply even when a test publishes
    // nothing; an unset value would be null.
    resourceList["content"]["modify"] = Json::Value(Json::objectValue);
}

void LoaderServerTest::TearDown() {
    // The client side goes down while its server still exists, in the same order as in relaunch.
    loader_test::resetLoaderWorld();
    server_.reset();
}

// The digest is part of the download name, so an older version of a file stays in the directory
// beside the newer one. The total grows with each call: bodies of 9 and 7 bytes give 16.
// Publishing one name twice in a set replaces its digest but adds both sizes.
void LoaderServerTest::publish(const std::string& name, const std::string& body) {
    const std::string digest = md5(body);
    downloads.write(GameVersion::getResDownNameByName(name, digest), body);
    resourceList["content"]["modify"][name] = digest;
    resourceList["size"] = resourceList["size"].asInt() + static_cast<int>(body.size());
}

devserver::ManifestEntries LoaderServerTest::defaultManifest() {
    return {{"app_ver", "1"}, {"gong_gao", "http://{{host}}/download/notice.html"},
            {"domain", "http://{{host}}/index.php?"}};
}

void LoaderServerTest::startServer(Manifests manifests) {
    devserver::ServerSetup setup;
    setup.content.manifests = std::move(manifests);
    setup.content.resourceList = resourceList;
    setup.downloadDirectory = downloads.path();
    setup.admin = true;
    server_ = std::make_unique<messaging_integration::ServerThread>(std::move(setup));
    ASSERT_GT(server_->port(), 0);
    // The config table can be written only now, since host() needs the port of the running server.
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><use_sdk>0</use_sdk>"
                                                  "<app_ver>1</app_ver><serverUrl>http://" +
                                                      host() + "/manifest.xml</serverUrl></c>");
}

void LoaderServerTest::launch() { engine::Director::getInstance()->runWithScene(Manage::scene()); }

void LoaderServerTest::relaunch(Manifests manifests) {
    loader_test::resetLoaderWorld();
    server_.reset();
    // The new server may get another port, so startServer has to write the config table again
    // before the launch.
    startServer(std::move(manifests));
    launch();
}

// Drops the "delete" entries along with "modify". Bodies already published stay in the download
// directory, and fields not set here, such as download_dir, keep their values.
void LoaderServerTest::beginResourceSet(int version) {
    resourceList["version"] = std::to_string(version);
    resourceList["indx"] = version;
    resourceList["size"] = 0;
    resourceList["content"] = Json::Value(Json::objectValue);
    resourceList["content"]["modify"] = Json::Value(Json::objectValue);
}

bool LoaderServerTest::frameUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the first frame, so one that already holds returns true
    // without moving the clock.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        stage.frame();
        // The short sleep gives the server and transfer threads real time to work between frames.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

void LoaderServerTest::setFaults(const std::string& json) { messaging_integration::postFaults(server_->port(), json); }

int LoaderServerTest::served(const std::string& path) const {
    int count = 0;
    // The space after the path makes it match whole, so a longer path with the same beginning is
    // not counted. The status is not looked at, so a request that failed counts as well.
    for (const std::string& line : log.lines())
        count += line.find(" GET " + path + " ") != std::string::npos;
    return count;
}

std::vector<std::string> LoaderServerTest::dialogEvents() const {
    // The first argument is the event name that the button sends back, so the result lists the
    // dialogs in the order they appeared, repeats included.
    std::vector<std::string> events;
    for (const auto& call : platform.calls)
        if (call.name == "alertDialogOne") events.push_back(call.arguments[0].getText());
    return events;
}

}  // namespace loader_integration
