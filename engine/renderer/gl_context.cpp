/*
 * Keeps whether a GL context is current and counts the contexts begun, so holders of GL names can
 * tell theirs are stale.
 */
#include "engine/renderer/gl_context.h"

namespace engine {

namespace {
bool contextCurrent = false;
unsigned int contextGeneration = 0;
}  // namespace

bool isGLContextCurrent() { return contextCurrent; }
unsigned int getGLContextGeneration() { return contextGeneration; }

void beginGLContext() {
    ++contextGeneration;
    contextCurrent = true;
}

void endGLContext() { contextCurrent = false; }

}  // namespace engine
