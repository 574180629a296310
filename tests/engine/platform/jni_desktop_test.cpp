// The JNI facility without a Java VM: calls go to the desktop stand-in's handlers.
#include "engine/platform/jni_desktop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/platform/jni_facility.h"
#include "engine/platform/jni_vm.h"
#include "support/log_capture.h"

namespace {

namespace jni = engine::jni;

// Class paths use slashes, as JNI expects, and together with method name and signature they form
// the key under which a handler is stored.
const std::string kUtils = "com/tesselark/vellum/AndroidUtils";
const std::string kOpenUrl = "(Ljava/lang/String;)V";

struct SignatureCase {
    const char* signature;
    jni::Arguments arguments;
    bool matches;
};

TEST(JniArguments, MatchOnlyParametersOfTheSameKindsInOrderWithAVoidResult) {
    // A signature is read one parameter at a time: "(ILjava/lang/String;I)V" needs integer, text,
    // integer. A long or a plain Object is refused even though a similar argument is at hand, and
    // so are a non-void result and text without the closing parenthesis.
    const std::vector<SignatureCase> cases = {
        {"()V", {}, true},
        {"(Ljava/lang/String;)V", {jni::text("a")}, true},
        {"(ILjava/lang/String;I)V", {jni::integer(1), jni::text("a"), jni::integer(2)}, true},
        {"(Ljava/lang/String;)V", {jni::integer(1)}, false},
        {"(ILjava/lang/String;)V", {jni::text("a"), jni::integer(1)}, false},
        {"(Ljava/lang/String;)V", {}, false},
        {"()V", {jni::text("a")}, false},
        {"()I", {}, false},
        {"(J)V", {jni::integer(1)}, false},
        {"(Ljava/lang/Object;)V", {jni::text("a")}, false},
        {"(Ljava/lang/String;", {jni::text("a")}, false},
        {"V", {}, false},
        {"", {}, false},
    };
    for (const SignatureCase& c : cases)
        EXPECT_EQ(jni::argumentsMatch(c.signature, c.arguments), c.matches) << c.signature;
}

class JniDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handlers stand in only when no Java VM is present. A fatal failure here keeps the
        // test body from running.
        ASSERT_EQ(jni::getJavaVM(), nullptr);
        jni::clearDesktopHandlers();
    }
    // Handlers capture the fixture's address, and the table outlives the fixture, so they must be
    // removed before the object is destroyed.
    void TearDown() override { jni::clearDesktopHandlers(); }

    // Registers a handler that records the arguments of each call.
    void record(const std::string& classPath, const std::string& method, const std::string& signature) {
        jni::setDesktopHandler(classPath, method, signature,
                               [this](const jni::Arguments& arguments) { calls_.push_back(arguments); });
    }

    std::vector<jni::Arguments> calls_;
};

TEST_F(JniDesktopTest, CallReachesTheHandlerOfItsExactKeyWithItsArguments) {
    // The signature lists eight parameters, and the arguments below follow it one for one. An
    // empty text and a negative integer are among them to show that both arrive unchanged.
    const std::string payup = "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;I)V";
    record("com/tesselark/vellum/SDKUtils", "sdkPayup", payup);
    const jni::Arguments arguments = {jni::integer(1), jni::text("a"), jni::text(""), jni::text("c"),
                                      jni::integer(-2), jni::integer(3), jni::text("d"), jni::integer(4)};
    jni::callStatic("com/tesselark/vellum/SDKUtils", "sdkPayup", payup, arguments);
    EXPECT_EQ(calls_, std::vector<jni::Arguments>{arguments});
}

TEST_F(JniDesktopTest, MissingHandlerOrMismatchedArgumentsAreLoggedNoOps) {
    record(kUtils, "openURL", kOpenUrl);
    test_support::LogCapture log;
    // The first two calls miss the table, once by signature and once by the letter case of the
    // name. The other two find the handler but bring the wrong kind or number of arguments, so
    // they log a different message. None of the four reaches the handler.
    jni::callStatic(kUtils, "openURL", "(I)V", {jni::integer(1)});
    jni::callStatic(kUtils, "openUrl", kOpenUrl, {jni::text("a")});
    jni::callStatic(kUtils, "openURL", kOpenUrl, {jni::integer(1)});
    jni::callStatic(kUtils, "openURL", kOpenUrl, {});
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "JNI: no desktop handler for com/tesselark/vellum/AndroidUtils.openURL(I)V",
                               "JNI: no desktop handler for com/tesselark/vellum/AndroidUtils.openUrl(Ljava/lang/String;)V",
                               "JNI: arguments do not match com/tesselark/vellum/AndroidUtils.openURL(Ljava/lang/String;)V",
                               "JNI: arguments do not match com/tesselark/vellum/AndroidUtils.openURL(Ljava/lang/String;)V"}));
}

TEST_F(JniDesktopTest, EmptyHandlerRemovesTheEntry) {
    record(kUtils, "openURL", kOpenUrl);
    // A null handler erases the key instead of storing something that cannot be called, so the
    // next call is logged as a no-op.
    jni::setDesktopHandler(kUtils, "openURL", kOpenUrl, nullptr);
    test_support::LogCapture log;
    jni::callStatic(kUtils, "openURL", kOpenUrl, {jni::text("a")});
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(JniDesktopTest, HandlerMayChangeTheTableWhileItRuns) {
    // A one-shot handler, as a dialog stand-in that answers once.
    jni::setDesktopHandler(kUtils, "getDeviceID", "()V", [this](const jni::Arguments&) {
        // This removes the table entry of the handler now running. The next line still uses the
        // captured fixture pointer, so the call must keep its own hold on the handler rather than
        // run it from the table.
        jni::setDesktopHandler(kUtils, "getDeviceID", "()V", nullptr);
        record(kUtils, "openURL", kOpenUrl);
    });
    jni::callStatic(kUtils, "getDeviceID", "()V", {});
    // The handler registered during the first call must be usable as soon as that call returns.
    jni::callStatic(kUtils, "openURL", kOpenUrl, {jni::text("after")});
    EXPECT_EQ(calls_, std::vector<jni::Arguments>{{jni::text("after")}});
    // Capture starts only now, so the single line counted belongs to the second call and shows
    // that the entry is gone.
    test_support::LogCapture log;
    jni::callStatic(kUtils, "getDeviceID", "()V", {});
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
