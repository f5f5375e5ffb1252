// What the front keeps from strangers beyond its connection bounds: no
// connection reaches the library before its request is whole (or within a
// bound of its own), each place holds a share of the long bodies' memory,
// kept connections are bounded and their later heads timed, a connection
// ended for stalling leaves nothing in the system, and the small ways a
// client may write a request are read as HTTP says.
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/commands.h"
#include "server/http/front.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "tests/server/front_fixture.h"

using namespace FrontTest;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool logHas(FrontUnderTest& front, const std::string& line) {
    for (const std::string& l : front.log())
        if (l == line) return true;
    return false;
}

// A game request's head, and the head with the first bytes of its body,
// which name `command` as the front reads it.
std::string longHead(std::size_t length, const char* more = "") {
    return "POST / HTTP/1.1\r\nHost: a\r\n" + std::string(more) + "Content-Length: " + std::to_string(length) +
           "\r\n\r\n";
}
std::string commandBytes(uint32_t command) {
    const char first[8] = {0x7f, 0, 0, 1, static_cast<char>(command >> 24), static_cast<char>(command >> 16),
                           static_cast<char>(command >> 8), static_cast<char>(command)};
    return std::string(first, sizeof first);
}
std::string longBodyStart(uint32_t command, std::size_t length) { return longHead(length) + commandBytes(command); }

}  // namespace

// A client that waits for "100 Continue" is told so by the front, which
// then awaits its body in its own hands like any other: the library sees
// the request only whole, and says nothing more to it. Any other
// expectation is refused.
TEST(FrontDefences, AnExpectingClientIsToldToSendByTheFrontAndAwaitedThere) {
    FrontUnderTest front(DevServer::FrontSettings{});
    ASSERT_GT(front.port, 0);
    const int fd = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(fd, "POST /echo HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nConnection: close\r\n"
                            "Content-Length: 5\r\n\r\n"));
    EXPECT_EQ(readReply(fd), "HTTP/1.1 100 Continue\r\n\r\n");
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(front.http.connections(), 1u);
    EXPECT_EQ(front.http.libraryConnections(), 0u);
    ASSERT_TRUE(sendAll(fd, "hello"));
    // The library repeats the "100 Continue" it reads in the head, which a
    // client takes as HTTP lets it take any number of them.
    std::string reply = readAll(fd);
    close(fd);
    while (reply.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0) == 0) reply = reply.substr(25);
    EXPECT_EQ(statusOf(reply), 200) << reply;
    EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), "hello");

    const struct {
        const char* expect;
        int status;
    } cases[] = {
        {"Expect: 100-Continue\r\n", 100},  // names compare without case
        {"Expect: the-moon\r\n", 417},
        {"Expect: 100-continue\r\nExpect: 100-continue\r\n", 417},
    };
    for (const auto& c : cases) {
        const int other = connectFrom("127.0.0.1", front.port);
        ASSERT_TRUE(sendAll(other, std::string("POST /echo HTTP/1.1\r\nHost: a\r\n") + c.expect +
                                       "Content-Length: 5\r\n\r\n"));
        EXPECT_EQ(statusOf(readReply(other)), c.status) << c.expect;
        close(other);
    }
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.1: an expectation other than 100-continue"));
}

// An expecting client is told to send before anything is held for its
// body: strangers from many places that wait for "100 Continue" and never
// send hold none of the long bodies' memory, and a friend's import finds
// it. One that sends is held to the budget and its share as any other.
TEST(FrontDefences, AnExpectingClientHoldsNoBodyMemoryUntilItSends) {
    DevServer::FrontSettings settings;
    settings.limits.bodyBudget = 1u << 20;
    settings.limits.bodyShare = 300000;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    constexpr std::size_t kLength = 200000;
    std::vector<int> strangers;
    for (int place = 0; place < 8; ++place)
        for (int i = 0; i < 2; ++i) {
            const std::string from = "127.0.0." + std::to_string(2 + place);
            const int fd = connectFrom(from.c_str(), front.port);
            ASSERT_TRUE(sendAll(fd, longHead(kLength, "Expect: 100-continue\r\n")));
            EXPECT_EQ(readReply(fd), "HTTP/1.1 100 Continue\r\n\r\n");
            strangers.push_back(fd);
        }
    EXPECT_EQ(front.http.bodyBytesHeld(), 0u);
    const int friendFd = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(friendFd, longBodyStart(kCmdFriendImporting, kLength) + std::string(kLength - 8, 'f')));
    EXPECT_EQ(statusOf(readReply(friendFd)), 200);
    close(friendFd);
    // Sending, a stranger holds its body's room: two of one place pass its share.
    ASSERT_TRUE(sendAll(strangers[0], commandBytes(kCmdFriendImporting)));
    EXPECT_TRUE(waitUntil([&] { return front.http.bodyBytesHeld() == kLength; }));
    ASSERT_TRUE(sendAll(strangers[1], commandBytes(kCmdFriendImporting)));
    EXPECT_EQ(statusOf(readReply(strangers[1])), 503);
    for (int fd : strangers) close(fd);
}

