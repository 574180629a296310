// The dev server answering the version check from a release store: the list for the
// version each client sends, a new publish answered at once, a store without lists
// named in the error message; the store's manifests served as the web server serves
// them, next to the config's; --store in place of --resource-list and --resources.
#include <filesystem>
#include <gtest/gtest.h>

#include "running_server.h"
#include "store_publish.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/devserver/command_line.h"
#include "util/base64/MD5.h"
#include "wire_request.h"

namespace devserver_test {
namespace {

class StoreAnswers : public ::testing::Test {
protected:
    void publish(const std::string& version, const std::string& bytes) {
        root.write("src/" + version + "/a.txt", bytes);
        respack::StorePublishOptions options;
        options.store = root.path() + "store";
        options.source = root.path() + "src/" + version;
        options.version = version;
        options.downloadDir = "{{host}}/download/";
        std::string error;
        ASSERT_TRUE(respack::publishSet(options, error)) << error;
    }
    devserver::ServerSetup storeSetup() const {
        devserver::ServerSetup setup;
        setup.content.storeDirectory = root.path() + "store";
        return setup;
    }
    // The data of the version message for a client at version.
    Json::Value listFor(const RunningServer& server, const std::string& version) {
        const auto result = server.getGame(composeForm("mod=Version&ctl=Check&act=static_info&version=" + version));
        if (!result) return Json::Value();
        return unpackReply(result->body)[0];
    }

    test_support::LogCapture log;
    test_support::TempDir root;
};

TEST_F(StoreAnswers, EachClientGetsTheListForItsVersionAndANewPublishAtOnce) {
    publish("1.1", "one");
    publish("1.2", "two");
    const RunningServer server(storeSetup());
    const Json::Value atOne = listFor(server, "1.1");
    EXPECT_EQ(atOne["type"], "version");
    EXPECT_EQ(atOne["data"]["content"]["modify"]["a.txt"], md5("two"));
    EXPECT_EQ(atOne["data"]["download_dir"], server.host() + "/download/");
    EXPECT_EQ(listFor(server, "1.2")["data"]["content"]["modify"].size(), 0u);
    EXPECT_EQ(listFor(server, "")["data"]["exception"], 1);

    publish("1.3", "three");
    EXPECT_EQ(listFor(server, "1.2")["data"]["content"]["modify"]["a.txt"], md5("three"));
    EXPECT_EQ(listFor(server, "1.2")["data"]["version"], "1.3");
}

TEST_F(StoreAnswers, AStoreWithoutListsIsNamedInTheErrorMessage) {
    const RunningServer server(storeSetup());
    const Json::Value message = listFor(server, "1.1");
    EXPECT_EQ(message["type"], "error");
    EXPECT_EQ(message["data"]["msg"], "cannot read " + root.path() + "store/lists.json");
}

TEST_F(StoreAnswers, TheManifestsArePublishedOnesAndTheConfigKeepsTheGameServerSettings) {
    root.write("store/manifest.json", R"({
        "manifest.xml": {"app_ver": 1, "domain": "http://{{host}}/index.php?", "gong_gao": "https://n.test/?a=1&b=2"},
        "sandbox/first.xml": {"app_ver": "2"}})");
    publish("1.1", "one");
    root.write("config.json", R"({"manifests": {"/other.xml": {"app_ver": "3"}}, "charge_info": {"orders": [1]}})");
    devserver::ServerSetup setup;
    std::string error;
    ASSERT_TRUE(devserver::loadServerConfig(root.path() + "config.json", setup.content, error)) << error;
    ASSERT_TRUE(devserver::loadStore(root.path() + "store", setup.content, error)) << error;
    const RunningServer server(std::move(setup));

    const auto manifest = server.get("/manifest.xml");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200);
    EXPECT_EQ(manifest->body, devserver::expandHost(root.read("store/www/manifest.xml"), server.host()));
    EXPECT_NE(manifest->body.find("<domain>http://" + server.host() + "/index.php?</domain>"), std::string::npos);
    const auto sandbox = server.get("/sandbox/first.xml");
    ASSERT_TRUE(sandbox);
    EXPECT_EQ(sandbox->body, root.read("store/www/sandbox/first.xml"));
    const auto other = server.get("/other.xml");
    ASSERT_TRUE(other);
    EXPECT_NE(other->body.find("<app_ver>3</app_ver>"), std::string::npos);
    EXPECT_EQ(listFor(server, "1.1")["data"]["version"], "1.1");
    const auto charge = server.getGame(composeForm("mod=Role&ctl=Index&act=charge_info"));
    ASSERT_TRUE(charge);
    EXPECT_EQ(unpackReply(charge->body)[0]["data"]["orders"][0], 1);
}

TEST_F(StoreAnswers, AManifestKeptTwiceOrUnreadableIsRefused) {
    struct Case {
        const char* what;
        const char* file;  // below the store
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"in the config too", "www/manifest.xml", "<manifest><app_ver>1</app_ver></manifest>",
         "the manifest /manifest.xml is in the config and in the store's www/: serve it from one"},
        {"not XML", "www/broken.xml", "<manifest><app_ver>1</manifest>",
         root.path() + "store/www/broken.xml is not an XML document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(std::string("store/") + c.file, c.text);
        devserver::ServerContent content;
        content.manifests["/manifest.xml"] = {{"app_ver", "0"}};
        std::string error;
        EXPECT_FALSE(devserver::loadStoreManifests(root.path() + "store", content, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(content.manifests.size(), 1u);
        std::filesystem::remove(root.path() + "store/" + c.file);
    }
    // Files in the download tree are downloads, never manifests.
    root.write("store/www/download/notice.xml", "<not closed");
    devserver::ServerContent content;
    std::string error;
    EXPECT_TRUE(devserver::loadStoreManifests(root.path() + "store", content, error)) << error;
    EXPECT_TRUE(content.manifests.empty());
}

TEST(StoreCommandLine, StoreReplacesTheListAndTheDownloadDirectory) {
    devserver::CommandLine line;
    std::string error;
    ASSERT_TRUE(devserver::parseCommandLine({"--store", "st", "--config", "c.json"}, line, error)) << error;
    EXPECT_EQ(line.storePath, "st");
    for (const char* other : {"--resource-list", "--resources"}) {
        devserver::CommandLine refused;
        EXPECT_FALSE(devserver::parseCommandLine({"--store", "st", other, "x"}, refused, error));
        EXPECT_EQ(error, "--store replaces --resource-list and --resources");
    }
}

}  // namespace
}  // namespace devserver_test
