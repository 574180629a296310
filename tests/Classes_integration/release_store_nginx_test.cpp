// A release as an operator runs it: sets published into a store with vellum-respack,
// nginx serving the store's manifest and download tree as plain files, the dev server
// answering only the game server (the version check from the store's lists), and the
// real updater in this process. Clients at the packaged set, 1.1 and 1.2 end with exactly
// 1.3's files; after a rollback to 1.1, a client at any set ends with 1.1's bytes.
#include <httplib.h>
#include <memory>

#include "dev_server_fixture.h"
#include "engine/platform/file_utils.h"
#include "loader_server_fixture.h"
#include "nginx_server.h"
#include "store_publish.h"
#include "util/base64/MD5.h"

namespace release_integration {
namespace {

using Contents = std::map<std::string, std::string>;  // logical name to bytes

// 1.1 -> 1.2: every file changes, ui/gone.png goes, ui/new.png comes. 1.3: the picture as
// the app packages it, config/item.json and ui/gone.png as in 1.1, ui/new.png changed.
const Contents kSets[] = {
    {{"ui/a.png", "picture one"}, {"config/item.json", "{\"hp\":1}"}, {"ui/gone.png", "gone"}},
    {{"ui/a.png", "picture two"}, {"config/item.json", "{\"hp\":2}"}, {"ui/new.png", "new"}},
    {{"ui/a.png", "packaged picture"}, {"config/item.json", "{\"hp\":1}"}, {"ui/gone.png", "gone"},
     {"ui/new.png", "newer"}},
};
const char* const kVersions[] = {"1.1", "1.2", "1.3"};
const std::vector<std::string> kEveryName = {"config/item.json", "ui/a.png", "ui/gone.png", "ui/new.png"};

class ReleaseThroughNginx : public loader_integration::LoaderServerTest {
protected:
    void SetUp() override {
        LoaderServerTest::SetUp();
        store.makeDirectory("www");
        nginx = std::make_unique<NginxServer>(store.path() + "www");
        ASSERT_GT(nginx->port(), 0) << nginx->failure();
        devserver::ServerSetup setup;  // no manifests, no files: the game server only
        setup.content.storeDirectory = store.path();
        gameServer = std::make_unique<messaging_integration::ServerThread>(std::move(setup));
        ASSERT_GT(gameServer->port(), 0);

        const std::string web = "http://127.0.0.1:" + std::to_string(nginx->port());
        store.write("manifest.json", "{\"manifest.xml\": {\"app_ver\": \"1\", \"gong_gao\": \"" + web +
                                         "/notice.html\", \"domain\": \"http://127.0.0.1:" +
                                         std::to_string(gameServer->port()) + "/index.php?\"}}");
        sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><use_sdk>0</use_sdk>"
                                                      "<app_ver>1</app_ver><serverUrl>" +
                                                          web + "/manifest.xml</serverUrl></c>");
        sandbox.packaged().write("ui/a.png", "packaged picture");
        std::string error;
        ASSERT_TRUE(respack::registerPackaged({store.path(), sandbox.packaged().path(), "app 1"}, error)) << error;
    }

    // Publishes the sets up to number `last` (1 to 3) that are not yet in the store.
    void publishThrough(int last) {
        for (; published < last; ++published) {
            const std::string source = "set" + std::to_string(published);
            for (const auto& [name, bytes] : kSets[published]) sources.write(source + "/" + name, bytes);
            respack::StorePublishOptions options;
            options.store = store.path();
            options.source = sources.path() + source;
            options.version = kVersions[published];
            options.downloadDir = "127.0.0.1:" + std::to_string(nginx->port()) + "/download/";
            std::string error;
            ASSERT_TRUE(respack::publishSet(options, error)) << error;
        }
    }

    // One launch of the game on the same writable directory: the update, into the game,
    // and the process ends.
    void runClient() {
        launch();
        ASSERT_TRUE(untilEntered()) << nginx->accessLog();
    }
    void endClient() { loader_test::resetLoaderWorld(); }

