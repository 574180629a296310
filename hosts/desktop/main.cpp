// vellum-desktop: the game core on a Linux desktop, in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop_host.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = desktop::parseHostOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "vellum-desktop: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(desktop::kHostUsage, stdout);
        return 0;
    }
    options->commandLine.assign(argv, argv + argc);
    return desktop::runDesktopHost(*options);
}
