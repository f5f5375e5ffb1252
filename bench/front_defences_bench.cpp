// The front's defences against strangers, each beside a friend and each
// against a server program of its own, the strangers' ways the stranger
// tool's own (tools/world_stranger/front_ways.h):
// - 2,048 heads from 64 places (32 each, the most a place and the server
//   hold), each waiting for "100 Continue" and never sending its body,
//   opened again when the server ends them: meanwhile a friend asks the
//   world's id, logs in and imports contacts, again and again. Verdict:
//   the id and the login answered every time, the login p99 under 1 s
//   (the import's answers are figures beside it);
// - 96 slow contacts imports without a session from 3 places (32 each),
//   their bodies 1 KiB a second, opened again when ended: meanwhile a
//   friend's contacts import every quarter second. Verdict: every one of
//   the friend's imports answered;
// - unread downloads of a 64 MiB update file from 30 places, each asked
//   again on a new connection every 21 s (the old one left open, unread)
//   for 2 minutes: the kernel's TCP memory (/proc/net/sockstat, "mem" in
//   pages, the whole machine's) looked at every quarter second. Verdict:
//   it grows by under 64 MiB.
// - 2,000 logins from 40 places (each in a /24 of its own, 10 accounts
//   of its own), 1,000 at once twice, each closed (a plain close, as the
//   game ends a request it gave up on) right after it is sent, against as
//   many whose clients read their replies, each against a server of its
//   own: the server's CPU time (/proc/PID/stat) from the first sent until
//   it is quiet again. Verdict: the closed ones cost under a tenth.
// Loopback addresses (127.0.0.x) stand in for places. For the server on
// two cores of its own: ZORVO_BENCH_SERVER_CPUS=0,1
// ZORVO_BENCH_CLIENT_CPUS=2-5. ZORVO_BENCH_SECONDS runs each for that long
// instead (the friend's time, or the downloads' 120 s);
// ZORVO_BENCH_DOWNLOADS_PER_PLACE sets the downloads a place holds (1).
//   ./build-test-rel/bench/front_defences_bench --benchmark_filter=ExpectingHeads
// A benchmark that fails its verdict, or cannot run, fails the run.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/contacts/addr_book_entry.h"
#include "client/net/contact_request_params.h"
#include "tests/server/front_fixture.h"
#include "tests/server/server_fixture.h"
#include "tools/world_stranger/front_ways.h"

