// Script files and the event bus from the scripts: dispatchCpp and initRequire.
#include "Classes_lua/register/native_function_fixture.h"
#include "platform/GameInfo.h"

namespace {

using messaging_test::EventRecorder;
using native_function_test::NativeFunctionTest;

class ScriptServices : public NativeFunctionTest {
protected:
    // respondEvent notes its arguments joined by spaces, then their number in brackets. The number
    // shows extra arguments that the text alone could hide: "shop_open (1)" means the name came
    // alone.
    void SetUp() override {
        NativeFunctionTest::SetUp();
        run("responded = {} function respondEvent(...) responded[#responded + 1] = table.concat({...}, ' ') "
            ".. ' (' .. select('#', ...) .. ')' end");
    }
};

TEST_F(ScriptServices, DispatchCppDispatchesTheNameAloneToNativeListenersThenTheScripts) {
    EventRecorder events({"shop_open"});
    // The name is the first argument here, not the last as in several other functions. The table
    // and 'more' are dropped, so neither the native listeners nor the scripts see a payload.
    EXPECT_EQ(results("dispatchCpp('shop_open', {payload = 1}, 'more')"), "0:");
    ASSERT_EQ(events.names(), std::vector<std::string>{"shop_open"});
    EXPECT_FALSE(events.events[0].hasPayload);
    EXPECT_EQ(evaluate("table.concat(responded, '|')"), "shop_open (1)");
}

TEST_F(ScriptServices, DispatchCppReachesTheGameInfoStoresListeners) {
    // This call makes sure the store exists and listens before the event goes out. Without a
    // listener nothing would ask the platform for a restart.
    GameInfo::getInstance();
    run("dispatchCpp('gameinfo_restartGame')");
    EXPECT_EQ(platform.count("restartApp"), 1);
}

TEST_F(ScriptServices, DispatchCppWithNothingDispatchesNothing) {
    // Listening for the empty name catches a dispatch that treats the missing argument as an empty
    // string.
    EventRecorder events({""});
    EXPECT_EQ(results("dispatchCpp()"), "0:");
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(evaluate("#responded"), "0");
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(ScriptServices, BadArgumentsAreLoggedAndRunNothing) {
    // For dispatchCpp a good string in second place does not make up for a bad first argument.
    // initRequire is the reverse: the table after a good path gets it refused.
    expectRefused({
        {"dispatchCpp({})",
         {"[LUA ERROR] dispatchCpp: argument #1 must be string, not table",
          "[LUA ERROR] dispatchEventHandle - arg0 is must to be string"}},
        {"dispatchCpp(true, 'second')",
         {"[LUA ERROR] dispatchCpp: argument #1 must be string, not boolean",
          "[LUA ERROR] dispatchEventHandle - arg0 is must to be string"}},
        {"initRequire('ui/shop', {})",
         {"[LUA ERROR] initRequire: argument #2 must be string, not table",
          "[LUA ERROR] initRequire - arg0 is must to be string"}},
    });
    EXPECT_EQ(evaluate("#responded"), "0");
}

}  // namespace
