// client/net/world_identity.cpp
#include "client/net/world_identity.h"

#include "client/net/world_page.h"
#include "engine/core/log.h"
#include "platform/net/tcp_socket.h"

namespace Korrin {

namespace {

constexpr std::size_t kIdDigits = 32;

}  // namespace

std::string worldIdOf(const std::string& reply) {
    // Searching backwards from position 0 can match only at the start, so this is a plain prefix
    // test.
    if (reply.rfind("HTTP/1.1 200 ", 0) != 0 && reply.rfind("HTTP/1.0 200 ", 0) != 0) return std::string();
    const std::size_t body = reply.find("\r\n\r\n");
    if (body == std::string::npos) return std::string();
    const std::string id = reply.substr(body + 4);
    // The length must be exact, so an id followed by a newline counts as no id.
    if (id.size() != kIdDigits || id.find_first_not_of("0123456789abcdef") != std::string::npos) return std::string();
    return id;
}

std::string askWorldId(const sockaddr_in& world, int timeoutMs) {
    std::string reply;
    if (!askWorldPage(world, kWorldIdPath, timeoutMs, &reply)) {
        logPrint("WorldIdentity", "no whole answer at %s", addressText(world).c_str());
        return std::string();
    }
    const std::string id = worldIdOf(reply);
    // The exchange itself was whole here, but its answer held no id; the byte count tells an empty
    // answer from some other page.
    if (id.empty()) logPrint("WorldIdentity", "%s serves no world (%zu bytes of answer)", addressText(world).c_str(), reply.size());
    return id;
}

}  // namespace Korrin
