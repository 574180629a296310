// Platform strings from and to the engine's UTF-8 texts.
//
// Strings are converted through UTF-16 (NewString, GetStringChars), not through the
// VM's modified UTF-8: characters outside the Basic Multilingual Plane then arrive
// whole on both sides, and bytes that are not well-formed UTF-8 (from a server, say)
// become U+FFFD instead of upsetting the VM's checks.
#pragma once

#include <jni.h>
#include <string>

namespace engine::jni {

// The text of value as UTF-8; empty for a null string. Used by the exported callbacks.
std::string stringFromJava(JNIEnv* env, jstring value);

// A new local reference; null when the VM cannot allocate it (an exception is pending).
jstring newJavaString(JNIEnv* env, const std::string& text);

}  // namespace engine::jni
