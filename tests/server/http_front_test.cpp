// The server program's HTTP front as a client meets it: how an accepted
// connection is set up.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "protocol/account_pages.h"
#include "server/http/connection_table.h"
#include "server/http/front.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "tests/server/front_fixture.h"
#include "tests/server/server_fixture.h"

using namespace FrontTest;

namespace {

using ServerTest::ServerProcess;

// The server's end of the connection whose client end is `clientFd`: a copy
// of the child's descriptor, found by its peer address; -1 when none.
int serverEndOf(pid_t server, int clientFd) {
    sockaddr_in mine{};
    socklen_t size = sizeof mine;
    if (getsockname(clientFd, reinterpret_cast<sockaddr*>(&mine), &size) != 0) return -1;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, server, 0));
    if (pidfd < 0) return -1;
    int found = -1;
    const std::string folder = "/proc/" + std::to_string(server) + "/fd";
    DIR* dir = opendir(folder.c_str());
    while (dir && found < 0) {
        const dirent* e = readdir(dir);
        if (!e) break;
        if (e->d_name[0] == '.') continue;
        const int copy = static_cast<int>(syscall(SYS_pidfd_getfd, pidfd, std::atoi(e->d_name), 0));
        if (copy < 0) continue;
        struct stat st;
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        if (fstat(copy, &st) == 0 && S_ISSOCK(st.st_mode) &&
            getpeername(copy, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 && peer.sin_family == AF_INET &&
            peer.sin_port == mine.sin_port && peer.sin_addr.s_addr == mine.sin_addr.s_addr) {
            found = copy;
        } else {
            close(copy);
        }
    }
    if (dir) closedir(dir);
    close(pidfd);
    return found;
}

