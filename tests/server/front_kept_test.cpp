// Kept connections on the HTTP front: requests sent together answered in
// order (beside a busy world too), a slow head answered 408, an idle kept
// connection closed, a later request's refusal said once.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/front.h"
#include "tests/server/front_fixture.h"

using namespace FrontTest;

// The front's own reading keeps what the library's did: the peer's address
// reaches the handlers (the password throttle counts by it), requests sent
// together on one connection are each answered, and a head that does not
// arrive whole in time is answered 408 rather than holding its thread.
TEST(HttpFront, ServesKeptAndPipelinedRequestsAndTimesOutASlowHead) {
    DevServer::FrontSettings settings;
    settings.limits.head = std::chrono::seconds(1);
    std::vector<std::string> logged;
    std::mutex logLock;
    settings.log = [&](const std::string& place, const std::string& line) {
        std::lock_guard<std::mutex> hold(logLock);
        if (!place.empty()) logged.push_back(line);
    };
    DevServer::Front http(settings);
    http.get("/who", [](const DevServer::HttpRequest& req, DevServer::HttpResponse& res) {
        res.setContent(req.remoteAddr + " " + req.header("N"), "text/plain");
    });
    const int port = http.bind("127.0.0.1");
    ASSERT_GT(port, 0);
    ASSERT_TRUE(http.start());

    const int friendFd = connectFrom("127.0.0.2", port);
    ASSERT_GE(friendFd, 0);
    const std::string twice = "GET /who HTTP/1.1\r\nN: 1\r\n\r\nGET /who HTTP/1.1\r\nN: 2\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(send(friendFd, twice.data(), twice.size(), MSG_NOSIGNAL), static_cast<ssize_t>(twice.size()));
    const std::string replies = readAll(friendFd);
    close(friendFd);
    EXPECT_NE(replies.find("127.0.0.2 1"), std::string::npos) << replies;
    EXPECT_NE(replies.find("127.0.0.2 2"), std::string::npos) << replies;

    // The head comes in pieces and never ends: only its time can end it
    // (the 408 is the head's).
    const int slowFd = connectFrom("127.0.0.1", port);
    ASSERT_GE(slowFd, 0);
    for (const char* piece : {"GET /who HTTP/1.1\r\n", "N: 3\r\n"}) {
        send(slowFd, piece, std::strlen(piece), MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    bool closed = false;
    const std::string slow = readAll(slowFd, &closed);
    close(slowFd);
    EXPECT_EQ(slow.rfind("HTTP/1.1 408 ", 0), 0u) << slow;
    EXPECT_TRUE(closed) << "the slow head's connection was left open";

    http.stop();
    // The slow head's line, once, and nothing of the pipelined connection,
    // whose close after its last reply is no stalled head (its close can
    // land between the system's reading of the socket's state and of its
    // counts: about one run in a hundred on a busy machine).
    std::lock_guard<std::mutex> hold(logLock);
    EXPECT_EQ(logged, std::vector<std::string>{"refused a request from 127.0.0.1: a head not sent whole within 1 s"});
}

// A kept connection waits a short time for its next request, and a
// connection that never sends one is closed alike.
TEST(HttpFront, ClosesIdleKeptConnections) {
    DevServer::FrontSettings settings;
    settings.limits.idle = std::chrono::seconds(1);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const struct {
        const char* what;
        std::string sent;
        const char* reply;  // the start of what the server sends before it closes
    } cases[] = {
        {"after a reply", "GET /who HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200 "},
        {"before any request", "", ""},
    };
    for (const auto& c : cases) {
        const int fd = connectFrom("127.0.0.1", front.port);
        ASSERT_GE(fd, 0);
        if (!c.sent.empty()) send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL);
        bool closed = false;
        const std::string reply = readAll(fd, &closed);
        close(fd);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.what << ": " << reply;
        EXPECT_EQ(reply.empty(), c.sent.empty()) << c.what;
        EXPECT_TRUE(closed) << c.what;
    }
}

// Requests sent together on one connection beside a busy world (other
// places' requests queued for it, one holding it): each is answered in the
// order sent, or the last reply before those left unanswered says that the
// connection closes. Nothing is measured in time: the world is let go only
// once every request is queued.
TEST(HttpFront, AnswersPipelinedRequestsInOrderBesideABusyWorld) {
    DevServer::FrontSettings settings;
    settings.limits.idle = std::chrono::seconds(60);
    settings.limits.firstByte = settings.limits.idle;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    std::vector<int> others;
    const auto post = [](const std::string& body) {
        return "POST /world HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    others.push_back(connectFrom("127.0.0.10", front.port));
    const std::string hold = post("hold");
    ASSERT_EQ(send(others.back(), hold.data(), hold.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hold.size()));
    ASSERT_TRUE(front.world.runningOne());
    for (int i = 0; i < 20; ++i) {
        // Each from a network of its own: their kept connections leave the
        // pipelining place's network its own bound.
        others.push_back(connectFrom(("127.0." + std::to_string(20 + i) + ".1").c_str(), front.port));
        const std::string queued = post("other" + std::to_string(i));
        ASSERT_EQ(send(others.back(), queued.data(), queued.size(), MSG_NOSIGNAL), static_cast<ssize_t>(queued.size()));
    }
    ASSERT_TRUE(waitUntil([&] { return front.http.libraryConnections() == others.size(); }));
    const std::vector<std::string> expected = {"login1", "login2", "now", "login3", "now"};
    std::string together;
    for (const std::string& body : expected)
        together += body == "now" ? std::string("GET /now HTTP/1.1\r\nHost: a\r\n\r\n") : post(body);
    const int fd = connectFrom("127.0.0.2", front.port);
    ASSERT_EQ(send(fd, together.data(), together.size(), MSG_NOSIGNAL), static_cast<ssize_t>(together.size()));
    ASSERT_TRUE(waitUntil([&] { return front.http.libraryConnections() == others.size() + 1; }));
    front.world.release();
    std::string stream;
    std::vector<ReplyRead> replies;
    ASSERT_TRUE(waitUntil([&] {
        const Seen seen = seenOn(fd);
        stream += seen.bytes;
        replies = repliesIn(stream);
        return replies.size() == expected.size() || seen.closed;
    })) << stream;
    close(fd);
    ASSERT_FALSE(replies.empty()) << stream;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].status, 200) << i;
        EXPECT_EQ(replies[i].body, expected[i]) << i;
    }
    if (replies.size() < expected.size()) EXPECT_TRUE(replies.back().closes) << "unanswered without a word: " << stream;
    EXPECT_EQ(replies.size(), expected.size()) << stream;
    for (int other : others) close(other);
}

