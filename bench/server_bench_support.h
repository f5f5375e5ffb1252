// bench/server_bench_support.h
// What the benchmarks of the server program share: the server pinned to
// cores of its own and the clients to the rest (ZORVO_BENCH_SERVER_CPUS,
// ZORVO_BENCH_CLIENT_CPUS); the server's figures read from /proc while it
// serves; a friend's logins, each timed on a new connection (a few from
// each address, none used twice); and a run
// that fails when any benchmark fails its verdict, the figures it had
// measured named in the failure (a skipped benchmark's counters are not
// printed); players' accounts written into a world file before its server
// starts (the registration limit makes no thousand accounts in a minute);
// prefixes routed to this machine whole, so that a benchmark speaks from
// thousands of addresses without making each; and the stranger tool run
// as a child process, away from the friend that is timed.
// The benchmark's own thread: pinning changes the calling thread, whose
// later threads and child processes inherit it.
#pragma once

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/goods_types.h"
#include "protocol/password_cipher.h"
#include "server/hash_rate.h"
#include "server/world/passwords.h"
#include "server/world/world.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tests/support/child_process.h"
#include "tools/world_stranger/stranger_client.h"

namespace ServerBench {

// Set by any benchmark that fails; the run's exit status.
inline std::atomic<bool>& runFailed() {
    static std::atomic<bool> failed{false};
    return failed;
}

// Fails the benchmark (and the run), with the counters set so far.
inline void fail(benchmark::State& state, const std::string& why) {
    runFailed() = true;
    std::string figures;
    for (const auto& c : state.counters) {
        char value[32];
        std::snprintf(value, sizeof value, "%.4g", static_cast<double>(c.second.value));
        figures += (figures.empty() ? "" : " ") + c.first + "=" + value;
    }
    state.SkipWithError((why + (figures.empty() ? "" : " [" + figures + "]")).c_str());
}

// As benchmark_main, with every descriptor the system allows (thousands of
// connections), and a failed benchmark ending the run with status 1.
inline int runAll(int argc, char** argv) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return runFailed() ? 1 : 0;
}

// "0,1" or "2-7" or "0,2-3": a CPU set; empty when the text names none.
inline cpu_set_t cpusOf(const char* text, bool* any) {
    cpu_set_t set;
    CPU_ZERO(&set);
    *any = false;
    std::stringstream in(text ? text : "");
    std::string part;
    while (std::getline(in, part, ',')) {
        int first = 0, last = 0;
        if (std::sscanf(part.c_str(), "%d-%d", &first, &last) == 2) {
        } else if (std::sscanf(part.c_str(), "%d", &first) == 1) {
            last = first;
        } else {
            continue;
        }
        for (int c = first; c <= last && c < CPU_SETSIZE; ++c) {
            CPU_SET(c, &set);
            *any = true;
        }
    }
    return set;
}

// The CPUs this process was given before any pinning.
inline const cpu_set_t& startCpus() {
    static const cpu_set_t all = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    return all;
}

// Pins the calling thread (and the server it starts) to the CPUs of
// ZORVO_BENCH_SERVER_CPUS, when it names some.
inline void pinServer() {
    startCpus();
    bool any = false;
    const cpu_set_t set = cpusOf(std::getenv("ZORVO_BENCH_SERVER_CPUS"), &any);
    if (any) sched_setaffinity(0, sizeof set, &set);
}

// Pins the calling thread (the clients it starts) to the CPUs of
// ZORVO_BENCH_CLIENT_CPUS; without them, to those the server was not given.
inline void pinPlayers() {
    bool any = false;
    cpu_set_t set = cpusOf(std::getenv("ZORVO_BENCH_CLIENT_CPUS"), &any);
    if (!any) {
        const cpu_set_t server = cpusOf(std::getenv("ZORVO_BENCH_SERVER_CPUS"), &any);
        set = startCpus();
        if (any) {
            cpu_set_t rest;
            CPU_XOR(&rest, &set, &server);
            CPU_AND(&set, &rest, &startCpus());
            // A server given every core leaves the players all of them.
            if (CPU_COUNT(&set) == 0) set = startCpus();
        }
    }
    sched_setaffinity(0, sizeof set, &set);
}

