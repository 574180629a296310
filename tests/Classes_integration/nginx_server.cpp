/*
 * Starts nginx as a child process for a test and makes sure it is gone afterwards. The constructor
 * tries up to three times: each try takes a port that was just free, writes a configuration for it
 * into a temporary directory, spawns nginx and polls until the port accepts a connection, the
 * child exits or ten seconds pass. The port is published only after a successful start, so a
 * negative port means there is no server. The process id is positive only while a child still has
 * to be reaped, and both the destructor and a timed-out start rely on that when they stop it.
 */
#include "nginx_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace release_integration {

namespace {

constexpr char kNginx[] = "/usr/sbin/nginx";  // where Debian's package puts it
constexpr int kStartAttempts = 3;             // a free port can be taken before nginx binds it

// A port that was free a moment ago: bound to port 0 and closed again.
int freeLoopbackPort() {
    // No SO_REUSEADDR and no listen: the socket exists only to have the kernel choose a number,
    // which getsockname then reads back in network byte order.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Connecting is enough to show that something listens on the port; no request is sent.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// One process, in the foreground, as the user running the test: no master and workers,
// so no user switch and nothing left behind. Every path nginx writes lies in dir.
std::string configuration(const std::string& dir, int port, const std::string& webRoot) {
    // The directory must end with a slash, because file names are appended to it directly. nginx
    // creates body, proxy and the other leaf directories itself but not their parent, so temp has
    // to exist before the start.
    const std::string temp = dir + "temp/";
    return "daemon off;\nmaster_process off;\nworker_processes 1;\n"
           "pid " + dir + "nginx.pid;\nerror_log " + dir + "error.log info;\n"
           "events { worker_connections 64; }\n"
           "http {\n"
           "  log_format request_line '$request_method $uri $status';\n"
           "  access_log " + dir + "access.log request_line;\n"
           "  client_body_temp_path " + temp + "body;\n  proxy_temp_path " + temp + "proxy;\n"
           "  fastcgi_temp_path " + temp + "fastcgi;\n  uwsgi_temp_path " + temp + "uwsgi;\n"
           "  scgi_temp_path " + temp + "scgi;\n"
           "  types { text/xml xml; }\n  default_type application/octet-stream;\n"
           "  server {\n"
           "    listen 127.0.0.1:" + std::to_string(port) + ";\n"
           "    root " + webRoot + ";\n"
           "    location /download/ { add_header Cache-Control \"public, max-age=31536000, immutable\"; }\n"
           "    location ~ \\.xml$ { add_header Cache-Control \"public, max-age=60\"; }\n"
           "  }\n"
           "}\n";
}

}  // namespace

NginxServer::NginxServer(const std::string& webRoot) {
    dir_.makeDirectory("temp");
    // Each try asks for a new port, since the last one may have been taken in between. The loop
    // ends at the first success, as port_ is then positive.
    for (int attempt = 0; attempt < kStartAttempts && port_ < 0; ++attempt) {
        const int port = freeLoopbackPort();
        if (port > 0 && startOn(port, webRoot)) port_ = port;
    }
}

NginxServer::~NginxServer() { stop(); }

// Every return of false leaves pid_ at -1, so the next try can overwrite it without losing track
// of a running child.
bool NginxServer::startOn(int port, const std::string& webRoot) {
    if (::access(kNginx, X_OK) != 0) {
        failure_ = std::string(kNginx) + " is missing: ./dev.sh setup installs nginx";
        return false;
    }
    const std::string config = dir_.path() + "nginx.conf";
    dir_.write("nginx.conf", configuration(dir_.path(), port, webRoot));
    // -e: the error log before the configuration is read, which would otherwise be the system's.
    const std::string errorLog = dir_.path() + "error.log";
    std::vector<std::string> arguments = {kNginx, "-p", dir_.path(), "-c", config, "-e", errorLog};
    // argv only points into the strings of arguments, so that vector must stay unchanged until the
    // spawn is done. The loop variable is a non-const reference because data() has to yield a
    // char*.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, kNginx, nullptr, nullptr, argv.data(), environ) != 0) {
        failure_ = "cannot start nginx";
        // A failed posix_spawn leaves the process id unspecified, and stop() must not act on such
        // a value.
        pid_ = -1;
        return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        // WNOHANG returns 0 while nginx runs and its id once it has ended. That call also reaps
        // it, so the id is dropped at once: the system may give it to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "nginx ended at start: " + dir_.read("error.log");
            return false;
        }
        if (accepts(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    failure_ = "nginx did not accept connections: " + dir_.read("error.log");
    stop();
    return false;
}

void NginxServer::stop() {
    // Besides covering a server that never started, this keeps kill() from getting 0 or -1, which
    // would signal the whole process group or every process it may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // The loop also ends when waitpid fails with -1. A child still running after 5 s is killed and
    // then waited for without WNOHANG, so no zombie stays behind.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
}

std::string NginxServer::accessLog() const { return dir_.read("access.log"); }

}  // namespace release_integration
