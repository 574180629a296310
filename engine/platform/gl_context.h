// Which OpenGL ES 2.0 context, if any, is current on the main thread.
//
// The GL views call beginGLContext when they make a new context current and
// endGLContext when they destroy it. Each new context gets a new generation number:
// GL objects (programs, textures, buffers) remember the generation they were made in,
// and one from an earlier generation is dead and is never used or deleted. Programs
// rebuild themselves from their sources; textures made in a dead context draw nothing.
// Every context after the first is announced with the custom event
// "event_renderer_recreated" on the main event dispatcher, once it is current, for
// holders of GL state that want to rebuild it at once. Without a context, programs and
// textures stay CPU-only descriptions (as in unit tests). Main thread only.
#pragma once

namespace engine {

inline constexpr const char* kRendererRecreatedEvent = "event_renderer_recreated";

bool isGLContextCurrent();
// 0 before the first context; grows by one with each new context.
unsigned int getGLContextGeneration();

void beginGLContext();
void endGLContext();

}  // namespace engine
