// A friend beside strangers' work, through the HTTP front in this process:
// the world's and the side threads' work is taken in turn from each place,
// what one place has in flight is bounded, a request whose client has gone
// is dropped at its turn without its work, and the pages' password hashes
// are bounded in rate as the game's are. What is judged is the order work
// ran in and what ran at all, never how long it took.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/account_pages.h"
#include "server/hash_rate.h"
#include "server/http/account_pages.h"
#include "server/http/front.h"
#include "server/world/passwords.h"
#include "tests/server/server_fixture.h"
#include "tests/support/wait.h"

namespace {

using TestSupport::waitUntil;

int connectFrom(const std::string& from, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in mine{};
    mine.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &mine.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&mine), sizeof mine) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A POST of `body` to `path` from `from`, sent whole on a connection of its
// own; the connection, -1 when it could not be made.
// `after`: bytes sent behind it (a pipelined next request).
int postFrom(const std::string& from, int port, const std::string& path, const std::string& body,
             const std::string& after = std::string()) {
    const int fd = connectFrom(from, port);
    if (fd < 0) return -1;
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body + after;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// The whole reply on `fd`, read until its server closes it (or a minute,
// the bound of a test that went wrong).
std::string replyOn(int fd) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

std::string statusOf(const std::string& reply) { return reply.substr(0, std::min<std::size_t>(12, reply.size())); }
std::string bodyOf(const std::string& reply) {
    const std::size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

// Work the test can hold and watch: what ran, in order, on the world's
// thread ("NAME"), on a side thread as a request's slow part ("hash NAME")
// or as a page ("page NAME"); "hold" holds the world's thread and a page
// "hold" a side thread, until let go.
struct Watched {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> ran;
    bool released = false;
    int holding = 0;
    int dispatched = 0;  // world requests handed over by the event loop

    void record(const std::string& what) {
        std::lock_guard<std::mutex> hold(lock);
        ran.push_back(what);
        changed.notify_all();
    }
    void holdHere() {
        std::unique_lock<std::mutex> hold(lock);
        ++holding;
        changed.notify_all();
        changed.wait(hold, [&] { return released; });
        --holding;
    }
    void release() {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
        changed.notify_all();
    }
    bool waitFor(const std::function<bool()>& condition) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(60), condition);
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> hold(lock);
        return ran;
    }
    bool saw(const std::string& what) {
        std::lock_guard<std::mutex> hold(lock);
        return ranLocked(what);
    }
    // Within waitFor's condition, which holds the lock.
    bool ranLocked(const std::string& what) const { return std::find(ran.begin(), ran.end(), what) != ran.end(); }
};

// A request's work: "hold", "NAME" (answered in one step) or "hash NAME"
// (its first step asks for its slow part on a side thread, as a login's
// hash does, then answers).
class WatchedTask : public DevServer::WorldTask {
public:
    WatchedTask(Watched& watched, std::string body) : mWatched(watched), mBody(std::move(body)) {}
    bool run(DevServer::HttpResponse& res) override {
        if (mBody == "hold") {
            mWatched.holdHere();
        } else if (mBody.rfind("hash ", 0) == 0 && !mAsideDone) {
            mWatched.record("before " + mBody);
            return false;
        } else {
            mWatched.record(mBody);
        }
        res.setContent(mBody, "text/plain");
        return true;
    }
    void aside() override {
        mWatched.record(mBody + " made");
        mAsideDone = true;
    }

private:
    Watched& mWatched;
    std::string mBody;
    bool mAsideDone = false;
};

