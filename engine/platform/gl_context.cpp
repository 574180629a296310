/*
 * Tracks whether a GL context is current and counts the contexts begun, so holders of GL objects
 * can tell which context theirs came from.
 */
#include "engine/platform/gl_context.h"

#include "engine/base/event_dispatcher.h"

namespace engine {

namespace {
bool contextCurrent = false;
unsigned int contextGeneration = 0;
}  // namespace

bool isGLContextCurrent() { return contextCurrent; }
unsigned int getGLContextGeneration() { return contextGeneration; }

void beginGLContext() {
    ++contextGeneration;
    // Set before the event goes out, so its listeners already see the new context as current.
    contextCurrent = true;
    if (contextGeneration > 1) {
        getMainEventDispatcher()->dispatchCustomEvent(kRendererRecreatedEvent);
    }
}

void endGLContext() { contextCurrent = false; }

}  // namespace engine
