// A dev server on a free loopback port, run in the test's own process on a thread of its
// own from construction until the object goes (stopped and joined then). Only test
// binaries that link the dev server include this.
#pragma once

#include <string>
#include <thread>
#include <utility>

#include "tools/devserver/dev_server.h"

namespace test_support {

class DevServerThread {
public:
    explicit DevServerThread(devserver::ServerSetup setup) : server_(std::move(setup)) {
        port_ = server_.bind(0);
        if (port_ > 0) thread_ = std::thread([this] { server_.serve(); });
    }
    ~DevServerThread() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    DevServerThread(const DevServerThread&) = delete;
    DevServerThread& operator=(const DevServerThread&) = delete;

    // The bound port; not positive when binding failed.
    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    devserver::DevServer server_;
    int port_ = -1;
    std::thread thread_;
};

}  // namespace test_support
