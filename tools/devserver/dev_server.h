// The dev server: one HTTP server on 127.0.0.1 that plays the three servers the client
// talks to, each behind its fault switches.
//
//   GET  <manifest path>          a first manifest from the config (route "manifest")
//   GET  .../index.php?param=...  the game server, signed and packed requests (route "game")
//   POST .../index.php            the same with "param=..." as the body
//   GET  /download/<path>         a file below the download directory (route "files")
//   GET  /admin/faults            the fault table as JSON (with admin enabled)
//   POST /admin/faults            change it: a JSON fault request, see fault_switches.h
//
// Everything else is 404. Requests are served on the HTTP library's worker threads; every
// request is logged on one line (request_log.h).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <httplib.h>

#include "tools/devserver/fault_switches.h"
#include "tools/devserver/game_replies.h"
#include "tools/devserver/server_content.h"
#include "tools/devserver/static_files.h"
#include "tools/devserver/stop_signal.h"
#include "tools/devserver/transfer.h"

namespace devserver {

struct ServerSetup {
    ServerContent content;
    std::string downloadDirectory;  // empty: no files are served
    FaultTable faults{};
    bool admin = false;  // whether /admin/faults exists
};

class DevServer {
public:
    explicit DevServer(ServerSetup setup);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 on port, or on a free port when port is 0. The bound port, or -1
    // with a log line that gives the system's reason; a port that another server listens
    // on is refused, never shared. Connections queue from here on, before serve() runs.
    int bind(int port);
    // Serves until stop(); false when not bound or when listening failed.
    bool serve();
    // From any thread, before, during or after serve(): serve() returns soon after, and
    // delayed or throttled transfers give up.
    void stop();

    int port() const { return port_; }

private:
    using Producer = std::function<Reply(const httplib::Request&, std::string& r_query)>;

    void registerRoutes();
    // Runs one request of a route through its fault plan: delay, failure, the reply that
    // produce makes, body faults, the log line.
    void serveRoute(Route route, const httplib::Request& request, httplib::Response& response,
                    const Producer& produce);
    Reply manifestReply(const httplib::Request& request) const;
    Reply gameReply(const httplib::Request& request, std::string& r_query) const;
    Reply fileReply(const httplib::Request& request) const;
    void serveAdmin(const httplib::Request& request, httplib::Response& response);
    void serveUnknown(const httplib::Request& request, httplib::Response& response);
    // Sends a reply that no fault touches (admin, unknown paths) and logs it.
    void answerPlainly(const char* route, const httplib::Request& request, httplib::Response& response,
                       Reply reply);
    // "127.0.0.1:PORT", what "{{host}}" stands for in served texts.
    std::string host() const;

    const ServerContent content_;
    const GameReplies replies_;
    const StaticFiles files_;
    const bool admin_;
    FaultBoard faults_;
    StopSignal transfersStop_;  // wakes delays and throttled transfers
    httplib::Server http_;
    int port_ = -1;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> serving_{false};
};

}  // namespace devserver
