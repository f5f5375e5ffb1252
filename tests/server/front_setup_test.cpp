// The server program's HTTP front as a client meets it: how an accepted
// connection is set up, how the listening socket is held, how a stop ends
// the serving, and that its event loops never wait for the world.
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/http/front.h"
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