namespace {

using Clock = std::chrono::steady_clock;
using ServerBench::fail;
using ServerBench::friendLogins;
using ServerBench::loginCounters;
using ServerBench::LoginTimes;
using ServerBench::loopbackOf;

// The friend's address, and the strangers' ("127.0.0.2" on). The
// friend's logins alone, and the login its imports' session comes from,
// come from addresses of their own: the world bounds the hashes one
// address asks for an account (ServerBench::friendLogins). Each is in a
// /24 no stranger uses: the world counts a /24 whole too.
constexpr const char* kFriendAddress = "127.5.0.1";
constexpr const char* kFriendAloneAddress = "127.5.1.1";
constexpr const char* kFriendSessionAddress = "127.5.2.1";
std::string strangerAddress(int index) { return "127.0.0." + std::to_string(2 + index); }
std::vector<std::string> strangerPlaces(int n) {
    std::vector<std::string> places;
    for (int i = 0; i < n; ++i) places.push_back(strangerAddress(i));
    return places;
}

// A whole number from the environment, `otherwise` without one.
long fromEnvironment(const char* name, long otherwise) {
    const char* text = std::getenv(name);
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : otherwise;
}

std::chrono::seconds benchSeconds(long otherwise) {
    return std::chrono::seconds(fromEnvironment("ZORVO_BENCH_SECONDS", otherwise));
}

// The label of a benchmark's run, on stderr too: a failed benchmark's is
// not printed.
void label(benchmark::State& state, const std::string& text) {
    state.SetLabel(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Times in ms, sorted on demand; the p50, p99 and most as counters.
struct Times {
    std::vector<double> ms;
    void counters(benchmark::State& state, const std::string& name) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        state.counters[name + "_p50_ms"] = ms[ms.size() / 2];
        state.counters[name + "_p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters[name + "_max_ms"] = ms.back();
    }
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The world's id asked as the game asks it, on a new connection from
// `from`: whether it was answered, its time added to `times`.
bool worldIdAnswered(int port, const std::string& from, Times* times) {
    const auto start = Clock::now();
    const int fd = WorldStranger::connectFrom(loopbackOf(port), from);
    if (fd < 0) return false;
    static const std::string kGet = "GET /world/id HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    send(fd, kGet.data(), kGet.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    ssize_t got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    times->ms.push_back(msSince(start));
    return reply.compare(0, 12, "HTTP/1.1 200") == 0;
}

// A friend's contacts import: `contacts` contacts (some 38 bytes each,
// so that 1,000 of them are a body the front hands over before it is
// whole), sent on a new connection from `from` each time with a session.
class FriendImport {
public:
    explicit FriendImport(int contacts) {
        for (int i = 0; i < contacts; ++i) {
            mEntries.push_back(std::make_unique<ADDR_BOOK_ENTRY>());
            mEntries.back()->email = "friend" + std::to_string(i) + "@example.com";
            mEntries.back()->phone = "+1555" + std::to_string(1000000 + i);
            mParam.entries.push_back(mEntries.back().get());
        }
    }
    // Logs in once from `from`; false when refused.
    bool logIn(uint16_t port, const std::string& from) {
        ServerTest::RawClient client(port, "127.0.0.1", from);
        if (!client.login(DemoCatalog::kAccount, DemoCatalog::kPassword)) return false;
        mSession = client.session();
        return true;
    }
    // One import, timed into `times`: whether it succeeded.
    bool send(uint16_t port, const std::string& from, Times* times) {
        const auto start = Clock::now();
        ServerTest::RawClient client(port, "127.0.0.1", from);
        client.setSession(mSession);
        const ServerTest::RawReply reply = client.send(mParam);
        times->ms.push_back(msSince(start));
        return reply.answered && reply.errorCode == Korrin::kReplySuccess;
    }

private:
    std::vector<std::unique_ptr<ADDR_BOOK_ENTRY>> mEntries;
    Korrin::CFriendImporting4PCParam mParam;
    std::string mSession;
};

// Strangers holding `plan` on a thread of their own until stopped.
class HeldStrangers {
public:
    explicit HeldStrangers(const WorldStranger::HeldPlan& plan)
        : mThread([this, plan] { mReport = WorldStranger::holdConnections(plan, std::chrono::hours(1), &mStop); }) {}
    ~HeldStrangers() { stop(); }
    const WorldStranger::HeldReport& stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        return mReport;
    }

private:
    std::atomic<bool> mStop{false};
    WorldStranger::HeldReport mReport;
    std::thread mThread;
};

// The strangers' report as counters and the label's text.
std::string strangersSaid(benchmark::State& state, const WorldStranger::HeldReport& report) {
    state.counters["strangers_opened"] = report.opened;
    state.counters["strangers_most_open"] = report.mostOpen;
    state.counters["strangers_not_connected"] = report.notConnected;
    return "strangers got: " + report.stories.text() + " times: " + report.stories.timesText();
}

// 64 places × 32 heads that wait for "100 Continue" declaring `range(0)`
// bytes of body and never send it, opened again when ended; once they are
// held, for 40 s the friend asks the world's id, logs in and imports 1,000
// contacts, a quarter second between rounds.
void BM_FriendBesideExpectingHeads(benchmark::State& state) {
    constexpr int kPlaces = 64;
    constexpr int kPerPlace = 32;
    TestSupport::TempDir dir;
    const auto own = ServerBench::pinnedServer(dir);
    const uint16_t port = own->port();
    FriendImport import(1000);
    if (port == 0 || !import.logIn(port, kFriendSessionAddress)) {
        fail(state, port == 0 ? "no server" : "the friend could not log in");
        return;
    }
    loginCounters(state, friendLogins(port, kFriendAloneAddress, DevServer::HashRate::kAccountBurst), "login_alone");
    WorldStranger::HeldPlan plan = WorldStranger::expectHeadsPlan(loopbackOf(port), "127.0.0.1", kPlaces * kPerPlace,
                                                                  static_cast<std::size_t>(state.range(0)));
    plan.from = strangerPlaces(kPlaces);
    for (auto _ : state) {
        ServerBench::ProcessSampler sampler(own->pid(), std::chrono::milliseconds(100), true);
        HeldStrangers strangers(plan);
        // Their heads in: the server holds them all.
        const auto holding = Clock::now() + std::chrono::seconds(10);
        while (ServerBench::socketCount(own->pid()) < kPlaces * kPerPlace && Clock::now() < holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        state.counters["server_sockets_at_start"] = static_cast<double>(ServerBench::socketCount(own->pid()));
        Times ids, imports;
        int idsUnanswered = 0, importsRefused = 0, rounds = 0;
        const LoginTimes logins = friendLogins(
            port, kFriendAddress, INT_MAX,
            [&] {
                ++rounds;
                if (!worldIdAnswered(port, kFriendAddress, &ids)) ++idsUnanswered;
                if (!import.send(port, kFriendAddress, &imports)) ++importsRefused;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            },
            Clock::now() + benchSeconds(40));
        const WorldStranger::HeldReport report = strangers.stop();
        sampler.stop();
        loginCounters(state, logins, "login");
        ids.counters(state, "world_id");
        imports.counters(state, "import");
        state.counters["rounds"] = rounds;
        state.counters["world_id_unanswered"] = idsUnanswered;
        state.counters["import_refused"] = importsRefused;
        state.counters["server_sockets_most"] = static_cast<double>(sampler.mostSockets());
        state.counters["rss_peak_MiB"] = sampler.mostRssMiB();
        label(state, strangersSaid(state, report));
        if (idsUnanswered > 0)
            fail(state, std::to_string(idsUnanswered) + " of the friend's world ids unanswered");
        else if (logins.unanswered > 0)
            fail(state, std::to_string(logins.unanswered) + " of the friend's logins unanswered");
        else if (logins.at(0.99) >= 1000)
            fail(state, "the friend's login p99 at 1 s or more");
    }
}
// A body up to the front's own bound, and a contacts import's longest,
// whose room the front keeps from the head on.
BENCHMARK(BM_FriendBesideExpectingHeads)
    ->Arg(8192)
    ->Arg(256 * 1024)
    ->ArgName("declared")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// 3 places × 32 contacts imports without a session, their content
// `range(0)` bytes sent 1 KiB a second, opened again when ended; once they
// are under way, for 40 s the friend imports 1,000 contacts every quarter
// second, each on a new connection.
void BM_FriendImportBesideSlowImports(benchmark::State& state) {
    constexpr int kPlaces = 3;
    constexpr int kPerPlace = 32;
    TestSupport::TempDir dir;
    const auto own = ServerBench::pinnedServer(dir);
    const uint16_t port = own->port();
    FriendImport import(1000);
    if (port == 0 || !import.logIn(port, kFriendSessionAddress)) {
        fail(state, port == 0 ? "no server" : "the friend could not log in");
        return;
    }
    Times alone;
    for (int i = 0; i < 10; ++i) import.send(port, kFriendAddress, &alone);
    alone.counters(state, "import_alone");
    WorldStranger::HeldPlan plan = WorldStranger::slowImportsPlan(
        loopbackOf(port), "127.0.0.1", kPlaces * kPerPlace, static_cast<std::size_t>(state.range(0)), 1024);
    plan.from = strangerPlaces(kPlaces);
    for (auto _ : state) {
        ServerBench::ProcessSampler sampler(own->pid(), std::chrono::milliseconds(100), false);
        HeldStrangers strangers(plan);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Times imports;
        int refused = 0, sent = 0;
        const auto until = Clock::now() + benchSeconds(40);
        while (Clock::now() < until) {
            ++sent;
            if (!import.send(port, kFriendAddress, &imports)) ++refused;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        const WorldStranger::HeldReport report = strangers.stop();
        sampler.stop();
        imports.counters(state, "import");
        state.counters["imports"] = sent;
        state.counters["import_refused"] = refused;
        state.counters["rss_peak_MiB"] = sampler.mostRssMiB();
        label(state, strangersSaid(state, report));
        if (refused > 0) fail(state, std::to_string(refused) + " of the friend's imports not answered with success");
    }
}
// The largest import taken: a place's share of the bodies' memory holds
// two of them, and the three places' bodies together would pass the
// budget were it not for their shares.
BENCHMARK(BM_FriendImportBesideSlowImports)
    ->Arg(256 * 1024)
    ->ArgName("content")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The kernel's TCP figures of /proc/net/sockstat: memory in pages, and
// sockets whose process let them go (orphans).
struct TcpFigures {
    long pages = -1;
    long orphans = -1;
};

TcpFigures tcpFigures() {
    std::ifstream sockstat("/proc/net/sockstat");
    std::string line;
    TcpFigures figures;
    while (std::getline(sockstat, line)) {
        if (line.rfind("TCP:", 0) != 0) continue;
        std::istringstream words(line.substr(4));
        std::string name;
        long value = 0;
        while (words >> name >> value) {
            if (name == "mem") figures.pages = value;
            else if (name == "orphan") figures.orphans = value;
        }
    }
    return figures;
}

// 30 places × ZORVO_BENCH_DOWNLOADS_PER_PLACE unread downloads of a 64 MiB
// update file from a 4 KiB receive buffer, each asked again every 21 s on a
// new connection, the old one left open and unread, for 2 minutes; the
// kernel's TCP memory looked at every quarter second from before the first
// to after the last is closed.
void BM_TcpMemoryBesideRestartedDownloads(benchmark::State& state) {
    constexpr int kPlaces = 30;
    const long perPlace = fromEnvironment("ZORVO_BENCH_DOWNLOADS_PER_PLACE", 1);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    TestSupport::TempDir dir;
    const std::string name = ServerBench::offerFile(dir, "offer", std::size_t(64) << 20);
    if (name.empty()) {
        fail(state, "no update file");
        return;
    }
    const auto own = ServerBench::pinnedServer(dir, {"--offer-update", dir.file("offer")});
    if (own->port() == 0) {
        fail(state, "no server");
        return;
    }
    WorldStranger::HeldPlan plan = WorldStranger::restartedDownloadsPlan(
        loopbackOf(own->port()), "127.0.0.1", name, static_cast<int>(kPlaces * perPlace), std::chrono::seconds(21));
    plan.from = strangerPlaces(kPlaces);
    const auto mib = [pageBytes](long pages) { return static_cast<double>(pages) * pageBytes / (1 << 20); };
    for (auto _ : state) {
        // What the machine held before: the least of a second's looks.
        long before = LONG_MAX;
        for (int i = 0; i < 4; ++i) {
            before = std::min(before, tcpFigures().pages);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        std::atomic<bool> done{false};
        long most = before, mostOrphans = 0;
        std::thread looking([&] {
            while (!done) {
                const TcpFigures now = tcpFigures();
                most = std::max(most, now.pages);
                mostOrphans = std::max(mostOrphans, now.orphans);
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });
        const WorldStranger::HeldReport report = WorldStranger::holdConnections(plan, benchSeconds(120));
        // The strangers' sockets are closed: what the server's side still holds shows.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const long after = tcpFigures().pages;
        done = true;
        looking.join();
        state.counters["downloads_per_place"] = static_cast<double>(perPlace);
        state.counters["tcp_mem_before_MiB"] = mib(before);
        state.counters["tcp_mem_most_MiB"] = mib(most);
        state.counters["tcp_mem_growth_MiB"] = mib(most - before);
        state.counters["tcp_mem_after_MiB"] = mib(after);
        state.counters["orphans_most"] = static_cast<double>(mostOrphans);
        label(state, strangersSaid(state, report));
        if (mib(most - before) >= 64) fail(state, "the kernel's TCP memory grew by 64 MiB or more");
    }
}
BENCHMARK(BM_TcpMemoryBesideRestartedDownloads)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The CPU time (user and system) a process has used so far, in ms; -1
// when it cannot be read.
double cpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // Past the command's name, which may hold blanks: its 14th and 15th
    // fields are utime and stime.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::atol(field.c_str());
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the process has used no CPU for a second (at most a
// minute more): its work on what was sent is done.
void untilQuiet(pid_t pid) {
    const auto most = Clock::now() + std::chrono::seconds(60);
    double last = cpuMs(pid);
    auto still = Clock::now();
    while (Clock::now() < most && Clock::now() - still < std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = cpuMs(pid);
        if (now != last) {
            last = now;
            still = Clock::now();
        }
    }
}

constexpr int kLoginPlaces = 40;
constexpr int kAccountsPerPlace = 10;
constexpr int kLoginRounds = 2;
constexpr int kLoginsPerRound = 25;  // a place's at once: under its 32 connections
constexpr const char* kLoginPassword = "office1";

std::string loginPlace(int place) { return "127.6." + std::to_string(place + 1) + ".1"; }

// What one server did with 2,000 logins, sent `closed` or read.
struct LoginsCost {
    double cpuMs = 0;
    double seconds = 0;
    int answered = 0;  // replies read whole (of the read ones)
    int sent = 0;
    long logLines = 0;
    long droppedLines = 0;
};

long linesWith(const std::string& text, const std::string& what) {
    long n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

LoginsCost loginsCost(bool closed, std::string* error) {
    LoginsCost cost;
    TestSupport::TempDir dir;
    std::vector<std::string> names;
    for (int p = 0; p < kLoginPlaces; ++p)
        for (int a = 0; a < kAccountsPerPlace; ++a) names.push_back("office" + std::to_string(p * kAccountsPerPlace + a));
    if (!ServerBench::writeAccounts(dir.file("world.sqlite"), names, kLoginPassword, 5000, error)) return cost;
    const auto own = ServerBench::pinnedServer(dir);
    if (own->port() == 0) {
        *error = "no server";
        return cost;
    }
    const pid_t pid = own->pid();
    const std::size_t logBefore = own->log().size();
    untilQuiet(pid);
    const long idleSockets = ServerBench::socketCount(pid);
    const double before = cpuMs(pid);
    const auto start = Clock::now();
    for (int round = 0; round < kLoginRounds; ++round) {
        std::vector<int> fds;
        for (int i = 0; i < kLoginsPerRound; ++i) {
            for (int p = 0; p < kLoginPlaces; ++p) {
                const int fd = WorldStranger::connectFrom(loopbackOf(own->port()), loginPlace(p));
                if (fd < 0) continue;
                const std::string& account = names[static_cast<std::size_t>(p * kAccountsPerPlace + i % kAccountsPerPlace)];
                const std::string login = FrontTest::loginRequest(account, kLoginPassword);
                if (send(fd, login.data(), login.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(login.size())) ++cost.sent;
                if (closed) close(fd);
                else fds.push_back(fd);
            }
        }
        for (int fd : fds) {
            std::string reply;
            char buffer[4096];
            ssize_t got;
            while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(got));
            close(fd);
            cost.answered += reply.compare(0, 12, "HTTP/1.1 200") == 0;
        }
        // The round's connections ended at the server before the next
        // round: a place never holds more than its bound of them.
        const auto most = Clock::now() + std::chrono::seconds(60);
        while (ServerBench::socketCount(pid) > idleSockets && Clock::now() < most)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    untilQuiet(pid);
    cost.cpuMs = cpuMs(pid) - before;
    cost.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string log = own->log().substr(logBefore);
    cost.logLines = linesWith(log, "\n");
    cost.droppedLines = linesWith(log, "dropped a request from");
    own->stop();
    return cost;
}

void BM_LoginsClosedAtOnceCostLittle(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        const LoginsCost answered = loginsCost(false, &error);
        const LoginsCost closed = error.empty() ? loginsCost(true, &error) : LoginsCost();
        if (!error.empty()) {
            fail(state, error);
            return;
        }
        state.counters["answered_cpu_ms"] = answered.cpuMs;
        state.counters["answered_s"] = answered.seconds;
        state.counters["answered_200"] = answered.answered;
        state.counters["answered_log_lines"] = static_cast<double>(answered.logLines);
        state.counters["closed_cpu_ms"] = closed.cpuMs;
        state.counters["closed_s"] = closed.seconds;
        state.counters["closed_sent"] = closed.sent;
        state.counters["closed_log_lines"] = static_cast<double>(closed.logLines);
        state.counters["closed_dropped_lines"] = static_cast<double>(closed.droppedLines);
        state.counters["cpu_ratio"] = answered.cpuMs > 0 ? closed.cpuMs / answered.cpuMs : 0;
        label(state, "sent " + std::to_string(answered.sent) + " read, " + std::to_string(closed.sent) + " closed");
        if (answered.sent != kLoginPlaces * kLoginsPerRound * kLoginRounds || closed.sent != answered.sent)
            fail(state, "not every login was sent");
        else if (closed.cpuMs * 10 >= answered.cpuMs)
            fail(state, "the closed logins cost a tenth or more of the answered ones");
    }
}
BENCHMARK(BM_LoginsClosedAtOnceCostLittle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