// A long body (a contacts import) is read by the library, which is handed
// its connection before the body has come: such connections are bounded,
// from one place and in all, and past either bound a newcomer's long body
// is refused before it is asked for. Each handed over counts until its
// body has come whole.
TEST(FrontDefences, LongBodiesHandedOverBeforeWholeAreBoundedByPlaceAndInAll) {
    DevServer::FrontSettings settings;
    settings.limits.earlyHandOvers = 3;
    settings.limits.earlyHandOversPerPlace = 2;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const std::string start = longBodyStart(kCmdFriendImporting, 20000);
    const struct {
        const char* from;
        bool taken;
    } cases[] = {
        {"127.0.0.2", true}, {"127.0.0.2", true}, {"127.0.0.2", false},  // the place's bound
        {"127.0.0.3", true}, {"127.0.0.4", false},                        // the server's
    };
    std::vector<int> held;
    for (const auto& c : cases) {
        const int fd = connectFrom(c.from, front.port);
        ASSERT_TRUE(sendAll(fd, start));
        if (c.taken) {
            held.push_back(fd);
            EXPECT_TRUE(waitUntil([&] { return front.http.libraryConnections() == held.size(); })) << c.from;
        } else {
            const std::string reply = readReply(fd);
            EXPECT_EQ(statusOf(reply), 503) << c.from << ": " << reply;
            close(fd);
        }
    }
    // A first import that came whole was never early: served from a place
    // at its bound.
    const int whole = connectFrom("127.0.0.2", front.port);
    ASSERT_TRUE(sendAll(whole, start + std::string(20000 - 8, 'w')));
    const std::string served = readReply(whole);
    EXPECT_EQ(statusOf(served), 200) << served;
    close(whole);
    // A body come whole makes room.
    ASSERT_TRUE(sendAll(held[0], std::string(20000 - 8, 'x')));
    EXPECT_EQ(statusOf(readReply(held[0])), 200);
    const int next = connectFrom("127.0.0.4", front.port);
    ASSERT_TRUE(sendAll(next, start));
    EXPECT_TRUE(waitUntil([&] { return front.http.libraryConnections() == 3; }));
    for (int fd : held) close(fd);
    close(next);
}

// Long bodies share their memory, and one place holds only its share of
// it: a stranger's slow imports from one place leave a friend's import
// room.
TEST(FrontDefences, APlaceHoldsOnlyItsShareOfTheLongBodies) {
    DevServer::FrontSettings settings;
    settings.limits.bodyBudget = 1u << 20;
    settings.limits.bodyShare = 300000;
    settings.limits.earlyHandOversPerPlace = 8;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const std::string start = longBodyStart(kCmdFriendImporting, 200000);
    std::vector<int> stranger;
    int refused = 0;
    for (int i = 0; i < 5; ++i) {
        const int fd = connectFrom("127.0.0.2", front.port);
        ASSERT_TRUE(sendAll(fd, start));
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 300) > 0 && statusOf(readReply(fd)) == 503) ++refused;
        stranger.push_back(fd);
    }
    EXPECT_EQ(refused, 4);
    EXPECT_EQ(front.http.bodyBytesHeld(), 200000u);
    const int friendFd = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(friendFd, start + std::string(200000 - 8, 'f')));
    EXPECT_EQ(statusOf(readReply(friendFd)), 200);
    close(friendFd);
    for (int fd : stranger) close(fd);
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.2: a body of 200000 bytes would pass the 300000 bytes "
                              "that one address's long bodies hold at once"));
}

