/*
 * Gives each fuzz input a fresh updater whose fetches are recorded instead of sent. The
 * constructor prepares the packaged tables and installs the fetch starter, answerFetches plays the
 * server by feeding replies to the loader's callbacks, and the destructor resets the engine and
 * empties the writable directory before the escape check.
 */
#include "support/updater_world.h"

#include "Classes/loader/loader_world.h"
#include "Classes/net/messaging_doubles.h"
#include "engine/app/director.h"
#include "engine/base/release_pool.h"
#include "support/sandbox.h"

namespace fuzz_support {
namespace {

void writeTables() {
    // Once per process is enough, because clearing the sandbox between inputs leaves the packaged
    // root alone.
    static bool written = false;
    if (written) return;
    written = true;
    const std::string& packaged = Sandbox::get().packaged();
    Sandbox::write(packaged, "config/config.xml",
                   "<c><app_language>en</app_language><use_sdk>0</use_sdk><app_ver>11</app_ver>"
                   "<serverUrl>http://127.0.0.1:9/first.xml</serverUrl></c>");
    Sandbox::write(packaged, "config/language_en.xml", loader_test::languageTable());
}

}  // namespace

UpdaterWorld::UpdaterWorld() {
    writeTables();
    loader_test::resetLoaderGlobals();
    // The starter captures this, so the world must outlive any fetch the updater starts through
    // it.
    setLoaderFetchStarter([this](LoaderFetchKind kind, const std::string& tag, const std::string& /*address*/) {
        fetches_.push_back({kind, tag});
    });
}

UpdaterWorld::~UpdaterWorld() {
    loader_test::resetLoaderWorld();
    engine::Director::getInstance()->reset();
    engine::ReleasePool::getInstance().drain();
    Sandbox::get().clearWritable();
    Sandbox::get().checkNothingEscaped();
}

LoaderManager* UpdaterWorld::loader() { return LoaderManager::getInstance(true); }

void UpdaterWorld::answerFetches(const std::string& manifestBody, int most) {
    // The size is read again each round, so fetches started by an answer are answered too, until
    // most runs out.
    for (std::size_t next = 0; next < fetches_.size() && most > 0; ++next, --most) {
        // Copied, not referenced: an answer may append to fetches_ and move its elements.
        const Fetch fetch = fetches_[next];
        const bool manifest = fetch.kind == LoaderFetchKind::Manifest;
        engine::HttpResponse* response = messaging_test::makeResponse(fetch.tag, 200, manifest ? manifestBody : kFileBody);
        if (manifest) loader()->onGetFirstFinished(nullptr, response);
        else loader()->onGetResFinished(nullptr, response);
    }
}

}  // namespace fuzz_support
