/*
 * Runs the updater without a network and on a virtual clock. SetUp installs a fetch starter that
 * only records each request with its time; a test then answers a record, which builds a response
 * and calls the updater's handler directly. Whatever the handler starts at once is recorded before
 * the answer returns, while a delayed repeat needs frames to be run. The recorded fetches and
 * platform calls are the shared state the helpers read.
 */
#include "Classes/loader/loader_fixture.h"

#include "LoaderBackoff.h"
#include "UI_Loading.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/network/http_response.h"
#include "engine/platform/file_utils.h"
#include "net/HttpParsing.h"
#include "platform/PlatformCallbacks.h"
#include "support/loading_screen_assets.h"
#include "util/base64/MD5.h"

namespace loader_test {

void LoaderTest::SetUp() {
    resetLoaderGlobals();
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    test_support::LoadingScreenAssets::write(sandbox);
    writeConfig(11);
    sandbox.packaged().write("config/language_en.xml", languageTable());
    HttpParsing::destroyInstance();
    // The starter captures this fixture, so it must not outlive it; the reset in TearDown puts an
    // empty one in its place.
    setLoaderFetchStarter([this](LoaderFetchKind kind, const std::string& tag, const std::string& address) {
        fetches.push_back({kind, tag, address, stage.now()});
        // As HttpParsing's loader fetch does before the file's bytes arrive.
        if (kind == LoaderFetchKind::File) UI_Loading::setNowDownloadOneStatic(0, true);
    });
}

void LoaderTest::TearDown() { resetLoaderWorld(); }

// The extra text goes inside the root element, so it has to consist of whole elements.
void LoaderTest::writeConfig(int appVersion, const std::string& extra) {
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><use_sdk>3</use_sdk><app_ver>" +
                                                      std::to_string(appVersion) +
                                                      "</app_ver><serverUrl>http://127.0.0.1:9/first.xml</serverUrl>" +
                                                      extra + "</c>");
}

UI_Loading* LoaderTest::showLoadingScreen() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);
    return screen;
}

void LoaderTest::answer(const std::string& body, long status) { answer(lastFetch(), body, status); }

// The fetch may be a reference into fetches, and the handler can append to that vector and move
// its storage. Everything needed from it is therefore read before the handler is called.
void LoaderTest::answer(const Fetch& fetch, const std::string& body, long status) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag(fetch.tag);
    request->setUrl(fetch.address);
    // Status 0 stands for a connection that failed and is the only one given an error text; a
    // status such as 404 arrives as a completed response.
    engine::HttpResponse* response = engine::HttpResponse::create(
        request, status, std::vector<char>(body.begin(), body.end()), status == 0 ? "Connection refused" : "");
    if (fetch.kind == LoaderFetchKind::Manifest) loader()->onGetFirstFinished(nullptr, response);
    else loader()->onGetResFinished(nullptr, response);
}

void LoaderTest::fail() { answer("", 0); }

bool LoaderTest::frameUntilFetched(std::size_t count) {
    // The extra tenth of a second is about six frames, enough for a repeat that falls due between
    // two frames.
    const double giveUp = stage.now() + loader_backoff::kLongestDelay + 0.1;
    while (fetches.size() < count && stage.now() < giveUp) stage.frame();
    return fetches.size() >= count;
}

void LoaderTest::failRepeated(int times) {
    for (int failure = 1; failure <= times; ++failure) {
        fail();
        // The count is taken after the failure, so a repeat made at once would not satisfy it.
        // Starting from one fetch, four failures end with five. A failed ASSERT leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(frameUntilFetched(fetches.size() + 1)) << "no repeat after failure " << failure;
    }
}

int LoaderTest::fetchCount(const std::string& tag) const {
    int count = 0;
    for (const Fetch& fetch : fetches) count += fetch.tag == tag;
    return count;
}

std::vector<Dialog> LoaderTest::dialogs() const {
    std::vector<Dialog> opened;
    for (const auto& call : platform.calls) {
        if (call.name != "alertDialogOne") continue;
        opened.push_back({call.arguments[0].getText(), call.arguments[1].getText(), call.arguments[2].getText(),
                          call.arguments[3].getText()});
    }
    return opened;
}

void LoaderTest::pressDialogButton() {
    // At least one dialog must have been opened, since back() on an empty vector is undefined.
    PlatformCallbacks::cdispatchEvent(dialogs().back().event);
    stage.frame();
}

Json::Value LoaderTest::listOf(const std::vector<std::pair<std::string, std::string>>& files, const std::string& version,
                               int size) {
    Json::Value list(Json::objectValue);
    list["version"] = version;
    list["indx"] = 2;
    list["short_version"] = "v" + version;
    list["download_dir"] = "127.0.0.1:9/dl/";
    list["size"] = size;
    list["sizeX"] = std::to_string(size) + " B";
    // Set explicitly so that a list without files holds an empty object here, not a missing
    // member.
    list["content"]["modify"] = Json::Value(Json::objectValue);
    for (const auto& [name, body] : files) list["content"]["modify"][name] = md5(body);
    return list;
}

}  // namespace loader_test