// The library keeps a connection after its reply for a next request only
// within bounds (a few a place; none while it holds half the server's
// bound), and a later head on a kept connection is due within the head
// deadline from the reply before it, however it trickles: past it, it is
// refused, never served.
TEST(FrontDefences, KeptConnectionsAreBoundedAndTheirLaterHeadsTimed) {
    DevServer::FrontSettings settings;
    settings.limits.keptPerPlace = 1;
    settings.limits.head = seconds(1);
    settings.limits.connections = 8;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const std::string who = "GET /who HTTP/1.1\r\nHost: a\r\n\r\n";
    const auto closes = [](const std::string& reply) { return reply.find("Connection: close") != std::string::npos; };
    const int first = connectFrom("127.0.0.2", front.port);
    ASSERT_TRUE(sendAll(first, who));
    EXPECT_FALSE(closes(readReply(first, 9)));
    const int second = connectFrom("127.0.0.2", front.port);
    ASSERT_TRUE(sendAll(second, who));
    EXPECT_TRUE(closes(readReply(second, 9))) << "a second kept connection of one place";
    close(second);
    const int other = connectFrom("127.0.0.3", front.port);
    ASSERT_TRUE(sendAll(other, who));
    EXPECT_FALSE(closes(readReply(other, 9)));
    close(other);

    // A later head trickled a byte every 100 ms: never served.
    for (char byte : who) {
        ASSERT_TRUE(sendAll(first, std::string(1, byte)));
        std::this_thread::sleep_for(milliseconds(100));
    }
    const std::string late = readAll(first);
    close(first);
    EXPECT_EQ(statusOf(late), 408) << late;
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.2: a head not sent whole within 1 s"));

    // While the library holds half the server's bound (requests at work),
    // its replies close their connections.
    std::vector<int> working;
    for (int i = 0; i < 4; ++i) {
        working.push_back(connectFrom(("127.0.0." + std::to_string(10 + i)).c_str(), front.port));
        ASSERT_TRUE(sendAll(working.back(), "POST /any HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nhold"));
    }
    ASSERT_TRUE(front.world.runningOne());
    ASSERT_TRUE(waitUntil([&] { return front.http.libraryConnections() >= 4; }));
    const int crowded = connectFrom("127.0.0.20", front.port);
    ASSERT_TRUE(sendAll(crowded, "GET /now HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_TRUE(closes(readReply(crowded, 3))) << "kept while the library holds half the bound";
    close(crowded);
    front.world.release();
    for (int fd : working) {
        EXPECT_EQ(statusOf(readReply(fd, 4)), 200);
        close(fd);
    }
    ASSERT_TRUE(waitUntil([&] { return front.http.libraryConnections() == 0; }));
    const int calm = connectFrom("127.0.0.21", front.port);
    ASSERT_TRUE(sendAll(calm, "GET /now HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_FALSE(closes(readReply(calm, 3)));
    close(calm);
}

// What the library reads of a later request on a kept connection is held
// to the same rules as the front's first: its body within the request's
// time however it trickles (cut, as no reply can be queued mid-body), and
// a long body only for a command that takes that length (refused with its
// status once its body has been read and dropped).
TEST(FrontDefences, ALaterRequestOnAKeptConnectionKeepsTheFirstOnesRules) {
    DevServer::FrontSettings settings;
    settings.limits.request = seconds(1);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const std::string who = "GET /who HTTP/1.1\r\nHost: a\r\n\r\n";

    const int trickling = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(trickling, who));
    ASSERT_EQ(statusOf(readReply(trickling, 9)), 200);
    ASSERT_TRUE(sendAll(trickling, "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n"));
    std::string seen;
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(milliseconds(300));
        if (!sendAll(trickling, "x")) break;
        seen += seenOn(trickling).bytes;
    }
    seen += readAll(trickling);
    close(trickling);
    EXPECT_EQ(seen.find("HTTP/1.1 200"), std::string::npos) << seen;
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.1: a request not sent whole within 1 s"));

    const int longer = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(longer, who));
    ASSERT_EQ(statusOf(readReply(longer, 9)), 200);
    ASSERT_TRUE(sendAll(longer, longBodyStart(kCmdPcUserLogin, 20000) + std::string(20000 - 8, 'x')));
    const std::string reply = readAll(longer);
    close(longer);
    EXPECT_EQ(statusOf(reply), 413) << reply;
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.1: a body of 20000 bytes is longer than the 8192 "
                              "bytes its command takes"));
}

