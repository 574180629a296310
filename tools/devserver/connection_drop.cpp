/*
 * Finds the socket behind a request by comparing both ends of its connection with those of the
 * process's open descriptors, and prepares that socket to end in a reset. Addresses are compared
 * as text, so a match depends on describe writing them as the library does. A result of -1 from
 * findConnection must not go on to dropConnection.
 */
#include "tools/devserver/connection_drop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <charconv>
#include <filesystem>
#include <string>

namespace devserver {

namespace {

// The numeric address and port of a socket address; false for other families.
bool describe(const sockaddr_storage& address, std::string& r_host, int& r_port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        if (!inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return false;
        r_port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (!inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return false;
        r_port = ntohs(v6.sin6_port);
    } else {
        return false;
    }
    r_host = text;
    return true;
}

using AddressGetter = int (*)(int, sockaddr*, socklen_t*);

// The getter chooses the end: getsockname for the near one, getpeername for the far one. It fails
// on a descriptor that is no socket, such as an open file, and that counts as no match.
bool endMatches(int descriptor, AddressGetter get, const std::string& host, int port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (get(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    std::string actualHost;
    int actualPort = -1;
    return describe(address, actualHost, actualPort) && actualPort == port && actualHost == host;
}

}  // namespace

int findConnection(const httplib::Request& request) {
    std::error_code error;
    // With the error code passed, a directory that cannot be opened gives an empty loop, and so
    // -1, instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        int descriptor = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), descriptor).ec != std::errc()) continue;
        if (!endMatches(descriptor, getsockname, request.local_addr, request.local_port)) continue;
        // Connections accepted on one port share the local end, so only the peer tells them apart.
        // A listening socket has no peer and drops out here.
        if (!endMatches(descriptor, getpeername, request.remote_addr, request.remote_port)) continue;
        return descriptor;
    }
    return -1;
}

void dropConnection(int connection) {
    const linger abort{1, 0};  // closing then sends a reset instead of a normal end
    // Set before the shutdown, so it is already in force whenever the descriptor's owner closes
    // it.
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    shutdown(connection, SHUT_RDWR);
}

}  // namespace devserver
