/*
 * Answers the client tests with httplib, whose handlers run apart from the test's thread. Each
 * handler first records its request under mutex_, and the test reads copies of that record. The
 * gate uses changed_ in both directions: a handler tells the test that it is held, and openGate()
 * tells the handlers to go on.
 */
#include "loopback_server.h"


namespace network_test {
namespace {

constexpr auto kChunkPause = std::chrono::milliseconds(20);
constexpr auto kStartPause = std::chrono::milliseconds(1);

}  // namespace

LoopbackServer::LoopbackServer() {
    // A server that closed its connections after a few requests would make a client that keeps
    // them look as if it did not.
    server_.set_keep_alive_max_count(100);
    server_.Get("/echo", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content("GET:" + request.body, "text/plain");
    });
    server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content("POST:" + request.body, "application/octet-stream");
    });
    server_.Get(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.status = std::stoi(request.matches[1]);
        // A 204 has no body; one sent anyway would be read as the next answer.
        if (response.status != 204) response.set_content("status " + request.matches[1].str(), "text/plain");
    });
    server_.Get("/chunks", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content_provider(
            kChunkSize * kChunkCount, "application/octet-stream",
            [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Each call writes one whole chunk, so offset is a multiple of kChunkSize and the
                // letter moves on by one: offset 131072 gives c.
                const std::string chunk(kChunkSize, char('a' + offset / kChunkSize));
                std::this_thread::sleep_for(kChunkPause);
                return sink.write(chunk.data(), chunk.size());
            });
    });
    server_.Get("/gate", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        holdAtGate();
        response.set_content("through the gate", "text/plain");
    });
    // Bound before the thread starts, so the port is known to url() as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Requests could be sent from here on (the socket listens), but a stop() before the
    // accept loop runs would be lost and leave the loop running for ever.
    while (port_ > 0 && !server_.is_running()) std::this_thread::sleep_for(kStartPause);
}

LoopbackServer::~LoopbackServer() {
    // Comes first because a handler still held at the gate could delay the join by up to
    // kGateLimit.
    openGate();
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::record(const httplib::Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    arrivals_.push_back({request.path, request.remote_port});
}

std::vector<LoopbackServer::Arrival> LoopbackServer::arrivals() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivals_;
}

std::vector<std::string> LoopbackServer::arrivedPaths() const {
    std::vector<std::string> paths;
    // arrivals() locks mutex_ itself and returns a copy. Holding the lock here too would deadlock,
    // as the mutex is not recursive.
    for (const Arrival& arrival : arrivals()) paths.push_back(arrival.path);
    return paths;
}

void LoopbackServer::holdAtGate() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++gateHeld_;
    changed_.notify_all();
    // The lock is released during the wait, so further requests can come in and be counted.
    // Opening and running out of time both count as passing.
    changed_.wait_for(lock, kGateLimit, [this] { return gateOpen_; });
    ++gatePassed_;
}

void LoopbackServer::waitUntilGateHeld(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // gateHeld_ is not lowered when a request passes, so this counts all arrivals at the gate so
    // far.
    changed_.wait(lock, [this, count] { return gateHeld_ >= count; });
}

int LoopbackServer::gatePassed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return gatePassed_;
}

void LoopbackServer::openGate() {
    std::lock_guard<std::mutex> lock(mutex_);
    gateOpen_ = true;
    changed_.notify_all();
}

}  // namespace network_test
