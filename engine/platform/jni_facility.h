// The engine's way to call static methods of the platform's classes, whatever runs
// underneath.
//
// Two backends sit behind callStatic. When the library was loaded by a Java VM
// (JNI_OnLoad recorded it, see jni_vm.h) the call goes through JNI to the Java class;
// otherwise it goes to the desktop stand-in's table of C++ handlers (jni_desktop.h).
// Either way a call cannot fail towards the caller: a missing class, method or handler,
// arguments that disagree with the signature, or an exception thrown by the Java method
// are logged and the call does nothing more.
//
//   jni::callStatic("com/tesselark/vellum/AndroidUtils", "openURL", "(Ljava/lang/String;)V",
//                   {jni::text(address)});
//
// Any thread may call; a thread unknown to the VM is attached on its first call and
// detached when it ends.
#pragma once

#include <string>
#include "engine/platform/jni_arguments.h"

namespace engine::jni {

// classPath uses "/" between package parts; signature is the JNI method descriptor.
void callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                const Arguments& arguments);

}  // namespace engine::jni
