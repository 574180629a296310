/*
 * Checks a static call's arguments, then routes it to the Java VM or to the desktop handlers.
 */
#include "engine/platform/jni_facility.h"

#include "engine/base/log.h"
#include "engine/platform/jni_desktop.h"
#include "engine/platform/jni_vm.h"

namespace engine::jni {

void callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                const Arguments& arguments) {
    if (!argumentsMatch(signature, arguments)) {
        logAt(LogLevel::Error, "jni", "JNI: arguments do not match %s",
              describeMethod(classPath, method, signature).c_str());
        return;
    }
    // The choice depends on a recorded VM, not on this thread's environment: if getEnv gives null,
    // the call is dropped rather than sent to a desktop handler.
    if (!getJavaVM()) {
        callDesktopHandler(classPath, method, signature, arguments);
        return;
    }
    if (JNIEnv* env = getEnv()) callStaticThroughVM(env, classPath, method, signature, arguments);
}

}  // namespace engine::jni