    // A client that updated at every set up to number `set` (0: never updated).
    void clientAt(int set) {
        for (int next = 1; next <= set; ++next) {
            publishThrough(next);
            runClient();
            endClient();
        }
    }

    // What the running game finds under every name: exactly the set's files, through the
    // version map and the search paths, and nothing for the names the set does not have.
    void expectHolds(const Contents& set, const std::string& version) {
        const engine::FileUtils& files = engine::FileUtils::getInstance();
        for (const std::string& name : kEveryName) {
            SCOPED_TRACE(name);
            const std::string local = GameVersion::getResNameByName(name);
            const auto expected = set.find(name);
            if (expected == set.end()) {
                EXPECT_FALSE(files.isFileExist(local)) << files.fullPathForFilename(local);
            } else {
                EXPECT_EQ(files.getDataFromFile(local), expected->second);
            }
        }
        EXPECT_EQ(loader_test::readListFile(sandbox.writable(), "resList/res.myData")["version"].asString(), version);
    }

    int fetched(const std::string& name, const std::string& bytes) const {
        const std::string line = "GET /download/" + GameVersion::getResDownNameByName(name, md5(bytes)) + " 200";
        const std::string served = nginx->accessLog();
        int count = 0;
        for (auto at = served.find(line); at != std::string::npos; at = served.find(line, at + 1)) ++count;
        return count;
    }

    test_support::TempDir store;
    test_support::TempDir sources;
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<messaging_integration::ServerThread> gameServer;
    int published = 0;
};

class ReachTheNewestSet : public ReleaseThroughNginx, public ::testing::WithParamInterface<int> {};

TEST_P(ReachTheNewestSet, AClientAtAnEarlierSetEndsWithExactly13sFiles) {
    clientAt(GetParam());
    publishThrough(3);
    runClient();
    expectHolds(kSets[2], "1.3");
    // The packaged picture is 1.3's: no client that still has it fetches it again.
    if (GetParam() == 0) {
        EXPECT_EQ(fetched("ui/a.png", "packaged picture"), 0);
    }
    if (GetParam() == 2) {
        EXPECT_EQ(fetched("ui/gone.png", "gone"), 2) << "fetched for 1.1, and again after its deletion in 1.2";
    }
}

INSTANTIATE_TEST_SUITE_P(FromPackagedAnd11And12, ReachTheNewestSet, ::testing::Values(0, 1, 2));

class RollBack : public ReleaseThroughNginx, public ::testing::WithParamInterface<int> {};

// Clients at 1.2 and 1.3 held ui/a.png at 1.1's version once, and the journal still says
// so; they end with 1.1's bytes only when a journal entry counts for a stored copy that
// matches its digest.
TEST_P(RollBack, AClientAtAnySetEndsWith11sBytes) {
    clientAt(GetParam());
    publishThrough(3);
    std::string error;
    const auto rollback = respack::rollbackSet({store.path(), "1.1", "", std::nullopt, "1.2 broke"}, error);
    ASSERT_TRUE(rollback) << error;
    runClient();
    expectHolds(kSets[0], rollback->record.version);
}

INSTANTIATE_TEST_SUITE_P(FromPackagedAnd11To13, RollBack, ::testing::Values(0, 1, 2, 3));

TEST_F(ReleaseThroughNginx, TheStaticFilesCarryTheHostingRules) {
    publishThrough(1);
    httplib::Client web("127.0.0.1", nginx->port());
    const httplib::Result manifest = web.Get("/manifest.xml");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200);
    EXPECT_EQ(manifest->get_header_value("Content-Type"), "text/xml");
    EXPECT_EQ(manifest->get_header_value("Cache-Control"), "public, max-age=60");
    EXPECT_NE(manifest->body.find("<domain>http://127.0.0.1:" + std::to_string(gameServer->port()) +
                                  "/index.php?</domain>"),
              std::string::npos);
    const httplib::Result download = web.Get("/download/ui/a_" + md5("picture one") + ".png");
    ASSERT_TRUE(download);
    EXPECT_EQ(download->body, "picture one");
    EXPECT_EQ(download->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
}

}  // namespace
}  // namespace release_integration
