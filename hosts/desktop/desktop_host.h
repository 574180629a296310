// Runs the game core on Linux the way the phone's glue does: it sets the file roots, calls
// the native-init hook, asks the application for its GL context attributes, provides the
// view (off screen when headless; otherwise the application opens its own window), and
// drives the frame loop at 60 frames a second until told to stop. Screenshots are read
// back from the framebuffer; one the run ends before is logged as not taken. Iconifying
// the window sends the game to the background.
#pragma once

#include "host_options.h"

namespace desktop {

// The process exit status: 0 after a clean run.
int runDesktopHost(const HostOptions& options);

}  // namespace desktop
