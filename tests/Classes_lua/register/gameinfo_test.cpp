// The game info store from the scripts: the SDK operations as platform calls with their
// argument order, and the three dictionaries with their getters' and setters' rules.
#include "platform/GameInfo.h"
#include "Classes_lua/register/native_function_fixture.h"

namespace {

namespace jni = engine::jni;
using native_function_test::NativeFunctionTest;

class GameInfoFunctions : public NativeFunctionTest {
protected:
    // Looked up on each use and not kept, because the fixture destroys the instance before and
    // after every test.
    GameInfo* store() { return GameInfo::getInstance(); }
};

// The platform order is not always the script order. For pay, 7 and 8 move ahead of 'extra' and 6;
// for submitExtraData the seven arguments keep their places and the stored create_time is added as
// the eighth.
TEST_F(GameInfoFunctions, SdkOperationsReachThePlatformWithTheirArgumentsInOrder) {
    // Stored before the calls, since submitExtraData takes its last platform argument from here.
    store()->setStringValueDic("create_time", "1700000000");
    expectPlatformCalls({
        {"GameInfo_login()", "sdkLogin", {}},
        {"GameInfo_logout()", "sdkLogout", {}},
        {"GameInfo_showAccountCenter()", "showAccountCenter", {}},
        {"GameInfo_pay(1, 'order', 'gold', 'note', 'extra', 6, 7, 8)",
         "sdkPayup",
         {jni::integer(1), jni::text("order"), jni::text("gold"), jni::text("note"), jni::integer(7), jni::integer(8),
          jni::text("extra"), jni::integer(6)}},
        {"GameInfo_submitExtraData(1, 'a', 'b', 'c', 2, 'd', 3)",
         "submitExtraData",
         {jni::integer(1), jni::text("a"), jni::text("b"), jni::text("c"), jni::integer(2), jni::text("d"),
          jni::integer(3), jni::text("1700000000")}},
    });
    EXPECT_TRUE(luaErrors().empty());
}

// These two calls are not refused over a bad argument: an unreadable integer becomes 0 and an
// unreadable text becomes empty. Fractions are cut toward zero, so 7.9 arrives as 7 and -8.5 as
// -8.
TEST_F(GameInfoFunctions, PayAndExtraDataGoAheadWithWhatTheyCouldRead) {
    run("GameInfo_pay({}, 'order', {}, 'note', 'extra', 'six', 7.9, -8.5)");
    // Only six arguments are given, so the seventh is reported as "no value" and sent as 0. No
    // create_time is stored in this test, which leaves the eighth platform argument empty.
    run("GameInfo_submitExtraData(1, 'a', 'b', 'c', {}, false)");
    ASSERT_EQ(platform.calls.size(), 2u);
    EXPECT_EQ(platform.calls[0].arguments,
              (jni::Arguments{jni::integer(0), jni::text("order"), jni::text(""), jni::text("note"), jni::integer(7),
                              jni::integer(-8), jni::text("extra"), jni::integer(0)}));
    EXPECT_EQ(platform.calls[1].arguments,
              (jni::Arguments{jni::integer(1), jni::text("a"), jni::text("b"), jni::text("c"), jni::integer(0),
                              jni::text(""), jni::integer(0), jni::text("")}));
    // The lines follow the argument order within each call. 7.9 and -8.5 add none, as a fraction
    // still reads as an integer.
    EXPECT_EQ(luaErrors(), (std::vector<std::string>{
                               "[LUA ERROR] GameInfo_pay: argument #1 must be integer, not table",
                               "[LUA ERROR] GameInfo_pay: argument #3 must be string, not table",
                               "[LUA ERROR] GameInfo_pay: argument #6 must be integer, not string",
                               "[LUA ERROR] GameInfo_submitExtraData: argument #5 must be integer, not table",
                               "[LUA ERROR] GameInfo_submitExtraData: argument #6 must be string, not boolean",
                               "[LUA ERROR] GameInfo_submitExtraData: argument #7 must be integer, not no value",
                           }));
}

// The third argument chooses between adding (false) and replacing (true): 5 and another 5 make 10,
// then '7' with true leaves 7. The nil has to be written out, because a call with two arguments is
// dropped for its count.
TEST_F(GameInfoFunctions, IntegersAreAddedOrReplacedAndReadBack) {
    run("GameInfo_setIntValueDic('gold', 5, false) GameInfo_setIntValueDic('gold', 5, nil)");
    EXPECT_EQ(store()->getIntValueDic("gold"), 10) << "nil reads as false: the value is added";
    run("GameInfo_setIntValueDic('gold', '7', true)");
    EXPECT_EQ(results("GameInfo_getIntValueDic('gold')"), "1:7");
    // Stored under the text "5", which is what the number 5 becomes when the getter below reads
    // its last argument as the key.
    store()->setIntValueDic("5", 55, true);
    EXPECT_EQ(results("GameInfo_getIntValueDic('gold', 5)"), "1:55") << "the key at the top, a number's text";
    EXPECT_EQ(results("GameInfo_getIntValueDic('unset')"), "1:0");
}

TEST_F(GameInfoFunctions, TextsAndFlagsAreStoredAndReadBack) {
    run("GameInfo_setStringValueDic('name', 'Ann') GameInfo_setBoolValueDic('tutorialDone', true)");
    EXPECT_EQ(store()->getStringValueDic("name"), "Ann");
    EXPECT_TRUE(store()->getBoolValueDic("tutorialDone"));
    store()->setStringValueDic("deviceid", "device-42");
    EXPECT_EQ(results("GameInfo_getStringValueDic('deviceid')"), "1:device-42");
    EXPECT_EQ(results("GameInfo_getBoolValueDic('tutorialDone')"), "1:true");
    EXPECT_EQ(results("GameInfo_getStringValueDic('unset')"), "1:");
    EXPECT_EQ(results("GameInfo_getBoolValueDic('unset')"), "1:false");
    // The flag is true before this, so reading false afterwards shows that nil was stored as false
    // and not skipped.
    run("GameInfo_setBoolValueDic('tutorialDone', nil)");
    EXPECT_FALSE(store()->getBoolValueDic("tutorialDone"));
}

// "0:" means no value at all, where a returned nil would show as "1:nil". The last argument is the
// key, so a table after a good key also gives nothing, and neither case logs an error line.
TEST_F(GameInfoFunctions, GettersWithoutAKeyGiveNothing) {
    for (const char* getter : {"GameInfo_getIntValueDic", "GameInfo_getStringValueDic", "GameInfo_getBoolValueDic"}) {
        SCOPED_TRACE(getter);
        EXPECT_EQ(results(std::string(getter) + "()"), "0:");
        EXPECT_EQ(results(std::string(getter) + "('gold', {})"), "0:");
    }
    EXPECT_TRUE(luaErrors().empty());
}

// The empty lists say that a wrong count logs no "[LUA ERROR]" line, even where the arguments
// present are of the right kinds.
TEST_F(GameInfoFunctions, SettersWithAnotherArgumentCountDoNothing) {
    expectRefused({
        {"GameInfo_setIntValueDic('gold', 5)", {}},
        {"GameInfo_setIntValueDic('gold', 5, true, 'more')", {}},
        {"GameInfo_setBoolValueDic('gold')", {}},
        {"GameInfo_setBoolValueDic('gold', true, true)", {}},
        {"GameInfo_setStringValueDic('gold')", {}},
        {"GameInfo_setStringValueDic('gold', 'a', 'b')", {}},
    });
    // expectRefused clears the log before each call, so what remains is from the last case, the
    // one with three arguments.
    EXPECT_EQ(log.linesStartingWith("setStringValueDic has wrong number of arguments").back(),
              "setStringValueDic has wrong number of arguments: 3, was expecting 2 \n");
    // Run alone so that the whole log can be compared, which shows the count message is the only
    // line written.
    log.clear();
    run("GameInfo_setStringValueDic('gold')");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"setStringValueDic has wrong number of arguments: 1, was expecting 2 \n"});
    EXPECT_EQ(store()->getIntValueDic("gold"), 0);
    EXPECT_FALSE(store()->getBoolValueDic("gold"));
    EXPECT_EQ(store()->getStringValueDic("gold"), "");
}

