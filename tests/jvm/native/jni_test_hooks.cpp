// Native side of com.tesselark.vellum.test.NativeHooks: reaches the JNI facility, string
// helpers and log of the library under test. Built into its own library, linked to that
// one, so it shares the library's state instead of carrying a copy.
#include <jni.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "engine/base/log.h"
#include "engine/platform/jni_facility.h"
#include "engine/platform/jni_strings.h"
#include "engine/platform/jni_vm.h"

namespace {

using engine::jni::Arguments;

// The sink, captureLog and takeLog touch the lines only while holding the mutex, because a line
// may be logged on one thread while Java takes the log on another.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Created on first use and kept until the program ends, so the sink needs no captured pointer and
// can go on running after captureLog has returned.
CapturedLog& capturedLog() {
    static CapturedLog log;
    return log;
}

// Integer and String elements of a Java Object[]; anything else is left out.
Arguments toArguments(JNIEnv* env, jobjectArray values) {
    jclass integerClass = env->FindClass("java/lang/Integer");
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID intValue = env->GetMethodID(integerClass, "intValue", "()I");
    Arguments arguments;
    // A null array counts as no arguments. Left-out elements leave no gap: 7, a Long and "a"
    // become two arguments, 7 and "a", which must then fit the signature.
    const jsize count = values ? env->GetArrayLength(values) : 0;
    for (jsize i = 0; i < count; ++i) {
        jobject value = env->GetObjectArrayElement(values, i);
        if (env->IsInstanceOf(value, integerClass)) {
            const jint integer = env->CallIntMethod(value, intValue);
            if (!env->ExceptionCheck()) arguments.push_back(engine::jni::integer(integer));
        } else if (env->IsInstanceOf(value, stringClass))
            arguments.push_back(engine::jni::text(engine::jni::stringFromJava(env, static_cast<jstring>(value))));
        // Released on each pass, so a long array does not pile up local references until the
        // native method returns.
        env->DeleteLocalRef(value);
    }
    env->DeleteLocalRef(integerClass);
    env->DeleteLocalRef(stringClass);
    return arguments;
}

// One static call with its Java values already converted. The constructor needs the caller's
// JNIEnv, which is valid only on that thread; run() takes none, so it can be called from another
// thread.
struct StaticCall {
    std::string classPath;
    std::string method;
    std::string signature;
    Arguments arguments;

    StaticCall(JNIEnv* env, jstring classPathValue, jstring methodValue, jstring signatureValue, jobjectArray values)
        : classPath(engine::jni::stringFromJava(env, classPathValue)),
          method(engine::jni::stringFromJava(env, methodValue)),
          signature(engine::jni::stringFromJava(env, signatureValue)),
          arguments(toArguments(env, values)) {}

    void run() const { engine::jni::callStatic(classPath, method, signature, arguments); }
};

}  // namespace

extern "C" {

// False as well when the VM cannot be obtained from env, so true means that the library recorded
// this very VM.
JNIEXPORT jboolean JNICALL Java_com_tesselark_vellum_test_NativeHooks_recordedThisVM(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    return env->GetJavaVM(&vm) == JNI_OK && vm == engine::jni::getJavaVM();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_NativeHooks_callStatic(JNIEnv* env, jclass, jstring classPath,
                                                                            jstring method, jstring signature,
                                                                            jobjectArray arguments) {
    StaticCall(env, classPath, method, signature, arguments).run();
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_NativeHooks_callStaticFromNativeThread(
    JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature, jobjectArray arguments) {
    const StaticCall call(env, classPath, method, signature, arguments);
    // The new thread starts out unattached to the VM, unlike the Java thread that callStatic runs
    // on. Joining before the return keeps the captured reference valid and means the call has
    // finished when Java continues.
    std::thread([&call] { call.run(); }).join();
}

JNIEXPORT jstring JNICALL Java_com_tesselark_vellum_test_NativeHooks_roundTripText(JNIEnv* env, jclass,
                                                                                  jstring text) {
    return engine::jni::newJavaString(env, engine::jni::stringFromJava(env, text));
}

JNIEXPORT void JNICALL Java_com_tesselark_vellum_test_NativeHooks_captureLog(JNIEnv*, jclass) {
    {
        // Drops what an earlier capture left. The lock ends with this block, so it is not held
        // while the sink is being set.
        std::lock_guard<std::mutex> lock(capturedLog().mutex);
        capturedLog().lines.clear();
    }
    // Keeps only the last text of each message. The sink stays installed after takeLog, so later
    // lines collect for the next one.
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string& line) {
        std::lock_guard<std::mutex> lock(capturedLog().mutex);
        capturedLog().lines.push_back(line);
    });
}

JNIEXPORT jobjectArray JNICALL Java_com_tesselark_vellum_test_NativeHooks_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(capturedLog().mutex);
        // Swapping empties the store, so a line is handed out once. The Java strings are built
        // after the lock is released; a line logged during that work would otherwise wait for a
        // mutex its own thread holds.
        lines.swap(capturedLog().lines);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(jsize(lines.size()), stringClass, nullptr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jstring line = engine::jni::newJavaString(env, lines[i]);
        env->SetObjectArrayElement(array, jsize(i), line);
        // The array keeps the string alive, so the local reference can go at once, however many
        // lines there are.
        env->DeleteLocalRef(line);
    }
    return array;
}

}  // extern "C"
