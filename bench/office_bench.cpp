// An office of 30 players behind one address, against the server program
// on two cores of its own (ZORVO_BENCH_SERVER_CPUS), the players' threads
// on the other cores (this process): behind one IPv4 address
// (127.0.0.30), and behind one IPv6 /64 (fd00:7:0:1::/64, its /48 routed
// to the loopback device whole, as root; a machine that cannot is
// skipped, saying so) to a server listening on ::1.
//   BM_OfficeBehindOneAddress/4 and /6: the 30 register all at once, log
//     in all at once on their first day, and then "at 9 o'clock the next
//     morning" log in all at once again; then each logs in three times
//     more, one login of the office every 2/3 s over a minute ("after").
//     Every request on a new connection, timed from the connection to the
//     reply. None may be refused (HTTP 503, the busy 10048, a registration
//     refused by the registrations' or hashes' bound): the run fails,
//     naming them. Goals, in the verdict too: p99 at 9 o'clock under 10 s,
//     p99 after under a second.
// The morning: the server's clock cannot be moved from outside, and a
// restart would forget the known pairs the first day's registrations and
// logins made (they live in the server's memory). What makes a morning is
// the office's own state at its place: every player a known pair there
// with its own allowance whole, nothing waiting. So the morning is the
// same server, after the first day's logins were all answered and a night
// of 30 s, past one step of a known pair's allowance (one each 20 s):
// each pair's bucket is back to its burst as it would be after a night.
//   ZORVO_BENCH_SERVER_CPUS=0,1 ./build-rel/bench/office_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/net/social_request_params.h"
#include "protocol/statuses.h"

namespace {

using Clock = std::chrono::steady_clock;
using ServerBench::fail;
using ServerBench::LoginTimes;

constexpr int kPlayers = 30;
// The office's /64 inside a /48 of its own, routed to the loopback device.
constexpr const char* kOfficePrefix = "fd00:7::/48";
// Past one step of a known pair's own allowance (HashRate::kKnownEveryMs).
constexpr auto kNight = std::chrono::seconds(30);
// "After": each player's logins over a minute, the office's spread evenly.
constexpr int kLoginsAfter = 3;
constexpr auto kAfterMinute = std::chrono::seconds(60);

static_assert(std::chrono::milliseconds(kNight).count() > DevServer::HashRate::kKnownEveryMs,
              "the night is past a step of a known pair's allowance");
static_assert(kLoginsAfter < DevServer::HashRate::kKnownBurst, "after: within a known pair's burst");

std::string playerName(int i) { return "office" + std::to_string(i); }
std::string playerPassword(int i) { return "secret" + std::to_string(i); }

// Where the office's player `i` speaks from.
std::string addressOf(bool ipv6, int i) {
    if (!ipv6) return "127.0.0.30";
    return "fd00:7:0:1::" + std::to_string(i + 1);
}

// What the office's requests got, counted as the verdict needs them.
struct Tally {
    LoginTimes times;
    int http503 = 0;
    int busy = 0;               // 10048
    int registrationsRefused = 0;
    int otherwise = 0;          // no answer, another HTTP status, another refusal
    std::string first;          // the first refusal, as said

