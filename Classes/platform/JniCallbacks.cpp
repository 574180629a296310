// The exported native methods of the platform-side classes. Each reads its platform
// strings as UTF-8 copies and hands them to PlatformCallbacks, which applies the effect on
// the main thread. Built into every library, with or without a Java VM.
#include <jni.h>

#include "engine/platform/jni_strings.h"
#include "platform/PlatformCallbacks.h"

using engine::jni::stringFromJava;

extern "C" {

JNIEXPORT void JNICALL Java_com_tesselark_vellum_AndroidUtils_cgetDeviceID(JNIEnv* env, jclass, jstring id) {
    PlatformCallbacks::cgetDeviceID(stringFromJava(env, id));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_AndroidUtils_cdispatchEvent(JNIEnv* env, jclass, jstring name) {
    PlatformCallbacks::cdispatchEvent(stringFromJava(env, name));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_SDKUtils_csdkInitOk(JNIEnv*, jclass) {
    PlatformCallbacks::csdkInitOk();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_SDKUtils_csdkLogin(JNIEnv* env, jclass, jstring userId,
                                                                    jstring tokenId, jstring expand, jstring gameId,
                                                                    jstring channelName) {
    PlatformCallbacks::csdkLogin(stringFromJava(env, userId), stringFromJava(env, tokenId),
                                 stringFromJava(env, expand), stringFromJava(env, gameId),
                                 stringFromJava(env, channelName));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_SDKUtils_csdkLoginFail(JNIEnv*, jclass) {
    PlatformCallbacks::csdkLoginFail();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_SDKUtils_csdkPayup(JNIEnv*, jclass) {
    PlatformCallbacks::csdkPayup();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_SDKUtils_csdkIsSupport(JNIEnv* env, jclass, jstring key,
                                                                        jint value) {
    PlatformCallbacks::csdkIsSupport(stringFromJava(env, key), value);
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_SDKUtils_csdkGetCurrChannelName(JNIEnv* env, jclass,
                                                                                 jstring name) {
    PlatformCallbacks::csdkGetCurrChannelName(stringFromJava(env, name));
}

}  // extern "C"
