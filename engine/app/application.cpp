/*
 * Keeps the registered application in a file-level pointer, which an instance claims only while it
 * is free.
 */
#include "engine/app/application.h"

#include "engine/base/log.h"

namespace engine {

namespace {

Application* registeredApplication = nullptr;

}  // namespace

Application* Application::getInstance() { return registeredApplication; }

Application::Application() {
    if (registeredApplication) {
        logAt(LogLevel::Error, kDefaultLogTag, "APP: an application exists already; this one is not registered");
        return;
    }
    registeredApplication = this;
}

Application::~Application() {
    // The test keeps a refused second instance from clearing the first one's registration when it
    // is destroyed.
    if (registeredApplication == this) registeredApplication = nullptr;
}

}  // namespace engine
