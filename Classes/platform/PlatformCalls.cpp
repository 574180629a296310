#include "platform/PlatformCalls.h"

#include "engine/platform/jni_facility.h"

namespace {

namespace jni = engine::jni;

const char* const kAndroidUtils = "com/tesselark/vellum/AndroidUtils";
const char* const kSdkUtils = "com/tesselark/vellum/SDKUtils";

// A null text crosses as the empty string.
jni::Argument text(const char* value) { return jni::text(value ? value : ""); }

}  // namespace

extern "C" {

void AndOpneURL(const char* address) {
    jni::callStatic(kAndroidUtils, "openURL", "(Ljava/lang/String;)V", {text(address)});
}

void AndgetDeviceID() { jni::callStatic(kAndroidUtils, "getDeviceID", "()V", {}); }

void AndRestartApp() { jni::callStatic(kAndroidUtils, "restartApp", "()V", {}); }

void AndAlertDialogOne(const char* eventName, const char* title, const char* message, const char* buttonText) {
    jni::callStatic(kAndroidUtils, "alertDialogOne",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    {text(eventName), text(title), text(message), text(buttonText)});
}

void Andlogin() { jni::callStatic(kSdkUtils, "sdkLogin", "()V", {}); }

void Andlogout() { jni::callStatic(kSdkUtils, "sdkLogout", "()V", {}); }

void Andpayup(int value1, const char* value2, const char* value3, const char* value4, int value5, int value6,
              const char* value7, int value8) {
    jni::callStatic(kSdkUtils, "sdkPayup", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;I)V",
                    {jni::integer(value1), text(value2), text(value3), text(value4), jni::integer(value5),
                     jni::integer(value6), text(value7), jni::integer(value8)});
}

void AndshowAccountCenter() { jni::callStatic(kSdkUtils, "showAccountCenter", "()V", {}); }

void AndsubmitExtraData(int value1, const char* value2, const char* value3, const char* value4, int value5,
                        const char* value6, int value7, const char* value8) {
    jni::callStatic(kSdkUtils, "submitExtraData",
                    "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;)V",
                    {jni::integer(value1), text(value2), text(value3), text(value4), jni::integer(value5),
                     text(value6), jni::integer(value7), text(value8)});
}

}  // extern "C"
