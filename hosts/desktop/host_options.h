// The desktop host's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scripted_touches.h"

namespace desktop {

struct Screenshot {
    double seconds = 0;   // taken after the first frame at or past this time
    std::string file;     // PNG
};

struct HostOptions {
    std::string resources;          // packaged-resources root
    std::string writable;           // writable directory
    bool headless = false;          // EGL offscreen instead of a window
    int frameWidth = 640;           // headless surface size in pixels
    int frameHeight = 1136;
    std::optional<long> frames;     // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    std::vector<Screenshot> screenshots;
    std::vector<TouchGesture> touches;  // --tap and --drag, in the order given
    std::string logFile;            // the engine log goes here as well as to standard error
    std::string runScript;          // script run right after launch, instead of the update
    double dialogDelay = 1.0;       // headless: a platform dialog answers itself after this
    std::string testUser = "desktop-user";  // the account the stand-in SDK logs in with
    std::vector<std::string> commandLine;   // argv as given, for the stand-in's restart
    bool help = false;              // --help: print kHostUsage and do nothing else
};

// Parses argv without the program name; on an unknown option or a missing or bad value
// returns nothing and fills error with one line naming the fault.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kHostUsage;

}  // namespace desktop
