// The config table and percentages from the scripts.
#include "Classes_lua/register/native_function_fixture.h"

namespace {

using native_function_test::NativeFunctionTest;

// The key is the last argument, so a table in front of it is ignored.
TEST_F(NativeFunctionTest, ConfigTextsAreLookedUpByTheKeyAtTheTop) {
    sandbox.packaged().write("config/config.xml",
                             "<config><app_language>en</app_language><serverUrl>http://127.0.0.1:8765/first.xml"
                             "</serverUrl></config>");
    EXPECT_EQ(results("LanManger_getConfigTextByName('serverUrl')"), "1:http://127.0.0.1:8765/first.xml");
    EXPECT_EQ(results("LanManger_getConfigTextByName({}, 'app_language')"), "1:en");
    EXPECT_EQ(results("LanManger_getConfigTextByName('absent')"), "1:");
    // A table as key is looked up as the empty key and finds nothing. This gives an empty string
    // without an error line, unlike most wrong arguments in these tests.
    EXPECT_EQ(results("LanManger_getConfigTextByName({})"), "1:") << "the empty key";
    EXPECT_EQ(results("LanManger_getConfigTextByName()"), "1:");
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(NativeFunctionTest, PercentagesReadTheLastArgument) {
    // Text with a percent sign gives its number as it stands, so '12.5%' is 12.5. Text without one
    // is a fraction and is multiplied by 100: '0.2' gives 20. The number 1 is accepted like the
    // text '1' and gives 100, and no argument gives 0.
    EXPECT_EQ(results("TransformType_getValueByPercent('50%', '0.2')"), "1:20");
    EXPECT_EQ(results("TransformType_getValueByPercent('12.5%')"), "1:12.5");
    EXPECT_EQ(results("TransformType_getValueByPercent(1)"), "1:100");
    EXPECT_EQ(results("TransformType_getValueByPercent()"), "1:0");
}

TEST_F(NativeFunctionTest, PercentageOfSomethingElseIsRefused) {
    // The usable '50%' in first place is not a fallback when the last argument is a table.
    expectRefused({
        {"TransformType_getValueByPercent('50%', {})",
         {"[LUA ERROR] TransformType_getValueByPercent: argument #2 must be string, not table",
          "[LUA ERROR] TransformType_getValueByPercent - arg0 is must to be string"}},
    });
}

}  // namespace
