#include "tools/devserver/dev_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>
#include <json/reader.h>

#include "engine/base/log.h"
#include "tools/devserver/connection_drop.h"
#include "tools/devserver/kept_connection.h"
#include "tools/devserver/game_request.h"
#include "tools/devserver/request_log.h"

namespace devserver {

namespace {

constexpr char kLogTag[] = "devserver";
constexpr char kLoopback[] = "127.0.0.1";
constexpr char kDownloadPrefix[] = "/download/";
constexpr char kJsonType[] = "application/json";
constexpr std::size_t kRequestsPerConnection = 1000000;
constexpr std::size_t kWorkers = 32;

// The raw query text of a request target: what follows "?", or empty.
std::string queryOf(const std::string& target) {
    const std::string::size_type question = target.find('?');
    return question == std::string::npos ? "" : target.substr(question + 1);
}

bool isLoopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

Reply textReply(int status, const std::string& text) { return Reply{status, text + "\n", "text/plain"}; }

// The listening socket may take over an address that lingers after an earlier server
// (SO_REUSEADDR), but never shares a port with a server that listens on it: the library's
// default, SO_REUSEPORT, would let a second server start there and take half the traffic.
void exclusiveAddress(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Why the system refuses to bind the loopback address on port, asked again with a socket
// of the same options (the library keeps the reason to itself).
std::string bindRefusal(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return std::strerror(errno);
    exclusiveAddress(probe);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, kLoopback, &address.sin_addr);
    const bool bound = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int reason = errno;
    close(probe);
    return bound ? "busy then, free again now" : std::strerror(reason);
}

}  // namespace

DevServer::DevServer(ServerSetup setup)
    : content_(std::move(setup.content)),
      replies_(content_.resourceList, content_.chargeInfo, content_.storeDirectory),
      files_(setup.downloadDirectory),
      admin_(setup.admin),
      faults_(setup.faults) {
    // Connections stay open for request after request, as a production server keeps them;
    // a reset due on a kept connection is handled in serveRoute. Every kept connection
    // holds a worker while it idles, so there are workers to spare for the connections
    // clients open side by side.
    http_.set_keep_alive_max_count(kRequestsPerConnection);
    http_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // An answer goes out as headers and body in two writes; without this the body waits
    // for the client's delayed acknowledgement of the headers on a kept connection.
    http_.set_tcp_nodelay(true);
    http_.set_socket_options(exclusiveAddress);
    registerRoutes();
}

DevServer::~DevServer() { stop(); }

void DevServer::registerRoutes() {
    const auto game = [this](const httplib::Request& request, httplib::Response& response) {
        serveRoute(Route::Game, request, response,
                   [this](const httplib::Request& r, std::string& query) { return gameReply(r, query); });
    };
    http_.Get(R"((/.*)?/index\.php)", game);
    http_.Post(R"((/.*)?/index\.php)", game);
    http_.Get(std::string(kDownloadPrefix) + ".*", [this](const httplib::Request& request, httplib::Response& response) {
        serveRoute(Route::Files, request, response,
                   [this](const httplib::Request& r, std::string&) { return fileReply(r); });
    });
    if (admin_) {
        const auto admin = [this](const httplib::Request& request, httplib::Response& response) {
            serveAdmin(request, response);
        };
        http_.Get("/admin/faults", admin);
        http_.Post("/admin/faults", admin);
    }
    // Manifest paths come from the config, so they are looked up by the catch-all.
    const auto other = [this](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "GET" && content_.manifests.count(request.path)) {
            serveRoute(Route::Manifest, request, response,
                       [this](const httplib::Request& r, std::string&) { return manifestReply(r); });
        } else {
            serveUnknown(request, response);
        }
    };
    http_.Get(".*", other);
    http_.Post(".*", other);
    http_.Put(".*", other);
    http_.Delete(".*", other);
    http_.Patch(".*", other);
}

int DevServer::bind(int port) {
    port_ = port == 0 ? http_.bind_to_any_port(kLoopback) : (http_.bind_to_port(kLoopback, port) ? port : -1);
    if (port_ < 0)
        engine::logAt(engine::LogLevel::Error, kLogTag, "cannot bind %s:%d: %s", kLoopback, port,
                      bindRefusal(port).c_str());
    return port_;
}

bool DevServer::serve() {
    if (port_ < 0) return false;
    // Paired with stop(): either this sees the stop request, or stop() sees serving_
    // and waits until the library runs so that it can be stopped.
    serving_ = true;
    const bool served = stopRequested_ || http_.listen_after_bind();
    serving_ = false;
    return served;
}

