// The HTTP front's bounds on connections: one address's, the whole
// server's (the slowest making room), IPv6 addresses alike, and a friend
// served beside strangers holding what they may.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/connection_table.h"
#include "server/http/front.h"
#include "tests/server/front_fixture.h"
#include "tests/server/server_fixture.h"

using namespace FrontTest;

using ServerTest::ServerProcess;

// A stranger with one address holds hundreds of connections, each a whole
// head and a body trickled a byte at a time. The address holds no more
// than its bound of connections, its other connections are closed
// as they come, and a friend's login from another address is answered
// while the stranger's held connections are still open.
TEST(HttpFront, AStrangerTricklingBodiesLeavesAFriendServed) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    const DevServer::ConnectionLimits defaults;
    constexpr int kStranger = 600;  // far more than one address may hold
    const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 8000\r\n\r\nx";
    std::vector<int> stranger;
    for (int i = 0; i < kStranger; ++i) {
        const int fd = connectFrom("127.0.0.1", server.port());
        ASSERT_GE(fd, 0) << i;
        send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        stranger.push_back(fd);
    }
    // Every connection past the bound refused; the limit only ends a
    // server that never refuses.
    const int refusedExpected = kStranger - static_cast<int>(defaults.connectionsPerPlace);
    int refused = 0;
    std::vector<bool> done(stranger.size(), false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (refused < refusedExpected && std::chrono::steady_clock::now() < until) {
        std::vector<pollfd> waiting;
        for (std::size_t i = 0; i < stranger.size(); ++i)
            if (!done[i]) waiting.push_back(pollfd{stranger[i], POLLIN, 0});
        if (poll(waiting.data(), waiting.size(), 100) <= 0) continue;
        for (std::size_t i = 0; i < stranger.size(); ++i) {
            if (done[i]) continue;
            const Seen seen = seenOn(stranger[i]);
            if (!seen.closed) continue;
            done[i] = true;
            // The refusal's line, unless a reset overtook it; never served.
            EXPECT_TRUE(seen.bytes.empty() || seen.bytes.rfind("HTTP/1.1 503 ", 0) == 0) << seen.bytes.substr(0, 100);
            ++refused;
        }
    }
    ASSERT_EQ(refused, refusedExpected) << "connections of one address past its bound";

    const int friendFd = connectFrom("127.0.0.2", server.port());
    ASSERT_GE(friendFd, 0);
    const std::string login = loginRequest(DemoCatalog::kAccount, DemoCatalog::kPassword);
    ASSERT_EQ(send(friendFd, login.data(), login.size(), MSG_NOSIGNAL), static_cast<ssize_t>(login.size()));
    bool closed = false;
    const std::string reply = readAll(friendFd, &closed);
    close(friendFd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << reply.substr(0, 200);
    const std::size_t bodyAt = reply.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_GE(reply.size() - bodyAt - 4, Korrin::kReplyHeadSize) << "not a reply of the game's";

    // The stranger's admitted connections were still being read: the friend
    // did not wait for their time to end.
    int open = 0;
    for (std::size_t i = 0; i < stranger.size(); ++i) {
        if (done[i]) continue;
        const Seen seen = seenOn(stranger[i]);
        EXPECT_EQ(seen.bytes, "") << "a held connection was answered before the friend";
        if (!seen.closed) ++open;
    }
    EXPECT_EQ(open, static_cast<int>(defaults.connectionsPerPlace));
    for (int fd : stranger) close(fd);
    const std::string log = server.log();
    std::size_t lines = 0;
    for (std::size_t at = log.find("refused connections from 127.0.0.1"); at != std::string::npos;
         at = log.find("refused connections from 127.0.0.1", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(server.stop(), 0) << server.log();
}

// One address's connections are bounded; another address is not touched by
// its bound, and a connection the address lets go makes room again.
TEST(HttpFront, BoundsTheConnectionsOfOneAddress) {
    DevServer::FrontSettings settings;
    settings.limits.connectionsPerPlace = 3;
    settings.limits.idle = std::chrono::seconds(60);  // held connections stay until let go
    settings.limits.firstByte = settings.limits.idle;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const std::string who = "GET /who HTTP/1.1\r\nHost: a\r\n\r\n";
    // Admitted and served on a kept connection, which the server holds: the
    // reply's body, the address the server saw.
    const auto served = [&](int fd) {
        std::string reply;
        if (fd < 0 || send(fd, who.data(), who.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(who.size())) return reply;
        char buffer[512];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            reply.append(buffer, static_cast<std::size_t>(n));
            const std::size_t end = reply.find("\r\n\r\n");
            const std::size_t length = reply.find("Content-Length: ");
            if (end == std::string::npos || length == std::string::npos) continue;
            const std::size_t bytes = std::strtoul(reply.c_str() + length + 16, nullptr, 10);
            if (reply.size() >= end + 4 + bytes) return reply.substr(end + 4, bytes);
        }
        return std::string();
    };
    std::vector<int> held;
    for (std::size_t i = 0; i < settings.limits.connectionsPerPlace; ++i) {
        held.push_back(connectFrom("127.0.0.1", front.port));
        ASSERT_EQ(served(held.back()), "127.0.0.1") << i;
    }
    const struct {
        const char* from;
        bool admitted;
    } cases[] = {{"127.0.0.1", false}, {"127.0.0.2", true}, {"127.0.0.1", false}};
    for (const auto& c : cases) {
        const int fd = connectFrom(c.from, front.port);
        ASSERT_GE(fd, 0);
        if (c.admitted) {
            EXPECT_EQ(served(fd), c.from);
        } else {
            bool closed = false;
            const std::string reply = readAll(fd, &closed);
            EXPECT_EQ(reply.rfind("HTTP/1.1 503 ", 0), 0u) << c.from << ": " << reply;
            EXPECT_TRUE(closed) << c.from;
        }
        close(fd);
    }
    // Let one go: a next connection of the address is served once the
    // server has seen it end.
    close(held.back());
    held.pop_back();
    bool admitted = false;
    for (int attempt = 0; attempt < 600 && !admitted; ++attempt) {
        const int fd = connectFrom("127.0.0.1", front.port);
        admitted = served(fd) == "127.0.0.1";
        if (admitted) {
            held.push_back(fd);
        } else {
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_TRUE(admitted) << "the address was not given room again";
    for (int fd : held) close(fd);
    EXPECT_EQ(front.log(),
              std::vector<std::string>{"refused connections from 127.0.0.1: it holds 3, the most one address may"});
}

// Strangers from thirty addresses each hold as many connections as one
// address may, each a whole head and a trickled body, and more come idle
// from others: together past the server's bound. A connection costs no
// thread (the server's threads stay its pool and a few), the slowest make
// room, and a friend arriving from another address is served.
TEST(HttpFront, SlowStrangersFromManyAddressesLeaveAFriendServed) {
    DevServer::FrontSettings settings;
    settings.limits.connections = 150;
    settings.limits.connectionsPerPlace = 6;
    settings.limits.idle = std::chrono::seconds(60);
    settings.limits.firstByte = settings.limits.idle;
    const long threadsBefore = threadsOf(getpid());
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const long threadsServing = threadsOf(getpid());
    // Its event loops, the world's thread, the side threads and the gate;
    // the library may add one.
    EXPECT_LE(threadsServing - threadsBefore, static_cast<long>(settings.workers + settings.sideThreads) + 3);
    const std::string head = "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 200000\r\n\r\nx";
    std::vector<int> strangers;
    for (int a = 0; a < 30; ++a) {
        const std::string from = "127.0.0." + std::to_string(10 + a);
        for (std::size_t i = 0; i < settings.limits.connectionsPerPlace; ++i) {
            const int fd = connectFrom(from.c_str(), front.port);
            ASSERT_GE(fd, 0);
            send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            strangers.push_back(fd);
        }
    }
    for (int a = 0; a < 10; ++a) {
        const std::string from = "127.0.1." + std::to_string(10 + a);
        for (std::size_t i = 0; i < settings.limits.connectionsPerPlace; ++i) {
            const int fd = connectFrom(from.c_str(), front.port);
            ASSERT_GE(fd, 0);
            strangers.push_back(fd);
        }
    }
    EXPECT_LE(threadsOf(getpid()), threadsServing) << "a connection took a thread";
    const std::string hello = "POST /echo HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello";
    EXPECT_EQ(askFrom("127.0.0.2", front.port, hello), "hello");
    // The server holds its bound, not every one (those it closed for room
    // count until the library has seen them end).
    EXPECT_TRUE(waitUntil([&] { return front.http.connections() <= settings.limits.connections; }))
        << front.http.connections();
    int open = 0;
    for (int fd : strangers) open += seenOn(fd).closed ? 0 : 1;
    EXPECT_GT(open, 0);
    for (int fd : strangers) close(fd);
    EXPECT_TRUE(waitUntil([&] { return front.http.connections() == 0; }));
}

// At the server's bound the connection that has sent the least of its
// request for longest is closed for the newcomer: idle ones, oldest first,
// before one that has sent part of its request. (Which of the connections
// go first at a time is the table's, above; here age counts for nothing,
// so no clock is raced.) Connections the library holds, their requests at
// work on the world, are never closed: with only those left the newcomer
// is answered 503, and the library never holds more than the bound.
TEST(HttpFront, AtItsBoundTheServerDropsTheSlowestFirst) {
    DevServer::FrontSettings settings;
    settings.limits.connections = 4;
    settings.limits.idle = std::chrono::seconds(600);
    settings.limits.firstByte = settings.limits.idle;
    settings.limits.young = std::chrono::milliseconds(0);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(connectFrom("127.0.0.1", front.port));
        // Taken in this order: each is older than the next.
        ASSERT_TRUE(waitUntil([&] { return front.http.connections() == idle.size(); }));
    }
    const int slow = connectFrom("127.0.0.3", front.port);
    const std::string part = "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nabc";
    send(slow, part.data(), part.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(waitUntil([&] { return front.http.connections() == 4; }));
    // Newcomers whose requests go to the world, where the first holds it
    // and the others wait their turn: in the library, never closed.
    const std::string hold = "POST /world HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nhold";
    std::vector<int> working;
    const auto arrive = [&] {
        working.push_back(connectFrom(("127.0.0." + std::to_string(20 + working.size())).c_str(), front.port));
        send(working.back(), hold.data(), hold.size(), MSG_NOSIGNAL);
    };
    for (std::size_t i = 0; i < idle.size(); ++i) {
        arrive();
        ASSERT_TRUE(waitUntil([&] { return seenOn(idle[i]).closed; })) << "the oldest idle connection stays: " << i;
        for (std::size_t j = i + 1; j < idle.size(); ++j) EXPECT_FALSE(seenOn(idle[j]).closed) << i << " " << j;
        EXPECT_FALSE(seenOn(slow).closed) << "a request under way went before an idle connection";
    }
    // Then the trickling request's turn.
    arrive();
    EXPECT_TRUE(waitUntil([&] { return seenOn(slow).closed; }));
    ASSERT_TRUE(front.world.runningOne());
    ASSERT_TRUE(waitUntil([&] { return front.http.connections() == 4 && front.http.libraryConnections() == 4; }))
        << front.http.connections() << " " << front.http.libraryConnections();
    // Nothing left to close: the next is told so.
    const int refused = connectFrom("127.0.0.30", front.port);
    bool closed = false;
    const std::string reply = readAll(refused, &closed);
    close(refused);
    EXPECT_EQ(reply.rfind("HTTP/1.1 503 ", 0), 0u) << reply;
    EXPECT_TRUE(closed);
    EXPECT_LE(front.http.libraryConnections(), settings.limits.connections);
    front.world.release();
    for (int fd : working) {
        std::string answer;
        EXPECT_TRUE(waitUntil([&] {
            answer += seenOn(fd).bytes;
            return answer.size() >= 4 && answer.compare(answer.size() - 4, 4, "hold") == 0;
        })) << answer;
        close(fd);
    }
    for (int fd : idle) close(fd);
    close(slow);
}

// Served on IPv6 loopback, the peer's address reaches the handlers as
// accepted and the address's bound holds (its /64 grouping is the
// table's, above).
TEST(HttpFront, ServesIPv6AndBoundsItsAddresses) {
    DevServer::FrontSettings settings;
    settings.limits.connectionsPerPlace = 2;
    settings.limits.idle = std::chrono::seconds(60);
    settings.limits.firstByte = settings.limits.idle;
    FrontUnderTest front(settings, "::1");
    if (front.port <= 0) GTEST_SKIP() << "no IPv6 loopback here";
    const auto connect6 = [&] {
        const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(static_cast<uint16_t>(front.port));
        address.sin6_addr = in6addr_loopback;
        return connectedWithin(fd, address);
    };
    const std::string who = "GET /who HTTP/1.1\r\nHost: a\r\n\r\n";
    std::vector<int> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(connect6());
        ASSERT_GE(held.back(), 0);
        send(held.back(), who.data(), who.size(), MSG_NOSIGNAL);
        std::string reply;
        ASSERT_TRUE(waitUntil([&] {
            reply += seenOn(held.back()).bytes;
            return reply.size() >= 3 && reply.compare(reply.size() - 3, 3, "::1") == 0;
        })) << reply;
    }
    const int third = connect6();
    bool closed = false;
    const std::string refused = readAll(third, &closed);
    close(third);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_TRUE(closed);
    for (int fd : held) close(fd);
    EXPECT_EQ(front.log(), std::vector<std::string>{"refused connections from ::1: it holds 2, the most one address may"});
}
