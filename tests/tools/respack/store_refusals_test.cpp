// What a release store refuses, with the message an operator reads, and that a refused
// change leaves the store as it was.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "file_io.h"
#include "store_fixture.h"
#include "store_manifest.h"
#include "util/base64/MD5.h"
#include "util/base64/MyBase64.h"

namespace respack_test {
namespace {

// Each test starts from a store whose only set is 1.1 with indx 1, holding a.txt with the content
// "a". The expected messages and download names below are built on that.
class StoreRefusals : public StoreTest {
protected:
    void SetUp() override { ASSERT_TRUE(publish("1.1", {{"a.txt", "a"}})) << refusal; }

    // Prepares a publish without running it. The content differs from set 1.1, so its download
    // would get a name of its own, and indx and downloadDir stay unset for the store to supply.
    // The source folder is "next" whatever the version.
    respack::StorePublishOptions next(const std::string& version) {
        root.write("sources/next/a.txt", "changed");
        respack::StorePublishOptions options;
        options.store = storeDir();
        options.source = sourceDir("next");
        options.version = version;
        return options;
    }
};

TEST_F(StoreRefusals, RefusedChangesSayWhyAndWriteNothing) {
    struct Case {
        const char* what;
        // Runs after next() has filled the options, so it can overwrite one of them or put a bad
        // file into the store instead.
        std::function<void(respack::StorePublishOptions&)> arrange;
        std::string message;
    };
    // Each case spoils one thing in a publish of 1.2. The indx case uses 1, equal to the last
    // set's, to show that an equal number is refused as well as a smaller one. The two manifest
    // cases leave the options alone and write a manifest.json into the store.
    const Case cases[] = {
        {"version twice", [](auto& o) { o.version = "1.1"; },
         "version 1.1 is already in the store; publish it under a new version"},
        {"indx not growing", [](auto& o) { o.indx = 1; },
         "--indx 1 does not grow: the store's last set 1.1 has indx 1"},
        {"scheme", [](auto& o) { o.downloadDir = "http://cdn.test/download/"; },
         "the download directory \"http://cdn.test/download/\" must not carry a scheme: the client puts "
         "\"http://\" before it"},
        {"no final slash", [](auto& o) { o.downloadDir = "cdn.test/download"; },
         "the download directory \"cdn.test/download\" must end in \"/\": the client puts the download name "
         "right after it"},
        {"no source", [&](auto& o) { o.source = root.path() + "absent"; },
         "no source directory " + root.path() + "absent"},
        {"bad manifest settings", [&](auto&) { root.write("store/manifest.json", R"({"../m.xml": {}})"); },
         storeDir() + "/manifest.json: \"../m.xml\" is not a file name ending in .xml below www/ (outside download/)"},
        {"bad manifest table", [&](auto&) { root.write("store/manifest.json", R"({"m.xml": {"app_ver": [1]}})"); },
         storeDir() + "/manifest.json: \"m.xml\": the value of \"app_ver\" must be a text or a whole number"},
    };
    // Taken once before the loop, so every case is compared with the store as SetUp left it and
    // not with what an earlier case left behind.
    const std::string record = root.read("store/store.json");
    const std::string lists = root.read("store/lists.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        respack::StorePublishOptions options = next("1.2");
        c.arrange(options);
        std::string error;
        EXPECT_FALSE(respack::publishSet(options, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(root.read("store/store.json"), record);
        EXPECT_EQ(root.read("store/lists.json"), lists);
        // Download names carry the digest of the content, so this file could only come from the
        // refused source. Its absence shows that the refusal came before anything was copied into
        // the shared tree.
        EXPECT_FALSE(root.exists("store/www/download/a_" + md5("changed") + ".txt"));
        // A bad manifest.json left in place would also refuse the next case, with the wrong
        // message. For cases that wrote none, remove() just returns false.
        std::filesystem::remove(storeDir() + "/manifest.json");
    }
}

TEST_F(StoreRefusals, AStoreFileOfTheWrongShapeIsNamed) {
    struct Case {
        const char* storeJson;
        std::string problem;
    };
    // The first record is an object without "format", the second is not an object at all. The
    // third has a digest that is not one, and the message leads to it by set index and file name.
    // In the fourth, two sets share indx 2, which breaks the rule that indx rises from set to set.
    const Case cases[] = {
        {R"({"version": "1", "content": {}, "download_dir": "h/"})", "\"format\" must be 1"},
        {R"([1, 2])", "it must be an object"},
        {R"({"format": 1, "download_dir": "h/", "sets": [{"version": "1", "indx": 1, "short_version": "1",
            "time": "t", "files": {"a.txt": {"digest": "nope", "size": 1}}}]})",
         "sets[0]: \"files\".\"a.txt\" has no digest"},
        {R"({"format": 1, "download_dir": "h/", "sets": [
            {"version": "1", "indx": 2, "short_version": "1", "time": "t", "files": {}},
            {"version": "2", "indx": 2, "short_version": "2", "time": "t", "files": {}}]})",
         "the indx of set 2 does not grow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storeJson);
        // Replaces the record SetUp published; loadStore reads it from disk again for each case.
        root.write("store/store.json", c.storeJson);
        std::string error;
        EXPECT_FALSE(respack::loadStore(storeDir(), error));
        EXPECT_EQ(error, storeDir() + "/store.json is not a release store's record: " + c.problem);
    }
    // A store path that leads to a plain file gets a message of its own, before any record is
    // looked for.
    root.write("a-file", "x");
    std::string error;
    EXPECT_FALSE(respack::loadStore(root.path() + "a-file", error));
    EXPECT_EQ(error, "the store " + root.path() + "a-file is not a directory");
}

