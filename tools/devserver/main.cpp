// vellum-devserver: the manifest, game and resource servers on 127.0.0.1 for development.
// See README.md beside this file.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/devserver/command_line.h"
#include "release_store.h"
#include "tools/devserver/dev_server.h"

namespace {

bool loadSetup(const devserver::CommandLine& line, devserver::ServerSetup& r_setup, std::string& r_error) {
    if (!line.configPath.empty() && !devserver::loadServerConfig(line.configPath, r_setup.content, r_error))
        return false;
    if (!line.resourceListPath.empty() &&
        !devserver::loadResourceList(line.resourceListPath, r_setup.content, r_error))
        return false;
    r_setup.downloadDirectory = line.resourcesDir;
    if (!line.storePath.empty()) {
        // Checked once here for a clear message; read again on every version check.
        if (devserver::storeListFor(line.storePath, "", r_error).isNull()) return false;
        r_setup.content.storeDirectory = line.storePath;
        r_setup.downloadDirectory = respack::store_paths::downloadTree(line.storePath);
    }
    r_setup.faults = line.faults;
    r_setup.admin = line.admin;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up is a failed write, not the end
    devserver::CommandLine line;
    std::string error;
    if (!devserver::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
        std::fprintf(stderr, "vellum-devserver: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(devserver::usageText(), stdout);
        return 0;
    }
    devserver::ServerSetup setup;
    if (!loadSetup(line, setup, error)) {
        std::fprintf(stderr, "vellum-devserver: %s\n", error.c_str());
        return 1;
    }
    devserver::DevServer server(std::move(setup));
    const int port = server.bind(line.port);
    if (port < 0) return 1;  // the log names the system's reason
    std::printf("vellum-devserver listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.serve() ? 0 : 1;
}