// A reply's head and body leave in two writes: unless the server's end of a
// kept connection sends at once, the body waits for the client's delayed
// acknowledgement, some 40 ms on every request.
TEST(HttpFront, AcceptedConnectionSendsWithoutDelay) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();

    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // An answered request: the connection has been accepted and served.
    const std::string request = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
    ASSERT_EQ(send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char head[16] = {};
    ASSERT_GT(recv(client, head, sizeof head - 1, 0), 0);
    EXPECT_EQ(std::string(head).rfind("HTTP/1.1 200", 0), 0u) << head;

    const int end = serverEndOf(server.pid(), client);
    ASSERT_GE(end, 0) << "no descriptor of the server is connected to this client";
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(getsockopt(end, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_NE(noDelay, 0);
    close(end);
    close(client);
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace

// Players arriving together, or a friend among strangers opening
// thousands of connections a second: connections the server has not
// accepted yet wait in the listening queue. Here nothing accepts, so a
// connection beyond the queue never completes (its handshake is dropped
// and tried again only after a second). The queue is as long as the
// system lets it be, up to the front's own.
TEST(HttpFront, ManyConnectionsWaitInTheQueueUntilAccepted) {
    DevServer::Front http;
    const int port = http.bind("127.0.0.1");
    ASSERT_GT(port, 0);
    int systemMost = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> systemMost;
    const int kArriving = std::min({2000, DevServer::Front::kListenQueue, systemMost > 0 ? systemMost : 128});
    std::vector<int> sockets;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < kArriving; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        sockets.push_back(fd);
    }
    // Every handshake done, or the wait's limit reached.
    std::vector<pollfd> pending;
    for (int fd : sockets) pending.push_back(pollfd{fd, POLLOUT, 0});
    int connected = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pending.empty() && std::chrono::steady_clock::now() < until) {
        if (poll(pending.data(), pending.size(), 100) <= 0) continue;
        for (std::size_t i = pending.size(); i-- > 0;) {
            if (pending[i].revents == 0) continue;
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(pending[i].fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) ++connected;
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (int fd : sockets) close(fd);
    EXPECT_EQ(connected, kArriving);
}

namespace {

struct Exchange {
    std::string reply;
    bool closed = false;  // the server ended the connection
    std::chrono::milliseconds took{0};
};

// `head`, then up to `bodyBytes` bytes of body sent as fast as the server
// takes them, while its reply is read until it closes the connection. The
// limit only ends a test whose server never closes; it is no measure.
Exchange exchange(uint16_t port, const std::string& head, std::size_t bodyBytes) {
    Exchange result;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const std::string body(std::size_t(1) << 20, 'x');
    std::size_t headSent = 0, bodySent = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(60);
    while (!result.closed && std::chrono::steady_clock::now() < until) {
        const bool sending = headSent < head.size() || bodySent < bodyBytes;
        pollfd p{fd, static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
        if (poll(&p, 1, 50) <= 0) continue;
        if (p.revents & POLLOUT) {
            const ssize_t n =
                headSent < head.size()
                    ? send(fd, head.data() + headSent, head.size() - headSent, MSG_NOSIGNAL)
                    : send(fd, body.data(), std::min(body.size(), bodyBytes - bodySent), MSG_NOSIGNAL);
            if (n > 0) (headSent < head.size() ? headSent : bodySent) += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN) bodyBytes = bodySent;  // the server stopped taking it
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) result.reply.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EAGAIN) result.closed = true;
        }
    }
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    close(fd);
    return result;
}

}  // namespace

// A request's body is bounded from its head: one longer than the game ever
// sends, or one whose length is not declared, is refused before it is read,
// and its connection closed so that the rest is not read as a next request.
// The server's memory does not grow with what is declared or sent, and the
// next player is served.
TEST(HttpFront, RefusesABodyBeyondItsBoundBeforeReadingIt) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    const std::string game = std::to_string(DevServer::kMaxGameRequestBytes);
    const std::string pageOver = std::to_string(DevServer::kMaxPageFormBytes + 1);
    const struct {
        const char* what;
        std::string head;
        std::size_t bodyBytes;  // sent as the server takes them
        const char* status;
    } cases[] = {
        {"64 MiB", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 67108864\r\n\r\n", 64u << 20, "413"},
        {"4 GiB", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4294967296\r\n\r\n", 64u << 20, "413"},
        {"past any number", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999999\r\n\r\n", 1u << 20,
         "413"},
        {"one byte too many", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                                  std::to_string(DevServer::kMaxGameRequestBytes + 1) + "\r\n\r\n",
         DevServer::kMaxGameRequestBytes + 1, "413"},
        {"chunked", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n100000\r\n", 1u << 20, "411"},
        {"no length", "POST / HTTP/1.1\r\nHost: a\r\n\r\n", 64u << 20, "411"},
        {"not a number", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 1u << 20, "400"},
        {"two lengths", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\nContent-Length: 40000000\r\n\r\n",
         1u << 20, "400"},
        {"waiting to continue",
         "POST / HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 67108864\r\n\r\n", 0, "413"},
        {"a page's form", "POST /Pay/VIPStorePay.aspx HTTP/1.1\r\nHost: a\r\nContent-Length: " + pageOver + "\r\n\r\n",
         DevServer::kMaxPageFormBytes + 1, "413"},
        // The largest taken: the service answers it (not a packet: refused).
        {"the largest taken", "POST / HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " + game + "\r\n\r\n",
         DevServer::kMaxGameRequestBytes, "200"},
    };
    const long before = ServerTest::peakMemoryKiB(server.pid());
    ASSERT_GT(before, 0);
    for (const auto& c : cases) {
        const Exchange e = exchange(server.port(), c.head, c.bodyBytes);
        EXPECT_EQ(e.reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << e.reply.substr(0, 200);
        EXPECT_TRUE(e.closed) << c.what << " after " << e.took.count() << " ms";
    }
    EXPECT_LT(ServerTest::peakMemoryKiB(server.pid()) - before, 16 * 1024) << "KiB more at the peak";
    ServerTest::RawClient player(server.port());
    EXPECT_TRUE(player.login(DemoCatalog::kAccount, DemoCatalog::kPassword));
    // Each refusal in the log, the library's own (a length it cannot read)
    // included.
    for (const char* line : {"refused a request from 127.0.0.1: a body of 4294967296 bytes is longer",
                             "refused a request from 127.0.0.1: bad Content-Length",
                             "refused a request from 127.0.0.1: a Content-Length past any number",
                             "refused a request from 127.0.0.1: a body without a Content-Length is not read"})
        EXPECT_NE(server.log().find(line), std::string::npos) << line << "\n" << server.log();
    EXPECT_EQ(server.stop(), 0);
}

// The listening socket is the server's alone: a second server asking for
// the same port is refused rather than handed a share of its connections.
TEST(HttpFront, ASecondServerCannotListenOnThePortTaken) {
    DevServer::Front first;
    const int port = first.bind("127.0.0.1");
    ASSERT_GT(port, 0);
    DevServer::Front second;
    EXPECT_LT(second.bind("127.0.0.1", port), 0);
    EXPECT_FALSE(second.lengthenQueue());
}

// The library reads a head's line whole and keeps any number of fields: a
// head past its bound is answered while it arrives and its connection
// closed, the server's memory does not grow with what is sent, and the
// next player is served.
TEST(HttpFront, RefusesAHeadBeyondItsBoundWhileReadingIt) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    std::string fields;
    for (int i = 0; i < 1000000; ++i) fields += "a: b\r\n";
    // The registration page with a head of exactly the bound: served.
    std::string largest = std::string("GET ") + Korrin::kRegisterPagePath + " HTTP/1.1\r\nConnection: close\r\nX: ";
    largest += std::string(DevServer::kMaxHeadBytes - largest.size() - 4, 'p') + "\r\n\r\n";
    const struct {
        const char* what;
        std::string head;
        const char* status;
    } cases[] = {
        {"a 64 MiB request line", "GET /" + std::string(64u << 20, 'a'), "414"},
        {"a 64 MiB field", "POST / HTTP/1.1\r\nHost: a\r\nX: " + std::string(64u << 20, 'x'), "431"},
        {"a million fields", "GET / HTTP/1.1\r\n" + fields, "431"},
        {"the largest head taken", largest, "200"},
    };
    const long before = ServerTest::peakMemoryKiB(server.pid());
    ASSERT_GT(before, 0);
    for (const auto& c : cases) {
        const Exchange e = exchange(server.port(), c.head, 0);
        EXPECT_EQ(e.reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << e.reply.substr(0, 200);
        EXPECT_TRUE(e.closed) << c.what << " after " << e.took.count() << " ms";
    }
    EXPECT_LT(ServerTest::peakMemoryKiB(server.pid()) - before, 16 * 1024) << "KiB more at the peak";
    ServerTest::RawClient player(server.port());
    EXPECT_TRUE(player.login(DemoCatalog::kAccount, DemoCatalog::kPassword));
    EXPECT_NE(server.log().find("refused a request from 127.0.0.1: a request line longer than 8192 bytes"),
              std::string::npos)
        << server.log();
    EXPECT_EQ(server.stop(), 0);
}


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

// A stop that comes at once, as a signal already pending when the server
// starts serving, still ends it (the library loses a stop asked for before
// its loop has begun). Each round gives the stop a fresh chance to come first.
TEST(HttpFront, AStopThatComesAtOnceStillEndsTheServing) {
    for (int round = 0; round < 20; ++round) {
        DevServer::Front http;
        ASSERT_GT(http.bind("127.0.0.1"), 0);
        std::promise<void> served;
        std::future<void> ended = served.get_future();
        std::thread serving([&] {
            DevServer::serveUntil(http, [] {});
            served.set_value();
        });
        const bool stopped = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // A loop that ran on is running by now, so this stop ends it.
        if (!stopped) http.stop();
        serving.join();
        ASSERT_TRUE(stopped) << "round " << round << ": the serving ran on after its stop";
    }
}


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
    const int refusedExpected = kStranger - static_cast<int>(defaults.connectionsPerAddress);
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
    EXPECT_EQ(open, static_cast<int>(defaults.connectionsPerAddress));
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
    settings.limits.connectionsPerAddress = 3;
    settings.limits.idle = std::chrono::seconds(60);  // held connections stay until let go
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
    for (std::size_t i = 0; i < settings.limits.connectionsPerAddress; ++i) {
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

// A request must arrive whole, its body included, within its time, however
// its bytes are spread: with the idle time far longer, only the request's
// own time ends the ones that never complete.
TEST(HttpFront, ARequestMustArriveWholeWithinItsTime) {
    DevServer::FrontSettings settings;
    settings.limits.request = std::chrono::seconds(1);
    // Far past the test's waits: no request ends by its idle time.
    settings.limits.idle = std::chrono::seconds(600);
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


// Strangers from thirty addresses each hold as many connections as one
// address may, each a whole head and a trickled body, and more come idle
// from others: together past the server's bound. A connection costs no
// thread (the server's threads stay its pool and a few), the slowest make
// room, and a friend arriving from another address is served.
TEST(HttpFront, SlowStrangersFromManyAddressesLeaveAFriendServed) {
    DevServer::FrontSettings settings;
    settings.limits.connections = 150;
    settings.limits.connectionsPerAddress = 6;
    settings.limits.idle = std::chrono::seconds(60);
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
        for (std::size_t i = 0; i < settings.limits.connectionsPerAddress; ++i) {
            const int fd = connectFrom(from.c_str(), front.port);
            ASSERT_GE(fd, 0);
            send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            strangers.push_back(fd);
        }
    }
    for (int a = 0; a < 10; ++a) {
        const std::string from = "127.0.1." + std::to_string(10 + a);
        for (std::size_t i = 0; i < settings.limits.connectionsPerAddress; ++i) {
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

// An event loop never waits for the world: while a request holds the
// world's one thread and others wait their turn behind it, the same (one)
// loop answers what needs no world, and the pages' side threads answer
// theirs; the world's requests are answered in the order they came.
TEST(HttpFront, AnEventLoopNeverWaitsForTheWorld) {
    DevServer::FrontSettings settings;
    settings.workers = 1;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    // A page's work held on a side thread: neither the loop nor the world
    // waits for it.
    const int page = connectFrom("127.0.0.3", front.port);
    const std::string held = "GET /held HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    send(page, held.data(), held.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(front.world.runningOne());
    const std::string quick = "POST /world HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 5\r\n\r\nquick";
    EXPECT_EQ(askFrom("127.0.0.2", front.port, quick), "quick") << "the world waited for a page";
    const std::string hold = "POST /world HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nhold";
    const int holding = connectFrom("127.0.0.1", front.port);
    send(holding, hold.data(), hold.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(front.world.runningOne(2));
    std::vector<int> waiting;
    for (int i = 0; i < 3; ++i) {
        const std::string body = "turn" + std::to_string(i);
        const std::string next = "POST /world HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n" + body;
        waiting.push_back(connectFrom("127.0.0.1", front.port));
        send(waiting.back(), next.data(), next.size(), MSG_NOSIGNAL);
        // Each taken in turn by the front before the next is sent.
        ASSERT_TRUE(waitUntil([&] { return front.http.libraryConnections() == waiting.size() + 2; }));
    }
    const std::string now = "GET /now HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(askFrom("127.0.0.2", front.port, now), "now");
    const std::string echo = "POST /echo HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 4\r\n\r\npage";
    EXPECT_EQ(askFrom("127.0.0.2", front.port, echo), "page");
    for (int fd : waiting) EXPECT_EQ(seenOn(fd).bytes, "") << "answered before the world was let go";
    EXPECT_EQ(seenOn(page).bytes, "") << "the page answered before it was let go";
    front.world.release();
    std::vector<std::string> answers;
    for (int fd : waiting) {
        std::string answer;
        EXPECT_TRUE(waitUntil([&] {
            answer += seenOn(fd).bytes;
            return answer.size() >= 5 && answer.compare(answer.size() - 4, 3, "urn") == 0;
        })) << answer;
        answers.push_back(answer.substr(answer.size() - 5));
        close(fd);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"turn0", "turn1", "turn2"}));
    close(holding);
    const std::string pageReply = readAll(page);
    close(page);
    EXPECT_EQ(pageReply.substr(pageReply.find("\r\n\r\n") + 4), "hold");
}

// Long bodies (the game's contacts import) are held in memory only within
// one budget: a body that would pass it is answered 503 from its head,
// before it is read, and the budget comes back when a request ends. Short
// bodies wait whole in their sockets before the front reads them.
TEST(HttpFront, LongBodiesShareOneBudget) {
    DevServer::FrontSettings settings;
    settings.limits.bodyBudget = 300 * 1024;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    // The game's packet header naming the import: its command in bytes 4-7.
    const std::size_t length = 200 * 1024;
    std::string first("FM\0\x01\0\0\x1b\x6c", DevServer::kCommandBytes);
    ASSERT_EQ(DevServer::gameBodyLimit(first.data()), DevServer::kMaxImportRequestBytes);
    const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    const int held = connectFrom("127.0.0.1", front.port);
    const std::string start = head + first;
    send(held, start.data(), start.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(waitUntil([&] { return front.http.bodyBytesHeld() == length; }));
    const int over = connectFrom("127.0.0.2", front.port);
    send(over, start.data(), start.size(), MSG_NOSIGNAL);
    bool closed = false;
    const std::string refused = readAll(over, &closed);
    close(over);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_TRUE(closed);
    // The first ends its body and is answered; its share comes back.
    const std::string rest(length - first.size(), 'c');
    send(held, rest.data(), rest.size(), MSG_NOSIGNAL);
    const std::string echoed = readAll(held);
    close(held);
    ASSERT_GE(echoed.size(), 4u) << echoed;
    EXPECT_EQ(echoed.substr(echoed.size() - 4), "cccc");
    EXPECT_TRUE(waitUntil([&] { return front.http.bodyBytesHeld() == 0; }));
    // Another command than those that take long bodies: refused from its
    // first bytes, before the rest is read.
    std::string feedback = first;
    feedback[6] = '\x03';
    feedback[7] = '\xe8';
    const int wrong = connectFrom("127.0.0.3", front.port);
    const std::string asked = head + feedback;
    send(wrong, asked.data(), asked.size(), MSG_NOSIGNAL);
    const std::string tooLong = readAll(wrong, &closed);
    close(wrong);
    EXPECT_EQ(tooLong.rfind("HTTP/1.1 413 ", 0), 0u) << tooLong;
    EXPECT_EQ(front.log(), (std::vector<std::string>{
                               "refused a request from 127.0.0.2: a body of 204800 bytes would pass the 307200 bytes "
                               "that long bodies hold at once",
                               "refused a request from 127.0.0.3: a body of 204800 bytes is longer than the 8192 bytes "
                               "its command takes"}));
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

// The update files on the game's own port: streamed from the file from the
// byte the updater's own range line names (and the usual unit), many at
// once without the server holding them in memory, and a requested name
// cut in the log however long it is.
TEST(HttpFront, ServesUpdateFilesFromTheFileWithinBounds) {
    TestSupport::TempDir dir;
    const std::string offer = dir.file("offer");
    mkdir(offer.c_str(), 0700);
    {
        std::ofstream big(offer + "/big.dat", std::ios::binary);
        const std::string block(1u << 20, 'b');
        for (int i = 0; i < 64; ++i) big << block;
        big << "the end";
    }
    ServerProcess server(dir, dir.file("world.sqlite"), {"--offer-update", offer});
    ASSERT_NE(server.port(), 0) << server.log();
    const uint64_t size = (64ull << 20) + 7;
    const struct {
        const char* range;
        const char* status;
        std::string tail;  // what the reply ends with
    } cases[] = {
        {"Range:byte=67108864-", "206", "the end"},
        {"Range: bytes=67108866-", "206", "e end"},
    };
    for (const auto& c : cases) {
        const int fd = connectFrom("127.0.0.1", server.port());
        const std::string get =
            std::string("GET /update/big.dat HTTP/1.1\r\nHost: a\r\n") + c.range + "\r\nConnection: close\r\n\r\n";
        send(fd, get.data(), get.size(), MSG_NOSIGNAL);
        const std::string reply = readAll(fd);
        close(fd);
        EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.range << ": " << reply;
        EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), c.tail) << c.range;
        EXPECT_NE(reply.find("/" + std::to_string(size) + "\r\n"), std::string::npos) << reply;
    }
    // Ten files asked for at once from ten addresses, almost whole, and
    // not read.
    const long before = ServerTest::peakMemoryKiB(server.pid());
    std::vector<int> readers;
    for (int i = 0; i < 10; ++i) {
        readers.push_back(connectFrom(("127.0.0." + std::to_string(40 + i)).c_str(), server.port()));
        // Each from a byte of its own: a line of its own in the log.
        const std::string get =
            "GET /update/big.dat HTTP/1.1\r\nHost: a\r\nRange: bytes=" + std::to_string(i) + "-\r\n\r\n";
        send(readers.back(), get.data(), get.size(), MSG_NOSIGNAL);
    }
    const auto asked = [&] {
        const std::string log = server.log();
        for (std::size_t i = 0; i < readers.size(); ++i)
            if (log.find("GET /update/big.dat from byte " + std::to_string(i) + ":") == std::string::npos) return false;
        return true;
    };
    EXPECT_TRUE(waitUntil(asked)) << server.log();
    EXPECT_LT(ServerTest::peakMemoryKiB(server.pid()) - before, 16 * 1024) << "KiB more at the peak";
    // One address has four downloads at once; its fifth is refused.
    const DevServer::ConnectionLimits limits;
    const std::string whole = "GET /update/big.dat HTTP/1.1\r\nHost: a\r\n\r\n";
    for (std::size_t i = 1; i < limits.downloadsPerAddress; ++i) {
        readers.push_back(connectFrom("127.0.0.40", server.port()));
        send(readers.back(), whole.data(), whole.size(), MSG_NOSIGNAL);
        char first;
        EXPECT_TRUE(waitUntil([&] { return recv(readers.back(), &first, 1, MSG_PEEK | MSG_DONTWAIT) == 1; }));
    }
    const int fifth = connectFrom("127.0.0.40", server.port());
    send(fifth, whole.data(), whole.size(), MSG_NOSIGNAL);
    std::string refused;
    EXPECT_TRUE(waitUntil([&] {
        refused += seenOn(fifth).bytes;
        return refused.find("\r\n\r\n") != std::string::npos;
    }));
    close(fifth);
    EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
    EXPECT_NE(server.log().find("refused a download from 127.0.0.40: it has 4 in progress"), std::string::npos);
    for (int fd : readers) close(fd);
    const std::string longName(4000, 'n');
    const int fd = connectFrom("127.0.0.1", server.port());
    const std::string get = "GET /update/" + longName + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    send(fd, get.data(), get.size(), MSG_NOSIGNAL);
    const std::string reply = readAll(fd);
    close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 404 ", 0), 0u) << reply.substr(0, 100);
    const std::string log = server.log();
    const std::size_t line = log.find("GET /update/nnnn");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_LT(log.find('\n', line) - line, 200u) << log.substr(line, 300);
    EXPECT_EQ(server.stop(), 0);
}

// Served on IPv6 loopback, the peer's address reaches the handlers as
// accepted and the address's bound holds (its /64 grouping is the
// table's, above).
TEST(HttpFront, ServesIPv6AndBoundsItsAddresses) {
    DevServer::FrontSettings settings;
    settings.limits.connectionsPerAddress = 2;
    settings.limits.idle = std::chrono::seconds(60);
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

// HEAD is answered wherever GET is, with the same head and no body: the
// world's id (answered on the event loop) and an account page (on a side
// thread) alike.
TEST(HttpFront, AnswersHeadWhereverItAnswersGet) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    for (const char* path : {"/world/id", Korrin::kLostPasswordPagePath}) {
        std::string heads[2];
        for (int i = 0; i < 2; ++i) {
            const char* method = i == 0 ? "GET" : "HEAD";
            const int fd = connectFrom("127.0.0.1", server.port());
            ASSERT_GE(fd, 0);
            const std::string request = std::string(method) + " " + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
            send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            const std::string reply = readAll(fd);
            close(fd);
            ASSERT_EQ(reply.rfind("HTTP/1.1 200 ", 0), 0u) << method << " " << path << ": " << reply.substr(0, 200);
            const std::size_t end = reply.find("\r\n\r\n");
            ASSERT_NE(end, std::string::npos) << method << " " << path;
            heads[i] = reply.substr(0, end);
            if (i == 1) EXPECT_EQ(reply.size(), end + 4) << "HEAD " << path << " sent a body";
            else EXPECT_GT(reply.size(), end + 4) << path;
        }
        // The same fields, but for the date the reply was made at.
        const auto fields = [](const std::string& head) {
            std::vector<std::string> lines;
            std::size_t at = 0;
            while (at < head.size()) {
                std::size_t next = head.find("\r\n", at);
                if (next == std::string::npos) next = head.size();
                const std::string line = head.substr(at, next - at);
                if (line.rfind("Date:", 0) != 0) lines.push_back(line);
                at = next + 2;
            }
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(fields(heads[1]), fields(heads[0])) << path;
        EXPECT_NE(heads[1].find("Content-Length: "), std::string::npos) << path;
        EXPECT_NE(heads[1].find("Content-Type: "), std::string::npos) << path;
    }
    EXPECT_EQ(server.stop(), 0);
}
