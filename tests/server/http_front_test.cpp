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

#include <chrono>
#include <string>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "server/http/connection_pool.h"
#include "server/http/http_settings.h"
#include "server/http/request_bounds.h"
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
// takes them, while its reply is read until it closes the connection or a
// second has passed.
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
    const auto until = start + std::chrono::seconds(1);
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
