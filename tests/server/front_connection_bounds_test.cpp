// The HTTP front's bounds on connections: one address's, its network's,
// the whole server's (at each, the slowest holding no whole request making
// room), IPv6 addresses alike, and a friend served beside strangers
// holding what they may.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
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

// A stranger with one address opens hundreds of connections, each a whole
// head and a body trickled a byte at a time. The address holds no more
// than its bound of connections: each newcomer takes the room of the
// slowest of them, closed without a word; and a friend's login, from the
// stranger's own address as from another, is answered while the
// stranger's latest connections are still open.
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
    std::vector<bool> done(stranger.size(), false);
    // Every connection past the bound closed for a newer one's room; the
    // limit only ends a server that never closes them.
    const auto closedOnes = [&] {
        int closed = 0;
        for (std::size_t i = 0; i < stranger.size(); ++i) {
            if (!done[i]) {
                const Seen seen = seenOn(stranger[i]);
                if (!seen.closed) continue;
                done[i] = true;
                EXPECT_EQ(seen.bytes, "") << "closed for room, never answered";
            }
            ++closed;
        }
        return closed;
    };
    const int beyond = kStranger - static_cast<int>(defaults.connectionsPerPlace);
    ASSERT_TRUE(waitUntil([&] { return closedOnes() >= beyond; })) << "connections of one address past its bound";
    EXPECT_EQ(closedOnes(), beyond);

    const std::string login = loginRequest(DemoCatalog::kAccount, DemoCatalog::kPassword);
    for (const char* from : {"127.0.0.1", "127.0.0.2"}) {
        const int friendFd = connectFrom(from, server.port());
        ASSERT_GE(friendFd, 0);
        ASSERT_EQ(send(friendFd, login.data(), login.size(), MSG_NOSIGNAL), static_cast<ssize_t>(login.size()));
        bool closed = false;
        const std::string reply = readAll(friendFd, &closed);
        close(friendFd);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << from << ": " << reply.substr(0, 200);
        const std::size_t bodyAt = reply.find("\r\n\r\n");
        ASSERT_NE(bodyAt, std::string::npos) << from;
        EXPECT_GE(reply.size() - bodyAt - 4, Korrin::kReplyHeadSize) << from << ": not a reply of the game's";
    }

    // The friend at the stranger's address took one held connection's room,
    // the other friend none: the rest were still being read, unanswered.
    EXPECT_EQ(closedOnes(), beyond + 1);
    for (std::size_t i = 0; i < stranger.size(); ++i)
        if (!done[i]) EXPECT_EQ(seenOn(stranger[i]).bytes, "") << "a held connection was answered";
    for (int fd : stranger) close(fd);
    const std::string log = server.log();
    EXPECT_EQ(log.find("refused connections from 127.0.0.1"), std::string::npos) << log;
    EXPECT_EQ(server.stop(), 0) << server.log();
}

// One address's connections are bounded by those with a whole request
// waiting: past them the next is refused, another address is not touched
// by the bound, and once the requests are answered a newcomer takes the
// room of a connection kept idle.
TEST(HttpFront, BoundsTheConnectionsOfOneAddress) {
    DevServer::FrontSettings settings;
    settings.limits.connectionsPerPlace = 3;
    settings.limits.idle = std::chrono::seconds(60);  // kept connections stay until let go
    settings.limits.firstByte = settings.limits.idle;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    std::vector<int> held;
    for (std::size_t i = 0; i < settings.limits.connectionsPerPlace; ++i) {
        held.push_back(connectFrom("127.0.0.1", front.port));
        ASSERT_TRUE(sendAll(held.back(), heldRequest())) << i;
    }
    ASSERT_TRUE(waitUntil([&] { return front.http.inFlight("127.0.0.1") == held.size(); }));
    const struct {
        const char* from;
        bool admitted;
    } cases[] = {{"127.0.0.1", false}, {"127.0.0.2", true}, {"127.0.0.1", false}};
    for (const auto& c : cases) {
        const int fd = connectFrom(c.from, front.port);
        ASSERT_GE(fd, 0);
        if (c.admitted) {
            EXPECT_EQ(servedWho(fd), c.from);
        } else {
            bool closed = false;
            const std::string reply = readAll(fd, &closed);
            EXPECT_EQ(reply.rfind("HTTP/1.1 503 ", 0), 0u) << c.from << ": " << reply;
            EXPECT_TRUE(closed) << c.from;
        }
        close(fd);
    }
    EXPECT_EQ(front.log(), std::vector<std::string>{"refused connections from 127.0.0.1: it holds 3, each with a "
                                                    "whole request, the most one address may"});
    // Answered and kept, idle: a newcomer of the address takes the room of
    // one, which is closed with nothing more sent.
    front.world.release();
    for (int fd : held) EXPECT_EQ(statusOf(readReply(fd, 3)), 200);
    const int next = servedOnce([&] { return connectFrom("127.0.0.1", front.port); }, "127.0.0.1");
    EXPECT_GE(next, 0);
    int closedHeld = 0;
    ASSERT_TRUE(waitUntil([&] {
        closedHeld = 0;
        for (int fd : held) closedHeld += seenOn(fd).closed ? 1 : 0;
        return closedHeld >= 1;
    }));
    EXPECT_EQ(closedHeld, 1);
    if (next >= 0) close(next);
    for (int fd : held) close(fd);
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
// table's): refused past its whole requests, a kept idle one's room taken.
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
    std::vector<int> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(connect6());
        ASSERT_TRUE(sendAll(held.back(), heldRequest())) << i;
    }
    ASSERT_TRUE(waitUntil([&] { return front.http.inFlight("::1") == 2; }));
    const int third = connect6();
    bool closed = false;
    const std::string refused = readAll(third, &closed);
    close(third);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_TRUE(closed);
    EXPECT_EQ(front.log(), std::vector<std::string>{
                               "refused connections from ::1: it holds 2, each with a whole request, the most one "
                               "address may"});
    front.world.release();
    for (int fd : held) EXPECT_EQ(statusOf(readReply(fd, 3)), 200);
    const int fourth = servedOnce(connect6, "::1");
    EXPECT_GE(fourth, 0);
    if (fourth >= 0) close(fourth);
    for (int fd : held) close(fd);
}

