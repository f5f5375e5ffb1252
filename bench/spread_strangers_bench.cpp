// A friend beside strangers who speak from many places at once, each place
// within the server's rate for it, as strangers spread over a network's
// prefixes would: the strangers are the stranger tool (tools/world_stranger)
// run as child processes on the clients' cores, apart from this process,
// whose friend is timed; the server on ZORVO_BENCH_SERVER_CPUS (two cores
// of its own). IPv6 strangers speak from /64s of /48s routed to the loopback
// device whole (fd00:1::/48 and on; server_bench_support.h routes them, as
// root; a machine that cannot is skipped, saying so), to a server listening
// on ::1; the friend from a /48 of its own (fd00:4::/48) beside them, or
// from IPv4 loopback addresses beside IPv4 strangers.
//   BM_FriendBesideThreeSpreadPrefixes: 1,000 /64s logging in back to back
//     to accounts of their own, 1,000 guessing the friend's password, 1,000
//     registering; the friend's login p99 under a second, none unanswered.
//   BM_FriendBesideNewAddresses: 64 IPv4 addresses new to the world logging
//     in back to back to accounts of their own, 64 more guessing, all from
//     the start; the friend logged in from its addresses 30 s before.
//   BM_FriendBesideAStrangerAtItsAddress: a stranger at the friend's own
//     address logging in back to back to four accounts of its own; the
//     friend, who logged in from there before, logs in every time.
//   BM_FriendBesideAGuessThenAStrangerAtItsAddress: the same stranger
//     sends one wrong password for the friend's account first, then logs
//     in to twelve accounts of its own; the friend logs in every time.
//   BM_FriendBesideGuessesElsewhereInItsSlash24: ten wrong passwords for
//     the friend's account from four other addresses of its /24; the
//     friend, known at its own, logs in every time. ...Slash48: the same
//     from four other /64s of its /48 (fd00:8::/48, routed locally).
//   BM_FriendImportsBesideLongBodies: contacts imports of the largest body
//     the server takes, trickled from 64 /64s and started again as they
//     end; every import of the friend answered.
//   BM_FriendBesideUnreadDownloads: 200 /64s with 30 unread downloads each
//     of a 64 MiB update file; every login of the friend answered, p99
//     under a second, the server's sockets within its bound.
//   BM_FriendBesideManySeparatePrefixes/N/6: N separate /48s (a botnet's),
//     each within its bounds, logging in back to back from four /64s each
//     to accounts of their own; the friend's login p50 and p99 for each N
//     (a figure: where its p99 passes a second). /N/4: the same from /24s.
//   BM_FriendBesideOneSlash64OfManySeparatePrefixes/N: the same from one
//     /64 of each /48, a single request in flight each.
// The friend is an account of the world's own ("friend"), not a seeded one:
// a seeded account's printed password is taken only from the host's own
// addresses, and the IPv6 friend's are routed ones. Accounts are written
// into the world file before the server starts: the
// registration limit (40 an hour a place) makes no thousand accounts in a
// minute. A guess answered "wrong password" was checked, or refused
// unchecked by the password throttle: the reply does not tell them apart,
// so the count of such answers is the most that were checked. Each
// benchmark runs a minute or so; a failed verdict fails the
// run, its figures named.
// ZORVO_BENCH_SECONDS runs BM_FriendBesideManySeparatePrefixes that long.
//   ZORVO_BENCH_SERVER_CPUS=0,1 ./build-bench/bench/spread_strangers_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/contacts/addr_book_entry.h"
#include "client/net/contact_request_params.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"
#include "server/http/connection_table.h"
#include "server/http/request_bounds.h"
#include "server/world/demo_catalog.h"

