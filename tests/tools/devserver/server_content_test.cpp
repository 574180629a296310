// Reading the config file and the resource list file, including the shipped samples.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tools/devserver/server_content.h"

namespace devserver_test {
namespace {

using devserver::ManifestEntries;
using devserver::ServerContent;

TEST(ServerConfig, ManifestsAndChargeInfoComeFromTheFile) {
    test_support::TempDir dir;
    dir.write("config.json", R"({
        "manifests": {
            "/manifest.xml": { "app_ver": 11, "domain": "http://{{host}}/index.php?" },
            "/b/sandbox.xml": { "app_ver": "12" }
        },
        "charge_info": { "orders": [] }
    })");
    ServerContent content;
    std::string error;
    // The file name is appended without a separator, so path() has to end in a slash.
    ASSERT_TRUE(devserver::loadServerConfig(dir.path() + "config.json", content, error)) << error;
    EXPECT_EQ(content.manifests.size(), 2u);
    // The number 11 in the file comes out as the text "11", just as "12" in quotes stays text. The
    // loader leaves "{{host}}" alone; expandHost replaces it.
    EXPECT_EQ(content.manifests["/manifest.xml"],
              (ManifestEntries{{"app_ver", "11"}, {"domain", "http://{{host}}/index.php?"}}));
    EXPECT_EQ(content.manifests["/b/sandbox.xml"], (ManifestEntries{{"app_ver", "12"}}));
    // Indexing a missing key gives a null value, which is not an array, so this also fails when
    // the orders were dropped.
    EXPECT_TRUE(content.chargeInfo["orders"].isArray());
}

TEST(ServerConfig, ChargeInfoIsAnEmptyObjectWhenAbsent) {
    test_support::TempDir dir;
    dir.write("config.json", R"({ "manifests": {} })");
    ServerContent content;
    std::string error;
    ASSERT_TRUE(devserver::loadServerConfig(dir.path() + "config.json", content, error)) << error;
    EXPECT_TRUE(content.manifests.empty());
    // A null value does not compare equal to an empty object, so this tells "{}" from a charge
    // info that was never set.
    EXPECT_EQ(content.chargeInfo, Json::Value(Json::objectValue));
}

TEST(ServerConfig, BadConfigsAreRefusedWithTheReasonAndChangeNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;  // part of the error
    };
    // The cases go from the outside in: the text, the root, the manifests table, a path, the table
    // of that path, its keys and last its values. Each one is well formed up to the level it
    // breaks, so the error must come from that level's check.
    const Case cases[] = {
        {"not JSON", "{ manifests", "is not JSON"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"manifests not an object", R"({"manifests": []})", "keyed by URL path"},
        {"path without a slash", R"({"manifests": {"manifest.xml": {}}})", "must start with \"/\""},
        {"table not an object", R"({"manifests": {"/m.xml": "x"}})", "must be an object of keys"},
        {"key starting with a digit", R"({"manifests": {"/m.xml": {"1domain": "x"}}})", "cannot be an XML element name"},
        {"key with a space", R"({"manifests": {"/m.xml": {"app ver": "1"}}})", "cannot be an XML element name"},
        {"value that is an object", R"({"manifests": {"/m.xml": {"app_ver": {}}}})", "a text or a whole number"},
        {"value that is a fraction", R"({"manifests": {"/m.xml": {"app_ver": 1.5}}})", "a text or a whole number"},
    };
    test_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("config.json", c.text);
        ServerContent content;
        // An entry from before the load, to show what a refused file does to content that is
        // already there.
        content.manifests["/kept.xml"] = {{"k", "v"}};
        std::string error;
        EXPECT_FALSE(devserver::loadServerConfig(dir.path() + "config.json", content, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A loader that cleared the table first would leave 0 entries here, and one that added
        // "/m.xml" before it checked the keys and values would leave 2.
        EXPECT_EQ(content.manifests.size(), 1u);
    }
    std::string error;
    ServerContent content;
    // A file that cannot be read has an error of its own, with the full path, so it is not
    // mistaken for bad JSON.
    EXPECT_FALSE(devserver::loadServerConfig(dir.path() + "missing.json", content, error));
    EXPECT_EQ(error, "cannot read " + dir.path() + "missing.json");
}

TEST(ResourceListFile, MustHoldAnObject) {
    test_support::TempDir dir;
    dir.write("list.json", R"({"version": "3", "content": null})");
    dir.write("array.json", R"([{"version": "3"}])");
    ServerContent content;
    std::string error;
    // The null under "content" is accepted: the root must be an object, but this member need not
    // be one.
    ASSERT_TRUE(devserver::loadResourceList(dir.path() + "list.json", content, error)) << error;
    EXPECT_EQ(content.resourceList["version"], "3");
    EXPECT_FALSE(devserver::loadResourceList(dir.path() + "array.json", content, error));
    EXPECT_NE(error.find("must be a JSON object"), std::string::npos) << error;
    // The same content went through both loads, so version 3 shows that the refused array did not
    // replace the list loaded before it.
    EXPECT_EQ(content.resourceList["version"], "3");
}

TEST(ServerContentSamples, TheShippedConfigAndListLoad) {
    // The samples are read from the source tree, so a change there that the loaders refuse fails
    // this test.
    const std::string samples = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/server/";
    ServerContent content;
    std::string error;
    ASSERT_TRUE(devserver::loadServerConfig(samples + "devserver.json", content, error)) << error;
    // Both loaders fill the same content, one the manifests and charge info, the other the
    // resource list.
    ASSERT_TRUE(devserver::loadResourceList(samples + "resource_list.json", content, error)) << error;
    // The sample game's config asks this path for its first manifest.
    ASSERT_EQ(content.manifests.count("/manifest.xml"), 1u);
    EXPECT_TRUE(content.resourceList.isMember("download_dir"));
}

TEST(ExpandHost, ReplacesEveryPlaceholder) {
    EXPECT_EQ(devserver::expandHost("http://{{host}}/a {{host}}{{host}}", "127.0.0.1:80"),
              "http://127.0.0.1:80/a 127.0.0.1:80127.0.0.1:80");
    // With one closing brace it is no placeholder, and the text comes back unchanged.
    EXPECT_EQ(devserver::expandHost("{{host}", "h"), "{{host}");
}

}  // namespace
}  // namespace devserver_test
