/*
 * Packs plain C arguments into JNI arguments and makes one static call for each entry. The target
 * comes from the shared PlatformMethod constants, whose class path, name and signature call passes
 * on with the argument list. Nothing here checks that list against the signature, so the two must
 * be changed together.
 */
#include "platform/PlatformCalls.h"

#include "engine/platform/jni_facility.h"
#include "platform/PlatformMethods.h"

namespace {

namespace jni = engine::jni;
namespace methods = platform_methods;

void call(const PlatformMethod& method, const jni::Arguments& arguments) {
    jni::callStatic(method.classPath, method.name, method.signature, arguments);
}

// A null text crosses as the empty string.
jni::Argument text(const char* value) { return jni::text(value ? value : ""); }

}  // namespace

extern "C" {

void AndOpneURL(const char* address) { call(methods::kOpenURL, {text(address)}); }

void AndgetDeviceID() { call(methods::kGetDeviceID, {}); }

void AndRestartApp() { call(methods::kRestartApp, {}); }

void AndAlertDialogOne(const char* eventName, const char* title, const char* message, const char* buttonText) {
    call(methods::kAlertDialogOne, {text(eventName), text(title), text(message), text(buttonText)});
}

void Andlogin() { call(methods::kSdkLogin, {}); }

void Andlogout() { call(methods::kSdkLogout, {}); }

void Andpayup(int value1, const char* value2, const char* value3, const char* value4, int value5, int value6,
              const char* value7, int value8) {
    // Order and kinds follow kSdkPayup's signature: int, three texts, two ints, text, int.
    call(methods::kSdkPayup, {jni::integer(value1), text(value2), text(value3), text(value4), jni::integer(value5),
                              jni::integer(value6), text(value7), jni::integer(value8)});
}

void AndshowAccountCenter() { call(methods::kShowAccountCenter, {}); }

void AndsubmitExtraData(int value1, const char* value2, const char* value3, const char* value4, int value5,
                        const char* value6, int value7, const char* value8) {
    // The eighth value crosses as a text, where Andpayup has an int, because kSubmitExtraData's
    // signature ends in a String.
    call(methods::kSubmitExtraData, {jni::integer(value1), text(value2), text(value3), text(value4),
                                     jni::integer(value5), text(value6), jni::integer(value7), text(value8)});
}

}  // extern "C"