namespace {

// A stranger's connections from its addresses, each opened again as soon
// as the server ends it: silent, trickling a body, or kept and asking a
// cheap request now and then. Runs on a thread of its own until stopped.
class Holder {
public:
    enum class Kind { Silent, Trickling, Kept };

    Holder(Kind kind, std::vector<std::string> from, int each, int port)
        : mKind(kind), mFrom(std::move(from)), mEach(each), mPort(port), mThread([this] { run(); }) {}
    ~Holder() {
        mStop = true;
        mThread.join();
    }
    int opened() const { return mOpened; }

private:
    struct Slot {
        int fd = -1;
        const char* from = "";
        std::chrono::steady_clock::time_point next;
    };

    void open(Slot& slot) {
        slot.fd = connectFrom(slot.from, mPort);
        if (slot.fd < 0) return;
        ++mOpened;
        const int flags = fcntl(slot.fd, F_GETFL);
        fcntl(slot.fd, F_SETFL, flags | O_NONBLOCK);
        if (mKind == Kind::Trickling) sendAll(slot.fd, "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4000\r\n\r\n");
        // A kept one asks at its next tick, 0.9 s on.
        slot.next = std::chrono::steady_clock::now() + std::chrono::milliseconds(mKind == Kind::Kept ? 900 : 100);
    }

    void run() {
        std::vector<Slot> slots;
        for (const std::string& from : mFrom)
            for (int i = 0; i < mEach; ++i) slots.push_back(Slot{-1, from.c_str(), {}});
        while (!mStop) {
            const auto now = std::chrono::steady_clock::now();
            for (Slot& slot : slots) {
                if (slot.fd >= 0 && seenOn(slot.fd).closed) {
                    close(slot.fd);
                    slot.fd = -1;
                }
                if (slot.fd < 0) {
                    open(slot);
                    continue;
                }
                if (now < slot.next) continue;
                if (mKind == Kind::Trickling) {
                    sendAll(slot.fd, "x");
                    slot.next = now + std::chrono::milliseconds(100);
                } else if (mKind == Kind::Kept) {
                    sendAll(slot.fd, "GET /now HTTP/1.1\r\nHost: a\r\n\r\n");
                    slot.next = now + std::chrono::milliseconds(900);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (Slot& slot : slots)
            if (slot.fd >= 0) close(slot.fd);
    }

    const Kind mKind;
    const std::vector<std::string> mFrom;
    const int mEach;
    const int mPort;
    std::atomic<bool> mStop{false};
    std::atomic<int> mOpened{0};
    std::thread mThread;
};

}  // namespace

// A stranger holds every connection a place may, or its whole network,
// silent, trickling or kept idle, and opens each again as the server ends
// it; a friend at the stranger's own address, or elsewhere in its /24,
// asks the world ten times on new connections, as the game does, and is
// answered every time, each newcomer taking the room of one of the
// stranger's connections that holds no whole request.
TEST(HttpFront, NoStrangerHoldsAFriendOutWithConnections) {
    const DevServer::ConnectionLimits defaults;
    const struct {
        const char* where;
        std::vector<std::string> strangers;
        const char* friendly;
        std::size_t held;  // the bound they fill
    } places[] = {
        {"at the friend's address", {"127.0.0.1"}, "127.0.0.1", defaults.connectionsPerPlace},
        {"in the friend's /24", {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}, "127.0.0.2",
         defaults.connectionsPerWide},
    };
    const struct {
        const char* kind;
        Holder::Kind value;
    } kinds[] = {{"silent", Holder::Kind::Silent}, {"trickling", Holder::Kind::Trickling}, {"kept", Holder::Kind::Kept}};
    for (const auto& p : places)
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.kind) + ", " + p.where);
            FrontUnderTest front(DevServer::FrontSettings{});
            ASSERT_GT(front.port, 0);
            // More than the bound: some always wait to be opened again.
            const int each = static_cast<int>(p.held / p.strangers.size()) + 8;
            Holder stranger(k.value, p.strangers, each, front.port);
            ASSERT_TRUE(waitUntil([&] { return front.http.connectionsOfWide(p.friendly) >= p.held; }))
                << front.http.connectionsOfWide(p.friendly) << " held";
            for (int i = 0; i < 10; ++i) {
                const std::string asked = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 6\r\n\r\nfriend";
                const int fd = connectFrom(p.friendly, front.port);
                ASSERT_GE(fd, 0) << i;
                ASSERT_TRUE(sendAll(fd, asked)) << i;
                const std::string reply = readReply(fd, 6);
                close(fd);
                EXPECT_EQ(statusOf(reply), 200) << i << ": " << reply.substr(0, 200);
                EXPECT_EQ(reply.substr(reply.size() - std::min<std::size_t>(6, reply.size())), "friend") << i;
                EXPECT_GE(front.http.connectionsOfWide(p.friendly), p.held / 2) << i << ": the stranger let go";
            }
            // Its connections were ended for the friend's room, and opened again.
            EXPECT_TRUE(waitUntil([&] { return stranger.opened() > each; })) << stranger.opened();
        }
}
