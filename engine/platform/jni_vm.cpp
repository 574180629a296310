#include "engine/platform/jni_vm.h"

#include <algorithm>
#include <atomic>
#include <vector>
#include "engine/base/log.h"
#include "engine/platform/jni_strings.h"

namespace engine::jni {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
const char* const kLogTag = "jni";

std::atomic<JavaVM*> recordedVM{nullptr};
// Set once by the first JNI_OnLoad, before recordedVM; read-only afterwards.
jobject applicationLoader = nullptr;  // global reference; null: look up with FindClass
jmethodID loadClassMethod = nullptr;

// Detaches the thread at its exit if getEnv attached it.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment threadAttachment;

// The JDK declares AttachCurrentThread with void**, Android with JNIEnv**: take
// whichever the headers say.
template <typename EnvOut>
EnvOut environmentOutType(jint (JavaVM::*)(EnvOut, void*));
using AttachEnvOut = decltype(environmentOutType(&JavaVM::AttachCurrentThread));

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The context class loader of the loading thread: the application's loader, which also
// sees the platform classes that a natively attached thread's FindClass would miss.
void recordApplicationLoader(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!threadClass || !loaderClass) {
        clearException(env);
        return;
    }
    jmethodID currentThread = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID contextLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!currentThread || !contextLoader || !loadClass) {
        clearException(env);
        return;
    }
    jobject thread = env->CallStaticObjectMethod(threadClass, currentThread);
    if (clearException(env) || !thread) return;
    jobject loader = env->CallObjectMethod(thread, contextLoader);
    if (clearException(env) || !loader) return;
    applicationLoader = env->NewGlobalRef(loader);
    loadClassMethod = loadClass;
}

jclass findClass(JNIEnv* env, const std::string& classPath) {
    if (!applicationLoader) {
        jclass found = env->FindClass(classPath.c_str());
        clearException(env);
        return found;
    }
    std::string binaryName = classPath;
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    jstring name = newJavaString(env, binaryName);
    if (!name) {
        clearException(env);
        return nullptr;
    }
    auto found = static_cast<jclass>(env->CallObjectMethod(applicationLoader, loadClassMethod, name));
    if (clearException(env)) return nullptr;  // ClassNotFoundException
    return found;
}

// The arguments as JNI values; texts become local references of the current frame.
bool toJavaValues(JNIEnv* env, const Arguments& arguments, std::vector<jvalue>& values) {
    values.resize(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].getKind() == Argument::Kind::Integer) {
            values[i].i = arguments[i].getInteger();
            continue;
        }
        values[i].l = newJavaString(env, arguments[i].getText());
        if (!values[i].l) return false;
    }
    return true;
}

bool callInFrame(JNIEnv* env, const std::string& classPath, const std::string& method,
                 const std::string& signature, const Arguments& arguments) {
    jclass javaClass = findClass(env, classPath);
    if (!javaClass) {
        logAt(LogLevel::Warning, kLogTag, "JNI: class not found: %s", classPath.c_str());
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(javaClass, method.c_str(), signature.c_str());
    if (!methodId) {
        clearException(env);  // NoSuchMethodError
        logAt(LogLevel::Warning, kLogTag, "JNI: static method not found: %s",
              describeMethod(classPath, method, signature).c_str());
        return false;
    }
    std::vector<jvalue> values;
    if (!toJavaValues(env, arguments, values)) {
        clearException(env);
        logAt(LogLevel::Error, kLogTag, "JNI: cannot make the arguments of %s",
              describeMethod(classPath, method, signature).c_str());
        return false;
    }
    env->CallStaticVoidMethodA(javaClass, methodId, values.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        logAt(LogLevel::Warning, kLogTag, "JNI: exception thrown by %s",
              describeMethod(classPath, method, signature).c_str());
        return false;
    }
    return true;
}

}  // namespace

JavaVM* getJavaVM() { return recordedVM.load(); }

JNIEnv* getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        logAt(LogLevel::Error, kLogTag, "JNI: no environment for this thread (%d)", int(status));
        return nullptr;
    }
    JavaVMAttachArgs attachArgs{kJniVersion, const_cast<char*>("vellum-native"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<AttachEnvOut>(&env), &attachArgs) != JNI_OK) {
        logAt(LogLevel::Error, kLogTag, "JNI: cannot attach this thread to the Java VM");
        return nullptr;
    }
    threadAttachment.vm = vm;
    return env;
}

bool callStaticThroughVM(JNIEnv* env, const std::string& classPath, const std::string& method,
                         const std::string& signature, const Arguments& arguments) {
    // The class, the name of the lookup and the argument strings live in this frame.
    if (env->PushLocalFrame(jint(arguments.size()) + 4) != JNI_OK) {
        clearException(env);
        logAt(LogLevel::Error, kLogTag, "JNI: no room for the local references of %s",
              describeMethod(classPath, method, signature).c_str());
        return false;
    }
    const bool called = callInFrame(env, classPath, method, signature, arguments);
    env->PopLocalFrame(nullptr);
    return called;
}

}  // namespace engine::jni

// Called by the VM when it loads the library. Only the first load is recorded: a later
// one (a library that links this one) finds the same VM.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    using namespace engine::jni;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return JNI_ERR;
    if (!recordedVM.load()) {
        recordApplicationLoader(env);
        recordedVM.store(vm);
        engine::logAt(engine::LogLevel::Info, kLogTag, "JNI: Java VM recorded");
    }
    return kJniVersion;
}
