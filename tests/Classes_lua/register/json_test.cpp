// JSON files, packed data files and packing from the scripts, seen in the sandbox.
#include "util/json/JsonUtil.h"
#include "Classes_lua/register/native_function_fixture.h"

namespace {

using native_function_test::NativeFunctionTest;

TEST_F(NativeFunctionTest, JsonFilesAreSavedUnderTheWritableDirectoryAndReadBack) {
    // Nothing in the test creates the save folder, so saving has to make it as well as the file.
    EXPECT_EQ(results("JsonUtil_saveJsonFile('save/slot1.json', '{\"gold\":5}')"), "0:");
    ASSERT_TRUE(sandbox.writable().exists("save/slot1.json"));
    EXPECT_EQ(JsonUtil::ParseJsonFromFile("save/slot1.json", true).c_str(), std::string("{\"gold\":5}"));
    EXPECT_EQ(results("JsonUtil_ParseJsonFromFile('save/slot1.json')"), "1:{\"gold\":5}");
    // A file that does not exist gives one empty text, not a missing result.
    EXPECT_EQ(results("JsonUtil_ParseJsonFromFile('save/none.json')"), "1:");
    // Both the path and the content are numbers here: the file is named "7" and holds "8".
    run("JsonUtil_saveJsonFile(7, 8)");
    EXPECT_EQ(results("JsonUtil_ParseJsonFromFile(7)"), "1:8") << "numbers count as their texts";
}

TEST_F(NativeFunctionTest, PackedDataFilesAreFoundThroughTheVersionMapAndUnpacked) {
    const std::string items = "{\"sword\":{\"price\":30}}";
    // Taking c_str() ends the packed text at its first zero byte, so the file holds the text
    // without padding.
    sandbox.packaged().write("data/items.json", JsonUtil::encryptWithZipAndBase32(items).c_str());
    EXPECT_EQ(results("JsonUtil_ParseDataFromFileToLua('data/items.json')"), "1:" + items);
    // A path of the wrong kind still returns one empty text, unlike the refused calls that return
    // nothing.
    EXPECT_EQ(results("JsonUtil_ParseDataFromFileToLua({})"), "1:");
    EXPECT_EQ(results("JsonUtil_checkFileHave('data/items.json')"), "1:true");
    EXPECT_EQ(results("JsonUtil_checkFileHave('data/none.json')"), "1:false");
    EXPECT_EQ(results("JsonUtil_checkFileHave()"), "1:false");
}

TEST_F(NativeFunctionTest, PackingGivesUnpaddedTextThatUnpacksAgain) {
    const std::string packed = JsonUtil::encryptWithZipAndBase32("hello, server").c_str();
    EXPECT_EQ(results("JsonUtil_encryptWithZipAndBase32('hello, server')"), "1:" + packed);
    EXPECT_EQ(results("JsonUtil_unencryptWithZipAndBase32(JsonUtil_encryptWithZipAndBase32('hello, server'))"),
              "1:hello, server");
    // Text that cannot be unpacked gives one empty text, so a script cannot tell it from packed
    // empty text by the result alone.
    EXPECT_EQ(results("JsonUtil_unencryptWithZipAndBase32('not packed')"), "1:");
}

TEST_F(NativeFunctionTest, JsonFileArgumentsOfTheWrongKindAreRefused) {
    expectRefused({
        {"JsonUtil_saveJsonFile('save/slot2.json', {})",
         {"[LUA ERROR] JsonUtil_saveJsonFile: argument #2 must be string, not table"}},
        {"JsonUtil_saveJsonFile(nil, '{}')", {"[LUA ERROR] JsonUtil_saveJsonFile: argument #1 must be string, not nil"}},
        {"JsonUtil_ParseJsonFromFile({})",
         {"[LUA ERROR] JsonUtil_ParseJsonFromFile: argument #1 must be string, not table",
          "[LUA ERROR] JsonUtil_ParseJsonFromFile - arg0 is must to be string"}},
    });
    // The path in the first case was good and only the content was refused, so this shows that not
    // even an empty file is left behind.
    EXPECT_FALSE(sandbox.writable().exists("save/slot2.json"));
}

}  // namespace
