// Runs the game core on Linux the way the phone's glue does: it sets the file roots, calls
// the native-init hook, asks the application for its GL context attributes, provides the
// view (off screen when headless; otherwise the application opens its own window), and
// drives the frame loop at 60 frames a second until told to stop. Scripted touches are fed
// to the view and screenshots read back from the framebuffer on the virtual clock.
// Iconifying the window sends the game to the background. With a script to run, the
// update is replaced by it (first_manifest_server.h says how the game server is found).
#pragma once

#include "host_options.h"

namespace desktop {

// The process exit status: 0 after a run that did all it was asked; 1, with a log line,
// when the resources directory or the script does not exist, the log file cannot be
// written, the view or the launch failed, or a screenshot or a scripted touch did not
// happen (could not be saved, or the run ended before it).
int runDesktopHost(const HostOptions& options);

}  // namespace desktop