// The server program with a world of `dir`'s on the server's cores, the
// calling thread back on the clients' once it has started.
inline std::unique_ptr<ServerTest::ServerProcess> pinnedServer(const TestSupport::TempDir& dir,
                                                               std::vector<std::string> extra = {}) {
    pinServer();
    auto server = std::make_unique<ServerTest::ServerProcess>(dir, dir.file("world.sqlite"), std::move(extra));
    pinPlayers();
    return server;
}

// A field of /proc/PID/status in KiB (or a count), -1 when absent.
inline long statusField(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return -1;
}

// The sockets a process holds open (its listener's among them), -1 unknown.
inline long socketCount(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -1;
    long sockets = 0;
    while (const dirent* e = readdir(dir)) {
        char target[64];
        const ssize_t n = readlink((folder + "/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n > 7 && std::strncmp(target, "socket:", 7) == 0) ++sockets;
    }
    closedir(dir);
    return sockets;
}

// The most resident memory (VmRSS) and, when asked, sockets a process
// holds, looked at every `every` on a thread of its own until stopped.
class ProcessSampler {
public:
    ProcessSampler(pid_t pid, std::chrono::milliseconds every, bool sockets)
        : mThread([this, pid, every, sockets] {
              while (!mDone) {
                  mRssKiB = std::max(mRssKiB.load(), statusField(pid, "VmRSS:"));
                  if (sockets) mSockets = std::max(mSockets.load(), socketCount(pid));
                  std::this_thread::sleep_for(every);
              }
          }) {}
    ~ProcessSampler() { stop(); }
    void stop() {
        mDone = true;
        if (mThread.joinable()) mThread.join();
    }
    double mostRssMiB() const { return static_cast<double>(mRssKiB.load()) / 1024; }
    long mostSockets() const { return mSockets.load(); }

private:
    std::atomic<bool> mDone{false};
    std::atomic<long> mRssKiB{0};
    std::atomic<long> mSockets{0};
    std::thread mThread;
};

// A folder `folder` of `dir` offering one update file of `bytes` bytes
// (for the server's --offer-update); its name, empty when it could not be
// written.
inline std::string offerFile(const TestSupport::TempDir& dir, const std::string& folder, std::size_t bytes) {
    const std::string name = "ranch_big.pak";
    const std::string path = dir.file(folder);
    mkdir(path.c_str(), 0755);
    std::ofstream out(path + "/" + name, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + i / 977);
    for (std::size_t written = 0; written < bytes; written += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    return out ? name : std::string();
}

// The server's address on the loopback interface.
inline sockaddr_in loopbackOf(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A friend's logins, in ms from the connection to the reply, sorted; one
// not answered counts with the time the friend waited for it.
struct LoginTimes {
    std::vector<double> ms;
    int unanswered = 0;

    double at(double quantile) const {
        if (ms.empty()) return 0;
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(quantile * static_cast<double>(ms.size())))];
    }
};

// An address of 127.2.0.0/16, which no stranger uses, that no friend's
// login of this process has come from yet (its account's hashes there
// may not have come back whole), each in a /24 of its own: the world
// counts a /24's hashes together too, and a friend who moves (home, work,
// a phone) moves between wide places as well.
inline std::string freshFriendAddress() {
    static std::atomic<int> used{0};
    const int n = ++used;
    return "127.2." + std::to_string(n % 250) + "." + std::to_string(n / 250 % 250 + 1);
}

// A friend's logins (the game's login request of the demo account) to the
// server at `port`, the first few from `from` and then a few from each
// fresh address (one address's hashes for an account come a few at once,
// DevServer::HashRate, as a friend logs in now and then, not back to
// back), `count` of them or as many as start before `until`, each on a
// new connection; `between` runs after each (a look at the server
// meanwhile, or a pause).
inline LoginTimes friendLogins(int port, const std::string& from, int count,
                               const std::function<void()>& between = {},
                               std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max()) {
    LoginTimes times;
    std::string address = from;
    for (int i = 0; i < count && std::chrono::steady_clock::now() < until; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (i > 0 && i % DevServer::HashRate::kAccountBurst == 0) address = freshFriendAddress();
        ServerTest::RawClient friendly(static_cast<uint16_t>(port), "127.0.0.1", address);
        if (!friendly.login(DemoCatalog::kAccount, DemoCatalog::kPassword)) ++times.unanswered;
        times.ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (between) between();
    }
    std::sort(times.ms.begin(), times.ms.end());
    return times;
}

// The p50, p99 and slowest of login times, as the counters `name`_p50_ms,
// `name`_p99_ms and `name`_max_ms, and how many were not answered.
inline void loginCounters(benchmark::State& state, const LoginTimes& times, const std::string& name) {
    if (times.ms.empty()) return;
    state.counters[name + "_p50_ms"] = times.at(0.5);
    state.counters[name + "_p99_ms"] = times.at(0.99);
    state.counters[name + "_max_ms"] = times.ms.back();
    state.counters[name + "_unanswered"] = times.unanswered;
}

// Makes this machine answer for every address of `prefix` (fd00:1::/48,
// 10.77.0.0/16) on the loopback device, as `ip route replace local` does:
// a socket bound to any of them with IP_FREEBIND (stranger_sockets.h)
// then speaks to the server over the loopback. Idempotent. False, with
// why, when it cannot (not root, no `ip`).
inline bool routeLocally(const std::string& prefix, std::string* why) {
    const std::string family = prefix.find(':') == std::string::npos ? "-4" : "-6";
    const std::string command = "ip " + family + " route replace local " + prefix + " dev lo 2>/dev/null";
    if (std::system(command.c_str()) == 0) return true;
    *why = "cannot route " + prefix + " to the loopback device (`" + command +
           "` failed; it needs root): the benchmark speaks from that prefix's addresses";
    return false;
}

// Every prefix of `prefixes` routed locally; else the benchmark skipped
// (not failed: the machine cannot run it) with why.
inline bool routeLocally(benchmark::State& state, const std::vector<std::string>& prefixes) {
    for (const std::string& prefix : prefixes) {
        std::string why;
        if (!routeLocally(prefix, &why)) {
            state.SkipWithError(why.c_str());
            return false;
        }
    }
    return true;
}

// Accounts `names` with `password` written into the world file `file`
// (made when there is none) before a server opens it, each with a pen,
// its farm's clock and `animals` animals (of every kind and stage in
// turn); their password hash at the serving cost, as a world's own. The
// first account's id is `firstId`, the rest follow. False, with why, when
// they could not be written.
inline bool writeAccounts(const std::string& file, const std::vector<std::string>& names,
                          const std::string& password, int64_t firstId, std::string* error, int animals = 0) {
    DevServer::World world;
    if (!world.open(file, false, error)) return false;
    DevServer::setHashCost(DevServer::HashCost::Serving);
    const std::string hash = DevServer::passwordHashOf(DevServer::cipherOf(password, Korrin::kLoginKeyText));
    DevServer::setHashCost(DevServer::HashCost::Tests);
    if (hash.empty()) {
        *error = "the accounts' password could not be hashed";
        return false;
    }
    std::vector<uint32_t> kinds;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods())
        if (g.goodsType == kGoodsAnimal) kinds.push_back(g.goodsId);
    DevServer::Database& db = world.db();
    const int64_t clock = world.clock();
    if (!db.begin()) {
        *error = db.error();
        return false;
    }
    int64_t id = firstId;
    for (const std::string& name : names) {
        db.prepare("INSERT INTO players(id, account, nickname, level, experience, money, password_hash, city) "
                   "VALUES(?, ?, ?, 1, 0, 1000, ?, ?)")
            .bind(1, id)
            .bind(2, name)
            .bind(3, name)
            .bind(4, hash)
            .bind(5, std::string(DemoCatalog::kHomeCity))
            .run();
        db.prepare("INSERT INTO pens(owner, grass, capacity, level) VALUES(?, 40, 100, 1)").bind(1, id).run();
        db.prepare("INSERT INTO farm_clocks(owner, clock) VALUES(?, ?)").bind(1, id).bind(2, clock).run();
        for (int a = 1; a <= animals && !kinds.empty(); ++a)
            db.prepare("INSERT INTO animals(owner, id, land, type, age, total, ill, hungry, last_meal, name) "
                       "VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, ?)")
                .bind(1, id)
                .bind(2, a)
                .bind(3, DevServer::kLandHoldsAnimal)
                .bind(4, kinds[static_cast<std::size_t>(id + a) % kinds.size()])
                .bind(5, DevServer::ageForStage(static_cast<uint32_t>(id + a) % 6, DevServer::World::kGrowSeconds))
                .bind(6, DevServer::World::kGrowSeconds)
                .bind(7, clock)
                .bind(8, std::string("bench"))
                .run();
        ++id;
    }
    if (!db.failure().empty() || !db.commit()) {
        *error = "the accounts were not written: " + db.failure();
        db.rollback();
        return false;
    }
    world.close();
    return true;
}

// How many accounts the world file `file` holds; -1 when it cannot be read.
inline long accountsIn(const std::string& file) {
    DevServer::World world;
    std::string error;
    if (!world.open(file, false, &error)) return -1;
    DevServer::Statement& count = world.db().prepare("SELECT count(*) FROM players");
    const long n = count.step() ? static_cast<long>(count.integer(0)) : -1;
    world.close();
    return n;
}

// "NAME%d" for `n` accounts, from 0.
inline std::vector<std::string> accountNames(const std::string& stem, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

// The stranger tool (ZORVO_WORLD_STRANGER) against the server at
// `host`:`port`, as a child process of its own on the clients' cores, its
// output in a file of `dir`'s; `args` are its own after HOST:PORT.
inline std::unique_ptr<TestSupport::ChildProcess> strangerTool(const TestSupport::TempDir& dir,
                                                               const std::string& host, int port,
                                                               const std::vector<std::string>& args) {
#ifdef ZORVO_WORLD_STRANGER
    static std::atomic<int> count{0};
    std::vector<std::string> all{WorldStranger::hostText(host) + ":" + std::to_string(port)};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<TestSupport::ChildProcess>(ZORVO_WORLD_STRANGER, all, std::vector<std::string>{},
                                                       dir.file("stranger" + std::to_string(count++) + ".out"));
#else
    (void)dir, (void)host, (void)port, (void)args;
    return nullptr;
#endif
}

// The count the stranger tool said of `what` in the line opening with
// `head` ("spread logins got: logged in ×12; status 10004 ×3;"): 12 for
// "logged in"; 0 when absent.
inline long saidCount(const std::string& output, const std::string& head, const std::string& what) {
    const std::size_t line = output.rfind(head);
    if (line == std::string::npos) return 0;
    const std::string text = output.substr(line, output.find('\n', line) - line);
    const std::size_t at = text.find(" " + what + " ×");
    if (at == std::string::npos) return 0;
    return std::atol(text.c_str() + at + what.size() + 1 + std::strlen(" ×"));
}

// A friend's logins to the server at `host`:`port` (either family), each
// on a new connection, from `froms` in turn, one every `every` (from the
// start of the one before) until `until` or `count` of them; timed from the
// connection to the reply. A login refused counts as unanswered, with the
// time it took.
inline LoginTimes friendLoginsFrom(const std::string& host, int port, const std::vector<std::string>& froms,
                                   const std::string& account, const std::string& password, int count,
                                   std::chrono::milliseconds every, std::chrono::steady_clock::time_point until,
                                   std::vector<std::string>* refusals = nullptr) {
    LoginTimes times;
    for (int i = 0; i < count && std::chrono::steady_clock::now() < until; ++i) {
        const auto start = std::chrono::steady_clock::now();
        WorldStranger::Target t;
        t.host = host;
        t.port = port;
        t.from = froms[static_cast<std::size_t>(i) % froms.size()];
        WorldStranger::Stranger friendly(t);
        const WorldStranger::Reply r = friendly.login(account, password);
        const bool in = r.http == 200 && (r.status == Korrin::kReplySuccess ||
                                          r.status == static_cast<uint32_t>(kStatusFirstLogin));
        if (!in) {
            ++times.unanswered;
            if (refusals) refusals->push_back(WorldStranger::describe(r));
        }
        times.ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_until(start + every);
    }
    std::sort(times.ms.begin(), times.ms.end());
    return times;
}

}  // namespace ServerBench
