// The development server (the program, with a world of its own): requests
// per second from four kept connections at once, and a login followed by
// the requests that bring the farm up, as the game sends them on entry;
// the service's own share of a request, without HTTP, in this process; and
// both in one run, over a lean client (one send a request, the reply read
// by its length): the HTTP path must keep 0.6 of the service's own rate,
// shown beside a bare responder's (the most this machine's loopback leaves
// to any front) and bare loopback round trips of a request's size; the
// server's peak memory while hundreds of connections send the largest
// body, or head, it takes; and a friend's logins while strangers from
// thirty addresses hold slow bodies and idle connections by the thousand.
// Its players log in as players do: each to an account of its own (written
// into the world before the server starts, six animals each, as the demo
// farm has), each login from a loopback address no login of this run has
// come from, so that no place's hash rate refuses a run that comes after
// many others.
// The server runs on ZORVO_BENCH_SERVER_CPUS when set (server_bench_support.h).
// A benchmark that fails its verdict, or cannot run, fails the run.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/uio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/account_pages.h"
#include "server/game_service.h"
#include "server/http/front.h"
#include "server/http/request_bounds.h"
#include "server/http/request_heads.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tools/world_stranger/stranger_sockets.h"

namespace {

using ServerBench::fail;
using ServerBench::friendLogins;
using ServerBench::loginCounters;
using ServerBench::LoginTimes;
using ServerBench::loopbackOf;
using ServerBench::statusField;
using ServerTest::RawClient;

// The players' accounts: "kept0" on, their ids from kKeptFirstId.
constexpr int kKeptAccounts = 8;
constexpr int64_t kKeptFirstId = 3000000;
constexpr int kKeptAnimals = 6;
constexpr const char* kKeptPassword = "secret1";

// A world of `dir` holding the players' accounts; false, with why, when
// they could not be written.
bool keptAccounts(const TestSupport::TempDir& dir, std::string* error) {
    return ServerBench::writeAccounts(dir.file("world.sqlite"), ServerBench::accountNames("kept", kKeptAccounts),
                                      kKeptPassword, kKeptFirstId, error, kKeptAnimals);
}

// One server for the whole run, on a world with the players' accounts.
ServerTest::ServerProcess& server() {
    static TestSupport::TempDir dir;
    static const std::unique_ptr<ServerTest::ServerProcess> process = [] {
        std::string error;
        if (!keptAccounts(dir, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        return ServerBench::pinnedServer(dir, {"--speed", "10"});
    }();
    return *process;
}

// A loopback address of 127.6.0.0/16 no login of this run has come from,
// each in a /24 of its own: the world counts a /24's hashes together too,
// and these are players apart.
std::string freshPlayerAddress() {
    static std::atomic<int> used{0};
    const int n = used++;
    return "127.6." + std::to_string(n % 250) + "." + std::to_string(n / 250 % 250 + 1);
}

// The `index`th player logged in to its own account from a fresh address;
// false when the server did not let it in.
bool logInKept(RawClient& client, int index) {
    return client.login("kept" + std::to_string(index % kKeptAccounts), kKeptPassword);
}
uint64_t keptId(int index) { return static_cast<uint64_t>(kKeptFirstId + index % kKeptAccounts); }

void BM_AnimalsFromFourKeptConnections(benchmark::State& state) {
    RawClient client(server().port(), "127.0.0.1", freshPlayerAddress());
    if (!logInKept(client, state.thread_index())) {
        fail(state, "no login");
        return;
    }
    Korrin::GPetsInfoParam pets;
    pets.id = keptId(state.thread_index());
    const std::string request = client.content(&pets, pets);
    for (auto _ : state) {
        if (client.post(request).errorCode != Korrin::kReplySuccess) {
            fail(state, "refused");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_AnimalsFromFourKeptConnections)->Threads(4)->UseRealTime();

// Login, then the farm's layout, animals, trough, the three shop lists and
// the animals' talk.
void BM_LoginToFarm(benchmark::State& state) {
    int player = 0;
    for (auto _ : state) {
        const int index = player++;
        RawClient client(server().port(), "127.0.0.1", freshPlayerAddress());
        if (!logInKept(client, index)) {
            fail(state, "no login");
            break;
        }
        Korrin::GFarmConfigParam layout;
        layout.id = keptId(index);
        Korrin::GPetsInfoParam pets;
        pets.id = keptId(index);
        Korrin::GFetchBucketInfoParam trough;
        trough.id = keptId(index);
        Korrin::AnimalTalkParam talk;
        talk.value = 1;
        bool ok = client.send(layout).errorCode == Korrin::kReplySuccess &&
                  client.send(pets).errorCode == Korrin::kReplySuccess &&
                  client.send(trough).errorCode == Korrin::kReplySuccess;
        for (uint32_t list : {51u, 50u, 10u}) {
            Korrin::GProductDetailsParam shop;
            shop.value = list;
            ok = ok && client.send(shop).errorCode == Korrin::kReplySuccess;
        }
        ok = ok && client.send(talk).errorCode == Korrin::kReplySuccess;
        if (!ok) {
            fail(state, "refused");
            break;
        }
    }
}
BENCHMARK(BM_LoginToFarm)->UseRealTime()->Unit(benchmark::kMillisecond);

// The animals request of the first player, for a service in this process
// that holds its world's file as the server does, on a world of the same
// accounts as the server's.
DevServer::ServiceOptions asServed() {
    DevServer::ServiceOptions options = ServerTest::printedPasswordOptions();
    options.holdWorldFile = true;
    return options;
}

struct InProcess {
    TestSupport::TempDir dir;
    DevServer::GameService service{asServed()};
    std::string request;
    std::string error;

    bool open() {
        if (!keptAccounts(dir, &error) || !service.open(dir.file("world.sqlite"), false, &error)) return false;
        const std::string session = "0123456789abcdef0123456789abcdef";
        service.withWorld([&session](DevServer::World& world) {
            world.openSession(keptId(0), session);
            return 0;
        });
        RawClient client(1);
        client.setSession(session);
        Korrin::GPetsInfoParam pets;
        pets.id = keptId(0);
        request = client.content(&pets, pets);
        return true;
    }
};

void BM_ServiceAnswersAnimals(benchmark::State& state) {
    InProcess local;
    if (!local.open()) {
        fail(state, local.error);
        return;
    }
    std::string line;
    for (auto _ : state) benchmark::DoNotOptimize(local.service.answer(local.request, &line));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ServiceAnswersAnimals);

// A listener on the loopback interface that serves each connection on a
// thread of its own with `serve`, in blocking reads and writes: the fewest
// system calls and wake-ups a round trip can cost.
class ThreadPerConnection {
public:
    explicit ThreadPerConnection(std::function<void(int)> serve) : mServe(std::move(serve)) {
        mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackOf(0);
        socklen_t size = sizeof address;
        if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(mListener, 16) != 0 || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        mPort = ntohs(address.sin_port);
        mAcceptor = std::thread([this] {
            int fd;
            while ((fd = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                const int yes = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                std::lock_guard<std::mutex> hold(mLock);
                mConnections.push_back(fd);
                mServers.emplace_back([this, fd] { mServe(fd); });
            }
        });
    }
    ~ThreadPerConnection() {
        // Every blocked call returns once its socket is shut.
        if (mListener >= 0) shutdown(mListener, SHUT_RDWR);
        if (mAcceptor.joinable()) mAcceptor.join();
        std::lock_guard<std::mutex> hold(mLock);
        for (int fd : mConnections) shutdown(fd, SHUT_RDWR);
        for (std::thread& t : mServers) t.join();
        for (int fd : mConnections) close(fd);
        if (mListener >= 0) close(mListener);
    }
    uint16_t port() const { return mPort; }

private:
    std::function<void(int)> mServe;
    int mListener = -1;
    uint16_t mPort = 0;
    std::mutex mLock;
    std::vector<int> mConnections;
    std::vector<std::thread> mServers;
    std::thread mAcceptor;
};

// A responder with nothing of the front: every request handed to the
// service and its reply sent with one call. No front serves this machine's
// loopback faster to the same client, so its rate is what a request's
// system cost (loopback TCP, a wake-up on each side) leaves of the
// service's.
class BareResponder {
public:
    explicit BareResponder(DevServer::GameService& service)
        : mService(service), mThreads([this](int fd) { serve(fd); }) {}
    uint16_t port() const { return mThreads.port(); }

private:
    // Answers every whole request as it comes, until the peer goes.
    void serve(int fd) {
        std::string in;
        char buffer[16384];
        for (;;) {
            const std::size_t headEnd = in.find("\r\n\r\n");
            std::size_t length = 0;
            if (headEnd != std::string::npos) {
                std::string head = in.substr(0, headEnd);
                std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return std::tolower(ch); });
                const std::size_t field = head.find("content-length:");
                if (field != std::string::npos) length = std::strtoul(head.c_str() + field + 15, nullptr, 10);
            }
            if (headEnd == std::string::npos || in.size() < headEnd + 4 + length) {
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) return;
                in.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            std::string line;
            const std::string reply = mService.answer(in.substr(headEnd + 4, length), &line, "", "127.0.0.1");
            in.erase(0, headEnd + 4 + length);
            const std::string replyHead = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                          std::to_string(reply.size()) + "\r\n\r\n";
            iovec parts[2] = {{const_cast<char*>(replyHead.data()), replyHead.size()},
                              {const_cast<char*>(reply.data()), reply.size()}};
            // A reply of a few hundred bytes fits the socket's buffer whole.
            if (writev(fd, parts, 2) != static_cast<ssize_t>(replyHead.size() + reply.size())) return;
        }
    }

    DevServer::GameService& mService;
    ThreadPerConnection mThreads;  // last: its threads end before the rest goes
};

// The bare loopback round trip: a message of kAskBytes each way answered
// with kAnswerBytes, no HTTP and no service, about a game request's size
// and its reply's.
constexpr std::size_t kAskBytes = 256;
constexpr std::size_t kAnswerBytes = 512;

// Reads `size` bytes whole; false when the peer went first.
bool readWhole(int fd, char* into, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
        const ssize_t n = recv(fd, into + got, size - got, 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

void answerFixed(int fd) {
    char ask[kAskBytes];
    const std::string answer(kAnswerBytes, 'a');
    while (readWhole(fd, ask, sizeof ask) &&
           send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size())) {
    }
}

// A client with nothing of a library over one kept connection: each
// request goes out in one send() and its reply is read by its
// Content-Length. A connection the server ends (after a reply that says
// so, or unanswered) is made again for the next request.
class LeanConnection {
public:
    explicit LeanConnection(uint16_t port) : mPort(port) {}
    ~LeanConnection() { drop(); }
    LeanConnection(const LeanConnection&) = delete;
    LeanConnection& operator=(const LeanConnection&) = delete;

    // The reply's body to `request` (a whole HTTP request); false, with
    // why, when no 200 reply came.
    bool exchange(const std::string& request, std::string* body, std::string* why) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (mFd < 0 && (mFd = WorldStranger::connectFrom(loopbackOf(mPort), "")) < 0) break;
            if (send(mFd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
                const int read = readReply(body, why);
                if (read != 0) return read > 0;
            }
            // Ended before any byte of a reply: a kept connection the
            // server let go meanwhile.
            drop();
        }
        *why = "no connection";
        return false;
    }

private:
    // 1: a reply in `body`; 0: the connection ended before any of it;
    // -1: no good reply.
    int readReply(std::string* body, std::string* why) {
        mIn.clear();
        std::size_t headEnd = std::string::npos, length = 0;
        bool closes = false;
        while (headEnd == std::string::npos || mIn.size() < headEnd + 4 + length) {
            char buffer[16384];
            const ssize_t got = recv(mFd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                if (mIn.empty()) return 0;
                *why = "a reply cut short";
                return -1;
            }
            mIn.append(buffer, static_cast<std::size_t>(got));
            if (headEnd != std::string::npos || (headEnd = mIn.find("\r\n\r\n")) == std::string::npos) continue;
            std::string head = mIn.substr(0, headEnd);
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char ch) { return std::tolower(ch); });
            const std::size_t field = head.find("\ncontent-length:");
            if (field != std::string::npos) length = std::strtoul(head.c_str() + field + 16, nullptr, 10);
            closes = head.find("\nconnection: close") != std::string::npos;
        }
        if (mIn.compare(0, 12, "HTTP/1.1 200") != 0) {
            *why = mIn.substr(0, mIn.find('\r'));
            drop();
            return -1;
        }
        body->assign(mIn, headEnd + 4, length);
        if (closes) drop();
        return 1;
    }
    void drop() {
        if (mFd >= 0) close(mFd);
        mFd = -1;
    }

    uint16_t mPort;
    int mFd = -1;
    std::string mIn;
};

// One connection's round trip, made ready before the timing: false, with
// why, when its reply did not come or refused the request.
using RoundTrip = std::function<bool(std::string* why)>;

// The game request `content` posted over a lean connection to `port`, its
// reply's status word read.
RoundTrip gameRoundTrip(uint16_t port, const std::string& content) {
    auto connection = std::make_shared<LeanConnection>(port);
    auto body = std::make_shared<std::string>();
    const std::string request = WorldStranger::gameHead("127.0.0.1", content.size()) + content;
    return [connection, body, request](std::string* why) {
        if (!connection->exchange(request, body.get(), why)) return false;
        if (body->size() < Korrin::kReplyHeadSize) {
            *why = "a reply shorter than its head";
            return false;
        }
        const auto* b = reinterpret_cast<const uint8_t*>(body->data());
        const uint32_t code = (uint32_t(b[60]) << 24) | (uint32_t(b[61]) << 16) | (uint32_t(b[62]) << 8) | b[63];
        if (code == Korrin::kReplySuccess) return true;
        *why = "refused: " + std::to_string(code);
        return false;
    };
}

// The bare loopback round trip to an answerFixed listener at `port`.
RoundTrip fixedRoundTrip(uint16_t port) {
    struct Socket {
        int fd = -1;
        ~Socket() {
            if (fd >= 0) close(fd);
        }
    };
    auto socket = std::make_shared<Socket>();
    socket->fd = WorldStranger::connectFrom(loopbackOf(port), "");
    if (socket->fd < 0) return RoundTrip();
    const int yes = 1;
    setsockopt(socket->fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return [socket](std::string* why) {
        static const std::string ask(kAskBytes, 'q');
        char answer[kAnswerBytes];
        if (send(socket->fd, ask.data(), ask.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ask.size()) &&
            readWhole(socket->fd, answer, sizeof answer))
            return true;
        *why = "the loopback peer went";
        return false;
    };
}

// Round trips a second from four connections at once, timed together over
// `span` once each has the round trip `open` makes for it (empty: none
// could be made). `why` gets a failure's reason.
double fourConnectionsRate(std::chrono::milliseconds span, const std::function<RoundTrip()>& open, std::string* why) {
    using Clock = std::chrono::steady_clock;
    std::atomic<int64_t> served{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::mutex failing;
    std::vector<std::thread> connections;
    Clock::time_point start;
    for (int i = 0; i < 4; ++i) {
        connections.emplace_back([&] {
            const RoundTrip trip = open();
            ++ready;
            while (!go) std::this_thread::yield();
            std::string whyNot = "a connection could not be made ready";
            if (trip) {
                while (Clock::now() - start < span && trip(&whyNot)) ++served;
                if (Clock::now() - start >= span) return;
            }
            std::lock_guard<std::mutex> hold(failing);
            *why = whyNot;
        });
    }
    while (ready < 4) std::this_thread::yield();
    start = Clock::now();
    go = true;
    for (std::thread& t : connections) t.join();
    return static_cast<double>(served.load()) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Requests a second, side by side in one run: the service in this process
// on one thread; bare loopback round trips of a request's size; the
// service behind the bare responder; the program. The three over four
// kept connections of a lean client. The program must keep kHttpShare of
// the service's.
void BM_HttpAgainstService(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr double kHttpShare = 0.6;
    const auto span = std::chrono::milliseconds(1500);
    const uint16_t port = server().port();
    InProcess local;
    if (port == 0 || !local.open()) {
        fail(state, port == 0 ? "no server" : local.error);
        return;
    }
    // The responders' threads on the server's cores, as the program's are.
    ServerBench::pinServer();
    BareResponder bare(local.service);
    ThreadPerConnection loopback(answerFixed);
    ServerBench::pinPlayers();
    for (auto _ : state) {
        std::string line;
        int64_t answered = 0;
        const auto serviceStart = Clock::now();
        while (Clock::now() - serviceStart < span) {
            benchmark::DoNotOptimize(local.service.answer(local.request, &line));
            ++answered;
        }
        const double serviceRate = static_cast<double>(answered) /
                                   std::chrono::duration<double>(Clock::now() - serviceStart).count();
        std::string why;
        const double loopbackRate =
            fourConnectionsRate(span, [&loopback] { return fixedRoundTrip(loopback.port()); }, &why);
        const double bareRate =
            fourConnectionsRate(span, [&] { return gameRoundTrip(bare.port(), local.request); }, &why);
        // Each logs in first (a password hash), before the timing starts,
        // to an account of its own.
        std::atomic<int> player{0};
        const double httpRate = fourConnectionsRate(
            span,
            [port, &player] {
                const int index = player++;
                RawClient client(port, "127.0.0.1", freshPlayerAddress());
                if (!logInKept(client, index)) return RoundTrip();
                Korrin::GPetsInfoParam pets;
                pets.id = keptId(index);
                return gameRoundTrip(port, client.content(&pets, pets));
            },
            &why);
        state.counters["service_per_s"] = serviceRate;
        state.counters["loopback_per_s"] = loopbackRate;
        state.counters["bare_per_s"] = bareRate;
        state.counters["http_per_s"] = httpRate;
        state.counters["loopback_share"] = loopbackRate / serviceRate;
        state.counters["bare_share"] = bareRate / serviceRate;
        state.counters["http_share"] = httpRate / serviceRate;
        state.counters["http_of_bare"] = httpRate / bareRate;
        if (!why.empty()) fail(state, why);
        else if (httpRate < serviceRate * kHttpShare)
            fail(state, "HTTP keeps less than 0.6 of the service's rate");
    }
}
BENCHMARK(BM_HttpAgainstService)->Iterations(1)->UseRealTime();

// Hundreds of connections (the most a server served at once before its
// front was an event loop) each send `request`,
// in the stages `upTo` (the bytes sent by the end of each: every head first,
// since a connection is closed after a second without one), the last byte
// held back until every other is in, so that the server holds them all
// together; then every reply is read, each to start with `status`. A
// server of its own, so that its peak is this benchmark's.
void everyConnectionSends(benchmark::State& state, const std::string& request, std::vector<std::size_t> upTo,
                          const std::string& status) {
    constexpr std::size_t connections = 512;
    upTo.push_back(request.size() - 1);
    upTo.push_back(request.size());
    TestSupport::TempDir dir;
    const std::unique_ptr<ServerTest::ServerProcess> own = ServerBench::pinnedServer(dir);
    if (own->port() == 0) {
        fail(state, "no server");
        return;
    }
    sockaddr_in address = loopbackOf(own->port());
    for (auto _ : state) {
        const long before = ServerTest::peakMemoryKiB(own->pid());
        struct Connection {
            int fd = -1;
            std::size_t sent = 0;
            std::string reply;
            bool done = false;
        };
        std::vector<Connection> all(connections);
        // Each from a loopback address of its own: one address holds no
        // more than its bound of the server's connections.
        int index = 0;
        for (Connection& c : all) {
            c.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in mine{};
            mine.sin_family = AF_INET;
            inet_pton(AF_INET, RawClient::loopbackPeer(index++).c_str(), &mine.sin_addr);
            if (c.fd < 0 || bind(c.fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine) != 0 ||
                connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                break;
        }
        bool ok = true;
        for (std::size_t stage : upTo) {
            std::vector<pollfd> waiting;
            for (Connection& c : all) waiting.push_back(pollfd{c.fd, POLLOUT, 0});
            std::size_t left = all.size();
            while (ok && left > 0) {
                if (poll(waiting.data(), waiting.size(), 10000) <= 0) ok = false;
                for (std::size_t i = 0; ok && i < all.size(); ++i) {
                    Connection& c = all[i];
                    if (waiting[i].fd < 0 || !(waiting[i].revents & (POLLOUT | POLLERR | POLLHUP))) continue;
                    const ssize_t n =
                        send(c.fd, request.data() + c.sent, stage - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (n < 0 && errno != EAGAIN) ok = false;
                    if (n > 0) c.sent += static_cast<std::size_t>(n);
                    if (c.sent == stage) {
                        waiting[i].fd = -1;
                        --left;
                    }
                }
            }
        }
        std::vector<pollfd> reading;
        for (Connection& c : all) reading.push_back(pollfd{c.fd, POLLIN, 0});
        std::size_t answered = 0, open = all.size();
        while (ok && open > 0) {
            if (poll(reading.data(), reading.size(), 10000) <= 0) ok = false;
            for (std::size_t i = 0; ok && i < all.size(); ++i) {
                if (reading[i].fd < 0 || !reading[i].revents) continue;
                char buffer[4096];
                const ssize_t n = recv(all[i].fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    all[i].reply.append(buffer, static_cast<std::size_t>(n));
                    continue;
                }
                reading[i].fd = -1;
                --open;
                if (all[i].reply.rfind(status, 0) == 0) ++answered;
            }
        }
        for (Connection& c : all) close(c.fd);
        const long peak = ServerTest::peakMemoryKiB(own->pid());
        state.counters["connections"] = static_cast<double>(connections);
        state.counters["request_KiB"] = static_cast<double>(request.size()) / 1024;
        state.counters["peak_before_MiB"] = static_cast<double>(before) / 1024;
        state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
        if (!ok || answered != connections) {
            std::string other;
            for (const Connection& c : all)
                if (c.reply.rfind(status, 0) != 0) other = c.reply.substr(0, c.reply.find('\r'));
            fail(state, "answered " + std::to_string(answered) + " of " + std::to_string(connections) + " (" +
                            other + ")");
        }
    }
}

// The largest body the server takes, from every connection.
void BM_LargestBodiesFromEveryConnection(benchmark::State& state) {
    const std::size_t body = DevServer::kMaxGameRequestBytes;
    const std::string head = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(body) + "\r\n\r\n";
    everyConnectionSends(state, head + std::string(body, 'x'), {head.size()}, "HTTP/1.1 200");
}
BENCHMARK(BM_LargestBodiesFromEveryConnection)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The largest head the server takes (a request for the registration page),
// and one byte more, refused, from every connection.
void BM_LargestHeadsFromEveryConnection(benchmark::State& state) {
    const bool over = state.range(0) != 0;
    std::string head = std::string("GET ") + Korrin::kRegisterPagePath + " HTTP/1.1\r\nConnection: close\r\nX: ";
    head += std::string(DevServer::kMaxHeadBytes - head.size() - 4 + (over ? 1 : 0), 'p') + "\r\n\r\n";
    state.SetLabel(over ? "one byte past the bound" : "at the bound");
    everyConnectionSends(state, head, {}, over ? "HTTP/1.1 431" : "HTTP/1.1 200");
}
BENCHMARK(BM_LargestHeadsFromEveryConnection)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

// A friend's logins while one stranger's address holds 1,000 connections,
// each a whole head (a 200,000-byte body declared) and one body byte: each
// login on a new connection from an address of its own, timed from the
// connection to the reply (each a password hash check, some 90 ms of a
// core). The server's threads and memory are read once the stranger holds
// what it may; the logins come within the time a request may take.
void BM_FriendLoginBesideASlowStranger(benchmark::State& state) {
    constexpr int kStranger = 1000;
    constexpr int kLogins = 100;
    TestSupport::TempDir dir;
    const std::unique_ptr<ServerTest::ServerProcess> own = ServerBench::pinnedServer(dir);
    if (own->port() == 0) {
        fail(state, "no server");
        return;
    }
    sockaddr_in address = loopbackOf(own->port());
    for (auto _ : state) {
        const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 200000\r\n\r\nx";
        std::vector<int> stranger;
        for (int i = 0; i < kStranger; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                if (fd >= 0) close(fd);
                break;
            }
            send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            stranger.push_back(fd);
        }
        // The server has refused what it refuses: every connection closed
        // but those it holds (or the wait's limit).
        const std::size_t bound = DevServer::ConnectionLimits().connectionsPerPlace;
        std::size_t open = stranger.size();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (open > bound && std::chrono::steady_clock::now() < until) {
            open = 0;
            for (int fd : stranger) {
                char byte;
                if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == EAGAIN) ++open;
            }
            if (open > bound) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        state.counters["stranger_connections"] = static_cast<double>(stranger.size());
        state.counters["stranger_held"] = static_cast<double>(open);
        state.counters["server_threads"] = static_cast<double>(statusField(own->pid(), "Threads:"));
        state.counters["server_rss_MiB"] = static_cast<double>(statusField(own->pid(), "VmRSS:")) / 1024;
        // The stranger speaks from 127.0.0.1; the friend from a /24 of its own.
        const LoginTimes logins = friendLogins(own->port(), "127.5.3.1", kLogins);
        state.counters["server_peak_MiB"] = static_cast<double>(ServerTest::peakMemoryKiB(own->pid())) / 1024;
        for (int fd : stranger) close(fd);
        loginCounters(state, logins, "login");
        if (logins.unanswered > 0) fail(state, std::to_string(logins.unanswered) + " of a friend's logins unanswered");
    }
}
BENCHMARK(BM_FriendLoginBesideASlowStranger)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Connections from `from`, each sent `sent` (none: idle); those the
// server closed at once apart, the descriptors of the rest.
std::vector<int> connectionsFrom(const std::string& from, int count, const sockaddr_in& address,
                                 const std::string& sent) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = WorldStranger::connectFrom(address, from);
        if (fd < 0) break;
        if (!sent.empty()) send(fd, sent.data(), sent.size(), MSG_NOSIGNAL);
        fds.push_back(fd);
    }
    return fds;
}

// Strangers from thirty addresses: 1,200 connections each a whole head (a
// 200,000-byte body declared) and a body byte now and then, and 1,200 idle
// connections from thirty more; meanwhile a friend's logins from the host's
// own machine, each on a new connection, timed from the connection to the
// reply (a password hash check, some 90 ms of a core, included). The
// server's threads and memory are read while the strangers hold what they
// may. Verdict: the logins' p99 under a second, the server's threads
// within its pool and a few, its resident memory under 64 MiB.
void BM_FriendLoginBesideThirtyStrangers(benchmark::State& state) {
    constexpr int kAddresses = 30;
    constexpr int kPerAddress = 40;
    constexpr int kLogins = 100;
    TestSupport::TempDir dir;
    const std::unique_ptr<ServerTest::ServerProcess> own = ServerBench::pinnedServer(dir);
    if (own->port() == 0) {
        fail(state, "no server");
        return;
    }
    const sockaddr_in address = loopbackOf(own->port());
    const long threadsIdle = statusField(own->pid(), "Threads:");
    // The same logins with no stranger: what the hash costs on this
    // machine now.
    const LoginTimes alone = friendLogins(own->port(), "127.0.0.1", kLogins / 5);
    loginCounters(state, alone, "login_alone");
    for (auto _ : state) {
        const std::string head = "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 200000\r\n\r\nx";
        std::vector<int> slow, idle;
        for (int a = 0; a < kAddresses; ++a) {
            for (int fd : connectionsFrom("127.0.3." + std::to_string(a + 1), kPerAddress, address, head))
                slow.push_back(fd);
            for (int fd : connectionsFrom("127.0.4." + std::to_string(a + 1), kPerAddress, address, ""))
                idle.push_back(fd);
        }
        // A byte of each slow body now and then, the logins meanwhile.
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            while (!done) {
                for (int fd : slow) send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                for (int i = 0; i < 20 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        long threads = 0, rss = 0;
        const LoginTimes logins = friendLogins(own->port(), "127.0.0.1", kLogins, [&] {
            threads = std::max(threads, statusField(own->pid(), "Threads:"));
            rss = std::max(rss, statusField(own->pid(), "VmRSS:"));
        });
        done = true;
        trickle.join();
        std::size_t open = 0;
        for (int fd : slow) {
            char byte;
            if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == EAGAIN) ++open;
        }
        for (int fd : idle) {
            char byte;
            if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == EAGAIN) ++open;
        }
        for (int fd : slow) close(fd);
        for (int fd : idle) close(fd);
        state.counters["stranger_connections"] = static_cast<double>(slow.size() + idle.size());
        state.counters["stranger_open_at_end"] = static_cast<double>(open);
        state.counters["server_threads_idle"] = static_cast<double>(threadsIdle);
        state.counters["server_threads"] = static_cast<double>(threads);
        state.counters["server_rss_MiB"] = static_cast<double>(rss) / 1024;
        loginCounters(state, logins, "login");
        const DevServer::FrontSettings front;
        const long pool = static_cast<long>(front.workers + front.sideThreads);
        if (logins.unanswered > 0)
            fail(state, std::to_string(logins.unanswered) + " of a friend's logins unanswered");
        else if (logins.at(0.99) >= 1000)
            fail(state, "a friend's login p99 of a second or more");
        else if (threads > pool + 4) fail(state, "the server's threads past its pool and a few");
        else if (rss >= 64 * 1024) fail(state, "the server's resident memory at 64 MiB or more");
    }
}
BENCHMARK(BM_FriendLoginBesideThirtyStrangers)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