    void add(const WorldStranger::Reply& r, bool registering, double ms) {
        times.ms.push_back(ms);
        const bool in = r.http == 200 && (r.status == Korrin::kReplySuccess ||
                                          r.status == static_cast<uint32_t>(kStatusFirstLogin));
        if (in) return;
        ++times.unanswered;
        if (first.empty()) first = (registering ? "registration: " : "login: ") + WorldStranger::describe(r);
        if (r.http == 503) ++http503;
        else if (r.http == 200 && r.status == static_cast<uint32_t>(kStatusServerOverloaded)) ++busy;
        else if (registering && r.http == 200) ++registrationsRefused;
        else ++otherwise;
    }
    int refused() const { return http503 + busy + registrationsRefused + otherwise; }
};

// Player `i`'s registration or login, on a connection of its own, timed.
void playerRequest(const WorldStranger::Target& server, int i, bool registering, std::mutex& lock, Tally& tally) {
    const auto start = Clock::now();
    WorldStranger::Stranger player(server);
    WorldStranger::Reply r;
    if (registering) {
        Korrin::GRegisterAccountParam param;
        std::snprintf(param.account, sizeof param.account, "%s", playerName(i).c_str());
        std::snprintf(param.password, sizeof param.password, "%s", WorldStranger::cipher(playerPassword(i)).c_str());
        r = player.send(param);
    } else {
        r = player.login(playerName(i), playerPassword(i));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::lock_guard<std::mutex> hold(lock);
    tally.add(r, registering, ms);
}

// Every player's request started at `at(i)`, each on a thread of its own;
// what they got once all were answered.
Tally office(const WorldStranger::Target& server, bool ipv6, int requests, bool registering,
             const std::function<Clock::time_point(int)>& at) {
    std::mutex lock;
    Tally tally;
    std::vector<std::thread> players;
    for (int k = 0; k < requests; ++k)
        players.emplace_back([&, k] {
            const int i = k % kPlayers;
            WorldStranger::Target t = server;
            t.from = addressOf(ipv6, i);
            std::this_thread::sleep_until(at(k));
            playerRequest(t, i, registering, lock, tally);
        });
    for (std::thread& p : players) p.join();
    std::sort(tally.times.ms.begin(), tally.times.ms.end());
    return tally;
}

// All the players at once: every request started as one (the threads made
// first, then let go at the same instant).
Tally allAtOnce(const WorldStranger::Target& server, bool ipv6, bool registering) {
    const auto go = Clock::now() + std::chrono::milliseconds(200);
    return office(server, ipv6, kPlayers, registering, [go](int) { return go; });
}

// A step's figures as counters `name`_p50_ms ... and what fails it.
std::string stepVerdict(benchmark::State& state, const Tally& t, const std::string& name) {
    ServerBench::loginCounters(state, t.times, name);
    state.counters[name + "_refused"] = t.refused();
    if (t.refused() == 0) return std::string();
    return name + ": " + std::to_string(t.refused()) + " refused (HTTP 503 ×" + std::to_string(t.http503) +
           ", 10048 ×" + std::to_string(t.busy) + ", registrations refused ×" +
           std::to_string(t.registrationsRefused) + ", otherwise ×" + std::to_string(t.otherwise) +
           "; first: " + t.first + ")";
}

void BM_OfficeBehindOneAddress(benchmark::State& state) {
    const bool ipv6 = state.range(0) == 6;
    if (ipv6 && !ServerBench::routeLocally(state, {kOfficePrefix})) return;
    for (auto _ : state) {
        TestSupport::TempDir dir;
        auto server = ServerBench::pinnedServer(dir, {"--listen", ipv6 ? "::1" : "127.0.0.1"});
        if (server->port() == 0) {
            state.SkipWithError("the server did not start");
            return;
        }
        WorldStranger::Target t;
        t.host = ipv6 ? "::1" : "127.0.0.1";
        t.port = server->port();
        std::string why;
        const auto note = [&why](const std::string& more) {
            if (why.empty()) why = more;
        };
        note(stepVerdict(state, allAtOnce(t, ipv6, true), "register"));
        note(stepVerdict(state, allAtOnce(t, ipv6, false), "first_login"));
        std::this_thread::sleep_for(kNight);
        const Tally morning = allAtOnce(t, ipv6, false);
        note(stepVerdict(state, morning, "morning"));
        const auto start = Clock::now() + std::chrono::milliseconds(200);
        const int later = kPlayers * kLoginsAfter;
        const Tally after = office(t, ipv6, later, false, [start, later](int k) {
            return start + std::chrono::duration_cast<Clock::duration>(kAfterMinute) * k / later;
        });
        note(stepVerdict(state, after, "after"));
        server->stop();
        if (why.empty() && morning.times.at(0.99) >= 10000) why = "p99 at 9 o'clock of 10 s or more";
        if (why.empty() && after.times.at(0.99) >= 1000) why = "p99 after of a second or more";
        if (!why.empty()) fail(state, why);
    }
}
BENCHMARK(BM_OfficeBehindOneAddress)->Arg(4)->Arg(6)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