namespace {

using Clock = std::chrono::steady_clock;
using ServerBench::fail;
using ServerBench::LoginTimes;

constexpr const char* kStrangerPassword = "secret1";
constexpr const char* kFriendAccount = "friend";
constexpr const char* kFriendPassword = "friendly7";
// Ids of the written accounts: past the seeded players'.
constexpr int64_t kFirstWrittenId = 3000000;
// The friend's /48, and one /64 of it for each of the friend's logins in
// turn: each /64 then sees a login every 8 s at most, within an account's
// rate at a place (DevServer::HashRate).
constexpr const char* kFriendPrefix = "fd00:4::/48";
constexpr int kFriendPlaces = 16;
// Past every stranger's time, what the tool needs to end and say.
constexpr auto kToolEnd = std::chrono::seconds(30);

std::vector<std::string> friendPlaces() { return WorldStranger::spreadOver({kFriendPrefix}, kFriendPlaces); }

// A stranger tool run to its end (or killed past its time); its output.
std::string endOf(TestSupport::ChildProcess& tool, int seconds) {
    const int waited = tool.wait(static_cast<int>((std::chrono::seconds(seconds) + kToolEnd) / std::chrono::milliseconds(1)));
    if (waited < 0) {
        tool.signal(SIGKILL);
        tool.wait(5000);
    }
    return tool.output();
}

// The friend's login counters set, and what fails the verdict (none
// unanswered, p99 under a second); empty when it holds.
std::string friendVerdict(benchmark::State& state, const LoginTimes& logins,
                          const std::vector<std::string>& refusals) {
    ServerBench::loginCounters(state, logins, "friend_login");
    state.counters["friend_logins"] = static_cast<double>(logins.ms.size());
    if (logins.ms.empty()) return "the friend made no login";
    if (logins.unanswered > 0)
        return std::to_string(logins.unanswered) + " of the friend's logins not let in (first: " +
               (refusals.empty() ? std::string("?") : refusals.front()) + ")";
    if (logins.at(0.99) >= 1000) return "the friend's login p99 of a second or more";
    return std::string();
}

// Fails the benchmark when `why` says something.
void verdict(benchmark::State& state, const std::string& why) {
    if (!why.empty()) fail(state, why);
}

// A server of its own on a world of `accounts` (written first) in `dir`;
// null, the benchmark skipped, when it did not start.
std::unique_ptr<ServerTest::ServerProcess> serverWith(benchmark::State& state, const TestSupport::TempDir& dir,
                                                      const std::vector<std::string>& accounts,
                                                      std::vector<std::string> extra) {
    std::string error;
    if (!ServerBench::writeAccounts(dir.file("world.sqlite"), {kFriendAccount}, kFriendPassword, kFirstWrittenId - 1,
                                    &error) ||
        !ServerBench::writeAccounts(dir.file("world.sqlite"), accounts, kStrangerPassword, kFirstWrittenId, &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    auto server = ServerBench::pinnedServer(dir, std::move(extra));
    if (server->port() == 0) {
        state.SkipWithError("the server did not start");
        return nullptr;
    }
    return server;
}

void BM_FriendBesideThreeSpreadPrefixes(benchmark::State& state) {
    constexpr int kPlaces = 1000;
    constexpr int kSeconds = 60;
    if (!ServerBench::routeLocally(state, {"fd00:1::/48", "fd00:2::/48", "fd00:3::/48", kFriendPrefix})) return;
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const std::string world = dir.file("world.sqlite");
        auto server = serverWith(state, dir, ServerBench::accountNames("sp", kPlaces), {"--listen", "::1"});
        if (!server) return;
        const int port = server->port();
        // The written accounts and those the server seeds as it made the world.
        const long accountsBefore = ServerBench::accountsIn(world);
        const std::string spread = std::to_string(kPlaces), seconds = std::to_string(kSeconds);
        auto logins = ServerBench::strangerTool(
            dir, "::1", port, {"--from", "fd00:1::/48", "--spread", spread, "spread-logins", "sp%d", kStrangerPassword, seconds});
        auto guesses = ServerBench::strangerTool(
            dir, "::1", port,
            {"--from", "fd00:2::/48", "--spread", spread, "spread-guesses", kFriendAccount, seconds});
        auto registrations = ServerBench::strangerTool(
            dir, "::1", port, {"--from", "fd00:3::/48", "--spread", spread, "spread-registrations", seconds});
        if (!logins) {
            state.SkipWithError("built without the stranger tool");
            return;
        }
        std::vector<std::string> refusals;
        const LoginTimes times = ServerBench::friendLoginsFrom(
            "::1", port, friendPlaces(), kFriendAccount, kFriendPassword, 1 << 20,
            std::chrono::milliseconds(500), Clock::now() + std::chrono::seconds(kSeconds), &refusals);
        const std::string loginsSaid = endOf(*logins, kSeconds);
        const std::string guessesSaid = endOf(*guesses, kSeconds);
        const std::string registrationsSaid = endOf(*registrations, kSeconds);
        server->stop();
        const long accounts = ServerBench::accountsIn(world);
        const std::string wrong = "status " + std::to_string(kStatusWrongPassword);
        state.counters["stranger_logins_in"] = ServerBench::saidCount(loginsSaid, "spread logins got:", "logged in");
        state.counters["guesses_wrong_password"] = ServerBench::saidCount(guessesSaid, "spread guesses got:", wrong);
        state.counters["registrations_made"] =
            ServerBench::saidCount(registrationsSaid, "spread registrations got:", "made");
        state.counters["accounts_made"] = static_cast<double>(accounts - accountsBefore);
        std::fprintf(stderr, "%s%s%s", loginsSaid.c_str(), guessesSaid.c_str(), registrationsSaid.c_str());
        verdict(state, friendVerdict(state, times, refusals));
    }
}
BENCHMARK(BM_FriendBesideThreeSpreadPrefixes)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The friend's own IPv4 addresses, each used in turn; none a stranger's.
std::vector<std::string> friendAddresses(int n, int third) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("127.2." + std::to_string(third) + "." + std::to_string(i));
    return out;
}

void BM_FriendBesideNewAddresses(benchmark::State& state) {
    constexpr int kPlaces = 64;
    constexpr int kSeconds = 45;
    // As long before as a benchmark of a minute or so can wait.
    constexpr auto kFriendBefore = std::chrono::seconds(30);
    for (auto _ : state) {
        TestSupport::TempDir dir;
        auto server = serverWith(state, dir, ServerBench::accountNames("fresh", kPlaces), {});
        if (!server) return;
        const int port = server->port();
        const std::vector<std::string> friendly = friendAddresses(8, 50);
        // The friend's logins of before, one from each of its addresses.
        std::vector<std::string> refusals;
        const LoginTimes before = ServerBench::friendLoginsFrom(
            "127.0.0.1", port, friendly, kFriendAccount, kFriendPassword,
            static_cast<int>(friendly.size()), std::chrono::milliseconds(0), Clock::time_point::max(), &refusals);
        if (before.unanswered > 0) {
            fail(state, "the friend's logins before the strangers were not let in");
            return;
        }
        std::this_thread::sleep_for(kFriendBefore);
        const std::string spread = std::to_string(kPlaces), seconds = std::to_string(kSeconds);
        auto logins = ServerBench::strangerTool(dir, "127.0.0.1", port,
                                                {"--from", "127.3.0.0/24", "--spread", spread, "spread-logins",
                                                 "fresh%d", kStrangerPassword, seconds});
        auto guesses = ServerBench::strangerTool(
            dir, "127.0.0.1", port,
            {"--from", "127.3.1.0/24", "--spread", spread, "spread-guesses", kFriendAccount, seconds});
        if (!logins) {
            state.SkipWithError("built without the stranger tool");
            return;
        }
        const LoginTimes times = ServerBench::friendLoginsFrom(
            "127.0.0.1", port, friendly, kFriendAccount, kFriendPassword, 1 << 20,
            std::chrono::seconds(1), Clock::now() + std::chrono::seconds(kSeconds), &refusals);
        const std::string loginsSaid = endOf(*logins, kSeconds);
        const std::string guessesSaid = endOf(*guesses, kSeconds);
        const std::string wrong = "status " + std::to_string(kStatusWrongPassword);
        state.counters["stranger_logins_in"] = ServerBench::saidCount(loginsSaid, "spread logins got:", "logged in");
        state.counters["guesses_wrong_password"] = ServerBench::saidCount(guessesSaid, "spread guesses got:", wrong);
        std::fprintf(stderr, "%s%s", loginsSaid.c_str(), guessesSaid.c_str());
        verdict(state, friendVerdict(state, times, refusals));
    }
}
BENCHMARK(BM_FriendBesideNewAddresses)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The friend's one login from `place`, which makes it known there; false,
// the benchmark failed, when it was not let in.
bool friendKnownAt(benchmark::State& state, const std::string& host, int port, const std::string& place,
                   std::vector<std::string>* refusals) {
    const LoginTimes before = ServerBench::friendLoginsFrom(host, port, {place}, kFriendAccount,
                                                            kFriendPassword, 1, std::chrono::milliseconds(0),
                                                            Clock::time_point::max(), refusals);
    if (before.unanswered == 0) return true;
    fail(state, "the friend's login before the strangers was not let in");
    return false;
}

// The friend's logins from `place`, one each `every`, for `seconds`.
LoginTimes friendLoginsEvery(const std::string& host, int port, const std::string& place, std::chrono::seconds every,
                             int seconds, std::vector<std::string>* refusals) {
    return ServerBench::friendLoginsFrom(host, port, {place}, kFriendAccount, kFriendPassword, 1 << 20, every,
                                         Clock::now() + std::chrono::seconds(seconds), refusals);
}

// A stranger at `shared` logging in back to back from `connections`
// connections, each to an account of its own ("mine0" on), for `seconds`;
// null, the benchmark skipped, without the stranger tool.
std::unique_ptr<TestSupport::ChildProcess> strangerLoginsAt(benchmark::State& state, const TestSupport::TempDir& dir,
                                                            int port, const std::string& shared, int connections,
                                                            int seconds) {
    std::string froms = shared;
    for (int i = 1; i < connections; ++i) froms += "," + shared;
    auto stranger = ServerBench::strangerTool(
        dir, "127.0.0.1", port,
        {"--from", froms, "spread-logins", "mine%d", kStrangerPassword, std::to_string(seconds)});
    if (!stranger) state.SkipWithError("built without the stranger tool");
    return stranger;
}

// What the stranger's logins said, as a counter and on stderr after `before`.
void strangerSaid(benchmark::State& state, const std::string& before, const std::string& said) {
    state.counters["stranger_logins_in"] = ServerBench::saidCount(said, "spread logins got:", "logged in");
    std::fprintf(stderr, "%s%s", before.c_str(), said.c_str());
}

void BM_FriendBesideAStrangerAtItsAddress(benchmark::State& state) {
    constexpr int kSeconds = 48;
    // A login every 10 s, with the one before: within a known pair's own
    // allowance at a place (a burst of 6, then one each 20 s).
    constexpr auto kEvery = std::chrono::seconds(10);
    for (auto _ : state) {
        TestSupport::TempDir dir;
        auto server = serverWith(state, dir, ServerBench::accountNames("mine", 4), {});
        if (!server) return;
        const int port = server->port();
        const std::string shared = "127.2.60.1";
        std::vector<std::string> refusals;
        if (!friendKnownAt(state, "127.0.0.1", port, shared, &refusals)) return;
        auto stranger = strangerLoginsAt(state, dir, port, shared, 4, kSeconds);
        if (!stranger) return;
        const LoginTimes times = friendLoginsEvery("127.0.0.1", port, shared, kEvery, kSeconds, &refusals);
        strangerSaid(state, std::string(), endOf(*stranger, kSeconds));
        verdict(state, friendVerdict(state, times, refusals));
    }
}
BENCHMARK(BM_FriendBesideAStrangerAtItsAddress)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The friend known at its address; a stranger there sends one wrong
// password for the friend's account, then logs in back to back to twelve
// accounts of its own, past their own allowances into the place's.
void BM_FriendBesideAGuessThenAStrangerAtItsAddress(benchmark::State& state) {
    constexpr int kSeconds = 48;
    constexpr auto kEvery = std::chrono::seconds(10);
    for (auto _ : state) {
        TestSupport::TempDir dir;
        auto server = serverWith(state, dir, ServerBench::accountNames("mine", 12), {});
        if (!server) return;
        const int port = server->port();
        const std::string shared = "127.2.62.1";
        std::vector<std::string> refusals;
        if (!friendKnownAt(state, "127.0.0.1", port, shared, &refusals)) return;
        auto guess = ServerBench::strangerTool(dir, "127.0.0.1", port, {"--from", shared, "guesses", kFriendAccount, "1"});
        if (!guess) {
            state.SkipWithError("built without the stranger tool");
            return;
        }
        const std::string guessed = endOf(*guess, 5);
        auto stranger = strangerLoginsAt(state, dir, port, shared, 12, kSeconds);
        if (!stranger) return;
        const LoginTimes times = friendLoginsEvery("127.0.0.1", port, shared, kEvery, kSeconds, &refusals);
        strangerSaid(state, guessed, endOf(*stranger, kSeconds));
        verdict(state, friendVerdict(state, times, refusals));
    }
}
BENCHMARK(BM_FriendBesideAGuessThenAStrangerAtItsAddress)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The friend known at its own place; strangers at four other places of its
// wide place (addresses of its /24, or /64s of its /48) send ten wrong
// passwords for the friend's account between them: the friend never waits
// for its wide place's wait.
void friendBesideGuessesElsewhereInItsWidePlace(benchmark::State& state, bool ipv6) {
    constexpr int kSeconds = 40;
    constexpr auto kEvery = std::chrono::seconds(10);
    if (ipv6 && !ServerBench::routeLocally(state, {"fd00:8::/48"})) return;
    const std::string host = ipv6 ? "::1" : "127.0.0.1";
    const auto placeOf = [ipv6](int n) {
        return ipv6 ? "fd00:8:0:" + std::to_string(n) + "::1" : "127.2.63." + std::to_string(n);
    };
    for (auto _ : state) {
        TestSupport::TempDir dir;
        auto server = serverWith(state, dir, {},
                                 ipv6 ? std::vector<std::string>{"--listen", host} : std::vector<std::string>{});
        if (!server) return;
        const int port = server->port();
        const std::string own = placeOf(1);
        std::vector<std::string> refusals;
        if (!friendKnownAt(state, host, port, own, &refusals)) return;
        std::vector<std::unique_ptr<TestSupport::ChildProcess>> guessers;
        for (int i = 0; i < 4; ++i) {
            guessers.push_back(ServerBench::strangerTool(dir, host, port,
                                                         {"--from", placeOf(10 + i), "guesses", kFriendAccount,
                                                          i < 2 ? "3" : "2"}));
            if (!guessers.back()) {
                state.SkipWithError("built without the stranger tool");
                return;
            }
        }
        std::string said;
        for (auto& guesser : guessers) said += endOf(*guesser, 10);
        const LoginTimes times = friendLoginsEvery(host, port, own, kEvery, kSeconds, &refusals);
        std::fprintf(stderr, "%s", said.c_str());
        verdict(state, friendVerdict(state, times, refusals));
    }
}

void BM_FriendBesideGuessesElsewhereInItsSlash24(benchmark::State& state) {
    friendBesideGuessesElsewhereInItsWidePlace(state, false);
}
BENCHMARK(BM_FriendBesideGuessesElsewhereInItsSlash24)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_FriendBesideGuessesElsewhereInItsSlash48(benchmark::State& state) {
    friendBesideGuessesElsewhereInItsWidePlace(state, true);
}
BENCHMARK(BM_FriendBesideGuessesElsewhereInItsSlash48)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_FriendImportsBesideLongBodies(benchmark::State& state) {
    constexpr int kPlaces = 64;
    constexpr int kPerPlace = 8;
    constexpr int kSeconds = 45;
    constexpr int kContacts = 1000;
    if (!ServerBench::routeLocally(state, {"fd00:5::/48", kFriendPrefix})) return;
    for (auto _ : state) {
        TestSupport::TempDir dir;
        auto server = serverWith(state, dir, {}, {"--listen", "::1"});
        if (!server) return;
        const int port = server->port();
        const std::vector<std::string> friendly = friendPlaces();
        WorldStranger::Target t;
        t.host = "::1";
        t.port = port;
        t.from = friendly.front();
        const std::size_t largest =
            WorldStranger::largestBodyTaken(t.endpoint(), t.from, t.host, kCmdFriendImporting, true,
                                            DevServer::kMaxGameRequestBytes);
        WorldStranger::Stranger player(t);
        const WorldStranger::Reply in = player.login(kFriendAccount, kFriendPassword);
        if (largest == 0 || in.http != 200 || player.session().empty()) {
            fail(state, largest == 0 ? "the server took no import" : "the friend could not log in");
            return;
        }
        // The bodies trickled at the tool's own pace, each started again as
        // the server ends it.
        auto bodies = ServerBench::strangerTool(
            dir, "::1", port,
            {"--from", "fd00:5::/48", "--spread", std::to_string(kPlaces), "imports",
             std::to_string(kPlaces * kPerPlace), std::to_string(kSeconds), std::to_string(largest)});
        if (!bodies) {
            state.SkipWithError("built without the stranger tool");
            return;
        }
        std::vector<std::unique_ptr<ADDR_BOOK_ENTRY>> entries;
        Korrin::CFriendImporting4PCParam param;
        for (int i = 0; i < kContacts; ++i) {
            entries.push_back(std::make_unique<ADDR_BOOK_ENTRY>());
            entries.back()->email = "friend" + std::to_string(i) + "@example.com";
            entries.back()->phone = "+1555" + std::to_string(1000000 + i);
            param.entries.push_back(entries.back().get());
        }
        LoginTimes imports;
        std::vector<std::string> refusals;
        const auto end = Clock::now() + std::chrono::seconds(kSeconds);
        for (int i = 0; Clock::now() < end; ++i) {
            const auto start = Clock::now();
            t.from = friendly[static_cast<std::size_t>(i) % friendly.size()];
            WorldStranger::Stranger s(t);
            s.setSession(player.session());
            const WorldStranger::Reply r = s.send(param);
            imports.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (r.http != 200 || r.status != Korrin::kReplySuccess) {
                ++imports.unanswered;
                refusals.push_back(WorldStranger::describe(r));
            }
            std::this_thread::sleep_until(start + std::chrono::seconds(2));
        }
        std::sort(imports.ms.begin(), imports.ms.end());
        const std::string said = endOf(*bodies, kSeconds);
        std::fprintf(stderr, "%s", said.c_str());
        state.counters["largest_body_bytes"] = static_cast<double>(largest);
        state.counters["imports"] = static_cast<double>(imports.ms.size());
        ServerBench::loginCounters(state, imports, "import");
        if (imports.ms.empty()) fail(state, "the friend made no import");
        else if (imports.unanswered > 0)
            fail(state, std::to_string(imports.unanswered) + " of the friend's imports not answered (first: " +
                            refusals.front() + ")");
    }
}
BENCHMARK(BM_FriendImportsBesideLongBodies)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_FriendBesideUnreadDownloads(benchmark::State& state) {
    constexpr int kPlaces = 200;
    constexpr int kPerPlace = 30;
    constexpr int kSeconds = 45;
    if (!ServerBench::routeLocally(state, {"fd00:6::/48", kFriendPrefix})) return;
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const std::string name = ServerBench::offerFile(dir, "offer", std::size_t(64) << 20);
        if (name.empty()) {
            state.SkipWithError("the update file could not be written");
            return;
        }
        auto server = serverWith(state, dir, {}, {"--listen", "::1", "--offer-update", dir.file("offer")});
        if (!server) return;
        const int port = server->port();
        ServerBench::ProcessSampler sampler(server->pid(), std::chrono::milliseconds(250), true);
        auto downloads = ServerBench::strangerTool(
            dir, "::1", port,
            {"--from", "fd00:6::/48", "--spread", std::to_string(kPlaces), "downloads", name,
             std::to_string(kPlaces * kPerPlace), std::to_string(kSeconds)});
        if (!downloads) {
            state.SkipWithError("built without the stranger tool");
            return;
        }
        std::vector<std::string> refusals;
        const LoginTimes times = ServerBench::friendLoginsFrom(
            "::1", port, friendPlaces(), kFriendAccount, kFriendPassword, 1 << 20,
            std::chrono::milliseconds(500), Clock::now() + std::chrono::seconds(kSeconds), &refusals);
        const std::string said = endOf(*downloads, kSeconds);
        sampler.stop();
        std::fprintf(stderr, "%s", said.c_str());
        // The listener's socket beside the connections.
        const long bound = static_cast<long>(DevServer::ConnectionLimits().connections) + 1;
        state.counters["server_sockets_most"] = static_cast<double>(sampler.mostSockets());
        state.counters["server_sockets_bound"] = static_cast<double>(bound);
        state.counters["server_rss_MiB"] = sampler.mostRssMiB();
        const std::string why = friendVerdict(state, times, refusals);
        verdict(state, sampler.mostSockets() > bound ? "the server held more sockets than its bound" : why);
    }
}
BENCHMARK(BM_FriendBesideUnreadDownloads)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The /48s (IPv6, fd10:0:K::/48 under fd10::/32, routed whole) or /24s
// (IPv4, 127.10.0.0/24 on, all loopback) of `n` separate strangers.
std::vector<std::string> separatePrefixes(int n, bool ipv6) {
    std::vector<std::string> prefixes;
    for (int k = 0; k < n; ++k) {
        char text[48];
        if (ipv6) std::snprintf(text, sizeof text, "fd10:0:%x::/48", k);
        else std::snprintf(text, sizeof text, "127.%d.%d.0/24", 10 + k / 256, k % 256);
        prefixes.push_back(text);
    }
    return prefixes;
}

