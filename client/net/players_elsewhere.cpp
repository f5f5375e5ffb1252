// client/net/players_elsewhere.cpp
#include "client/net/players_elsewhere.h"

#include "client/net/world_page.h"
#include "engine/core/log.h"
#include "platform/net/tcp_socket.h"

namespace Korrin {

namespace {

// The same path as the server's route.
constexpr char kPath[] = "/world/players-elsewhere";

}  // namespace

// The reply is split at its first blank line, and what follows must be the bare number: a body of
// "12" gives 12, while "12\n" or an empty body gives -1.
int playersElsewhereOf(const std::string& reply) {
    if (reply.rfind("HTTP/1.1 200 ", 0) != 0 && reply.rfind("HTTP/1.0 200 ", 0) != 0) return -1;
    const std::size_t body = reply.find("\r\n\r\n");
    if (body == std::string::npos) return -1;
    const std::string digits = reply.substr(body + 4);
    // Six digits at most keep the value within 999999, so stoi can neither overflow nor throw on
    // what passes here.
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

int askPlayersElsewhere(const sockaddr_in& world, int timeoutMs) {
    std::string reply;
    if (!askWorldPage(world, kPath, timeoutMs, &reply)) {
        logPrint("PlayersElsewhere", "the world at %s gave no whole answer", addressText(world).c_str());
        return -1;
    }
    const int count = playersElsewhereOf(reply);
    // Zero is a real answer, so just a negative count is logged as a failure.
    if (count < 0) logPrint("PlayersElsewhere", "no count in the world's answer of %zu bytes", reply.size());
    return count;
}

}  // namespace Korrin
