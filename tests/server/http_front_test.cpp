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

#include <cstring>
#include <chrono>
#include <string>
#include <thread>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include "protocol/account_pages.h"
#include "server/http/connection_pool.h"
#include "server/http/http_settings.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "tests/server/server_fixture.h"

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

namespace {

// Jobs that wait until the test lets them go, as kept connections wait for
// their next request.
struct HeldJobs {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    int running = 0, done = 0;

    std::function<void()> job() {
        return [this] {
            std::unique_lock<std::mutex> hold(lock);
            ++running;
            changed.notify_all();
            changed.wait(hold, [this] { return released; });
            --running;
            ++done;
            changed.notify_all();
        };
    }
    bool waitFor(const std::function<bool()>& ready) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), ready);
    }
    void release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
};

}  // namespace

TEST(ConnectionPool, StartsThreadsAsConnectionsNeedThemUpToItsLimit) {
    struct Case {
        std::size_t limit;
        int connections;
        std::size_t threads;  // while every connection is held
    } cases[] = {{8, 3, 3}, {2, 5, 2}, {1, 1, 1}};
    for (const Case& c : cases) {
        DevServer::ConnectionPool pool(c.limit);
        HeldJobs jobs;
        for (int i = 0; i < c.connections; ++i) pool.enqueue(jobs.job());
        const int busy = std::min<int>(c.connections, static_cast<int>(c.limit));
        ASSERT_TRUE(jobs.waitFor([&] { return jobs.running == busy; })) << c.limit;
        EXPECT_EQ(pool.threads(), c.threads) << c.limit;
        jobs.release();
        ASSERT_TRUE(jobs.waitFor([&] { return jobs.done == c.connections; })) << "connections left waiting";
        // A thread left idle serves the next connection.
        pool.enqueue(jobs.job());
        ASSERT_TRUE(jobs.waitFor([&] { return jobs.done == c.connections + 1; }));
        EXPECT_EQ(pool.threads(), c.threads) << c.limit;
        pool.shutdown();
    }
}

// Players arriving together: connections the server has not accepted yet
// wait in the listening queue. Here nothing accepts, so a connection beyond
// the queue never completes (its handshake is dropped and retried).
TEST(HttpFront, ManyConnectionsWaitInTheQueueUntilAccepted) {
    DevServer::HttpServer http;
    const int port = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    ASSERT_TRUE(http.lengthenQueue());
    constexpr int kArriving = 64;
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
    EXPECT_NE(server.log().find("refused a request from 127.0.0.1: a body of 4294967296 bytes is longer"),
              std::string::npos)
        << server.log();
    EXPECT_EQ(server.stop(), 0);
}

// The listening socket is the server's alone: a second server asking for
// the same port is refused rather than handed a share of its connections.
TEST(HttpFront, ASecondServerCannotListenOnThePortTaken) {
    DevServer::HttpServer first;
    const int port = first.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    DevServer::HttpServer second;
    EXPECT_FALSE(second.bind_to_port("127.0.0.1", port));
    EXPECT_FALSE(second.lengthenQueue());
}

