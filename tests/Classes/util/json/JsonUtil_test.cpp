/*
 * Checks the JSON helpers on files in a sandbox and on packed text in memory. Packing compresses a
 * text and spells the result in base32; unpacking runs backwards and gives an empty text for bad
 * input, which JSON parsing then turns into the integer -1. Reading a data file first maps its
 * plain name to a stored name through the map given to setResMap. The search paths and versionDic
 * outlive a single test, so the fixture sets the former before each test and resets the latter
 * afterwards.
 */
#include "util/json/JsonUtil.h"

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <gtest/gtest.h>

#include "GameVersion.h"
#include "engine/platform/file_utils.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "util/json/JsonObject.h"
#include "engine/base/release_pool.h"
#include <filesystem>

namespace {

using test_support::FileSandbox;
using test_support::LogCapture;

// The game's search order: the writable directory first, then the packaged root.
class JsonFileStore : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance().setSearchPaths({writable()}); }
    // Without this, a map left by one test could send another test's file names elsewhere.
    void TearDown() override { versionDic = Json::Value(); }
    FileSandbox sandbox;
    // The path ends with a slash, so file names are appended to it directly.
    const std::string& writable() const { return sandbox.writable().path(); }
};

TEST_F(JsonFileStore, SaveFileCreatesTheDirectoriesOnTheWay) {
    LogCapture log;
    // The content holds a zero byte, so it must be written by its size and not as a C string.
    ASSERT_EQ(JsonUtil::saveFile("a/b/c.json", std::string("x\0y", 3)), 0);
    EXPECT_EQ(sandbox.writable().read("a/b/c.json"), std::string("x\0y", 3));
    EXPECT_TRUE(log.contains("savePath: " + writable() + "a/b/c.json"));
}

