// tests/server/front_fixture.h
// What the HTTP front's tests share: connections from a chosen loopback
// address (127.0.0.x stands in for other machines), a front served in the
// test's own process with routes whose work the test holds and lets go,
// and the game's login as a raw request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http/front.h"
#include "tests/server/server_fixture.h"

namespace FrontTest {


// A blocking connection to 127.0.0.1:`port` from `from`, with a receive
// timeout that only ends a test whose server never answers or closes.
// `fd` connected to `address`, its reads bounded to a minute; -1 (closed)
// when the connection is refused.
template <typename Address>
inline int connectedWithin(int fd, const Address& address) {
    const timeval wait{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline int connectFrom(const char* from, int port, int receiveBuffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A small window of its own: the kernel takes no more of a reply the
    // client does not read (its own tuning grows to tens of MiB).
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in mine{};
    mine.sin_family = AF_INET;
    inet_pton(AF_INET, from, &mine.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connectedWithin(fd, address);
}

// What the server sends until it closes the connection or is silent for
// the receive timeout; `closed` says which.
inline std::string readAll(int fd, bool* closed = nullptr) {
    std::string reply;
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
    if (closed) *closed = n == 0 || (n < 0 && errno == ECONNRESET);
    return reply;
}


// Reads until the head of a reply (and `body` bytes after it) has come, or
// the connection ends; the receive timeout only ends a test whose server
// never answers.
inline std::string readReply(int fd, std::size_t body = 0) {
    std::string reply;
    char buffer[4096];
    for (;;) {
        const std::size_t end = reply.find("\r\n\r\n");
        if (end != std::string::npos && reply.size() >= end + 4 + body) return reply;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return reply;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
}

inline bool sendAll(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A reply's status code, 0 when none came.
inline int statusOf(const std::string& reply) {
    if (reply.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::atoi(reply.c_str() + 9);
}

// A request for the world that waits, whole, until the test lets the world
// go (FrontUnderTest's HeldWorld); its reply is "hold".
inline std::string heldRequest() { return "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nhold"; }

// The address the server saw, asked on `fd` and answered ("" when not),
// the connection kept.
inline std::string servedWho(int fd) {
    static const std::string who = "GET /who HTTP/1.1\r\nHost: a\r\n\r\n";
    std::string reply;
    if (fd < 0 || !sendAll(fd, who)) return reply;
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
}

// A login as the game sends it, on a connection of its own that the reply
// closes.
inline std::string loginRequest(const std::string& account, const std::string& password) {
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
inline Seen seenOn(int fd) {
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

// Work on the world that waits until the test lets it go ("hold"), or
// answers at once; its body comes back.
struct HeldWorld {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    int running = 0;  // held tasks at work on the world's thread

    void release() {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
        changed.notify_all();
    }
    bool runningOne(int count = 1) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(60), [&] { return running >= count; });
    }
};

class EchoTask : public DevServer::WorldTask {
public:
    EchoTask(HeldWorld& world, std::string body) : mWorld(world), mBody(std::move(body)) {}
    bool run(DevServer::HttpResponse& res) override {
        if (mBody == "hold") {
            std::unique_lock<std::mutex> hold(mWorld.lock);
            ++mWorld.running;
            mWorld.changed.notify_all();
            mWorld.changed.wait(hold, [&] { return mWorld.released; });
            --mWorld.running;
        }
        res.setContent(mBody, "text/plain");
        return true;
    }

private:
    HeldWorld& mWorld;
    std::string mBody;
};

// A server of the front in this process, stopped with the test.
struct FrontUnderTest {
    explicit FrontUnderTest(DevServer::FrontSettings settings, const char* address = "127.0.0.1")
        : http(withLog(std::move(settings))) {
        http.get("/who", [](const DevServer::HttpRequest& req, DevServer::HttpResponse& res) {
            res.setContent(req.remoteAddr, "text/plain");
        });
        http.getNow("/now", [](const DevServer::HttpRequest&, DevServer::HttpResponse& res) {
            res.setContent("now", "text/plain");
        });
        // A page whose work waits until the test lets it go.
        http.get("/held", [this](const DevServer::HttpRequest&, DevServer::HttpResponse& res) {
            EchoTask(world, "hold").run(res);
        });
        http.post("/echo", [](const DevServer::HttpRequest& req, DevServer::HttpResponse& res) {
            res.setContent(req.body, "text/plain");
        });
        // A reply larger than the socket buffers hold.
        http.get("/large", [](const DevServer::HttpRequest&, DevServer::HttpResponse& res) {
            res.setContent(std::string(32u << 20, 'L'), "application/octet-stream");
        });
        // The world's: every other POST.
        http.postAny([this](const DevServer::HttpRequest& req, DevServer::HttpResponse&) {
            return std::make_unique<EchoTask>(world, req.body);
        });
        port = http.bind(address);
        if (port > 0 && !http.start()) port = 0;
    }
    ~FrontUnderTest() {
        world.release();
        http.stop();
    }
    DevServer::FrontSettings withLog(DevServer::FrontSettings settings) {
        settings.log = [this](const std::string&, const std::string& line) {
            std::lock_guard<std::mutex> hold(lock);
            // The bound said at start is every front's: kept apart, so that
            // tests judge what came after.
            if (line.rfind("holds ", 0) == 0) boundSaid = line;
            else logged.push_back(line);
        };
        return settings;
    }
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> hold(lock);
        return logged;
    }

    std::mutex lock;
    std::vector<std::string> logged;
    std::string boundSaid;
    HeldWorld world;
    DevServer::Front http;
    int port = 0;
};


inline long threadsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

// Waits for `ready`, checked every few milliseconds; the limit only ends a
// test whose condition never comes.
inline bool waitUntil(const std::function<bool()>& ready, std::chrono::seconds most = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A connection of `connect`'s on which `who` is served (servedWho), made
// again until it is: at a bound, once the server has seen the replies that
// held it end, a moment after their clients had them. -1 when none was.
inline int servedOnce(const std::function<int()>& connect, const std::string& who) {
    int fd = -1;
    const bool served = waitUntil([&] {
        if (fd >= 0) close(fd);
        fd = connect();
        return servedWho(fd) == who;
    });
    if (!served && fd >= 0) close(fd);
    return served ? fd : -1;
}

// A request answered on a connection of its own from `from`: the reply's
// body, "" when none came.
inline std::string askFrom(const char* from, int port, const std::string& request) {
    const int fd = connectFrom(from, port);
    if (fd < 0) return std::string();
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string reply = readAll(fd);
    close(fd);
    const std::size_t body = reply.find("\r\n\r\n");
    return reply.rfind("HTTP/1.1 200 ", 0) == 0 && body != std::string::npos ? reply.substr(body + 4) : std::string();
}

struct Exchange {
    std::string reply;
    bool closed = false;  // the server ended the connection
    std::chrono::milliseconds took{0};
};

// `head`, then up to `bodyBytes` bytes of body sent as fast as the server
// takes them, while its reply is read until it closes the connection. The
// limit only ends a test whose server never closes; it is no measure.
inline Exchange exchange(uint16_t port, const std::string& head, std::size_t bodyBytes) {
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

// One reply of several read from a connection: its status, its body (by
// its Content-Length) and whether it says the connection closes after it.
struct ReplyRead {
    int status = 0;
    std::string body;
    bool closes = false;
};
// The replies in `stream`, in the order they came; what follows the last
// whole one is left out.
inline std::vector<ReplyRead> repliesIn(const std::string& stream) {
    std::vector<ReplyRead> replies;
    std::size_t at = 0;
    while (stream.compare(at, 9, "HTTP/1.1 ") == 0) {
        const std::size_t end = stream.find("\r\n\r\n", at);
        if (end == std::string::npos) break;
        const std::string head = stream.substr(at, end - at);
        ReplyRead reply;
        reply.status = std::atoi(head.c_str() + 9);
        const std::size_t length = head.find("Content-Length: ");
        const std::size_t bytes = length == std::string::npos ? 0 : std::strtoul(head.c_str() + length + 16, nullptr, 10);
        if (stream.size() < end + 4 + bytes) break;
        reply.body = stream.substr(end + 4, bytes);
        reply.closes = head.find("Connection: close") != std::string::npos;
        replies.push_back(reply);
        at = end + 4 + bytes;
    }
    return replies;
}

}  // namespace FrontTest
