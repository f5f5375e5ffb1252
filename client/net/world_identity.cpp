// client/net/world_identity.cpp
#include "client/net/world_identity.h"

#include "engine/core/log.h"
#include "platform/net/tcp_socket.h"

namespace Korrin {

namespace {

constexpr std::size_t kIdDigits = 32;
// An id's answer is a head of a few hundred bytes and the digits.
constexpr std::size_t kReplyLimit = 4096;

}  // namespace

std::string worldIdOf(const std::string& reply) {
    if (reply.rfind("HTTP/1.1 200 ", 0) != 0 && reply.rfind("HTTP/1.0 200 ", 0) != 0) return std::string();
    const std::size_t body = reply.find("\r\n\r\n");
    if (body == std::string::npos) return std::string();
    const std::string id = reply.substr(body + 4);
    if (id.size() != kIdDigits || id.find_first_not_of("0123456789abcdef") != std::string::npos) return std::string();
    return id;
}

std::string askWorldId(const sockaddr_in& world, int timeoutMs) {
    TcpSocket socket;
    if (socket.connect(world, timeoutMs) != NetStatus::Ok) {
        logPrint("WorldIdentity", "nothing answers at %s", addressText(world).c_str());
        return std::string();
    }
    const std::string request = std::string("GET ") + kWorldIdPath + " HTTP/1.1\r\nHost: " + addressText(world) +
                                "\r\nConnection: close\r\n\r\n";
    if (socket.sendAll(request.data(), request.size(), timeoutMs, nullptr) != NetStatus::Ok) return std::string();
    std::string reply;
    char buffer[1024];
    for (;;) {
        std::size_t got = 0;
        const NetStatus status = socket.receive(buffer, sizeof buffer, timeoutMs, &got);
        if (status == NetStatus::Closed) break;
        if (status != NetStatus::Ok) return std::string();
        reply.append(buffer, got);
        if (reply.size() > kReplyLimit) break;
    }
    const std::string id = worldIdOf(reply);
    if (id.empty()) logPrint("WorldIdentity", "%s serves no world (%zu bytes of answer)", addressText(world).c_str(), reply.size());
    return id;
}

}  // namespace Korrin
