#include "tools/devserver/kept_connection.h"

#include <linux/tcp.h>  // the kernel's tcp_info, which counts acknowledged bytes
#include <netinet/in.h>
#include <sys/socket.h>

namespace devserver {

bool hasAnsweredBefore(int connection) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(connection, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
    return info.tcpi_bytes_acked > 0;
}

}  // namespace devserver
