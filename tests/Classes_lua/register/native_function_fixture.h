// The world of the native-function tests: a script host, a frame loop on a virtual clock,
// fresh singletons behind the functions (game info store, messaging, text tables), the
// platform classes played by a recorder, and a way to see exactly what a call gives back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/net/messaging_doubles.h"
#include "Classes_lua/lua_host_fixture.h"
#include "support/stage.h"

namespace native_function_test {

// A call with bad arguments, and the "[LUA ERROR]" lines it must log, in order.
struct RefusedCall {
    std::string call;
    std::vector<std::string> errors;
};

// A call that must reach the platform side once, as method with these arguments.
struct PlatformCallCase {
    std::string call;
    std::string method;
    engine::jni::Arguments arguments;
};

class NativeFunctionTest : public test_support::LuaHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What a Lua call expression gives back: the count of values, ":", and each value as
    // tostring gives it, separated by commas ("1:20", "0:" for nothing, "1:nil").
    std::string results(const std::string& call);
    // Each call gives no result and logs exactly its lines.
    void expectRefused(const std::vector<RefusedCall>& calls);
    // Each call gives no result and makes exactly its one platform call.
    void expectPlatformCalls(const std::vector<PlatformCallCase>& cases);
    // Runs frames until done holds, for at most a few seconds of wall time.
    bool frameUntil(const std::function<bool()>& done);

    test_support::Stage stage;
    messaging_test::PlatformCallRecorder platform;
};

}  // namespace native_function_test
