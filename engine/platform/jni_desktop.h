// The desktop stand-in for the platform's classes: a table of C++ handlers keyed by
// class path, method name and signature, used whenever no Java VM loaded the library.
//
// The desktop host registers a handler for each platform method it plays; tests register
// recorders. A call with no handler for its exact key is logged and does nothing. A
// handler runs on the calling thread, outside the table's lock, so it may register or
// remove handlers itself.
#pragma once

#include <functional>
#include <string>
#include "engine/platform/jni_arguments.h"

namespace engine::jni {

using DesktopHandler = std::function<void(const Arguments& arguments)>;

// An empty handler removes the entry.
void setDesktopHandler(const std::string& classPath, const std::string& method, const std::string& signature,
                       DesktopHandler handler);
void clearDesktopHandlers();

// Runs the handler for the key; logs and returns false when there is none.
bool callDesktopHandler(const std::string& classPath, const std::string& method, const std::string& signature,
                        const Arguments& arguments);

}  // namespace engine::jni