// Each call has one bad argument among good ones. Text is refused as an integer only when it is
// not numeric: 'many' fails here where '7' is accepted above. Flags are stricter: the number 1 and
// the text 'yes' are both refused, although nil reads as false.
TEST_F(GameInfoFunctions, SettersWithAValueOfTheWrongKindStoreNothing) {
    expectRefused({
        {"GameInfo_setIntValueDic({}, 5, true)",
         {"[LUA ERROR] GameInfo_setIntValueDic: argument #1 must be string, not table"}},
        {"GameInfo_setIntValueDic('gold', 'many', true)",
         {"[LUA ERROR] GameInfo_setIntValueDic: argument #2 must be integer, not string"}},
        {"GameInfo_setIntValueDic('gold', 5, 1)",
         {"[LUA ERROR] GameInfo_setIntValueDic: argument #3 must be boolean, not number"}},
        {"GameInfo_setStringValueDic('gold', {})",
         {"[LUA ERROR] GameInfo_setStringValueDic: argument #2 must be string, not table"}},
        {"GameInfo_setBoolValueDic('gold', 'yes')",
         {"[LUA ERROR] GameInfo_setBoolValueDic: argument #2 must be boolean, not string"}},
    });
    // Read through the native store, so a value written despite the logged error would be seen.
    EXPECT_EQ(store()->getIntValueDic("gold"), 0);
    EXPECT_FALSE(store()->getBoolValueDic("gold"));
    EXPECT_EQ(store()->getStringValueDic("gold"), "");
}

}  // namespace