class FairWork : public ::testing::Test {
protected:
    void start(DevServer::FrontSettings settings) {
        settings.workers = 1;
        settings.log = [this](const std::string&, const std::string& line) {
            std::lock_guard<std::mutex> hold(logLock);
            logged.push_back(line);
        };
        http = std::make_unique<DevServer::Front>(settings);
        http->post("/page", [this](const DevServer::HttpRequest& req, DevServer::HttpResponse& res) {
            if (req.body == "hold") watched.holdHere();
            else watched.record("page " + req.body);
            res.setContent(req.body, "text/plain");
        });
        http->postAny([this](const DevServer::HttpRequest& req, DevServer::HttpResponse&) {
            {
                std::lock_guard<std::mutex> hold(watched.lock);
                ++watched.dispatched;
            }
            return std::make_unique<WatchedTask>(watched, req.body);
        });
        port = http->bind("127.0.0.1");
        ASSERT_GT(port, 0);
        ASSERT_TRUE(http->start());
    }
    void TearDown() override {
        watched.release();
        if (http) http->stop();
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    int post(const std::string& from, const std::string& body, const std::string& path = "/world",
             const std::string& after = std::string()) {
        const int fd = postFrom(from, port, path, body, after);
        fds.push_back(fd);
        return fd;
    }
    // Waits until the event loop has handed `count` world requests over.
    bool dispatched(int count) {
        return waitUntil([&] {
            std::lock_guard<std::mutex> hold(watched.lock);
            return watched.dispatched >= count;
        });
    }
    // `count` requests wait in the world's queue: the event loop queues a
    // request a moment after it hands it over, and a loop held there on a
    // loaded machine would queue it after the work let go before it.
    bool worldQueued(std::size_t count) {
        return waitUntil([&] { return http->worldWaiting() == count; });
    }
    int linesSaying(const std::string& text) {
        std::lock_guard<std::mutex> hold(logLock);
        int n = 0;
        for (const std::string& line : logged) n += line.find(text) != std::string::npos;
        return n;
    }

    Watched watched;
    std::unique_ptr<DevServer::Front> http;
    int port = 0;
    std::vector<int> fds;
    std::mutex logLock;
    std::vector<std::string> logged;
};

// Strangers from six addresses each queue eight pieces of world work while
// the world's thread is held; a friend's one request, queued after all of
// theirs, runs after one piece of each stranger, not after all of them.
TEST_F(FairWork, AFriendWaitsBehindOnePieceOfEachStranger) {
    start(DevServer::FrontSettings());
    constexpr int perPlace = 8;
    constexpr int kStrangers = 6;
    post("127.0.0.2", "hold");
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 1; }));
    int queued = 1;
    for (int piece = 0; piece < perPlace; ++piece) {
        for (int s = 0; s < kStrangers; ++s) {
            if (s == 0 && piece == perPlace - 1) continue;  // the held one is its eighth
            post("127.0.0." + std::to_string(2 + s), "stranger" + std::to_string(s) + "-" + std::to_string(piece));
            // Each handed over before the next is sent: the order they came in.
            ASSERT_TRUE(dispatched(++queued));
        }
    }
    const int friendFd = post("127.0.0.1", "friend");
    ASSERT_TRUE(dispatched(queued + 1));
    ASSERT_TRUE(worldQueued(static_cast<std::size_t>(queued)));  // all but the held one
    watched.release();
    EXPECT_EQ(bodyOf(replyOn(friendFd)), "friend");
    ASSERT_TRUE(watched.waitFor([&] { return static_cast<int>(watched.ran.size()) == queued; }));
    const std::vector<std::string> ran = watched.seen();
    const auto at = std::find(ran.begin(), ran.end(), "friend") - ran.begin();
    EXPECT_LE(at, kStrangers) << "the friend ran after " << at << " of the strangers' " << queued - 1 << " pieces";
    // Each stranger's own in the order they came.
    for (int s = 0; s < kStrangers; ++s) {
        int last = -1;
        for (std::size_t i = 0; i < ran.size(); ++i) {
            const std::string prefix = "stranger" + std::to_string(s) + "-";
            if (ran[i].rfind(prefix, 0) != 0) continue;
            const int piece = std::stoi(ran[i].substr(prefix.size()));
            EXPECT_GT(piece, last) << ran[i];
            last = piece;
        }
    }
}

