// The dev server's command line: where its content comes from, where it listens, and the
// fault switches it starts with. Parsing only; main() acts on the result.
#pragma once

#include <string>
#include <vector>

#include "tools/devserver/fault_switches.h"

namespace devserver {

constexpr int kDefaultPort = 8765;  // the sample game's config points here

struct CommandLine {
    int port = kDefaultPort;        // 0: any free port
    std::string configPath;         // --config: manifests and the charge-info reply
    std::string resourcesDir;       // --resources: the download directory
    std::string resourceListPath;   // --resource-list: the version check's list
    std::string storePath;          // --store: a release store, instead of the two above
    bool admin = false;             // --admin: the fault endpoint
    bool help = false;
    FaultTable faults{};
};

// arguments: without the program name. False with r_error for an unknown option, a
// missing or bad value; r_line then holds what came before.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& r_line, std::string& r_error);

const char* usageText();

}  // namespace devserver