TEST_F(StoreRefusals, RollbackNeedsAPublishedSetWithItsDownloads) {
    // This package has no resList, so it is registered under the empty version, which the second
    // rollback below asks for.
    root.write("app/ui/bg.png", "packaged");
    std::string error;
    ASSERT_TRUE(respack::registerPackaged({storeDir(), root.path() + "app", ""}, error)) << error;
    EXPECT_FALSE(respack::rollbackSet({storeDir(), "0.1", "", std::nullopt, ""}, error));
    EXPECT_EQ(error, "the store has no set 0.1");
    EXPECT_FALSE(respack::rollbackSet({storeDir(), "", "", std::nullopt, ""}, error));
    // The message opens with the version, here empty, hence the leading space.
    EXPECT_EQ(error, " is a packaged set; only published sets can come back");

    // The record still lists a.txt in set 1.1, so only a look at the shared tree itself can show
    // that the set cannot come back.
    std::filesystem::remove(root.path() + "store/www/download/a_" + md5("a") + ".txt");
    EXPECT_FALSE(respack::rollbackSet({storeDir(), "1.1", "", std::nullopt, ""}, error));
    EXPECT_EQ(error, "the download of a.txt from set 1.1 is missing or damaged: " + storeDir() +
                         "/www/download/a_" + md5("a") + ".txt");
}

TEST_F(StoreRefusals, TheFirstPublishNeedsADownloadDirectory) {
    respack::StorePublishOptions options = next("1.0");
    // A store directory without sets has no earlier download directory to fall back on, and next()
    // gives none.
    options.store = root.path() + "other-store";
    std::string error;
    EXPECT_FALSE(respack::publishSet(options, error));
    EXPECT_EQ(error, "the store's first publish needs --download-dir");
}

// A packaged local list as an app build ships it: private base32 of the JSON text.
std::string packagedListFile(const std::string& json) {
    // The encoder takes the length separately, and c_str() is copied into the returned string
    // before the encoder's result goes away.
    return base32_encode(reinterpret_cast<const unsigned char*>(json.data()), static_cast<int>(json.size()),
                         kBase32Private)
        .c_str();
}

TEST_F(StoreRefusals, APackagedSetCountsWhatTheVersionMapFindsUnderEachName) {
    const std::string item = "{\"hp\":1}";
    // The package keeps this file under its digest, and only the list below ties it to
    // config/item.json. ui/bg.png is not in the list and counts under its own path.
    root.write("app/config/" + md5(item) + ".json", item);
    root.write("app/ui/bg.png", "bg");
    root.write("app/resList/localRes.myData",
               packagedListFile("{\"version\":\"1.0\",\"indx\":1,\"content\":{\"config/item.json\":\"" + md5(item) +
                                "\"}}"));
    std::string error;
    const auto update = respack::registerPackaged({storeDir(), root.path() + "app", "app 1"}, error);
    ASSERT_TRUE(update) << error;
    // Version and indx come from the packaged list, not from the "app 1" passed in.
    EXPECT_EQ(update->record.version, "1.0");
    EXPECT_EQ(update->record.indx, 1);
    // Two, not three or four: the digest-named file counts once, under its logical name, and the
    // list file is not counted.
    ASSERT_EQ(update->record.files.size(), 2u);
    EXPECT_EQ(update->record.files.at("config/item.json").digest, md5(item));
    EXPECT_EQ(update->record.files.at("ui/bg.png").digest, md5("bg"));
    EXPECT_EQ(loaded().packaged.size(), 1u);

    // Registering the same version twice, and a list naming a file the package lacks.
    EXPECT_FALSE(respack::registerPackaged({storeDir(), root.path() + "app", ""}, error));
    EXPECT_EQ(error, "version \"1.0\" is already in the store");
    // Version 0.9 is new to the store, so the duplicate check cannot answer first. The item file
    // itself is never written, and the message names the path derived from its logical name and
    // digest.
    root.write("broken/resList/localRes.myData",
               packagedListFile("{\"version\":\"0.9\",\"content\":{\"config/item.json\":\"" + md5(item) + "\"}}"));
    EXPECT_FALSE(respack::registerPackaged({storeDir(), root.path() + "broken", ""}, error));
    EXPECT_EQ(error, "the packaged list names config/item.json at " + md5(item) + ", but the package's config/" +
                         md5(item) + ".json is missing");
}

TEST_F(StoreRefusals, EveryPublishWritesTheManifestsAsStaticXml) {
    // app_ver is given once as a number and once as a text, since both are accepted.
    root.write("store/manifest.json", R"({
        "manifest.xml": {"app_ver": 1, "gong_gao": "https://cdn.test/notice.html", "domain": "https://g.test/index.php?"},
        "sandbox/first.xml": {"app_ver": "2", "domain": "https://sandbox.test/index.php?a=1&b=2"}})");
    ASSERT_TRUE(publish("1.2", {{"a.txt", "b"}})) << refusal;
    // Elements come out sorted by name: domain precedes gong_gao although the settings give them
    // the other way round.
    EXPECT_EQ(root.read("store/www/manifest.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest>\n"
              "    <app_ver>1</app_ver>\n"
              "    <domain>https://g.test/index.php?</domain>\n"
              "    <gong_gao>https://cdn.test/notice.html</gong_gao>\n"
              "</manifest>\n");
    // A bare & is not allowed in XML text, so a=1&b=2 has to come out escaped.
    EXPECT_NE(root.read("store/www/sandbox/first.xml").find("<domain>https://sandbox.test/index.php?a=1&amp;b=2</domain>"),
              std::string::npos);
}

}  // namespace
}  // namespace respack_test