// A head arrives in pieces of any size; it ends at its first empty line and
// is refused as soon as it passes a bound, whatever follows.
TEST(HeadBound, EndsAtTheFirstEmptyLineOrIsRefusedAtItsBound) {
    using State = DevServer::HeadBound::State;
    const std::size_t kBytes = DevServer::kMaxHeadBytes;
    std::string fields;
    for (std::size_t i = 0; i < DevServer::kMaxHeadFields; ++i) fields += "f: v\r\n";
    // A head of exactly the bound, its end included.
    std::string padded = "GET / HTTP/1.1\r\nX: ";
    padded += std::string(kBytes - padded.size() - 4, 'p') + "\r\n\r\n";
    const struct {
        const char* what;
        std::string bytes;
        std::size_t piece;  // bytes handed over at a time
        State state;
        int status;
    } cases[] = {
        {"a short head", "GET / HTTP/1.1\r\nHost: a\r\n\r\nbody", 1000, State::Complete, 0},
        {"its end split", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 1, State::Complete, 0},
        {"no fields", "GET / HTTP/1.1\r\n\r\n", 3, State::Complete, 0},
        {"a stray CR before the end", "GET / HTTP/1.1\r\nA: b\r\r\n\r\n", 2, State::Complete, 0},
        {"bare line feeds are not an end", "GET / HTTP/1.1\n\n\n\n", 1, State::Reading, 0},
        {"the most bytes", padded, 7, State::Complete, 0},
        {"one byte more", padded.substr(0, 19) + "p" + padded.substr(19), 4096, State::HeadTooLong, 431},
        {"a long line", "GET /" + std::string(kBytes, 'a'), 1, State::LineTooLong, 414},
        {"a long line and more", "GET /" + std::string(kBytes, 'a') + " HTTP/1.1\r\n\r\n", 65536, State::LineTooLong,
         414},
        {"the most fields", "GET / HTTP/1.1\r\n" + fields + "\r\n", 5, State::Complete, 0},
        {"a field more", "GET / HTTP/1.1\r\n" + fields + "f: v\r\n\r\n", 5, State::TooManyFields, 431},
        {"a field past the bound", "GET / HTTP/1.1\r\nX: " + std::string(kBytes, 'x'), 100, State::HeadTooLong, 431},
    };
    for (const auto& c : cases) {
        DevServer::HeadBound head;
        for (std::size_t at = 0; at < c.bytes.size() && head.state() == State::Reading; at += c.piece)
            head.take(c.bytes.data() + at, std::min(c.piece, c.bytes.size() - at));
        EXPECT_EQ(head.state(), c.state) << c.what;
        EXPECT_EQ(head.status(), c.status) << c.what;
        EXPECT_EQ(head.refused(), c.status != 0) << c.what;
        head.reset();
        EXPECT_EQ(head.take("GET / HTTP/1.1\r\n\r\n", 18), State::Complete) << c.what << ": the next head";
    }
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

namespace {

// A blocking connection to 127.0.0.1:`port` from `from`, with a receive
// timeout that only ends a test whose server never answers or closes.
int connectFrom(const char* from, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in mine{};
    mine.sin_family = AF_INET;
    inet_pton(AF_INET, from, &mine.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval wait{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// What the server sends until it closes the connection or is silent for
// the receive timeout; `closed` says which.
std::string readAll(int fd, bool* closed = nullptr) {
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
    if (closed) *closed = n == 0 || (n < 0 && errno == ECONNRESET);
    return reply;
}

}  // namespace

// The front's own reading keeps what the library's did: the peer's address
// reaches the handlers (the password throttle counts by it), requests sent
// together on one connection are each answered, and a head that does not
// arrive whole in time is answered 408 rather than holding its thread.
TEST(HttpFront, ServesKeptAndPipelinedRequestsAndTimesOutASlowHead) {
    DevServer::HttpSettings settings;
    settings.headSeconds = 1;
    std::vector<std::string> logged;
    std::mutex logLock;
    settings.log = [&](const std::string& line) {
        std::lock_guard<std::mutex> hold(logLock);
        logged.push_back(line);
    };
    DevServer::HttpServer http(settings);
    http.Get("/who", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.remote_addr + " " + req.get_header_value("N"), "text/plain");
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { http.listen_after_bind(); });

    const int friendFd = connectFrom("127.0.0.2", port);
    ASSERT_GE(friendFd, 0);
    const std::string twice = "GET /who HTTP/1.1\r\nN: 1\r\n\r\nGET /who HTTP/1.1\r\nN: 2\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(send(friendFd, twice.data(), twice.size(), MSG_NOSIGNAL), static_cast<ssize_t>(twice.size()));
    const std::string replies = readAll(friendFd);
    close(friendFd);
    EXPECT_NE(replies.find("127.0.0.2 1"), std::string::npos) << replies;
    EXPECT_NE(replies.find("127.0.0.2 2"), std::string::npos) << replies;

    // The head comes in pieces and never ends: only its time can end it
    // (the read timeout is the library's 5 s, and the 408 is the head's).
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
    serving.join();
    std::lock_guard<std::mutex> hold(logLock);
    EXPECT_EQ(logged, std::vector<std::string>{"refused a request from 127.0.0.1: a head not sent whole within 1 s"});
}

// A stop that comes at once, as a signal already pending when the server
// starts serving, still ends it (the library loses a stop asked for before
// its loop has begun). Each round gives the stop a fresh chance to come first.
TEST(HttpFront, AStopThatComesAtOnceStillEndsTheServing) {
    for (int round = 0; round < 20; ++round) {
        DevServer::HttpServer http;
        ASSERT_GT(http.bind_to_any_port("127.0.0.1"), 0);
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

namespace {

// A login as the game sends it, on a connection of its own that the reply
// closes.
std::string loginRequest(const std::string& account, const std::string& password) {
    Korrin::GPcUserLoginParam param;
    param.account = account;
    char* cipher = Korrin::EncryptPwd(password.c_str(), Korrin::kLoginKeyText);
    param.password = cipher ? cipher : "";
    std::free(cipher);
    ServerTest::RawClient packer(0);
    const std::string body = packer.content(dynamic_cast<Korrin::IKeyParam*>(&param), param);
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// What a connection shows without waiting: the bytes already sent to it,
// and whether its server has closed it.
struct Seen {
    std::string bytes;
    bool closed = false;
};
Seen seenOn(int fd) {
    Seen seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            seen.bytes.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        seen.closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return seen;
    }
}

// A server of the front in this process, stopped with the test.
struct FrontUnderTest {
    explicit FrontUnderTest(DevServer::HttpSettings settings) : http(withLog(std::move(settings))) {
        http.Get("/who", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.remote_addr, "text/plain");
        });
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        port = http.bind_to_any_port("127.0.0.1");
        if (port > 0) serving = std::thread([this] { http.listen_after_bind(); });
    }
    ~FrontUnderTest() {
        http.stop();
        if (serving.joinable()) serving.join();
    }
    DevServer::HttpSettings withLog(DevServer::HttpSettings settings) {
        settings.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> hold(lock);
            logged.push_back(line);
        };
        return settings;
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> hold(lock);
        return logged;
    }

    std::mutex lock;
    std::vector<std::string> logged;
    DevServer::HttpServer http;
    int port = 0;
    std::thread serving;
};

}  // namespace

// A stranger with one address holds hundreds of connections, each a whole
// head and a body trickled a byte at a time. The address holds no more
// than its bound of the server's threads, its other connections are closed
// as they come, and a friend's login from another address is answered
// while the stranger's held connections are still open.
TEST(HttpFront, AStrangerTricklingBodiesLeavesAFriendServed) {
    TestSupport::TempDir dir;
    ServerProcess server(dir, dir.file("world.sqlite"));
    ASSERT_NE(server.port(), 0) << server.log();
    const DevServer::HttpSettings defaults;
    constexpr int kStranger = 600;  // more than the server's threads
    ASSERT_GT(static_cast<std::size_t>(kStranger), defaults.threads);
    const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 200000\r\n\r\nx";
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
    DevServer::HttpSettings settings;
    settings.connectionsPerAddress = 3;
    settings.keepAliveSeconds = 60;  // held connections stay until let go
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
    for (std::size_t i = 0; i < settings.connectionsPerAddress; ++i) {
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
// its bytes are spread: each read waits far longer here, so only the
// request's own time ends the ones that never complete.
TEST(HttpFront, ARequestMustArriveWholeWithinItsTime) {
    DevServer::HttpSettings settings;
    settings.requestSeconds = 1;
    FrontUnderTest front(settings);
    ASSERT_GT(front.port, 0);
    front.http.set_read_timeout(300);
    const struct {
        const char* what;
        std::string sent;
        const char* status;
    } cases[] = {
        {"a body cut short", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\nabc", "408"},
        {"a head and no body", "POST /echo HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\n", "408"},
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
        EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status + " ", 0), 0u) << c.what << ": " << reply;
        EXPECT_TRUE(closed) << c.what;
    }
    const std::vector<std::string> log = front.log();
    EXPECT_EQ(log.size(), 3u);
    for (const std::string& line : log)
        EXPECT_EQ(line, "refused a request from 127.0.0.1: a request not sent whole within 1 s");
}

// A kept connection waits a short time for its next request, and a
// connection that never sends one is closed alike: neither holds its thread.
TEST(HttpFront, ClosesIdleKeptConnections) {
    DevServer::HttpSettings settings;
    settings.keepAliveSeconds = 1;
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