// An office behind one address, every player logging in at once, and a
// crowd of addresses in one /24, are all answered while the world's thread
// is held behind them, none refused for the number they have waiting (up
// to one a connection, which their connection bounds hold); a friend
// elsewhere, whose request comes after all of theirs, still runs after
// one piece of each of those places.
TEST_F(FairWork, APlacesBacklogWaitsItsTurnAndAFriendStillGoesAhead) {
    start(DevServer::FrontSettings());
    constexpr int kOffice = 30;
    constexpr int kCrowd = 120;
    const DevServer::ConnectionLimits limits;
    ASSERT_LE(kOffice, static_cast<int>(limits.connectionsPerPlace));
    ASSERT_LE(kCrowd, static_cast<int>(limits.connectionsPerWide));
    post("127.0.9.9", "hold");
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 1; }));
    std::vector<int> waiting;
    for (int i = 0; i < kOffice; ++i) waiting.push_back(post("127.0.4.2", "office" + std::to_string(i)));
    for (int i = 0; i < kCrowd; ++i) waiting.push_back(post("127.0.5." + std::to_string(1 + i), "crowd" + std::to_string(i)));
    ASSERT_TRUE(dispatched(1 + kOffice + kCrowd));
    EXPECT_EQ(http->inFlight("127.0.4.2"), static_cast<std::size_t>(kOffice));
    const int friendFd = post("127.0.0.1", "friend");
    ASSERT_TRUE(dispatched(2 + kOffice + kCrowd));
    ASSERT_TRUE(worldQueued(1 + kOffice + kCrowd));
    watched.release();
    int refused = 0;
    for (int fd : waiting) refused += statusOf(replyOn(fd)) != "HTTP/1.1 200";
    EXPECT_EQ(refused, 0) << "of " << kOffice + kCrowd << " requests that waited";
    EXPECT_EQ(bodyOf(replyOn(friendFd)), "friend");
    EXPECT_EQ(linesSaying("refused"), 0);
    const std::vector<std::string> ran = watched.seen();
    const auto at = std::find(ran.begin(), ran.end(), "friend") - ran.begin();
    EXPECT_LE(at, 2) << "the friend ran after " << at << " of the office's and the crowd's pieces";
}

// The side threads take their turns alike: a friend's hash, asked for
// after a stranger's many, is made after at most one of the stranger's.
TEST_F(FairWork, AFriendsHashWaitsBehindOneOfAStrangers) {
    DevServer::FrontSettings settings;
    settings.sideThreads = 1;
    start(settings);
    post("127.0.0.9", "hold", "/page");
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 1; }));
    constexpr int perPlace = 8;
    for (int i = 0; i < perPlace; ++i) post("127.0.0.2", "hash stranger" + std::to_string(i));
    ASSERT_TRUE(watched.waitFor([&] {
        return std::count_if(watched.ran.begin(), watched.ran.end(),
                             [](const std::string& s) { return s.rfind("before", 0) == 0; }) == perPlace;
    }));
    const int friendFd = post("127.0.0.1", "hash friend");
    // Once the world's thread has taken a later request, the friend's
    // first step has handed its slow part over.
    post("127.0.0.7", "later");
    ASSERT_TRUE(watched.waitFor([&] { return watched.ranLocked("later"); }));
    watched.release();
    EXPECT_EQ(bodyOf(replyOn(friendFd)), "hash friend");
    std::vector<std::string> made;
    for (const std::string& s : watched.seen())
        if (s.size() > 5 && s.compare(s.size() - 5, 5, " made") == 0) made.push_back(s);
    const auto at = std::find(made.begin(), made.end(), "hash friend made") - made.begin();
    EXPECT_LE(at, 1) << "the friend's hash made after " << at << " of the stranger's";
}

// A figure of requests in flight set below the connection figure bounds
// what an address has handed to the queues and not yet answered, pages and
// the world's alike; past it a request is answered 503 at once, before it
// waits for anything, logged once. Another address is not touched, and
// once answered the address is served again.
TEST_F(FairWork, WhatAnAddressHasInFlightIsBounded) {
    DevServer::FrontSettings settings;
    settings.sideThreads = 1;
    settings.limits.inFlightPerPlace = 8;
    start(settings);
    // One of the address's at work on the side thread, a page; the world's
    // thread held for another address.
    std::vector<int> held = {post("127.0.0.3", "hold", "/page")};
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 1; }));
    post("127.0.0.9", "hold");
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 2; }));
    const int perPlace = static_cast<int>(settings.limits.inFlightPerPlace);
    for (int i = 1; i < perPlace; ++i) {
        held.push_back(post("127.0.0.3", "held" + std::to_string(i)));
        ASSERT_TRUE(dispatched(1 + i));
    }
    for (const std::string path : {"/world", "/page"}) {
        const std::string past = replyOn(post("127.0.0.3", "past", path));
        EXPECT_EQ(statusOf(past), "HTTP/1.1 503") << path << ": " << past;
    }
    EXPECT_EQ(linesSaying("refused requests from 127.0.0.3"), 1);
    const int other = post("127.0.0.5", "other");
    ASSERT_TRUE(dispatched(perPlace + 2));  // the world's past one was handed to nothing
    watched.release();
    for (int fd : held) EXPECT_EQ(statusOf(replyOn(fd)), "HTTP/1.1 200");
    EXPECT_EQ(bodyOf(replyOn(other)), "other");
    EXPECT_FALSE(watched.saw("past") || watched.saw("page past")) << "work past the bound was done";
    std::vector<int> again;
    for (int i = 0; i < perPlace; ++i) again.push_back(post("127.0.0.3", "again" + std::to_string(i)));
    for (int fd : again) EXPECT_EQ(statusOf(replyOn(fd)), "HTTP/1.1 200");
}

