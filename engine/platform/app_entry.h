// The native-init hook: the one function a game defines for the platform glue. The glue
// (the Android activity's loader, or the desktop host) calls it once, with the JNI
// environment or null, before the frame loop starts; the game creates its Application
// there, which registers itself, and the glue drives that instance from then on.
#pragma once

extern "C" void vellum_app_init(void* jniEnv);
