// Friends' logins to the server program while strangers log in back to
// back: thirty places (127.0.0.2 to .31) each with an account of its own
// that it registered, sixteen connections of each logging in to it again
// and again with its right password, beside thirty more places (127.0.0.32
// to .61) whose sixteen connections each try the demo account with wrong
// passwords. Each friend's login is timed from its new connection to its
// reply (a password hash included), from an address of its own that no
// stranger uses (127.1.0.1, 127.1.1.1 on, each in a /24 of its own: a
// friend logs in now and then, not back to back); the same logins alone first. The strangers' clients run at a
// lower priority than the friends', so that what is timed is the server.
// For the server on two cores of its own: ZORVO_BENCH_SERVER_CPUS=0,1
// ZORVO_BENCH_CLIENT_CPUS=2-5.
//   ./build-test-rel/bench/fair_work_bench
// Verdict: no friend's login unanswered and their p99 under a second.
// Their p50 beside the strangers is a figure, not a verdict: the
// strangers' own thousands of requests a second fill the server's two
// cores, and a friend's hash, first in every queue, still runs on what
// they leave of them. A benchmark that fails its verdict, or cannot run,
// fails the run.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/net/social_request_params.h"
#include "protocol/password_cipher.h"
#include "tests/server/server_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using ServerBench::fail;
using ServerBench::loginCounters;
using ServerBench::LoginTimes;

constexpr int kPlaces = 30;
constexpr int kConnections = 16;
constexpr const char* kStrangerPassword = "stranger1";

std::string loginPlace(int i) { return "127.0.0." + std::to_string(2 + i); }
std::string guessingPlace(int i) { return "127.0.0." + std::to_string(2 + kPlaces + i); }
// Each of a friend's logins from a /24 of its own: the world counts a /24's
// hashes together too.
std::string friendPlace(int i) { return "127.1." + std::to_string(i % 250) + "." + std::to_string(1 + i / 250 % 250); }

// What the strangers' requests got.
struct Outcomes {
    std::atomic<long> accepted{0};  // a session
    std::atomic<long> refused{0};   // a game's refusal (a wrong password, or a try that waits)
    std::atomic<long> busy{0};      // 503: as many in flight as the address may
    std::atomic<long> failed{0};    // no reply, or another
};

// A login as the game sends it, of `account` with `password`.
std::string loginContent(const std::string& account, const std::string& password) {
    Korrin::GPcUserLoginParam param;
    param.account = account;
    char* cipher = Korrin::EncryptPwd(password.c_str(), Korrin::kLoginKeyText);
    param.password = cipher ? cipher : "";
    std::free(cipher);
    return TestSupport::signedContent(param);
}

// One stranger's connection: logins back to back until `done`, each
// answer tallied; a connection the server closed is opened again.
void logInBackToBack(uint16_t port, const std::string& from, const std::string& content, const std::atomic<bool>& done,
                     Outcomes& out) {
    // Below the friends' clients on the clients' cores.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(60, 0);
    http.set_socket_options([from](int socket) {
        sockaddr_in mine{};
        mine.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &mine.sin_addr);
        bind(socket, reinterpret_cast<sockaddr*>(&mine), sizeof mine);
    });
    while (!done) {
        const auto res = http.Post("/", content, "text/html");
        if (!res) {
            ++out.failed;
            continue;
        }
        if (res->status == 503) {
            ++out.busy;
            continue;
        }
        const std::string& body = res->body;
        if (res->status != 200 || body.size() < Korrin::kReplyHeadSize) {
            ++out.failed;
            continue;
        }
        const auto* b = reinterpret_cast<const uint8_t*>(body.data());
        const uint32_t code = (uint32_t(b[60]) << 24) | (uint32_t(b[61]) << 16) | (uint32_t(b[62]) << 8) | b[63];
        ++(code == Korrin::kReplySuccess ? out.accepted : out.refused);
    }
}

// Friends' logins of the demo account, each from an address of its own
// and on a new connection, one after another until `until`; each one's
// time, and when it started (s since `start`).
LoginTimes friendsLogIn(uint16_t port, int first, Clock::time_point start, Clock::time_point until,
                        std::vector<std::pair<double, double>>* startedAndMs) {
    LoginTimes times;
    for (int i = first; Clock::now() < until; ++i) {
        const auto asked = Clock::now();
        ServerTest::RawClient friendly(port, "127.0.0.1", friendPlace(i));
        if (!friendly.login(DemoCatalog::kAccount, DemoCatalog::kPassword)) ++times.unanswered;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        times.ms.push_back(ms);
        if (startedAndMs) startedAndMs->emplace_back(std::chrono::duration<double>(asked - start).count(), ms);
    }
    std::sort(times.ms.begin(), times.ms.end());
    return times;
}