TEST_F(JsonFileStore, SaveFileOfEmptyContentCreatesNothing) {
    LogCapture log;
    EXPECT_EQ(JsonUtil::saveFile("a/b/c.json", ""), -1);
    // The refusal comes before directories are made, so not even the first one is left behind.
    EXPECT_FALSE(sandbox.writable().exists("a"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JsonFileStore, PathsThatLeaveTheWritableDirectoryAreRefused) {
    // "a/../../escape.json" goes down one level and up two, so a check of the start alone would
    // miss it. The last path has no dots at all and is refused for its backslash.
    for (const char* path : {"../escape.json", "a/../../escape.json", "..", "a\\b.json"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(JsonUtil::saveFile(path, "data"), -1);
        EXPECT_TRUE(log.contains(std::string("savePath refused: ") + path));
    }
    EXPECT_FALSE(std::filesystem::exists(writable() + "../escape.json"));
    // Dots inside names, and a leading "/" (the writable directory itself), stay allowed.
    EXPECT_EQ(JsonUtil::saveFile("a..b/..c.json", "data"), 0);
    EXPECT_EQ(JsonUtil::saveFile("/top.json", "data"), 0);
    EXPECT_EQ(sandbox.writable().read("top.json"), "data");
}

TEST_F(JsonFileStore, SaveFileReplacesAndLeavesNoTemporary) {
    // The old content is longer, so writing over it in place without cutting the file would leave
    // its tail behind.
    sandbox.writable().write("list.myData", "old content that is longer");
    ASSERT_EQ(JsonUtil::saveFile("list.myData", "new"), 0);
    EXPECT_EQ(sandbox.writable().read("list.myData"), "new");
    // Counts what lies directly in the directory; more than one entry would be a leftover of the
    // write.
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(writable())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(JsonFileStore, FailedWriteWhereADirectoryStandsReturnsFailure) {
    // The inner directory shows afterwards that nothing was cleared away to make room for the
    // file.
    sandbox.writable().makeDirectory("taken/inner");
    EXPECT_EQ(JsonUtil::saveFile("taken", "data"), -1);
    EXPECT_TRUE(std::filesystem::is_directory(writable() + "taken/inner"));
}

TEST_F(JsonFileStore, FailedWriteUnderAFileReturnsFailure) {
    sandbox.writable().write("plain", "keep");
    // A file named plain is in the way, so the directory for the child cannot be made.
    EXPECT_EQ(JsonUtil::saveFile("plain/child.json", "data"), -1);
    EXPECT_EQ(sandbox.writable().read("plain"), "keep");
}

// A disk that fills up mid-write: the file-size limit makes the write fail part-way.
TEST_F(JsonFileStore, WriteThatFailsMidwayLeavesTheOldFile) {
    sandbox.writable().write("resList/res.myData", "the old list");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error that saveFile can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an ordinary process cannot raise its hard limit
    // again.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = JsonUtil::saveFile("resList/res.myData", std::string(64, 'n'));
    // The limit holds for the whole process, so it and the handler are put back before the checks,
    // which may write output of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, -1);
    // The old list can survive only if the new content does not touch it until the write has
    // succeeded.
    EXPECT_EQ(sandbox.writable().read("resList/res.myData"), "the old list");
}

TEST_F(JsonFileStore, SevenByteJsonBecomesSixteenBytesAndReadsBack) {
    // 7 bytes are 56 bits, which gives 12 symbols and 4 NUL pads. The true argument asks for
    // decoding; false returns the stored symbols up to the first NUL.
    ASSERT_EQ(JsonUtil::saveJsonFile("resList/localRes.myData", "{\"a\":1}"), 0);
    const std::string stored = sandbox.writable().read("resList/localRes.myData");
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(stored.substr(12), std::string(4, '\0'));
    EXPECT_EQ(stored.find('\0'), 12u);
    EXPECT_EQ(JsonUtil::ParseJsonFromFile("resList/localRes.myData", true), "{\"a\":1}");
    EXPECT_EQ(JsonUtil::ParseJsonFromFile("resList/localRes.myData", false), stored.substr(0, 12));
}

TEST_F(JsonFileStore, JsonFileRoundTripsOfEveryTailLength) {
    // The brackets make the texts 3 to 14 bytes long, which covers every remainder of five,
    // including none, and so every number of pads.
    for (int length = 1; length <= 12; ++length) {
        const std::string text = "[" + std::string(static_cast<size_t>(length), '7') + "]";
        ASSERT_EQ(JsonUtil::saveJsonFile("j.myData", text), 0);
        EXPECT_EQ(JsonUtil::ParseJsonFromFile("j.myData", true), text);
    }
}

TEST_F(JsonFileStore, SaveJsonFileEncodesOnlyUpToTheFirstZeroByte) {
    // The size 8 counts the zero byte and the junk after it. Since pads also decode to zero bytes,
    // a text containing zeros could not be read back whole.
    ASSERT_EQ(JsonUtil::saveJsonFile("z.myData", std::string("[1]\0junk", 8)), 0);
    EXPECT_EQ(JsonUtil::ParseJsonFromFile("z.myData", true), "[1]");
}

TEST_F(JsonFileStore, SaveJsonFileReportsAFailedWrite) {
    sandbox.writable().makeDirectory("dowmloadList.myData");
    EXPECT_EQ(JsonUtil::saveJsonFile("dowmloadList.myData", "{}"), -1);
}

TEST_F(JsonFileStore, MissingFilesReadEmpty) {
    EXPECT_EQ(JsonUtil::ParseJsonFromFile("nothing.myData", true), "");
    // The capture starts after the first read, so silence is checked only for the two data file
    // readers. They tell of a missing file in different ways: an empty text or the integer -1.
    LogCapture log;
    EXPECT_EQ(JsonUtil::ParseDataFromFileToLua("config/none.dat"), "");
    EXPECT_EQ(JsonUtil::ParseDataFromFile("config/none.dat"), Json::Value(-1));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(JsonFileStore, PackedDataFileThroughTheVersionMap) {
    Json::Value map(Json::objectValue);
    // The mapped value replaces only the base name. The directory and the extension stay, so
    // config/item.json is read from config/d41d8cd98f00b204e9800998ecf8427e.json.
    map["config/item.json"] = "d41d8cd98f00b204e9800998ecf8427e";
    GameVersion::setResMap(map);
    // Pad zero bytes in a stored packed file are ignored by the text read.
    sandbox.packaged().write("config/d41d8cd98f00b204e9800998ecf8427e.json",
                             JsonUtil::encryptWithZipAndBase32("{\"hp\":12}"));
    LogCapture log;
    EXPECT_EQ(JsonUtil::ParseDataFromFileToLua("config/item.json"), "{\"hp\":12}");
    // The run time differs between runs, so only the start of the line is compared.
    ASSERT_EQ(log.linesStartingWith("ParseDataFromFileToLua: config/item.json, Run time: ").size(), 1u);
    EXPECT_EQ(JsonUtil::ParseDataFromFile("config/item.json")["hp"], Json::Value(12));
}

TEST_F(JsonFileStore, CheckFileHaveAnswersForTheVersionedName) {
    Json::Value map(Json::objectValue);
    map["config/item.json"] = "v1";
    GameVersion::setResMap(map);
    sandbox.packaged().write("config/item.json", "{}");
    // The plain name exists in the package, but the map sends it to config/v1.json, which is not
    // there yet. A file under the plain name does not count.
    EXPECT_FALSE(JsonUtil::checkFileHave("config/item.json"));
    sandbox.writable().write("config/v1.json", "{}");
    EXPECT_TRUE(JsonUtil::checkFileHave("config/item.json"));
    EXPECT_FALSE(JsonUtil::checkFileHave("ui/missing.png"));
}

std::string randomText(std::mt19937& random, size_t length) {
    // Zero is left out because packing stops at the first zero byte.
    std::uniform_int_distribution<int> byte(1, 255);
    std::string text(length, ' ');
    for (auto& c : text) c = static_cast<char>(byte(random));
    return text;
}

TEST(ZipBase32, RoundTripsWithAndWithoutPads) {
    std::mt19937 random(7);
    for (size_t length : {size_t{1}, size_t{2}, size_t{5}, size_t{100}, size_t{4097}, size_t{300000}}) {
        const std::string text = randomText(random, length);
        const std::string packed = JsonUtil::encryptWithZipAndBase32(text);
        ASSERT_EQ(packed.size() % 8, 0u);
        // The number of pads depends on the compressed size. If there are none, find gives npos
        // and both forms are the same text.
        const std::string unpadded = packed.substr(0, packed.find('\0'));
        EXPECT_EQ(JsonUtil::unencryptWithZipAndBase32(packed), text) << length;
        EXPECT_EQ(JsonUtil::unencryptWithZipAndBase32(unpadded), text) << length;
        // The private table also uses digits such as 1 and 9, so this tells the two tables apart.
        EXPECT_EQ(unpadded.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"), std::string::npos);
    }
}

// Four megabytes of repeats pack into very little, so the output size cannot be judged from the
// input and the buffer has to grow as it unpacks.
TEST(ZipBase32, LargeRepetitiveTextGrowsTheOutputManyTimes) {
    std::string text;
    while (text.size() < (4u << 20)) text += "{\"id\":12345,\"name\":\"sword\",\"price\":99},";
    EXPECT_EQ(JsonUtil::unencryptWithZipAndBase32(JsonUtil::encryptWithZipAndBase32(text)), text);
}

TEST(ZipBase32, PackingStopsAtTheFirstZeroByte) {
    const std::string packed = JsonUtil::encryptWithZipAndBase32(std::string("ab\0cd", 5));
    EXPECT_EQ(JsonUtil::unencryptWithZipAndBase32(packed), "ab");
}

TEST(ZipBase32, BadInputUnpacksToTheEmptyText) {
    const std::string packed = JsonUtil::encryptWithZipAndBase32("{\"reply\":[1,2,3],\"text\":\"hello hello\"}");
    const std::string unpadded = packed.substr(0, packed.find('\0'));
    std::string corrupt = unpadded;
    // The new symbol is a valid one, so base32 decoding still succeeds and the damage has to show
    // when the stream is unpacked. Choosing b where a stood makes sure that the text really
    // changes.
    corrupt[corrupt.size() / 2] = corrupt[corrupt.size() / 2] == 'a' ? 'b' : 'a';
    const std::string cases[] = {
        "",
        "{\"plain\":\"json\"}",
        unpadded.substr(0, unpadded.size() / 2),  // truncated stream
        unpadded.substr(0, 8),
        corrupt,
        std::string("\xC3\xA9t\xC3\xA9"),  // non-ASCII passes through decoding unchanged
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(JsonUtil::unencryptWithZipAndBase32(text), "");
        EXPECT_EQ(JsonUtil::getUndecodeStr(text), Json::Value(-1));
    }
}

TEST(ZipBase32, Uncompress2OfTruncatedAndEmptyInput) {
    const std::string stream = JsonUtil::compression(std::string(50000, 'q').c_str());
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    EXPECT_EQ(JsonUtil::uncompress2(bytes, static_cast<int>(stream.size())), std::string(50000, 'q'));
    // One missing byte is enough. Even if most of the text is already unpacked, the end of the
    // stream was not reached, and no partial text is returned.
    EXPECT_EQ(JsonUtil::uncompress2(bytes, static_cast<int>(stream.size()) - 1), "");
    EXPECT_EQ(JsonUtil::uncompress2(bytes, 2), "");
    EXPECT_EQ(JsonUtil::uncompress2(bytes, 0), "");
}

TEST(ZipBase32, GetUndecodeStrParsesThePackedJson) {
    const Json::Value value = JsonUtil::getUndecodeStr(JsonUtil::encryptWithZipAndBase32("{\"ok\":true}"));
    // An ASSERT, because looking up a member in the integer -1 is an error in JsonCpp.
    ASSERT_TRUE(JsonUtil::checkIsObject(value));
    EXPECT_TRUE(value["ok"].asBool());
}

TEST(JsonText, ParsingFailsWithTheIntegerMinusOne) {
    EXPECT_EQ(JsonUtil::JsonFromJsonStr(""), Json::Value(-1));
    EXPECT_EQ(JsonUtil::JsonFromJsonStr("nonsense"), Json::Value(-1));
    // A failed parse gives an integer and not a null value, so it stays apart from the valid text
    // "null" two checks further down.
    EXPECT_TRUE(JsonUtil::checkIsInt(JsonUtil::JsonFromJsonStr("{")));
    const Json::Value empty = JsonUtil::JsonFromJsonStr("{}");
    EXPECT_TRUE(JsonUtil::checkIsObject(empty));
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_TRUE(JsonUtil::JsonFromJsonStr("[1,2]").isArray());
    EXPECT_TRUE(JsonUtil::checkIsNull(JsonUtil::JsonFromJsonStr("null")));
    EXPECT_TRUE(JsonUtil::checkIsObject(JsonUtil::JsonFromJsonStr("// list\n{\"a\":1} /* end */")));
}

TEST(JsonText, StyledTextListsMembersInKeyOrder) {
    const Json::Value value = JsonUtil::JsonFromJsonStr("{\"zeta\":1,\"alpha\":[true,null],\"mid\":\"x\"}");
    // JsonCpp keeps object members sorted by key, so the order of the source text is lost: zeta
    // goes in first and comes out last. Arrays keep their order.
    EXPECT_EQ(JsonUtil::JsonToJsonStr(value),
              "{\n   \"alpha\" : [ true, null ],\n   \"mid\" : \"x\",\n   \"zeta\" : 1\n}\n");
    EXPECT_EQ(JsonUtil::JsonFromJsonStr(JsonUtil::JsonToJsonStr(value).c_str()), value);
}

TEST(JsonObjectCarrier, HoldsTextOrStyledJson) {
    JsonObject* object = JsonObject::create();
    EXPECT_EQ(object->getInfo(), "");
    // The explicit std::string picks the text overload; a bare literal could convert to a
    // Json::Value just as well.
    object->setInfo(std::string("plain"));
    EXPECT_EQ(object->getInfo(), "plain");
    Json::Value value(Json::objectValue);
    value["n"] = 3;
    object->setInfo(value);
    EXPECT_EQ(object->getInfo(), JsonUtil::JsonToJsonStr(value));
    // The test does not delete the object but leaves it to the pool. Draining comes last, as the
    // object must not be used after that.
    engine::ReleasePool::getInstance().drain();
}

}  // namespace
