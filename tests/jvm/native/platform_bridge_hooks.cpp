// Native side of com.tesselark.vellum.test.PlatformBridgeHooks: drives the core's
// platform bridge inside the library under test. The thread that calls frame() and
// listen() is the scenarios' main thread; a recorded event says whether it reached its
// listener there.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/director.h"
#include "engine/base/notification_center.h"
#include "engine/platform/jni_strings.h"
#include "platform/GameInfo.h"
#include "platform/PlatformTools.h"

namespace {

using engine::jni::stringFromJava;

// The listeners append here while the hooks set the thread or empty the list. Both fields are
// touched only under the mutex, because a listener may run on another thread than the hook that
// reads its event.
struct EventLog {
    std::mutex mutex;
    // Set by each frame() and listen(). No listener exists before the first listen(), so a
    // listener has a real thread to compare with.
    std::thread::id mainThread;
    std::vector<std::string> events;
};

// The log is built on first use, which C++ makes thread-safe for a local static, and every hook
// and listener gets the same one.
EventLog& eventLog() {
    static EventLog log;
    return log;
}

// The identity under which the listeners are registered.
int listenerIdentity;

}  // namespace

extern "C" {

// The JVM finds a native method by this symbol, spelled from package, class and method name;
// extern "C" keeps it unmangled. Renaming one side alone leaves the Java method unlinked.
JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_openURL(JNIEnv* env, jclass, jstring address) {
    PlatformTools::openURL(stringFromJava(env, address));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_getDeviceID(JNIEnv*, jclass) {
    PlatformTools::getDeviceID();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_restartApp(JNIEnv*, jclass) {
    PlatformTools::restartApp();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_alertDialogOne(JNIEnv* env, jclass,
                                                                                       jstring eventName, jstring title,
                                                                                       jstring message,
                                                                                       jstring buttonText) {
    PlatformTools::alertDialogOne(stringFromJava(env, eventName), stringFromJava(env, title),
                                  stringFromJava(env, message), stringFromJava(env, buttonText));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_login(JNIEnv*, jclass) {
    GameInfo::getInstance()->login();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_logout(JNIEnv*, jclass) {
    GameInfo::getInstance()->logout();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_showAccountCenter(JNIEnv*, jclass) {
    GameInfo::getInstance()->showAccountCenter();
}

// Neighbouring parameters share a type, so two swapped values would still compile; keep the order
// the same here, in the Java declaration and in the core's call.
JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_pay(JNIEnv* env, jclass, jint value1,
                                                                            jstring value2, jstring value3,
                                                                            jstring value4, jint value5, jint value6,
                                                                            jstring value7, jint value8) {
    GameInfo::getInstance()->pay(value1, stringFromJava(env, value2), stringFromJava(env, value3),
                                 stringFromJava(env, value4), value5, value6, stringFromJava(env, value7), value8);
}

// The integers are the first, fifth and seventh values here, unlike in pay(), so the argument
// lists cannot be copied from one hook to the other.
JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_submitExtraData(
    JNIEnv* env, jclass, jint value1, jstring value2, jstring value3, jstring value4, jint value5, jstring value6,
    jint value7) {
    GameInfo::getInstance()->submitExtraData(value1, stringFromJava(env, value2), stringFromJava(env, value3),
                                             stringFromJava(env, value4), value5, stringFromJava(env, value6), value7);
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_setString(JNIEnv* env, jclass, jstring key,
                                                                                  jstring value) {
    GameInfo::getInstance()->setStringValueDic(stringFromJava(env, key), stringFromJava(env, value));
}

JNIEXPORT jstring JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_getString(JNIEnv* env, jclass,
                                                                                     jstring key) {
    return engine::jni::newJavaString(env, GameInfo::getInstance()->getStringValueDic(stringFromJava(env, key)));
}

JNIEXPORT jint JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_getInt(JNIEnv* env, jclass, jstring key) {
    return GameInfo::getInstance()->getIntValueDic(stringFromJava(env, key));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_reset(JNIEnv*, jclass) {
    // All listeners share one identity, so this single call covers them whatever their event
    // names. It comes first so that the steps below do not reach a listener of the finished
    // scenario.
    engine::NotificationCenter::getInstance()->removeAllObservers(&listenerIdentity);
    // Work still queued by the last scenario would otherwise run in the next one's first frame().
    engine::Director::getInstance()->getScheduler()->clearMainThreadQueue();
    GameInfo::destroyInstance();
    // The result is dropped: the call is there so that the next scenario starts with an instance
    // in place.
    GameInfo::getInstance();
    // Clearing comes last, so events recorded while the steps above ran go too.
    std::lock_guard<std::mutex> lock(eventLog().mutex);
    eventLog().events.clear();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_frame(JNIEnv*, jclass) {
    {
        // The inner block frees the mutex before the frame is drawn. A listener called during the
        // frame locks the same non-recursive mutex, and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(eventLog().mutex);
        eventLog().mainThread = std::this_thread::get_id();
    }
    engine::Director::getInstance()->drawFrame(1.f / 60.f);
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_listen(JNIEnv* env, jclass, jstring name) {
    // Converted now because the jstring and env belong to this call and thread, while the listener
    // may run later and elsewhere. The lambda keeps its own copy of the string.
    const std::string eventName = stringFromJava(env, name);
    {
        std::lock_guard<std::mutex> lock(eventLog().mutex);
        // Set here as well as in frame(), so an event that arrives before the first frame is
        // judged against the right thread.
        eventLog().mainThread = std::this_thread::get_id();
    }
    engine::NotificationCenter::getInstance()->addObserver(
        &listenerIdentity,
        [eventName](engine::Ref*) {
            std::lock_guard<std::mutex> lock(eventLog().mutex);
            const bool onMain = std::this_thread::get_id() == eventLog().mainThread;
            // An event "ready" is stored as "ready@main" when it arrives on the thread of the
            // latest frame() or listen(), and as "ready@other" on a different one.
            eventLog().events.push_back(eventName + (onMain ? "@main" : "@other"));
        },
        eventName);
}

JNIEXPORT jobjectArray JNICALL Java_com_tesselark_vellum_test_PlatformBridgeHooks_takeEvents(JNIEnv* env, jclass) {
    std::vector<std::string> events;
    {
        std::lock_guard<std::mutex> lock(eventLog().mutex);
        // The swap empties the log in one step, so an event is handed out once and a listener
        // waits only briefly; the Java objects are made after the lock is gone.
        events.swap(eventLog().events);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(events.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < events.size(); ++i) {
        jstring event = engine::jni::newJavaString(env, events[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), event);
        // Each string adds a local reference that would otherwise last until the method returns.
        // Dropping it here keeps their number constant however many events there are; the array
        // itself keeps the string alive.
        env->DeleteLocalRef(event);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

}  // extern "C"