// A request whose client has gone while it waited for its turn is answered
// at its turn without its work: no world work, no hash, no page; its
// place's slot is freed, and the log says so once for the place. Gone is
// a reset, a plain close (the game's, for a request it gave up on) and a
// half-close alike, which look the same until a reply is written; and a
// close behind a pipelined next request too, its bytes (past what the
// library reads at once) still unread in the socket before the close.
TEST_F(FairWork, ARequestWhoseClientHasGoneIsDroppedAtItsTurn) {
    DevServer::FrontSettings settings;
    settings.sideThreads = 1;
    start(settings);
    std::string pipelined;
    while (pipelined.size() < 32 * 1024) pipelined += "GET /now HTTP/1.1\r\nHost: a\r\n\r\n";
    const struct {
        const char* way;
        std::string after;  // sent behind the request
        void (*goes)(int fd);
        bool closes;
    } ways[] = {
        {"a reset", "",
         [](int fd) {
             const linger reset{1, 0};
             setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
             close(fd);
         },
         true},
        {"a plain close", "", [](int fd) { close(fd); }, true},
        {"a half-close", "", [](int fd) { shutdown(fd, SHUT_WR); }, false},
        {"a close behind a pipelined request", pipelined, [](int fd) { close(fd); }, true},
    };
    // Each way its places: the world's, a hash's and a page's.
    const auto from = [](int net, std::size_t way) { return "127.0." + std::to_string(net) + "." + std::to_string(way + 1); };
    std::vector<std::vector<int>> going(std::size(ways));
    // The side thread held: requests whose world step has run and whose
    // hash waits for its turn there, and pages.
    post("127.0.9.8", "hold", "/page");
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 1; }));
    int handed = 0;
    for (std::size_t w = 0; w < std::size(ways); ++w) {
        const std::string name = "hash gone " + std::to_string(w);
        going[w].push_back(post(from(2, w), name, "/world", ways[w].after));
        ++handed;
        ASSERT_TRUE(watched.waitFor([&] { return watched.ranLocked("before " + name); })) << ways[w].way;
        going[w].push_back(post(from(3, w), "gone " + std::to_string(w), "/page", ways[w].after));
        ASSERT_TRUE(waitUntil([&] { return http->inFlight(from(3, w)) == 1; })) << ways[w].way;
    }
    // The world's thread held: two world requests of each way's place.
    post("127.0.9.9", "hold");
    ASSERT_TRUE(watched.waitFor([&] { return watched.holding == 2; }));
    handed += 1;
    for (std::size_t w = 0; w < std::size(ways); ++w) {
        going[w].push_back(post(from(1, w), "gone world " + std::to_string(w), "/world", ways[w].after));
        going[w].push_back(post(from(1, w), "gone again " + std::to_string(w), "/world", ways[w].after));
        handed += 2;
    }
    ASSERT_TRUE(dispatched(handed));
    for (std::size_t w = 0; w < std::size(ways); ++w)
        for (int fd : going[w]) ways[w].goes(fd);
    // The closed ones are the system's now; a half-closed one still reads.
    for (int& fd : fds)
        for (std::size_t w = 0; w < std::size(ways); ++w)
            if (ways[w].closes && std::find(going[w].begin(), going[w].end(), fd) != going[w].end()) fd = -1;
    watched.release();
    // Each place's next request is taken after its gone ones: once these
    // are answered, those have had their turns.
    for (std::size_t w = 0; w < std::size(ways); ++w) {
        const int world = post(from(1, w), "next " + std::to_string(w));
        const int hashed = post(from(2, w), "hash next " + std::to_string(w));
        const int page = post(from(3, w), "next " + std::to_string(w), "/page");
        for (int fd : {world, hashed, page}) EXPECT_EQ(statusOf(replyOn(fd)), "HTTP/1.1 200") << ways[w].way;
    }
    for (int fd : going[2]) EXPECT_NE(statusOf(replyOn(fd)), "HTTP/1.1 200") << "a half-closed client served after a wait";
    for (std::size_t w = 0; w < std::size(ways); ++w) {
        const std::string n = std::to_string(w);
        for (const std::string& work : {"gone world " + n, "gone again " + n, "hash gone " + n + " made", "page gone " + n})
            EXPECT_FALSE(watched.saw(work)) << work << " was done for a client gone by " << ways[w].way;
        for (int net : {1, 2, 3}) {
            // Their slots freed.
            EXPECT_TRUE(waitUntil([&] { return http->inFlight(from(net, w)) == 0; })) << from(net, w);
            EXPECT_EQ(linesSaying("dropped a request from " + from(net, w) + ":"), 1)
                << from(net, w) << " (" << ways[w].way << "): one line for its episode";
        }
    }
}

