// Debian's nginx, run by a test as a child process: a configuration, logs and temporary
// directories made in a temporary directory, one server on a free loopback port serving a
// web root as plain files, with the hosting rules of a release store (the download tree
// cached for good, the manifests for a minute). No root, no system configuration; the
// process is stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

#include "support/temp_dir.h"

namespace release_integration {

class NginxServer {
public:
    explicit NginxServer(const std::string& webRoot);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // The port it serves on, or -1 when it did not start (failure() says why).
    int port() const { return port_; }
    const std::string& failure() const { return failure_; }
    // The request lines it logged so far, one per line: "GET /download/a_<md5>.png 200".
    std::string accessLog() const;

private:
    bool startOn(int port, const std::string& webRoot);
    void stop();

    test_support::TempDir dir_;
    pid_t pid_ = -1;
    int port_ = -1;
    std::string failure_;
};

}  // namespace release_integration
