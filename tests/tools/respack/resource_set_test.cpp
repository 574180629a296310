/*
 * Publishes small source directories with the respack library and checks the files it writes: the
 * resource list, the download tree and the record that the next set is compared with. The fixture
 * holds one source directory, changed between calls, and one output directory with a subdirectory
 * per version. Tests of later sets pass the earlier resource_set.json as the previous set, so that
 * the list contains differences alone. Digests and download names are computed with the client's
 * own functions, which ties the published layout to what the client asks for.
 */
#include "resource_set.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "GameVersion.h"
#include "build_settings.h"
#include "engine/script/xxtea.h"
#include "support/temp_dir.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

namespace {

class Publishing : public ::testing::Test {
protected:
    // Gives options that publish without a previous set; a test then changes the fields it is
    // about. The output goes to a directory named after the version, so several sets can stand
    // side by side.
    respack::PublishOptions options(const std::string& version, int indx) const {
        respack::PublishOptions o;
        o.source = source.path();
        o.output = output.path() + version;
        o.version = version;
        o.indx = indx;
        o.downloadDir = "{{host}}/download/";
        return o;
    }
    Json::Value listOf(const std::string& version) const {
        return JsonUtil::JsonFromJsonStr(output.read(version + "/resource_list.json").c_str());
    }
    test_support::TempDir source;
    test_support::TempDir output;
};

TEST_F(Publishing, FirstSetListsEveryFileUnderItsDigestAndDownloadName) {
    source.write("config/item.json", "{\"hp\":1}");
    // The length is passed because the bytes contain a NUL: built from the literal alone, the
    // string would end after four of its six bytes.
    source.write("ui/bg.png", std::string("\x89PNG\0\1", 6));
    std::string error;
    const auto result = respack::publish(options("1.0", 1), error);
    ASSERT_TRUE(result) << error;

    const Json::Value list = listOf("1.0");
    EXPECT_EQ(list["version"].asString(), "1.0");
    EXPECT_EQ(list["indx"].asInt(), 1);
    EXPECT_EQ(list["download_dir"].asString(), "{{host}}/download/");
    EXPECT_EQ(list["exception"].asInt(), 0);
    // The size is the sum of the listed files: {"hp":1} has 8 bytes and the picture 6, shown to
    // players as "14 B" in sizeX.
    EXPECT_EQ(list["size"].asInt(), 8 + 6);
    EXPECT_EQ(list["sizeX"].asString(), "14 B");
    const std::string itemVersion = md5("{\"hp\":1}");
    EXPECT_EQ(list["content"]["modify"]["config/item.json"].asString(), itemVersion);
    EXPECT_EQ(list["content"]["modify"].size(), 2u);
    EXPECT_EQ(list["content"]["delete"].size(), 0u);
    // The first download is looked up under the name the client computes, the second under the
    // name written out: the digest goes between the base name and the extension, after an
    // underscore.
    EXPECT_EQ(output.read("1.0/download/" + GameVersion::getResDownNameByName("config/item.json", itemVersion)),
              "{\"hp\":1}");
    EXPECT_EQ(output.read("1.0/download/ui/bg_" + md5(std::string("\x89PNG\0\1", 6)) + ".png"),
              std::string("\x89PNG\0\1", 6));
}

TEST_F(Publishing, NextSetListsOnlyChangesAndDeletions) {
    source.write("config/item.json", "{\"hp\":1}");
    source.write("ui/old.png", "old");
    std::string error;
    ASSERT_TRUE(respack::publish(options("1.0", 1), error)) << error;

    // The new text is as long as the old one, so the change can be seen in the digest but not in
    // the size.
    source.write("config/item.json", "{\"hp\":2}");
    std::filesystem::remove(source.path() + "ui/old.png");
    source.write("ui/new.png", "new!");
    auto next = options("1.1", 2);
    // The previous set is read from resource_set.json, the record of a set's files, and not from
    // the list, which may hold changes alone.
    next.previousSet = output.path() + "1.0/resource_set.json";
    const auto result = respack::publish(next, error);
    ASSERT_TRUE(result) << error;

    const Json::Value list = listOf("1.1");
    EXPECT_EQ(list["content"]["modify"].getMemberNames(), (std::vector<std::string>{"config/item.json", "ui/new.png"}));
    EXPECT_EQ(list["content"]["delete"].getMemberNames(), (std::vector<std::string>{"ui/old.png"}));
    // The 8 bytes of config/item.json and the 4 of "new!"; the deleted file adds nothing.
    EXPECT_EQ(list["size"].asInt(), 8 + 4);
    EXPECT_FALSE(output.exists("1.1/download/ui/old_" + md5("old") + ".png"));
}

// Publishing the same source again is accepted: the result is a valid list with no files to fetch
// and size 0.
TEST_F(Publishing, UnchangedSetHasNothingToDownload) {
    source.write("a.txt", "same");
    std::string error;
    ASSERT_TRUE(respack::publish(options("1", 1), error));
    auto again = options("2", 2);
    again.previousSet = output.path() + "1/resource_set.json";
    ASSERT_TRUE(respack::publish(again, error));
    EXPECT_EQ(listOf("2")["content"]["modify"].size(), 0u);
    EXPECT_EQ(listOf("2")["size"].asInt(), 0);
}

// With signScripts, the script is published as a 10-byte sign followed by its XXTEA ciphertext,
// while config/config.xml goes out as it is. The script is found under a name that contains its
// version, so a wrong digest would already show as a missing file.
TEST_F(Publishing, SignedScriptsAreEncipheredWithTheBuildsKey) {
    source.write("luaScript/controller.lua", "ran = true");
    source.write("config/config.xml", "<c/>");
    auto signedSet = options("s", 1);
    signedSet.signScripts = true;
    std::string error;
    ASSERT_TRUE(respack::publish(signedSet, error)) << error;
    const std::string version = listOf("s")["content"]["modify"]["luaScript/controller.lua"].asString();
    const std::string published = output.read("s/download/luaScript/controller_" + version + ".lua");
    // Has to hold before the next step: substr(10) throws on a string shorter than the sign, and
    // the rest is ciphertext only if the sign is in front.
    ASSERT_EQ(published.compare(0, 10, std::string(build_settings::kScriptSign, 10)), 0);
    EXPECT_EQ(engine::xxtea::decrypt(published.substr(10), std::string(build_settings::kScriptKey, 10)),
              std::optional<std::string>("ran = true"));
    // The digest is taken after enciphering, so it matches the bytes that are downloaded, not the
    // source text.
    EXPECT_EQ(version, md5(published)) << "the version is the digest of the bytes as published";
    EXPECT_EQ(listOf("s")["content"]["modify"]["config/config.xml"].asString(), md5("<c/>"));
}

// Each case spoils one field of otherwise valid options and expects the exact message and no
// resource list in the output.
TEST_F(Publishing, RefusesWhatItCannotPublish) {
    source.write("a.txt", "a");
    std::string error;
    // The set the cases refer back to has indx 3, so the default of 4 used below is acceptable and
    // the case that sets 3 again is not: the number must grow, not merely stay level.
    ASSERT_TRUE(respack::publish(options("1", 3), error)) << error;
    const std::string firstSet = output.path() + "1/resource_set.json";
    const std::string firstList = output.path() + "1/resource_list.json";
    // JSON of names and plain strings, without the digests a resource set needs.
    output.write("not-a-set.json", R"({"a.txt": "1"})");
    struct Case {
        const char* what;
        std::function<void(respack::PublishOptions&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"no source", [&](auto& o) { o.source = source.path() + "absent"; },
         "no source directory " + source.path() + "absent"},
        {"the list as the previous set", [&](auto& o) { o.previousSet = firstList; },
         firstList + " is a resource list; --previous takes the resource_set.json beside it"},
        {"a previous set without digests", [&](auto& o) { o.previousSet = output.path() + "not-a-set.json"; },
         output.path() + "not-a-set.json is not a resource set: \"a.txt\" has no digest"},
        {"indx not growing", [&](auto& o) { o.previousSet = firstSet; o.indx = 3; },
         "--indx 3 must be larger than the previous set's 3 (" + output.path() + "1/resource_list.json)"},
        {"scheme", [](auto& o) { o.downloadDir = "https://h/download/"; },
         "the download directory \"https://h/download/\" must not carry a scheme: the client puts \"http://\" "
         "before it"},
        {"no final slash", [](auto& o) { o.downloadDir = "h/download"; },
         "the download directory \"h/download\" must end in \"/\": the client puts the download name right "
         "after it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto refused = options("2", 4);
        c.arrange(refused);
        EXPECT_FALSE(respack::publish(refused, error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(output.exists("2/resource_list.json"));
    }
}

// The result keeps new and altered files in separate maps from name to digest. a.txt was in the
// first set and counts as changed; b.txt was not and counts as added.
TEST_F(Publishing, AddedAndChangedFilesAreCountedApart) {
    source.write("a.txt", "a");
    std::string error;
    ASSERT_TRUE(respack::publish(options("1", 1), error)) << error;
    source.write("a.txt", "changed");
    source.write("b.txt", "added");
    auto next = options("2", 2);
    next.previousSet = output.path() + "1/resource_set.json";
    const auto result = respack::publish(next, error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(result->added, (respack::Versions{{"b.txt", md5("added")}}));
    EXPECT_EQ(result->changed, (respack::Versions{{"a.txt", md5("changed")}}));
}

// The unit changes at 1024, not 1000: 1023 stays in bytes, and 1536 / 1024 gives "1.5 KB". Bytes
// are shown whole, larger units with one decimal.
TEST(ReadableSize, PicksAUnit) {
    EXPECT_EQ(respack::readableSize(0), "0 B");
    EXPECT_EQ(respack::readableSize(1023), "1023 B");
    EXPECT_EQ(respack::readableSize(1536), "1.5 KB");
    EXPECT_EQ(respack::readableSize(5 * 1024 * 1024), "5.0 MB");
}

}  // namespace