LoginTimes sorted(std::vector<double> ms) {
    LoginTimes times;
    std::sort(ms.begin(), ms.end());
    times.ms = std::move(ms);
    return times;
}

// `range(0)` seconds of strangers; the friends' logins from their start to
// their end, then apart: those of the first `range(1)` seconds, while the
// strangers' first hashes are made, and those after.
void BM_FriendLoginBesideStrangersLoggingIn(benchmark::State& state) {
    const auto span = std::chrono::seconds(state.range(0));
    const double burstSeconds = static_cast<double>(state.range(1));
    TestSupport::TempDir dir;
    const auto own = ServerBench::pinnedServer(dir);
    if (own->port() == 0) {
        fail(state, "no server");
        return;
    }
    const uint16_t port = own->port();
    const LoginTimes alone = friendsLogIn(port, 5000, Clock::now(), Clock::now() + std::chrono::seconds(5), nullptr);
    loginCounters(state, alone, "login_alone");
    // Each login place registers its account, as anyone may.
    for (int p = 0; p < kPlaces; ++p) {
        Korrin::GRegisterAccountParam reg;
        std::snprintf(reg.account, sizeof reg.account, "stranger%02d", p);
        char* cipher = Korrin::EncryptPwd(kStrangerPassword, Korrin::kLoginKeyText);
        std::snprintf(reg.password, sizeof reg.password, "%s", cipher ? cipher : "");
        std::free(cipher);
        ServerTest::RawClient registering(port, "127.0.0.1", loginPlace(p));
        if (registering.send(reg).errorCode != Korrin::kReplySuccess) {
            fail(state, "a stranger's account not registered");
            return;
        }
    }
    for (auto _ : state) {
        Outcomes logins, guesses;
        std::atomic<bool> done{false};
        std::vector<std::thread> strangers;
        const auto start = Clock::now();
        for (int p = 0; p < kPlaces; ++p) {
            char account[16];
            std::snprintf(account, sizeof account, "stranger%02d", p);
            const std::string right = loginContent(account, kStrangerPassword);
            const std::string wrong = loginContent(DemoCatalog::kAccount, "guess" + std::to_string(p));
            for (int c = 0; c < kConnections; ++c) {
                strangers.emplace_back(logInBackToBack, port, loginPlace(p), right, std::cref(done), std::ref(logins));
                strangers.emplace_back(logInBackToBack, port, guessingPlace(p), wrong, std::cref(done),
                                       std::ref(guesses));
            }
        }
        std::vector<std::pair<double, double>> timed;
        const LoginTimes friends = friendsLogIn(port, 0, start, start + span, &timed);
        const long rss = ServerBench::statusField(own->pid(), "VmRSS:");
        done = true;
        for (std::thread& t : strangers) t.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> early, later;
        for (const auto& t : timed) (t.first < burstSeconds ? early : later).push_back(t.second);
        loginCounters(state, friends, "login");
        loginCounters(state, sorted(early), "login_first_s");
        loginCounters(state, sorted(later), "login_after_s");
        state.counters["friend_logins"] = static_cast<double>(friends.ms.size());
        state.counters["stranger_accepted_per_s"] = static_cast<double>(logins.accepted) / seconds;
        state.counters["stranger_refused_per_s"] = static_cast<double>(logins.refused) / seconds;
        state.counters["stranger_503_per_s"] = static_cast<double>(logins.busy) / seconds;
        state.counters["stranger_failed"] = static_cast<double>(logins.failed + guesses.failed);
        state.counters["guesses_refused_per_s"] = static_cast<double>(guesses.refused) / seconds;
        state.counters["guesses_503_per_s"] = static_cast<double>(guesses.busy) / seconds;
        state.counters["guesses_accepted"] = static_cast<double>(guesses.accepted);
        state.counters["server_rss_MiB"] = static_cast<double>(rss) / 1024;
        if (friends.unanswered > 0)
            fail(state, std::to_string(friends.unanswered) + " of the friends' logins unanswered");
        else if (friends.at(0.99) >= 1000)
            fail(state, "the friends' login p99 at a second or more");
        else if (guesses.accepted > 0)
            fail(state, "a wrong password accepted");
    }
}
BENCHMARK(BM_FriendLoginBesideStrangersLoggingIn)
    ->Args({40, 10})
    ->ArgNames({"seconds", "first_s"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
