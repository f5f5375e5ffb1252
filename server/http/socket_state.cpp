// server/http/socket_state.cpp
#include "server/http/socket_state.h"

// The kernel's own: its tcp_info counts the bytes received.
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>

namespace DevServer {

void abortOnClose(int fd) {
    const linger abort{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

namespace {

bool tcpInfo(int fd, tcp_info* info) {
    socklen_t size = sizeof *info;
    return getsockopt(fd, IPPROTO_TCP, TCP_INFO, info, &size) == 0 &&
           size >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info->tcpi_bytes_received;
}

}  // namespace

uint64_t bytesReceived(int fd) {
    // The system reads a socket's state before its counts, so a close that
    // comes between them is counted with the state from before it: a read
    // is trusted once the next one counts the same, its state then read
    // after that count.
    tcp_info info{};
    if (!tcpInfo(fd, &info)) return 0;
    for (int look = 0; look < 3; ++look) {
        tcp_info next{};
        if (!tcpInfo(fd, &next)) return 0;
        const bool same = next.tcpi_bytes_received == info.tcpi_bytes_received;
        info = next;
        if (same) break;
    }
    // The peer's close takes a place in the count of its own. The kernel's
    // states after it (TIME_WAIT 6, CLOSE 7, CLOSE_WAIT 8, LAST_ACK 9,
    // CLOSING 11; CLOSE after a reset too, which takes none: the count is
    // then one short), named by a user header whose structs would clash
    // with linux/tcp.h's.
    const unsigned state = info.tcpi_state;
    const bool closedByPeer = (state >= 6 && state <= 9) || state == 11;
    return info.tcpi_bytes_received - (closedByPeer && info.tcpi_bytes_received > 0 ? 1 : 0);
}

std::size_t raiseDescriptorLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    if (files.rlim_cur < files.rlim_max) {
        const rlim_t before = files.rlim_cur;
        files.rlim_cur = files.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &files) != 0) files.rlim_cur = before;
    }
    return files.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<std::size_t>(files.rlim_cur);
}

bool clientGone(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    return fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0;
}

}  // namespace DevServer
