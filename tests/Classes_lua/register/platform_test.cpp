// The platform side's device and system services from the scripts.
#include "Classes_lua/register/native_function_fixture.h"

namespace {

namespace jni = engine::jni;
using native_function_test::NativeFunctionTest;

// Each row pairs a script with the platform call and arguments it must cause. The last row puts a
// table before the address, so openURL takes its last argument and pays no heed to earlier ones.
TEST_F(NativeFunctionTest, DeviceServicesReachThePlatform) {
    expectPlatformCalls({
        {"PlatformTools_getDeviceID()", "getDeviceID", {}},
        {"PlatformTools_restartApp()", "restartApp", {}},
        {"PlatformTools_openURL('https://example.test/news')", "openURL", {jni::text("https://example.test/news")}},
        {"PlatformTools_openURL({}, 'https://example.test/last')", "openURL", {jni::text("https://example.test/last")}},
    });
}

// The good address in the second row does not help, because the table after it is what gets read.
TEST_F(NativeFunctionTest, OpenURLWithoutAnAddressAndCopyToClipboardDoNothing) {
    expectRefused({
        {"PlatformTools_openURL()", {}},
        {"PlatformTools_openURL('https://example.test', {})", {}},
        {"CopyToClipboard('some text')", {}},
        {"CopyToClipboard()", {}},
    });
    // Both checks matter: these scripts must neither reach the platform nor leave an error line,
    // unlike the wrong arguments of other functions in the table.
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
