/*
 * Builds a release store and brings a client up to date from it over HTTP, leaving the directories
 * that the inspector's tests read. Setup starts the dev server on the store, writes a packaged
 * config that points to the server's port, and registers the package in the store. After that,
 * sets are published in order and the game is launched against them, with a counter of published
 * sets deciding what comes next.
 */
#include "inspected_client.h"

#include "release_store.h"
#include "store_publish.h"

namespace inspect_test {

const Contents kSets[3] = {
    {{"ui/a.png", "picture one"}, {"config/item.json", "{\"hp\":1}"}, {"ui/gone.png", "gone"}},
    {{"ui/a.png", "picture two"}, {"config/item.json", "{\"hp\":2}"}, {"ui/new.png", "new"}},
    {{"ui/a.png", "packaged picture"}, {"config/item.json", "{\"hp\":1}"}, {"ui/gone.png", "gone"},
     {"ui/new.png", "newer"}},
};
const char* const kVersions[3] = {"1.1", "1.2", "1.3"};

void InspectedClient::SetUp() {
    LoaderServerTest::SetUp();
    store.makeDirectory("www/download");
    devserver::ServerSetup setup;
    setup.content.manifests = {{"/manifest.xml", defaultManifest()}};
    setup.content.storeDirectory = storeDir();
    setup.downloadDirectory = respack::store_paths::downloadTree(storeDir());
    server_ = std::make_unique<messaging_integration::ServerThread>(std::move(setup));
    ASSERT_GT(server_->port(), 0);
    // The server has to be running before the config is written, because its address includes the
    // port the server obtained.
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><use_sdk>0</use_sdk>"
                                                  "<app_ver>1</app_ver><serverUrl>http://127.0.0.1:" +
                                                      std::to_string(server_->port()) +
                                                      "/manifest.xml</serverUrl></c>");
    sandbox.packaged().write("ui/a.png", "packaged picture");
    std::string error;
    ASSERT_TRUE(respack::registerPackaged({storeDir(), resources(), "app 1"}, error)) << error;
}

void InspectedClient::TearDown() {
    // The base fixture is torn down first, while the server still exists.
    LoaderServerTest::TearDown();
    server_.reset();
}

void InspectedClient::publishThrough(int last) {
    // published_ counts the sets in the store and is also the index of the next one: after set 1
    // it is 1, so publishThrough(2) publishes kSets[1] as "1.2". A call for a set already
    // published does nothing.
    for (; published_ < last; ++published_) {
        // Each set gets a source directory of its own; in a shared one ui/gone.png from the first
        // set would still be there for the second.
        const std::string source = "set" + std::to_string(published_);
        for (const auto& [name, bytes] : kSets[published_]) sources.write(source + "/" + name, bytes);
        respack::StorePublishOptions options;
        options.store = storeDir();
        options.source = sources.path() + source;
        options.version = kVersions[published_];
        options.downloadDir = "127.0.0.1:" + std::to_string(server_->port()) + "/download/";
        std::string error;
        ASSERT_TRUE(respack::publishSet(options, error)) << error;
    }
}

void InspectedClient::runClient() {
    launch();
    ASSERT_TRUE(untilEntered());
    loader_test::resetLoaderWorld();
}

void InspectedClient::clientAt(int set) {
    // Publishing and launching alternate, so the client takes each update in turn instead of
    // jumping to the last set.
    for (int next = 1; next <= set; ++next) {
        publishThrough(next);
        runClient();
    }
}

}  // namespace inspect_test