// The pages ask for hashes as the game's requests do (a registration's new
// password, a top-up's password) and are bounded alike: one past the rate
// is refused before its hash is made, in the page's words for a try that
// waits, or, for a registration, the words the game's registration shows.
class PageHashes : public ServerTest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        realTime = 1700000000000;
        DevServer::addAccountPages(http, service, [](const std::string&, const std::string&) {});
        port = http.bind("127.0.0.1");
        ASSERT_GT(port, 0);
        ASSERT_TRUE(http.start());
        DevServer::setHashHook([this] { ++hashes; });
    }
    void TearDown() override {
        DevServer::setHashHook(nullptr);
        http.stop();
    }
    // The page's message after posting `form` to the page of `linkPath`.
    std::string post(const char* linkPath, const httplib::Params& form) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        std::string path = linkPath;
        auto res = client.Post(path.substr(0, path.find('?')).c_str(), form);
        if (!res) return "no reply";
        const std::string open = "id=\"message\">";
        const std::size_t at = res->body.find(open);
        if (at == std::string::npos) return std::string();
        const std::size_t start = at + open.size();
        return res->body.substr(start, res->body.find("</p>", start) - start);
    }
    bool exists(const std::string& account) {
        return service.withWorld([&](DevServer::World& world) { return world.playerByAccount(account).has_value(); });
    }

    DevServer::Front http;
    int port = 0;
    std::atomic<int> hashes{0};
};

TEST_F(PageHashes, PastTheRateAPageIsRefusedBeforeItsHash) {
    using DevServer::HashRate;
    const auto topUp = [&] {
        return post(Korrin::kPayPagePath,
                    {{"account", DemoCatalog::kAccount}, {"password", DemoCatalog::kPassword}, {"amount", "5"}});
    };
    // The first right password makes the account known at the place: then
    // the known pair's own hashes, then what the account's bucket has left.
    for (int i = 0; i < 1 + HashRate::kKnownBurst + HashRate::kAccountBurst - 1; ++i) {
        const int before = hashes.load();
        EXPECT_EQ(topUp().rfind("充值成功", 0), 0u) << i;
        EXPECT_EQ(hashes.load(), before + 1) << i;
    }
    int before = hashes.load();
    EXPECT_EQ(topUp(), "尝试太频繁，请稍后再试。") << "the right password, past its account's hashes, unchecked";
    EXPECT_EQ(hashes.load(), before) << "a hash made past the rate";

    // The place's hashes spent but one, over other accounts.
    for (int i = HashRate::kAccountBurst; i < HashRate::kPlaceBurst - 1; ++i)
        service.hashRate().take("other" + std::to_string(i), "127.0.0.1");
    const auto registration = [&](const std::string& account) {
        return post(Korrin::kRegisterPagePath, {{"account", account}, {"password", "secret1"}, {"again", "secret1"}});
    };
    before = hashes.load();
    EXPECT_EQ(registration("farmer_a").rfind("注册成功", 0), 0u);
    EXPECT_EQ(hashes.load(), before + 1);
    EXPECT_EQ(registration("farmer_b"), HashRate::kRefusal);
    EXPECT_EQ(hashes.load(), before + 1) << "a hash made past the rate";
    EXPECT_FALSE(exists("farmer_b"));
    realTime += HashRate::kPlaceEveryMs;
    EXPECT_EQ(registration("farmer_b").rfind("注册成功", 0), 0u) << "at the place's pace";
}

}  // namespace