// What the system still queues to send on the server's end of a loopback
// connection from `serverPort` to `clientPort`; -1 once it holds none.
long sendQueueOf(int serverPort, int clientPort) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);
    while (std::getline(tcp, line)) {
        char local[64], remote[64];
        unsigned state = 0;
        unsigned long sending = 0, receiving = 0;
        if (std::sscanf(line.c_str(), "%*d: %63s %63s %x %lx:%lx", local, remote, &state, &sending, &receiving) != 5)
            continue;
        const char* localPort = std::strchr(local, ':');
        const char* remotePort = std::strchr(remote, ':');
        if (localPort && remotePort && std::strtol(localPort + 1, nullptr, 16) == serverPort &&
            std::strtol(remotePort + 1, nullptr, 16) == clientPort)
            return static_cast<long>(sending);
    }
    return -1;
}

// A reply ended for stalling is reset, not closed: what it left unsent is
// dropped at once instead of waiting in the system for a peer that reads
// nothing.
TEST(FrontDefences, AStalledReplyIsResetAndLeavesNothingUnsent) {
    DevServer::FrontSettings settings;
    settings.limits.replyWindow = seconds(1);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const int fd = connectFrom("127.0.0.1", front.port, 4096);
    sockaddr_in mine{};
    socklen_t size = sizeof mine;
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &size), 0);
    const int clientPort = ntohs(mine.sin_port);
    ASSERT_TRUE(sendAll(fd, "GET /large HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_TRUE(waitUntil([&] { return sendQueueOf(front.port, clientPort) > 0; }));
    ASSERT_TRUE(waitUntil([&] {
        return logHas(front, "closed a connection of 127.0.0.1: its reply did not move for 1 s");
    }));
    // Closed unread: nothing left queued for it, however long it stays.
    EXPECT_TRUE(waitUntil([&] { return sendQueueOf(front.port, clientPort) <= 0; }, seconds(10)))
        << sendQueueOf(front.port, clientPort) << " bytes still queued";
    close(fd);
}

// The small ways a client may write a request, each read as HTTP says, and
// the front's answers and log lines where it refuses.
TEST(FrontDefences, ReadsRequestsAsHttpSaysAndSaysWhatItRefused) {
    DevServer::FrontSettings settings;
    settings.limits.idle = seconds(1);
    settings.limits.head = seconds(60);
    settings.limits.connectionsPerPlace = 2;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const struct {
        const char* what;
        std::string sent;
        int status;
        const char* body;
    } cases[] = {
        {"an empty line before the request", "\r\nPOST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello",
         200, "hello"},
        {"empty lines of a bare LF, and of both, before the request",
         "\n\r\n\nPOST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        // Refused once, in the front's words: the library would refuse it too.
        {"a length with blanks after it", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5 \r\n\r\nhello", 400,
         "bad Content-Length\n"},
    };
    for (const auto& c : cases) {
        const int fd = connectFrom("127.0.0.1", front.port);
        ASSERT_TRUE(sendAll(fd, c.sent));
        const std::string reply = readAll(fd);
        close(fd);
        EXPECT_EQ(statusOf(reply), c.status) << c.what << ": " << reply;
        EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), c.body) << c.what;
    }
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.1: bad Content-Length"));

    // A later request line past what the library reads: refused, and said.
    const int longLine = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(longLine, "GET /now HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_EQ(statusOf(readReply(longLine, 3)), 200);
    sendAll(longLine, "GET /" + std::string(64 * 1024, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n");
    const std::string refused = readAll(longLine);
    close(longLine);
    EXPECT_GE(statusOf(refused), 400) << refused.substr(0, 200);
    EXPECT_TRUE(waitUntil([&] { return logHas(front, "refused a request from 127.0.0.1: " + DevServer::headTooLong()); }));

    // A kept connection whose next request stops after its first byte: said
    // when the library lets it go.
    const int stopped = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(stopped, "GET /now HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_EQ(statusOf(readReply(stopped, 3)), 200);
    ASSERT_TRUE(sendAll(stopped, "G"));
    readAll(stopped);
    close(stopped);
    EXPECT_TRUE(waitUntil([&] {
        return logHas(front, "closed a connection of 127.0.0.1: a head not sent on within 1 s");
    }));

    // A half-sent head whose client has gone frees its place at once, long
    // before the head's deadline.
    const int gone = connectFrom("127.0.0.5", front.port);
    ASSERT_TRUE(sendAll(gone, "GET /now HTTP/1.1\r\nHo"));
    ASSERT_TRUE(waitUntil([&] { return front.http.connections() == 1; }));
    shutdown(gone, SHUT_WR);
    EXPECT_TRUE(waitUntil([&] { return front.http.connections() == 0; }, seconds(30)));
    // Let go as gone, not refused later for its time.
    for (const std::string& line : front.log()) EXPECT_EQ(line.find("127.0.0.5"), std::string::npos) << line;
    close(gone);

    // The refusal at an address's bound reaches its client, even one that
    // sends its request after the refusal was written.
    std::vector<int> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(connectFrom("127.0.0.6", front.port));
        ASSERT_TRUE(sendAll(held.back(), heldRequest()));
    }
    ASSERT_TRUE(waitUntil([&] { return front.http.inFlight("127.0.0.6") == 2; }));
    const int late = connectFrom("127.0.0.6", front.port);
    std::this_thread::sleep_for(milliseconds(100));
    sendAll(late, "GET /now HTTP/1.1\r\nHost: a\r\n\r\n");
    std::this_thread::sleep_for(milliseconds(100));
    const std::string busy = readAll(late);
    close(late);
    EXPECT_EQ(statusOf(busy), 503) << busy;
    for (int fd : held) close(fd);
}

// An update file is answered to HEAD as to GET, without its bytes, and
// says that it takes ranges; its type is named once.
TEST(FrontDefences, AFileIsAnsweredToHeadAndSaysItTakesRanges) {
    TestSupport::TempDir dir;
    const std::string folder = dir.file("offer");
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/a.dat", std::ios::binary) << "0123456789";
    DevServer::Front http;
    http.serveFiles("/update/", folder);
    const int port = http.bind("127.0.0.1");
    ASSERT_GT(port, 0);
    ASSERT_TRUE(http.start());
    for (const char* method : {"GET", "HEAD"}) {
        const int fd = connectFrom("127.0.0.1", port);
        ASSERT_TRUE(sendAll(fd, std::string(method) + " /update/a.dat HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
        const std::string reply = readAll(fd);
        close(fd);
        EXPECT_EQ(statusOf(reply), 200) << method;
        EXPECT_NE(reply.find("Content-Length: 10\r\n"), std::string::npos) << method << ": " << reply;
        EXPECT_NE(reply.find("Accept-Ranges: bytes\r\n"), std::string::npos) << method;
        const std::size_t type = reply.find("Content-Type:");
        EXPECT_NE(type, std::string::npos) << method;
        EXPECT_EQ(reply.find("Content-Type:", type + 1), std::string::npos) << method << ": " << reply;
        EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), std::string(method) == "GET" ? "0123456789" : "")
            << method;
    }
    http.stop();
}

// Every request keeps its own time: a first request whose head came in its
// time is served when its body comes after the head's time but within the
// request's, from its first byte, the expecting import too, and refused
// 408 once the request's time has passed.
TEST(FrontDefences, ABodyIsDueWithinTheRequestsTimeNotTheHeads) {
    DevServer::FrontSettings settings;
    settings.limits.head = milliseconds(500);
    settings.limits.request = milliseconds(2500);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    constexpr std::size_t kImport = 20000;
    const struct {
        const char* what;
        std::string head;
        std::string body;  // "" never sent
        int status;
    } cases[] = {
        {"a short body", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", "hello", 200},
        {"an expecting import", longHead(kImport, "Expect: 100-continue\r\n"),
         commandBytes(kCmdFriendImporting) + std::string(kImport - 8, 'i'), 200},
        {"a short body never sent", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", "", 408},
        {"an expecting import never sent", longHead(kImport, "Expect: 100-continue\r\n"), "", 408},
    };
    std::vector<int> fds;
    for (const auto& c : cases) {
        fds.push_back(connectFrom(("127.0.0." + std::to_string(2 + fds.size())).c_str(), front.port));
        ASSERT_TRUE(sendAll(fds.back(), c.head)) << c.what;
    }
    // Past the head's time, well within the request's.
    std::this_thread::sleep_for(milliseconds(800));
    for (std::size_t i = 0; i < fds.size(); ++i)
        if (!cases[i].body.empty()) ASSERT_TRUE(sendAll(fds[i], cases[i].body)) << cases[i].what;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        std::string reply = readAll(fds[i]);
        close(fds[i]);
        while (reply.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0) == 0) reply = reply.substr(25);
        EXPECT_EQ(statusOf(reply), cases[i].status) << cases[i].what << ": " << reply.substr(0, 200);
    }
    EXPECT_TRUE(logHas(front, "refused a request from 127.0.0.4: a request not sent whole within 3 s"));
    for (const std::string& line : front.log()) EXPECT_EQ(line.find("a head not sent whole"), std::string::npos) << line;
}

// A later request on a kept connection that waits for "100 Continue" with a
// long body would be told to send by the library and hold its body's room
// with nothing sent: it is refused (417, as HTTP has such a client send
// again without waiting) and its connection closed, holding none, and a
// friend's import finds the budget.
TEST(FrontDefences, ALaterExpectingLongBodyHoldsNothing) {
    DevServer::FrontSettings settings;
    settings.limits.bodyBudget = 300000;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    constexpr std::size_t kLength = 200000;
    const int stranger = connectFrom("127.0.0.2", front.port);
    ASSERT_TRUE(sendAll(stranger, "GET /who HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_EQ(statusOf(readReply(stranger, 9)), 200);
    ASSERT_TRUE(sendAll(stranger, longHead(kLength, "Expect: 100-continue\r\n")));
    pollfd p{stranger, POLLIN, 0};
    ASSERT_GT(poll(&p, 1, 60000), 0);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(front.http.bodyBytesHeld(), 0u);
    const int friendFd = connectFrom("127.0.0.1", front.port);
    ASSERT_TRUE(sendAll(friendFd, longBodyStart(kCmdFriendImporting, kLength) + std::string(kLength - 8, 'f')));
    EXPECT_EQ(statusOf(readReply(friendFd)), 200);
    close(friendFd);
    bool closed = false;
    const std::string refused = readAll(stranger, &closed);
    close(stranger);
    EXPECT_EQ(statusOf(refused), 417) << refused;
    EXPECT_TRUE(closed);
}

// A client that sends its whole request and then ends its sending (a
// half-close) still reads the reply of a request answered at once on the
// event loop, as HTTP lets it, pipelined ones too. One that waits its turn
// (a game request for the world, a page's form for a side thread) is
// answered without its work at its turn: a half-close looks like the plain
// close of a client that gave up until a reply is written.
TEST(FrontDefences, AHalfClosedClientIsAnsweredAtOnceNotAfterAWait) {
    DevServer::FrontSettings settings;
    settings.sideThreads = 1;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    // The world's thread and the side thread busy, so that each request
    // waits for its turn with its client's sending ended.
    const int worldBusy = connectFrom("127.0.0.10", front.port);
    ASSERT_TRUE(sendAll(worldBusy, "POST /any HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nhold"));
    const int sideBusy = connectFrom("127.0.0.11", front.port);
    ASSERT_TRUE(sendAll(sideBusy, "GET /held HTTP/1.1\r\nHost: a\r\n\r\n"));
    ASSERT_TRUE(front.world.runningOne(2));
    const std::string now = "GET /now HTTP/1.1\r\nHost: a\r\n\r\n";
    const struct {
        const char* what;
        std::string request;
        int answered;  // replies of 200
    } cases[] = {
        {"on the event loop", now, 1},
        {"two pipelined on the event loop", now + now, 2},
        {"a game request", "POST /any HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", 0},
        {"a page's form on a side thread", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", 0},
    };
    std::vector<int> fds;
    for (const auto& c : cases) {
        fds.push_back(connectFrom("127.0.0.2", front.port));
        ASSERT_TRUE(sendAll(fds.back(), c.request)) << c.what;
        shutdown(fds.back(), SHUT_WR);
    }
    // Their ends seen before their turn comes.
    std::this_thread::sleep_for(milliseconds(200));
    front.world.release();
    for (std::size_t i = 0; i < fds.size(); ++i) {
        bool closed = false;
        const std::string reply = readAll(fds[i], &closed);
        close(fds[i]);
        int answered = 0;
        for (std::size_t at = reply.find("HTTP/1.1 200 "); at != std::string::npos; at = reply.find("HTTP/1.1 200 ", at + 1))
            ++answered;
        EXPECT_EQ(answered, cases[i].answered) << cases[i].what << ": " << reply;
        EXPECT_EQ(reply.find("hello"), std::string::npos) << cases[i].what << ": its work done for a client gone";
        EXPECT_TRUE(closed) << cases[i].what;
    }
    for (int fd : {worldBusy, sideBusy}) {
        EXPECT_EQ(statusOf(readReply(fd, 4)), 200);
        close(fd);
    }
}
