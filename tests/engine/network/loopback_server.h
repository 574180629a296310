// A small HTTP server on 127.0.0.1 for the HTTP client's tests, on a free port, running
// on its own thread from construction to destruction.
//
// Routes:
//   /echo            GET or POST: answers "<method>:<body>"
//   /status/<code>   answers with that status and the body "status <code>" (none for 204)
//   /chunks          answers kChunkCount chunks of kChunkSize bytes, a little apart
//   /gate            holds the answer until openGate(), the destructor, or kGateLimit
// Every request is recorded (path and the client's port) in arrival order.
#pragma once

#include <httplib.h>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace network_test {

class LoopbackServer {
public:
    static constexpr std::size_t kChunkSize = 64 * 1024;
    static constexpr std::size_t kChunkCount = 8;
    // Long enough that a client that waited for the gate shows it, short enough that
    // such a failure does not hang the suite.
    static constexpr std::chrono::seconds kGateLimit{5};

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const;

    struct Arrival {
        std::string path;
        int clientPort;
    };
    std::vector<Arrival> arrivals() const;
    std::vector<std::string> arrivedPaths() const;

    // Blocks until count requests have come to the gate.
    void waitUntilGateHeld(int count = 1);
    // Requests that got through the gate so far.
    int gatePassed() const;
    void openGate();

private:
    void record(const httplib::Request& request);
    void holdAtGate();

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;           // guards everything below
    std::condition_variable changed_;
    std::vector<Arrival> arrivals_;
    bool gateOpen_ = false;
    int gateHeld_ = 0;
    int gatePassed_ = 0;
};

}  // namespace network_test
