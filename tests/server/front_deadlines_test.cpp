// The HTTP front's deadlines on a request's arrival and on its reply's
// taking.
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/front.h"
#include "tests/server/front_fixture.h"

using namespace FrontTest;

// A request must arrive whole, its body included, within its time, however
// its bytes are spread: with the idle time far longer, only the request's
// own time ends the ones that never complete.
TEST(HttpFront, ARequestMustArriveWholeWithinItsTime) {
    DevServer::FrontSettings settings;
    settings.limits.request = std::chrono::seconds(1);
    // Far past the test's waits: no request ends by its idle time.
    settings.limits.idle = std::chrono::seconds(600);
    settings.limits.firstByte = settings.limits.idle;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const struct {
        const char* what;
        std::string sent;
        const char* status;  // none: closed without a word
    } cases[] = {
        {"a body cut short", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\nabc", "408"},
        {"a head and no body", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n", "408"},
        // Told to send its body by the front, which awaits it in its own
        // hands as any other.
        {"a body awaited after 100 Continue",
         "POST /echo HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n", "408"},
        {"a whole request", "POST /echo HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc",
         "200"},
    };
    for (const auto& c : cases) {
        const int fd = connectFrom("127.0.0.1", front.port);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.sent.size()));
        bool closed = false;
        std::string reply = readAll(fd, &closed);
        close(fd);
        if (reply.rfind("HTTP/1.1 100 ", 0) == 0) reply = reply.substr(reply.find("\r\n\r\n") + 4);
        if (c.status) EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status + " ", 0), 0u) << c.what << ": " << reply;
        else EXPECT_EQ(reply, "") << c.what;
        EXPECT_TRUE(closed) << c.what;
    }
    const std::vector<std::string> log = front.log();
    EXPECT_EQ(log.size(), 3u);
    for (const std::string& line : log)
        EXPECT_EQ(line, "refused a request from 127.0.0.1: a request not sent whole within 1 s");
}

// A new connection's first byte has a wait of its own, longer than a kept
// connection's between requests: a player's game that sends its request
// 1.5 s after it connected (a loaded machine, a first segment sent again)
// is answered, and one that stays silent is closed without a word once
// the first byte's time is up.
TEST(HttpFront, ANewConnectionsFirstByteMayComeLate) {
    using std::chrono::milliseconds;
    // Late past the kept connections' wait, well within the first byte's:
    // however long a loaded machine stalls the test, the request comes
    // after `idle` and before `firstByte`.
    DevServer::FrontSettings settings;
    settings.limits.idle = std::chrono::seconds(1);
    settings.limits.firstByte = std::chrono::seconds(60);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const int late = connectFrom("127.0.0.1", front.port);
    ASSERT_GE(late, 0);
    std::this_thread::sleep_for(milliseconds(1500));
    const std::string request = "POST /echo HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc";
    ASSERT_EQ(send(late, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    bool closed = false;
    const std::string reply = readAll(late, &closed);
    close(late);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << reply;
    EXPECT_TRUE(front.log().empty());

    // Silent for good: closed without a word once the first byte's time is
    // up (the receive wait, 60 s, only ends a test whose server never closes).
    settings.limits.firstByte = std::chrono::seconds(2);
    FrontUnderTest quick(settings);
    ASSERT_GT(quick.port, 0);
    const int silent = connectFrom("127.0.0.1", quick.port);
    ASSERT_GE(silent, 0);
    const auto start = std::chrono::steady_clock::now();
    closed = false;
    EXPECT_EQ(readAll(silent, &closed), "");
    close(silent);
    EXPECT_TRUE(closed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(1900)) << "closed before its first byte's time";
    EXPECT_TRUE(quick.log().empty());
}

// A reply must be taken whole within its time and keep a pace: a peer
// that reads nothing of a large reply has its connection closed when it
// stops moving, one that reads below the floor when its window ends, one
// above it at the reply's deadline, and one that reads is given the reply
// whole.
TEST(HttpFront, AReplyMustBeTakenWholeWithinItsTime) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    const struct {
        const char* what;
        milliseconds replyTime;
        milliseconds window;
        std::size_t floor;
        std::size_t readEach;  // bytes read each 100 ms; 0: none, ~0: all at once
        const char* logged;
    } cases[] = {
        {"a reader that stalls", seconds(60), seconds(1), 1, 0,
         "closed a connection of 127.0.0.1: its reply did not move for 1 s"},
        {"a reader below the floor", seconds(60), seconds(1), 4u << 20, 64 * 1024,
         "closed a connection of 127.0.0.1: its reply moved slower than 4194304 bytes in 1 s"},
        {"a reader past the deadline", seconds(1), seconds(60), 1, 256 * 1024,
         "closed a connection of 127.0.0.1: its reply not taken whole within 1 s"},
        {"a reader that reads", seconds(60), seconds(20), 16 * 1024, ~std::size_t{0}, nullptr},
    };
    for (const auto& c : cases) {
        DevServer::FrontSettings settings;
        settings.limits.idle = std::chrono::seconds(600);
        settings.limits.firstByte = settings.limits.idle;
        settings.limits.reply = c.replyTime;
        settings.limits.replyWindow = c.window;
        settings.limits.replyFloorBytes = c.floor;
        FrontUnderTest front(settings);
        ASSERT_GT(front.port, 0);
        const bool all = c.readEach == ~std::size_t{0};
        const int fd = connectFrom("127.0.0.1", front.port, all ? 0 : 64 * 1024);
        const std::string large = "GET /large HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
        send(fd, large.data(), large.size(), MSG_NOSIGNAL);
        std::string reply;
        bool closed = false;
        if (all) {
            reply = readAll(fd, &closed);
        } else {
            std::vector<char> buffer(c.readEach + 1);
            const auto until = std::chrono::steady_clock::now() + seconds(60);
            while (!closed && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(milliseconds(100));
                if (c.readEach == 0) {
                    closed = front.http.connections() == 0;
                    continue;
                }
                const ssize_t n = recv(fd, buffer.data(), c.readEach, MSG_DONTWAIT);
                if (n > 0) reply.append(buffer.data(), static_cast<std::size_t>(n));
                closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            }
            if (closed && c.readEach == 0) reply = readAll(fd);
        }
        close(fd);
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(reply.size() > (32u << 20), c.logged == nullptr) << c.what << ": " << reply.size() << " bytes";
        EXPECT_TRUE(waitUntil([&] { return front.http.connections() == 0; })) << c.what;
        EXPECT_EQ(front.log(), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << c.what;
    }
}