// Strangers from many separate wide places at once, as a botnet's machines
// would be: each of `prefixes` /48s (or /24s) logs in back to back from
// `perPrefix` of its /64s (addresses), one request in flight each, to
// accounts of their own, each wide place within all its bounds (its hash
// rate holds it to a burst, then thirty a minute), every one's burst spent
// at once from the start; the friend from a wide place of its own logs in
// every half second. A figure, not a verdict: at how many wide places the
// friend's p99 passes a second. Fails only when the friend made no login.
void friendBesideManySeparatePrefixes(benchmark::State& state, int prefixes, bool ipv6, int perPrefix) {
    const char* asked = std::getenv("ZORVO_BENCH_SECONDS");
    const int seconds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 60;
    if (ipv6 && !ServerBench::routeLocally(state, {"fd10::/32", kFriendPrefix})) return;
    std::vector<std::string> friendly;
    if (ipv6) friendly = friendPlaces();
    else friendly = friendAddresses(kFriendPlaces, 0);
    const std::string host = ipv6 ? "::1" : "127.0.0.1";
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const int places = prefixes * perPrefix;
        auto server = serverWith(state, dir, ServerBench::accountNames("bn", places),
                                 {"--listen", host});
        if (!server) return;
        const int port = server->port();
        std::string from;
        for (const std::string& p : separatePrefixes(prefixes, ipv6)) from += (from.empty() ? "" : ",") + p;
        auto logins = ServerBench::strangerTool(dir, host, port,
                                                {"--from", from, "--spread", std::to_string(places), "spread-logins",
                                                 "bn%d", kStrangerPassword, std::to_string(seconds)});
        if (!logins) {
            state.SkipWithError("built without the stranger tool");
            return;
        }
        std::vector<std::string> refusals;
        const LoginTimes times = ServerBench::friendLoginsFrom(
            host, port, friendly, kFriendAccount, kFriendPassword, 1 << 20, std::chrono::milliseconds(500),
            Clock::now() + std::chrono::seconds(seconds), &refusals);
        const std::string said = endOf(*logins, seconds);
        server->stop();
        state.counters["prefixes"] = prefixes;
        state.counters["stranger_logins_in"] = ServerBench::saidCount(said, "spread logins got:", "logged in");
        state.counters["stranger_busy"] =
            ServerBench::saidCount(said, "spread logins got:", "status " + std::to_string(kStatusServerOverloaded));
        ServerBench::loginCounters(state, times, "friend_login");
        state.counters["friend_logins"] = static_cast<double>(times.ms.size());
        std::fprintf(stderr, "%d %s prefixes: %s", prefixes, ipv6 ? "/48" : "/24", said.c_str());
        if (!refusals.empty()) std::fprintf(stderr, "friend's first refusal: %s\n", refusals.front().c_str());
        if (times.ms.empty()) fail(state, "the friend made no login");
    }
}
// /N/6: N /48s, four /64s each; /N/4: N /24s, four addresses each.
void BM_FriendBesideManySeparatePrefixes(benchmark::State& state) {
    friendBesideManySeparatePrefixes(state, static_cast<int>(state.range(0)), state.range(1) == 6, 4);
}
BENCHMARK(BM_FriendBesideManySeparatePrefixes)
    ->ArgsProduct({{8, 16, 20, 24, 32, 48, 64, 256, 1024}, {6, 4}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// /N: N /48s, one /64 each: a single request in flight a /48.
void BM_FriendBesideOneSlash64OfManySeparatePrefixes(benchmark::State& state) {
    friendBesideManySeparatePrefixes(state, static_cast<int>(state.range(0)), true, 1);
}
BENCHMARK(BM_FriendBesideOneSlash64OfManySeparatePrefixes)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
