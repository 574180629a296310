/*
 * Keeps a process-wide table of C++ handlers that play the platform's static methods on the
 * desktop. Registration, removal and lookup share one mutex, and a call copies its handler out
 * before running it.
 */
#include "engine/platform/jni_desktop.h"

#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include "engine/base/log.h"

namespace engine::jni {
namespace {

using HandlerKey = std::tuple<std::string, std::string, std::string>;  // class path, method, signature

struct HandlerTable {
    std::mutex mutex;
    std::map<HandlerKey, DesktopHandler> handlers;
};

HandlerTable& handlerTable() {
    // Built on first use, so a handler may be registered even during static initialization.
    static HandlerTable table;
    return table;
}

}  // namespace

void setDesktopHandler(const std::string& classPath, const std::string& method, const std::string& signature,
                       DesktopHandler handler) {
    HandlerTable& table = handlerTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    HandlerKey key(classPath, method, signature);
    // Assigning replaces a handler already stored under the same key; erasing a key that is not
    // there does nothing.
    if (handler)
        table.handlers[std::move(key)] = std::move(handler);
    else
        table.handlers.erase(key);
}

void clearDesktopHandlers() {
    HandlerTable& table = handlerTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.handlers.clear();
}

bool callDesktopHandler(const std::string& classPath, const std::string& method, const std::string& signature,
                        const Arguments& arguments) {
    // The copy keeps the handler alive while it runs, even if it removes its own entry, and
    // calling it after the lock is released lets it change the table without deadlock.
    DesktopHandler handler;
    {
        HandlerTable& table = handlerTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        const auto entry = table.handlers.find(HandlerKey(classPath, method, signature));
        if (entry != table.handlers.end()) handler = entry->second;
    }
    if (!handler) {
        logAt(LogLevel::Warning, "jni", "JNI: no desktop handler for %s",
              describeMethod(classPath, method, signature).c_str());
        return false;
    }
    handler(arguments);
    return true;
}

}  // namespace engine::jni