void DevServer::stop() {
    stopRequested_ = true;
    transfersStop_.raise();
    while (serving_) {
        if (http_.is_running()) {
            http_.stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string DevServer::host() const { return std::string(kLoopback) + ":" + std::to_string(port_); }

void DevServer::serveRoute(Route route, const httplib::Request& request, httplib::Response& response,
                           const Producer& produce) {
    RequestRecord record;
    record.route = routeName(route);
    record.method = request.method;
    record.path = request.path;
    record.plan = faults_.take(route, [&request] {
        const int connection = findConnection(request);
        return connection >= 0 && hasAnsweredBefore(connection);
    });
    if (record.plan.dropKept) {
        const int connection = findConnection(request);
        if (connection >= 0) {
            engine::logAt(engine::LogLevel::Info, kLogTag, "kept connection closed for a reset due: %s %s",
                          request.method.c_str(), request.path.c_str());
            dropConnection(connection);
            return;
        }
    }
    if (record.plan.delay > 0) transfersStop_.waitFor(std::chrono::milliseconds(record.plan.delay));

    if (record.plan.fail && record.plan.failMode == FailMode::Reset) {
        const int connection = findConnection(request);
        if (connection >= 0) {
            // Logged first: the client may act on the reset before this thread goes on.
            record.status = "reset";
            logRequest(record);
            dropConnection(connection);
            return;
        }
    }
    Reply reply = record.plan.fail ? textReply(500, "injected failure") : produce(request, record.query);
    const TransferSize size = sendReply(response, std::move(reply), record.plan, transfersStop_);
    record.status = std::to_string(response.status);
    record.bytes = size.sent;
    record.fullSize = size.full;
    logRequest(record);
}

Reply DevServer::manifestReply(const httplib::Request& request) const {
    const std::string document = renderManifest(content_.manifests.at(request.path));
    return Reply{200, expandHost(document, host()), "text/xml"};
}

Reply DevServer::gameReply(const httplib::Request& request, std::string& r_query) const {
    const std::string form = request.method == "POST" ? request.body : queryOf(request.target);
    const GameRequest decoded = readGameRequest(form);
    r_query = decoded.signedQuery;
    switch (decoded.error) {
        case GameRequestError::MissingParam: return textReply(400, "missing param");
        case GameRequestError::Malformed: return textReply(400, "malformed param");
        case GameRequestError::BadSignature:
            engine::logAt(engine::LogLevel::Warning, kLogTag, "bad signature: %s",
                          maskSession(decoded.signedQuery).c_str());
            return textReply(403, "bad signature");
        case GameRequestError::None: break;
    }
    const std::string json = expandHost(compactJson(replies_.answer(decoded.fields)), host());
    return Reply{200, packReply(json), "text/plain"};
}

Reply DevServer::fileReply(const httplib::Request& request) const {
    const std::string relative = request.path.substr(sizeof(kDownloadPrefix) - 1);
    StaticFile file = files_.read(relative);
    switch (file.lookup) {
        case FileLookup::Found: return Reply{200, std::move(file.bytes), "application/octet-stream"};
        case FileLookup::Refused:
            engine::logAt(engine::LogLevel::Warning, kLogTag, "refused path outside the download directory");
            return textReply(403, "refused path");
        case FileLookup::Missing: break;
    }
    return textReply(404, "not found");
}

void DevServer::serveAdmin(const httplib::Request& request, httplib::Response& response) {
    if (!isLoopback(request.remote_addr)) {
        answerPlainly("admin", request, response, textReply(403, "admin is for loopback clients only"));
        return;
    }
    if (request.method == "GET") {
        answerPlainly("admin", request, response, Reply{200, compactJson(faults_.describe()) + "\n", kJsonType});
        return;
    }
    Json::Value change;
    std::string error;
    Json::CharReaderBuilder builder;
    std::istringstream body(request.body);
    Reply reply;
    if (!Json::parseFromStream(builder, body, &change, &error)) {
        reply = textReply(400, "not JSON: " + error);
    } else if (!faults_.apply(change, error)) {
        reply = textReply(400, error);
    } else {
        reply = Reply{200, compactJson(faults_.describe()) + "\n", kJsonType};
    }
    answerPlainly("admin", request, response, std::move(reply));
}

void DevServer::serveUnknown(const httplib::Request& request, httplib::Response& response) {
    answerPlainly("none", request, response, textReply(404, "not found"));
}

void DevServer::answerPlainly(const char* route, const httplib::Request& request, httplib::Response& response,
                              Reply reply) {
    RequestRecord record;
    record.route = route;
    record.method = request.method;
    record.path = request.path;
    const TransferSize size = sendReply(response, std::move(reply), FaultPlan{}, transfersStop_);
    record.status = std::to_string(response.status);
    record.bytes = record.fullSize = size.sent;
    logRequest(record);
}

}  // namespace devserver
