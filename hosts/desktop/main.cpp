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
        std::fprintf(stderr, "vellum-desktop: %s\n%s", error.c_str(), desktop::kHostUsage);
        return 2;
    }
    options->commandLine.assign(argv, argv + argc);
    return desktop::runDesktopHost(*options);
}
