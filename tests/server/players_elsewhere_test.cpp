// Who else plays on a world, as the host's game asks before it closes:
// players whose last request came within the last minutes from another
// address count; the asking machine's own players and those gone quiet do
// not. The question is answered only to the machine the world runs on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "server/http/host_query.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace DemoCatalog;
using ServerTest::RawClient;

class PlayersElsewhere : public ServerTest::ServiceTest {
protected:
    // One keyed request of `id` from `address` at the real time `ms`.
    void playAt(uint64_t id, const std::string& address, int64_t ms) {
        realTime = ms;
        RawClient client = as(id);
        Korrin::GGetMsgParam param;
        param.a1 = id;
        param.a2 = 1;
        param.a4 = 1;
        param.a5 = 5;
        answer(client, param, address);
    }
};

TEST_F(PlayersElsewhere, CountsRecentPlayersOnOtherMachines) {
    constexpr int64_t kStart = 1700000000000;
    constexpr int64_t kMinute = 60 * 1000;
    playAt(kPlayerId, "127.0.0.1", kStart);
    playAt(kSecondPlayerId, "127.0.0.2", kStart);
    playAt(10003, "10.0.0.7", kStart - 4 * kMinute);
    const struct {
        const char* asking;
        int64_t at;
        int expected;
    } cases[] = {
        {"127.0.0.1", kStart, 2},                  // the friend and the one four minutes ago
        {"127.0.0.2", kStart, 2},                  // seen from the friend's side: the host counts
        {"127.0.0.1", kStart + 2 * kMinute, 1},    // the older one is past five minutes
        {"127.0.0.1", kStart + 6 * kMinute, 0},    // everyone has gone quiet
        {"192.168.1.9", kStart, 3},                // a machine where nobody plays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asking) + " at +" + std::to_string((c.at - kStart) / kMinute) + " min");
        realTime = c.at;
        EXPECT_EQ(service.playersElsewhere(c.asking, DevServer::kPlayingWithinMs), c.expected);
    }
}

// A plain GET of the count from `from` to the server on 127.0.0.1; the
// whole answer, or "" when there was none.
std::string askFrom(const char* from, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in mine{};
    mine.sin_family = AF_INET;
    inet_pton(AF_INET, from, &mine.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval wait{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string reply;
    if (bind(fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
        const std::string request =
            std::string("GET ") + DevServer::kPlayersElsewherePath + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[1024];
        ssize_t got = 0;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return reply;
}

TEST(PlayersElsewhereRoute, AnsweredOnlyToTheWorldsOwnMachine) {
    TestSupport::TempDir dir;
    ServerTest::ServerProcess server(dir, dir.file("world.sqlite"), {"--speed", "0.001"});
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string own = askFrom("127.0.0.1", server.port());
    EXPECT_EQ(own.rfind("HTTP/1.1 200 ", 0), 0u) << own;
    EXPECT_EQ(own.substr(own.find("\r\n\r\n") + 4), "0") << own;
    const std::string other = askFrom("127.0.0.2", server.port());
    EXPECT_EQ(other.rfind("HTTP/1.1 403 ", 0), 0u) << other;
}

}  // namespace