// A refusal of a later request on a kept connection is said once: its
// close after the refusal is no head that stopped, however much of its
// body its client sent on.
TEST(HttpFront, ARefusedLaterRequestIsLoggedOnce) {
    DevServer::FrontSettings settings;
    settings.limits.idle = std::chrono::seconds(1);
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    const struct {
        const char* what;
        std::string sent;
        const char* logged;
    } cases[] = {
        // Its body sent on after the refusal: more than a head's bound.
        {"a body past its bound",
         "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 300000\r\n\r\n" + std::string(20000, 'x'),
         "refused a request from 127.0.0.1: a body of 300000 bytes is longer than the 262144 bytes taken"},
        {"an expectation of another kind", "GET /now HTTP/1.1\r\nHost: a\r\nExpect: more\r\n\r\n",
         "refused a request from 127.0.0.1: an expectation other than 100-continue"},
        {"a chunked body", "POST /echo HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "refused a request from 127.0.0.1: a body without a Content-Length is not read"},
    };
    for (const auto& c : cases) {
        const std::size_t before = front.log().size();
        const int fd = connectFrom("127.0.0.1", front.port);
        const std::string first = "GET /now HTTP/1.1\r\nHost: a\r\n\r\n";
        ASSERT_EQ(send(fd, first.data(), first.size(), MSG_NOSIGNAL), static_cast<ssize_t>(first.size()));
        std::string stream;
        ASSERT_TRUE(waitUntil([&] {
            stream += seenOn(fd).bytes;
            return repliesIn(stream).size() == 1;
        })) << c.what;
        send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL);
        bool closed = false;
        stream += readAll(fd, &closed);
        close(fd);
        const std::vector<ReplyRead> replies = repliesIn(stream);
        ASSERT_EQ(replies.size(), 2u) << c.what << ": " << stream;
        EXPECT_GE(replies[1].status, 400) << c.what;
        EXPECT_TRUE(closed) << c.what;
        // The library lets the connection go a moment after its close.
        ASSERT_TRUE(waitUntil([&] { return front.http.connections() == 0; })) << c.what;
        const std::vector<std::string> log = front.log();
        EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before), log.end()),
                  std::vector<std::string>{c.logged})
            << c.what;
    }
}
