// client/net/world_page.cpp
#include "client/net/world_page.h"

#include "platform/net/tcp_socket.h"

namespace Korrin {

namespace {

// A page's answer is a head of a few hundred bytes and a short body.
constexpr std::size_t kReplyLimit = 4096;

}  // namespace

// After false, `reply` may hold part of an answer, so go by the return value.
bool askWorldPage(const sockaddr_in& world, const char* path, int timeoutMs, std::string* reply) {
    reply->clear();
    TcpSocket socket;
    if (socket.connect(world, timeoutMs) != NetStatus::Ok) return false;
    const std::string request =
        std::string("GET ") + path + " HTTP/1.1\r\nHost: " + addressText(world) + "\r\nConnection: close\r\n\r\n";
    if (socket.sendAll(request.data(), request.size(), timeoutMs, nullptr) != NetStatus::Ok) return false;
    char buffer[1024];
    for (;;) {
        std::size_t got = 0;
        const NetStatus status = socket.receive(buffer, sizeof buffer, timeoutMs, &got);
        // The peer's close is the one successful end, even after no bytes at all; judging the
        // content is left to the caller.
        if (status == NetStatus::Closed) return true;
        if (status != NetStatus::Ok) return false;
        reply->append(buffer, got);
        // Checked after the append, so `reply` never grows past 4096 + 1024 = 5120 bytes.
        if (reply->size() > kReplyLimit) return false;
    }
}

}  // namespace Korrin
