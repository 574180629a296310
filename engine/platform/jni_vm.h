// The real-JNI backend: the Java VM that loaded the library, threads attached to it,
// and static calls into Java classes.
//
// JNI_OnLoad (exported from the library) records the VM and the class loader of the
// thread that loads the library, which is the application's loader. Classes are looked
// up on every call through that loader (ClassLoader.loadClass), so a thread attached
// from native code, whose own lookups would only see the system classes, finds the
// application's classes too; without a recorded loader the lookup falls back to
// FindClass. Each call runs in its own local-reference frame, so the class, the method
// lookup's leftovers and the platform strings of the arguments are released when it
// returns. A thread the VM does not know is attached on first use (named
// "vellum-native") and detached at its exit by a thread-local guard.
#pragma once

#include <jni.h>
#include <string>
#include "engine/platform/jni_arguments.h"

namespace engine::jni {

// The VM recorded by JNI_OnLoad; null when no VM loaded the library.
JavaVM* getJavaVM();

// The calling thread's environment, attaching the thread when needed; null without a VM
// or when attaching fails (logged).
JNIEnv* getEnv();

// Looks the static method up and calls it; logs and returns false on any miss.
bool callStaticThroughVM(JNIEnv* env, const std::string& classPath, const std::string& method,
                         const std::string& signature, const Arguments& arguments);

}  // namespace engine::jni
