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

#include <string>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "server/http/connection_pool.h"
#include "server/http/http_settings.h"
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
