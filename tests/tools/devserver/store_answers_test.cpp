// The dev server answering the version check from a release store: the list for the
// version each client sends, a new publish answered at once, a store without lists
// named in the error message; --store in place of --resource-list and --resources.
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
    // Writes a set of one file, a.txt, and publishes it under version. The ASSERT leaves this
    // helper but not the test that called it, so a failed publish is followed by failures in the
    // test's own checks.
    void publish(const std::string& version, const std::string& bytes) {
        root.write("src/" + version + "/a.txt", bytes);
        respack::StorePublishOptions options;
        options.store = root.path() + "store";
        options.source = root.path() + "src/" + version;
        options.version = version;
        // The list is stored with the placeholder, and the server puts in its own address when it
        // answers.
        options.downloadDir = "{{host}}/download/";
        std::string error;
        ASSERT_TRUE(respack::publishSet(options, error)) << error;
    }
    devserver::ServerSetup storeSetup() const {
        devserver::ServerSetup setup;
        // No resource list is set, so what the version check answers has to come from the store.
        setup.content.storeDirectory = root.path() + "store";
        return setup;
    }
    // The data of the version message for a client at version.
    Json::Value listFor(const RunningServer& server, const std::string& version) {
        const auto result = server.getGame(composeForm("mod=Version&ctl=Check&act=static_info&version=" + version));
        // A request that failed gives null, so the caller's comparisons fail instead of reading a
        // reply that is not there.
        if (!result) return Json::Value();
        // A reply is an array of messages. The first one is returned whole, so a test can read its
        // type as well as its data.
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
    // From 1.1 to 1.2 the file went from "one" to "two", so the list names it with the newest
    // digest; a client already at 1.2 has nothing to fetch.
    EXPECT_EQ(atOne["data"]["content"]["modify"]["a.txt"], md5("two"));
    EXPECT_EQ(atOne["data"]["download_dir"], server.host() + "/download/");
    EXPECT_EQ(listFor(server, "1.2")["data"]["content"]["modify"].size(), 0u);
    // An empty version matches no published set, and the answer is marked as an exception.
    EXPECT_EQ(listFor(server, "")["data"]["exception"], 1);

    // The server is not restarted, so the lists must be read anew after it has started: the client
    // at 1.2 that had nothing to fetch now gets a.txt.
    publish("1.3", "three");
    EXPECT_EQ(listFor(server, "1.2")["data"]["content"]["modify"]["a.txt"], md5("three"));
    EXPECT_EQ(listFor(server, "1.2")["data"]["version"], "1.3");
}

TEST_F(StoreAnswers, AStoreWithoutListsIsNamedInTheErrorMessage) {
    // Nothing was published, and the server still starts; the fault shows up in the answer to the
    // request.
    const RunningServer server(storeSetup());
    const Json::Value message = listFor(server, "1.1");
    EXPECT_EQ(message["type"], "error");
    EXPECT_EQ(message["data"]["msg"], "cannot read " + root.path() + "store/lists.json");
}

TEST(StoreCommandLine, StoreReplacesTheListAndTheDownloadDirectory) {
    devserver::CommandLine line;
    std::string error;
    ASSERT_TRUE(devserver::parseCommandLine({"--store", "st", "--config", "c.json"}, line, error)) << error;
    EXPECT_EQ(line.storePath, "st");
    for (const char* other : {"--resource-list", "--resources"}) {
        // A new line for each option, so neither refusal can come from what the one before it left
        // behind.
        devserver::CommandLine refused;
        EXPECT_FALSE(devserver::parseCommandLine({"--store", "st", other, "x"}, refused, error));
        EXPECT_EQ(error, "--store replaces --resource-list and --resources");
    }
}

}  // namespace
}  // namespace devserver_test
