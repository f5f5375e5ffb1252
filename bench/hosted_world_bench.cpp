// A hosted world holding many players: N players against one server
// program, each on a kept connection of its own, each sending what the game
// sends at the game's own rhythm, built with the game's own request
// builders: the login and the farm's seven entry requests, then the farm's
// state every three game minutes and its animals every five, and every
// twelve an act, in turn a visit to a friend's farm (its layout, animals and
// trough) and a write (a purchase of grass). The players arrive spread over
// the first game minute.
// Players come from addresses of their own, four to a /24. A benchmark
// fails, and the run ends with status 1, when any player is refused its
// login or does not enter its farm: its figures would measure fewer players.
// Arguments: players, game minutes per real minute (1 is the game's own
// pace; 60 plays an hour of the game in a real minute), game minutes played.
// Counters: reply times (median, p99, largest) as the players saw them, and
// the same past each player's login and farm entry ("played_"), the
// service's own time per request (from the server's log in BM_HostedWorld;
// timed in this process in BM_HostedWorldAtSize, below), requests a second,
// refusals and failures, writes acknowledged but not found in the world, and
// the server's memory (resident now, and its peak).
// For "2 cores": ZORVO_BENCH_SERVER_CPUS=0,1 pins the server program,
// ZORVO_BENCH_CLIENT_CPUS=2-7 the players (this process); without the
// latter the players run on the cores the server was not given.
//   ./build-rel/bench/hosted_world_bench --benchmark_filter='/500/'
// The world at size (BM_HostedWorldAtSize): accounts, each with a farm of
// eight animals and two friends of the world, written into the world file
// directly; the first of them play at the game's own pace, arriving over a
// minute, each player's act every twelve minutes falling in a minute of
// its own. The server's log folds what a place writes past its rate (500
// players write more lines than that), so the service's own times are not
// read from it here: once the players have played over HTTP and the server
// has stopped, the same players play the same minutes again against a
// GameService in this process, on the server's cores, on the world the
// server left, each answer() timed: the service's p50 and p99 of the
// requests past the logins ("service_"; a login's password hash, tens of
// ms by design, is timed apart as "service_login_"; "service_cpu_p99_ms" is
// their p99 on a core, which tells the work from waiting), with the world's lock
// shared by as many players as over HTTP. Then the world is made to have run a world day since (the
// server's speed is 10) and a player who was away asks for its farm: the
// first request after a world day away. BM_FirstRequestAfterAbsence: that
// request in a world of accounts of `animals` animals each, away `minutes`
// real minutes at `speed`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/byte_writer.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using Clock = std::chrono::steady_clock;
using ServerBench::pinPlayers;
using ServerBench::pinServer;
using ServerTest::RawClient;
using ServerTest::RawReply;

constexpr int kFarmStateMinutes = 3;
constexpr int kAnimalsMinutes = 5;
constexpr int kActMinutes = 12;
constexpr const char* kPlayerPassword = "secret1";

// The server's memory in MiB: resident now and its peak.
std::pair<double, double> memoryOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    double rss = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atof(line.c_str() + 6) / 1024.0;
    }
    return {rss, peak};
}

// The service's own time of each request (waiting for the world's lock
// included), from the server's log lines ("<time> command N ..., 0.12 ms"), in
// ms, by command.
std::map<int, std::vector<double>> serviceTimes(const std::string& log) {
    std::map<int, std::vector<double>> times;
    std::istringstream in(log);
    std::string line;
    static const std::string kRepeated = "last line repeated ";
    while (std::getline(in, line)) {
        line = TestSupport::withoutLogTime(line);
        // A line repeated back to back is logged once with its count.
        std::size_t samples = 1;
        if (line.rfind(kRepeated, 0) == 0 && line.find(": ") != std::string::npos) {
            samples = std::strtoul(line.c_str() + kRepeated.size(), nullptr, 10);
            line = line.substr(line.find(": ") + 2);
        }
        if (line.rfind("command ", 0) != 0 || line.size() < 4 || line.compare(line.size() - 3, 3, " ms") != 0) continue;
        const std::size_t comma = line.rfind(", ");
        if (comma == std::string::npos) continue;
        std::vector<double>& of = times[std::atoi(line.c_str() + 8)];
        of.insert(of.end(), samples, std::atof(line.c_str() + comma + 2));
    }
    return times;
}

double quantile(std::vector<double>& v, double q) {
    if (v.empty()) return 0.0;
    const std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

struct Tally {
    std::vector<double> ms;      // each reply's time as the player saw it
    std::vector<double> played;  // the same, of the requests after the farm's entry
    std::vector<double> logins;  // the logins' alone
    std::vector<double> asked;   // every other request's
    std::vector<double> askedCpu;  // the same requests' time on a core, answered in this process
    int refused = 0, failed = 0;
    std::map<uint32_t, int> refusedBy;  // command: count
    uint32_t boughtGrass = 0;           // purchases acknowledged
};

// Each player comes from an address of its own, a few players a /24 as
// over the Internet (RawClient::spreadLoopbackPeer): the server bounds what
// a /24 may ask for at once, so players packed into a few /24s would be
// refused their logins and the figures would measure fewer players.
class Player {
public:
    // `actPhase`: the players' acts fall in minutes of their own, each
    // player's every twelve minutes.
    Player(uint16_t port, int index, bool actPhase = false)
        : mClient(port, "127.0.0.1", RawClient::spreadLoopbackPeer(index)),
          mIndex(index),
          mActShift(actPhase ? index % kActMinutes : 0) {}
    // The same player asking `service` in this process, each answer timed.
    Player(DevServer::GameService& service, int index, bool actPhase)
        : mClient(1), mIndex(index), mActShift(actPhase ? index % kActMinutes : 0), mService(&service) {}

    std::string account() const { return accountOf(mIndex); }
    static std::string accountOf(int index) {
        char name[20];
        std::snprintf(name, sizeof name, "player%06d", index);
        return name;
    }
    uint64_t id() const { return mId; }
    const Tally& tally() const { return mTally; }

    // The game shows only friends' farms, and friends have asked each other:
    // the two ask before play, each logged in, and visit each other.
    static bool befriend(Player& a, Player& b) {
        const bool ok = a.login() && b.login() && a.ask(b.mId) && b.ask(a.mId);
        a.mFriend = b.mId;
        b.mFriend = a.mId;
        // Play starts with the login again, and counts from there.
        for (Player* p : {&a, &b}) p->mId = 0, p->mTally = Tally();
        return ok;
    }

    // Plays `minutes` game minutes of `minuteMs` real ms each from `start`.
    void play(Clock::time_point start, int minutes, double minuteMs, int players) {
        // Arrivals spread over the first game minute.
        const auto offset = std::chrono::microseconds(static_cast<int64_t>(minuteMs * 1000.0 * mIndex / players));
        std::this_thread::sleep_until(start + offset);
        if (!login() || !enterFarm()) return;
        mEntered = true;
        for (int minute = 1; minute <= minutes; ++minute) {
            std::this_thread::sleep_until(start + offset +
                                          std::chrono::microseconds(static_cast<int64_t>(minuteMs * 1000.0 * minute)));
            if (minute % kFarmStateMinutes == 0) {
                Korrin::GGetStateParam state;
                state.ownerId = mId;
                send(state);
            }
            if (minute % kAnimalsMinutes == 0) {
                Korrin::GPetsInfoParam pets;
                pets.id = mId;
                send(pets);
            }
            const int act = minute + mActShift;
            if (act % kActMinutes == 0) (act / kActMinutes) % 2 == 1 ? visit() : buyGrass();
        }
    }

    bool login() {
        Korrin::GPcUserLoginParam param;
        param.account = account();
        char* cipher = Korrin::EncryptPwd(kPlayerPassword, Korrin::kLoginKeyText);
        param.password = cipher ? cipher : "";
        std::free(cipher);
        const RawReply reply = send(param);
        if (reply.errorCode != Korrin::kReplySuccess || reply.sessionKey.empty()) return false;
        mClient.setSession(reply.sessionKey);
        // The login record opens with the player's id.
        const auto* b = reinterpret_cast<const uint8_t*>(reply.body.data()) + Korrin::kReplyHeadSize;
        for (int i = 0; i < 8 && reply.body.size() >= Korrin::kReplyHeadSize + 8; ++i) mId = (mId << 8) | b[i];
        return mId != 0;
    }
    // The farm's state, as the game asks for it every three minutes: the
    // reply's time in ms, or -1 when it was refused.
    double farmState() {
        Korrin::GGetStateParam state;
        state.ownerId = mId;
        const auto begin = Clock::now();
        const RawReply reply = send(state);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        return reply.errorCode == Korrin::kReplySuccess ? ms : -1.0;
    }

private:
    // The layout, animals, trough, the three shop lists and the animals' talk.
    bool enterFarm() {
        bool ok = openFarm(mId);
        for (uint32_t list : {51u, 50u, 10u}) {
            Korrin::GProductDetailsParam shop;
            shop.value = list;
            ok = send(shop).errorCode == Korrin::kReplySuccess && ok;
        }
        Korrin::AnimalTalkParam talk;
        talk.value = 1;
        return send(talk).errorCode == Korrin::kReplySuccess && ok;
    }
    bool openFarm(uint64_t owner) {
        Korrin::GFarmConfigParam layout;
        layout.id = owner;
        Korrin::GPetsInfoParam pets;
        pets.id = owner;
        Korrin::GFetchBucketInfoParam trough;
        trough.id = owner;
        const bool a = send(layout).errorCode == Korrin::kReplySuccess;
        const bool b = send(pets).errorCode == Korrin::kReplySuccess;
        return send(trough).errorCode == Korrin::kReplySuccess && a && b;
    }
    bool ask(uint64_t other) {
        Korrin::GMakeFriendParam ask;
        ask.id = other;
        return send(ask).errorCode == Korrin::kReplySuccess;
    }
    void visit() {
        if (mFriend != 0) openFarm(mFriend);
    }
    void buyGrass() {
        Korrin::GPurchaseParam buy;
        buy.second = DemoCatalog::kGrassGoods;
        buy.third = 1;
        const RawReply reply = send(buy);
        if (reply.answered && reply.errorCode == Korrin::kReplySuccess) ++mTally.boughtGrass;
    }
    // The service's answer to `param` as the server would give it, from
    // this player's address.
    RawReply answered(Korrin::IParam& param) {
        const std::string content = mClient.content(dynamic_cast<Korrin::IKeyParam*>(&param), param);
        std::string line;
        return ServerTest::answeredWith(mService->answer(content, &line, std::string(), RawClient::spreadLoopbackPeer(mIndex)));
    }
    RawReply send(Korrin::IParam& param) {
        const auto begin = Clock::now();
        const double cpuBegin = threadCpuMs();
        const RawReply reply = mService ? answered(param) : mClient.send(param);
        const double cpuMs = threadCpuMs() - cpuBegin;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        mTally.ms.push_back(ms);
        if (mEntered) mTally.played.push_back(ms);
        const uint8_t* h = param.header;
        if (((uint32_t(h[4]) << 24) | (uint32_t(h[5]) << 16) | (uint32_t(h[6]) << 8) | h[7]) == kCmdPcUserLogin) {
            mTally.logins.push_back(ms);
        } else {
            mTally.asked.push_back(ms);
            if (mService) mTally.askedCpu.push_back(cpuMs);
        }
        if (!reply.answered) {
            ++mTally.failed;
        } else if (reply.errorCode != Korrin::kReplySuccess) {
            ++mTally.refused;
            // The header the request was built with names its command.
            const uint8_t* h = param.header;
            ++mTally.refusedBy[(uint32_t(h[4]) << 24) | (uint32_t(h[5]) << 16) | (uint32_t(h[6]) << 8) | h[7]];
        }
        return reply;
    }

    // This thread's time on a core, in ms: what a request took beyond it
    // it spent waiting (for the world's lock, or for a core).
    static double threadCpuMs() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
    }

    RawClient mClient;
    int mIndex;
    int mActShift;
    uint64_t mId = 0;
    bool mEntered = false;
    uint64_t mFriend = 0;
    Tally mTally;
    DevServer::GameService* mService = nullptr;
};

// Plays `all` against `server` for `minutes` game minutes of `minuteMs`
// each, stops the server and sets the counters; false, with the skip
// reported, when the world it left cannot be read.
bool playAndCount(benchmark::State& state, ServerTest::ServerProcess& server,
                  std::vector<std::unique_ptr<Player>>& all, int minutes, double minuteMs,
                  const std::string& worldFile, bool serviceFromLog = true) {
    const int players = static_cast<int>(all.size());
    const std::size_t logBefore = server.log().size();
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    std::vector<std::thread> threads;
    for (auto& p : all)
        threads.emplace_back([&p, start, minutes, minuteMs, players] { p->play(start, minutes, minuteMs, players); });
    for (std::thread& t : threads) t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const auto memory = memoryOf(server.pid());
    const std::map<int, std::vector<double>> byCommand = serviceTimes(server.log().substr(logBefore));
    std::vector<double> service;
    for (auto c : byCommand) {
        service.insert(service.end(), c.second.begin(), c.second.end());
        const std::size_t n = c.second.size();
        const double p50 = quantile(c.second, 0.5), p99 = quantile(c.second, 0.99);
        std::fprintf(stderr, "service, command %d: %zu requests, median %.3f ms, p99 %.3f ms\n", c.first, n, p50, p99);
    }
    server.stop();

    // Every acknowledged purchase is in the world the server left.
    DevServer::GameService world(ServerTest::printedPasswordOptions());
    std::string error;
    int lost = 0;
    if (!world.open(worldFile, false, &error)) {
        ServerBench::fail(state, error);
        return false;
    }
    world.withWorld([&](DevServer::World& w) {
        for (auto& p : all)
            if (w.heldCount(p->id(), DevServer::Place::Bag, DemoCatalog::kGrassGoods) != p->tally().boughtGrass) ++lost;
        return 0;
    });
    world.close();

    Tally total;
    int entered = 0;
    for (auto& p : all) {
        const Tally& t = p->tally();
        total.ms.insert(total.ms.end(), t.ms.begin(), t.ms.end());
        total.played.insert(total.played.end(), t.played.begin(), t.played.end());
        total.refused += t.refused;
        total.failed += t.failed;
        total.boughtGrass += t.boughtGrass;
        entered += p->id() != 0;
        for (const auto& r : t.refusedBy) total.refusedBy[r.first] += r.second;
    }
    const double requests = static_cast<double>(total.ms.size());
    state.counters["p50_ms"] = quantile(total.ms, 0.5);
    state.counters["p99_ms"] = quantile(total.ms, 0.99);
    state.counters["max_ms"] = quantile(total.ms, 1.0);
    // Past the arrivals, whose entry requests come together.
    state.counters["played_p50_ms"] = quantile(total.played, 0.5);
    state.counters["played_p99_ms"] = quantile(total.played, 0.99);
    if (serviceFromLog) {
        state.counters["service_p50_ms"] = quantile(service, 0.5);
        state.counters["service_p99_ms"] = quantile(service, 0.99);
    }
    state.counters["requests"] = requests;
    state.counters["req_per_s"] = requests / wall;
    state.counters["refused"] = total.refused;
    state.counters["failed"] = total.failed;
    state.counters["entered"] = entered;
    state.counters["writes"] = total.boughtGrass;
    state.counters["lost_writes"] = lost;
    state.counters["server_rss_MiB"] = memory.first;
    state.counters["server_peak_MiB"] = memory.second;
    for (const auto& r : total.refusedBy) std::fprintf(stderr, "refused: command %u x%d\n", r.first, r.second);
    // Figures of fewer players than asked for measure another world.
    const auto loginsRefused = total.refusedBy.find(kCmdPcUserLogin);
    if (entered < players || loginsRefused != total.refusedBy.end()) {
        ServerBench::fail(state, std::to_string(players - entered) + " of " + std::to_string(players) +
                                     " players did not enter, " +
                                     std::to_string(loginsRefused == total.refusedBy.end() ? 0 : loginsRefused->second) +
                                     " logins refused");
        return false;
    }
    return true;
}

void BM_HostedWorld(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const double minuteMs = 60000.0 / static_cast<double>(state.range(1));
    const int minutes = static_cast<int>(state.range(2));
    for (auto _ : state) {
        TestSupport::TempDir dir;
        pinServer();
        ServerTest::ServerProcess server(dir, dir.file("world.sqlite"), {"--speed", "10"});
        pinPlayers();
        if (server.port() == 0) {
            ServerBench::fail(state, "the server did not start");
            return;
        }
        std::vector<std::unique_ptr<Player>> all;
        {
            // Accounts made with the game's own registration request, each
            // from its player's own address: the world bounds what one
            // place registers.
            for (int i = 0; i < players; ++i) {
                all.push_back(std::make_unique<Player>(server.port(), i + 1));
                RawClient registrar(server.port(), "127.0.0.1", RawClient::spreadLoopbackPeer(i + 1));
                Korrin::GRegisterAccountParam param;
                char* cipher = Korrin::EncryptPwd(kPlayerPassword, Korrin::kLoginKeyText);
                std::snprintf(param.account, sizeof param.account, "%s", all.back()->account().c_str());
                std::snprintf(param.password, sizeof param.password, "%s", cipher ? cipher : "");
                std::free(cipher);
                const RawReply made = registrar.send(param);
                if (!made.answered || made.errorCode != Korrin::kReplySuccess) {
                    ServerBench::fail(state, "registration refused");
                    return;
                }
            }
        }
        // Two by two; an odd last player befriends the one before.
        bool befriended = true;
        for (std::size_t i = 0; i + 1 < all.size(); i += 2) befriended = Player::befriend(*all[i], *all[i + 1]) && befriended;
        if (all.size() % 2 == 1 && all.size() > 1)
            befriended = Player::befriend(*all[all.size() - 2], *all.back()) && befriended;
        if (!befriended) {
            ServerBench::fail(state, "players could not befriend");
            return;
        }
        if (!playAndCount(state, server, all, minutes, minuteMs, dir.file("world.sqlite"))) return;
    }
}
// 10, 100 and 500 players: an hour of the game in a real minute (24 game
// minutes, two acts each), and 500 arriving at the game's own pace.
BENCHMARK(BM_HostedWorld)
    ->Args({10, 60, 24})
    ->Args({100, 60, 24})
    ->Args({500, 60, 24})
    ->Args({500, 1, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The accounts written into the world file directly: "player000001" on,
// each with the players' password, a pen, `animals` animals at every stage
// in turn and two friends among the world's other players.
constexpr uint64_t kFirstAccountId = 1000000;

bool writeAccounts(const std::string& file, int accounts, int animals, std::string* error) {
    DevServer::World world;
    if (!world.open(file, false, error)) return false;
    DevServer::Database& db = world.db();
    // One transaction writes the name pieces of every account: they do not
    // fit SQLite's default cache, and the triggers' statement journals need
    // no files.
    db.exec("PRAGMA cache_size = -524288");
    db.exec("PRAGMA temp_store = MEMORY");
    // One hash of the players' password serves every account: written once,
    // checked at each login at the cost a world's own hash has.
    const std::string hash = DevServer::passwordHashOf(DevServer::cipherOf(kPlayerPassword, Korrin::kLoginKeyText));
    if (hash.empty()) {
        *error = "the players' password could not be hashed";
        return false;
    }
    std::vector<uint32_t> kinds;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods())
        if (g.goodsType == kGoodsAnimal) kinds.push_back(g.goodsId);
    const int64_t clock = world.clock();
    if (!db.begin()) {
        *error = db.error();
        return false;
    }
    for (int i = 1; i <= accounts; ++i) {
        const auto id = static_cast<int64_t>(kFirstAccountId) + i;
        const std::string account = Player::accountOf(i);
        db.prepare("INSERT INTO players(id, account, nickname, level, experience, money, password_hash, city) "
                   "VALUES(?, ?, ?, 1, 0, 1000, ?, ?)")
            .bind(1, id)
            .bind(2, account)
            .bind(3, account)
            .bind(4, hash)
            .bind(5, std::string(DemoCatalog::kHomeCity))
            .run();
        db.prepare("INSERT INTO pens(owner, grass, capacity, level) VALUES(?, 40, 100, 1)").bind(1, id).run();
        db.prepare("INSERT INTO farm_clocks(owner, clock) VALUES(?, ?)").bind(1, id).bind(2, clock).run();
        for (int a = 1; a <= animals; ++a)
            db.prepare("INSERT INTO animals(owner, id, land, type, age, total, ill, hungry, last_meal, name) "
                       "VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, ?)")
                .bind(1, id)
                .bind(2, a)
                .bind(3, DevServer::kLandHoldsAnimal)
                .bind(4, kinds[static_cast<std::size_t>(i + a) % kinds.size()])
                .bind(5, DevServer::ageForStage(static_cast<uint32_t>(i + a) % 6, DevServer::World::kGrowSeconds))
                .bind(6, DevServer::World::kGrowSeconds)
                .bind(7, clock)
                .bind(8, std::string("bench"))
                .run();
        for (int f = 0; f < 2; ++f) {
            const auto other = static_cast<int64_t>(DemoCatalog::kOtherPlayerFirst + (i + f) % DemoCatalog::kOtherPlayerCount);
            for (auto pair : {std::make_pair(id, other), std::make_pair(other, id)})
                db.prepare("INSERT OR IGNORE INTO friends(player, friend) VALUES(?, ?)")
                    .bind(1, pair.first)
                    .bind(2, pair.second)
                    .run();
        }
    }
    if (!db.failure().empty() || !db.commit()) {
        *error = "the accounts were not written: " + db.failure();
        db.rollback();
        return false;
    }
    world.close();
    return true;
}

// A world of `accounts` accounts (one animal each) in `dir`, opened by a
// service with `options` that holds the world's file as the server does;
// none, the benchmark skipped with why, when it cannot be.
std::unique_ptr<DevServer::GameService> servedWorld(benchmark::State& state, const TestSupport::TempDir& dir,
                                                    int accounts, DevServer::ServiceOptions options) {
    const std::string file = dir.file("world.sqlite");
    std::string error;
    if (!writeAccounts(file, accounts, 1, &error)) {
        ServerBench::fail(state, error);
        return nullptr;
    }
    options.holdWorldFile = true;
    auto service = std::make_unique<DevServer::GameService>(std::move(options));
    if (!service->open(file, false, &error)) {
        ServerBench::fail(state, error);
        return nullptr;
    }
    return service;
}

// Moves the world file's record of the real time its clock reached back by
// `ms`: the next request finds that much more time passed.
bool moveRealTimeBack(const std::string& file, int64_t ms) {
    DevServer::World world;
    std::string error;
    if (!world.open(file, false, &error)) return false;
    const bool moved = world.db()
                           .prepare("UPDATE meta SET value = value - ? WHERE key = 'real_ms'")
                           .bind(1, ms)
                           .run();
    world.close();
    return moved;
}

// The first request of `index`'s player to a server of `file` at `speed`:
// its login and then its farm's state, in ms as the player saw them, and the
// service's longest own time of the two.
struct FirstRequest {
    double loginMs = -1, stateMs = -1, serviceMs = -1;
};
FirstRequest firstRequest(const TestSupport::TempDir& dir, const std::string& file, double speed, int index) {
    FirstRequest first;
    pinServer();
    ServerTest::ServerProcess server(dir, file, {"--speed", std::to_string(speed)});
    pinPlayers();
    if (server.port() == 0) return first;
    Player player(server.port(), index);
    auto begin = Clock::now();
    if (!player.login()) return first;
    first.loginMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    first.stateMs = player.farmState();
    server.stop();
    for (const auto& c : serviceTimes(server.log()))
        for (double ms : c.second) first.serviceMs = std::max(first.serviceMs, ms);
    return first;
}

// The same `players` play `minutes` game minutes at the game's own pace
// again, against a service in this process on the world file `file` (the
// server stopped), its threads on the server's cores: the service's own
// times, as counters. False, with the skip reported, when the world cannot
// be opened.
bool serviceTimesInProcess(benchmark::State& state, const std::string& file, int players, int minutes) {
    DevServer::ServiceOptions options;
    options.holdWorldFile = true;
    DevServer::GameService service(std::move(options));
    std::string error;
    if (!service.open(file, false, &error)) {
        ServerBench::fail(state, error);
        return false;
    }
    std::vector<std::unique_ptr<Player>> all;
    for (int i = 1; i <= players; ++i) all.push_back(std::make_unique<Player>(service, i, true));
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    std::vector<std::thread> threads;
    pinServer();
    for (auto& p : all)
        threads.emplace_back([&p, start, minutes, players] { p->play(start, minutes, 60000.0, players); });
    pinPlayers();
    for (std::thread& t : threads) t.join();
    service.close();
    std::vector<double> asked, askedCpu, logins;
    int refused = 0, loginsRefused = 0, entered = 0;
    for (auto& p : all) {
        asked.insert(asked.end(), p->tally().asked.begin(), p->tally().asked.end());
        askedCpu.insert(askedCpu.end(), p->tally().askedCpu.begin(), p->tally().askedCpu.end());
        logins.insert(logins.end(), p->tally().logins.begin(), p->tally().logins.end());
        refused += p->tally().refused;
        const auto login = p->tally().refusedBy.find(kCmdPcUserLogin);
        if (login != p->tally().refusedBy.end()) loginsRefused += login->second;
        entered += p->id() != 0;
    }
    state.counters["service_p50_ms"] = quantile(asked, 0.5);
    state.counters["service_p99_ms"] = quantile(asked, 0.99);
    state.counters["service_max_ms"] = quantile(asked, 1.0);
    // The same requests' time on a core: far below the above, the rest was waiting.
    state.counters["service_cpu_p99_ms"] = quantile(askedCpu, 0.99);
    state.counters["service_login_p50_ms"] = quantile(logins, 0.5);
    state.counters["service_login_p99_ms"] = quantile(logins, 0.99);
    state.counters["service_requests"] = static_cast<double>(asked.size() + logins.size());
    state.counters["service_refused"] = refused;
    if (entered < players || loginsRefused > 0) {
        ServerBench::fail(state, "in this process, " + std::to_string(players - entered) + " of " +
                                     std::to_string(players) + " players did not enter, " +
                                     std::to_string(loginsRefused) + " logins refused");
        return false;
    }
    // The service's own share of a request, past the logins, is bounded.
    constexpr double kServiceP99Ms = 5;
    if (quantile(asked, 0.99) >= kServiceP99Ms) ServerBench::fail(state, "the service's p99 of 5 ms or more");
    return true;
}

// A world of accounts apart from its players; then the first request after
// a world day away.
void BM_HostedWorldAtSize(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const int players = static_cast<int>(state.range(1));
    const int minutes = static_cast<int>(state.range(2));
    constexpr double kSpeed = 10;
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const std::string file = dir.file("world.sqlite");
        std::string error;
        const auto writing = Clock::now();
        if (!writeAccounts(file, accounts, 8, &error)) {
            ServerBench::fail(state, error);
            return;
        }
        state.counters["write_s"] = std::chrono::duration<double>(Clock::now() - writing).count();
        pinServer();
        ServerTest::ServerProcess server(dir, file, {"--speed", "10"});
        pinPlayers();
        if (server.port() == 0) {
            ServerBench::fail(state, "the server did not start");
            return;
        }
        std::vector<std::unique_ptr<Player>> all;
        for (int i = 1; i <= players; ++i) all.push_back(std::make_unique<Player>(server.port(), i, true));
        if (!playAndCount(state, server, all, minutes, 60000.0, file, false)) return;
        if (!serviceTimesInProcess(state, file, players, minutes)) return;
        std::error_code failed;
        state.counters["file_MiB"] =
            static_cast<double>(std::filesystem::file_size(file, failed)) / (1024.0 * 1024.0);
        // A world day at the server's speed, in real ms; a player who was
        // not among those playing asks.
        if (!moveRealTimeBack(file, static_cast<int64_t>(86400 * 1000 / kSpeed))) {
            ServerBench::fail(state, "the world file's time was not moved");
            return;
        }
        const FirstRequest first = firstRequest(dir, file, kSpeed, players + 1);
        state.counters["day_away_login_ms"] = first.loginMs;
        state.counters["day_away_state_ms"] = first.stateMs;
        state.counters["day_away_service_ms"] = first.serviceMs;
        if (first.loginMs < 0) ServerBench::fail(state, "the login after a world day away was refused");
    }
}
// 1,000, 10,000 and 100,000 accounts of eight animals, 500 and 2,000 of
// them playing three game minutes at the game's own pace.
BENCHMARK(BM_HostedWorldAtSize)
    ->Args({1000, 500, 3})
    ->Args({10000, 500, 3})
    ->Args({10000, 2000, 3})
    ->Args({100000, 500, 3})
    ->Args({100000, 2000, 3})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// The first request of a player away `minutes` real minutes at `speed`, in
// a world of `accounts` accounts of `animals` animals each.
void BM_FirstRequestAfterAbsence(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const int animals = static_cast<int>(state.range(1));
    const double speed = static_cast<double>(state.range(2));
    const int64_t awayMs = state.range(3) * 60 * 1000;
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const std::string file = dir.file("world.sqlite");
        std::string error;
        if (!writeAccounts(file, accounts, animals, &error)) {
            ServerBench::fail(state, error);
            return;
        }
        // The clock starts, the player's farm caught up with it.
        if (firstRequest(dir, file, speed, 1).stateMs < 0 || !moveRealTimeBack(file, awayMs)) {
            ServerBench::fail(state, "the world did not start");
            return;
        }
        const FirstRequest first = firstRequest(dir, file, speed, 1);
        state.counters["login_ms"] = first.loginMs;
        state.counters["state_ms"] = first.stateMs;
        state.counters["service_ms"] = first.serviceMs;
        if (first.loginMs < 0) ServerBench::fail(state, "the login after the time away was refused");
    }
}
// 500 accounts of one animal, 29 minutes away at 1000 world seconds a real
// second; 100,000 accounts of eight, a world day away at the default speed.
BENCHMARK(BM_FirstRequestAfterAbsence)
    ->Args({500, 1, 1000, 29})
    ->Args({100000, 8, 10, 144})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// A registration and each ranking, search and recommendation of one player
// in a world of `accounts` accounts, answered by the service in this
// process: the fastest of three answers of each, in ms. The registration's
// password hash is made at the tests' cost, so that its figure is the
// world's work.
void BM_AccountLookupsAtSize(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    DevServer::setHashCost(DevServer::HashCost::Tests);
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const std::unique_ptr<DevServer::GameService> served =
            servedWorld(state, dir, accounts, ServerTest::printedPasswordOptions());
        if (!served) return;
        DevServer::GameService& service = *served;
        const std::string session = "0123456789abcdef0123456789abcdef";
        service.withWorld([&session](DevServer::World& w) {
            w.openSession(kFirstAccountId + 1, session);
            return 0;
        });
        RawClient me(1);
        me.setSession(session);
        int registered = 0;
        const auto fastest = [&](const std::function<std::string()>& content) {
            double best = -1;
            for (int i = 0; i < 3; ++i) {
                const std::string request = content();
                std::string line;
                const auto start = Clock::now();
                benchmark::DoNotOptimize(service.answer(request, &line, std::string(), "127.0.0.1"));
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // A refused request did not do the work measured.
                if (line.find(": ok") == std::string::npos) return -1.0;
                best = best < 0 || ms < best ? ms : best;
            }
            return best;
        };
        const auto keyed = [&me](Korrin::IParam& p) {
            return me.content(dynamic_cast<Korrin::IKeyParam*>(&p), p);
        };
        // Searches and recommendations come from an account each, within
        // each account's rate.
        uint64_t searcher = kFirstAccountId + 2;
        const auto searching = [&](Korrin::IParam& p) {
            char key[33];
            std::snprintf(key, sizeof key, "%032llu", static_cast<unsigned long long>(searcher));
            service.withWorld([&](DevServer::World& w) {
                w.db().begin();
                w.openSession(searcher++, key);
                return w.db().commit();
            });
            RawClient client(1);
            client.setSession(key);
            return client.content(dynamic_cast<Korrin::IKeyParam*>(&p), p);
        };
        state.counters["register_ms"] = fastest([&] {
            Korrin::GRegisterAccountParam p;
            std::snprintf(p.account, sizeof p.account, "newfarmer%d", ++registered);
            std::snprintf(p.password, sizeof p.password, "%s",
                          DevServer::cipherOf(kPlayerPassword, Korrin::kLoginKeyText).c_str());
            RawClient anyone(1);
            return anyone.content(nullptr, p);
        });
        for (const auto& rank : {std::make_pair("rank_good_ms", 4u), std::make_pair("rank_evil_ms", 5u),
                                 std::make_pair("rank_friends_level_ms", 1u)})
            state.counters[rank.first] = fastest([&] {
                Korrin::GGetRankParam p;
                p.first = rank.second;
                return keyed(p);
            });
        // Found by many; a short and a long key no name holds; a key of
        // pieces many names hold that no name holds whole.
        for (const auto& search : {std::make_pair("search_common_ms", "player"), std::make_pair("search_none_short_ms", "zq"),
                                   std::make_pair("search_none_ms", "zzzz"),
                                   std::make_pair("search_common_pieces_ms", "00000000")})
            state.counters[search.first] = fastest([&] {
                Korrin::CMoreFriendsParam p;
                p.kind = Korrin::CMoreFriendsParam::BY_KEY;
                p.key = search.second;
                return searching(p);
            });
        for (const auto& more : {std::make_pair("recommend_town_ms", Korrin::CMoreFriendsParam::POTENTIAL_FIRST),
                                 std::make_pair("recommend_any_ms", Korrin::CMoreFriendsParam::POTENTIAL_SECOND)})
            state.counters[more.first] = fastest([&] {
                Korrin::CMoreFriendsParam p;
                p.kind = more.second;
                return searching(p);
            });
        state.counters["animal_rank_ms"] = fastest([&] {
            Korrin::GGetAnimalRankParam p;
            return keyed(p);
        });
        state.counters["expert_tables_ms"] = fastest([&] {
            Korrin::GRankBonusParam p;
            return keyed(p);
        });
        // An address book of 100 contacts, each with an account, an e-mail
        // and a phone, the accounts those of players spread over the world.
        state.counters["contacts_import_ms"] = fastest([&] {
            Korrin::ByteWriter body;
            body.u32be(100);
            for (int i = 0; i < 100; ++i) {
                const std::string account = Player::accountOf(1 + i * (accounts / 100));
                body.u8(1 | 2 | 4);
                for (const std::string& field : {account, account + "@example.com", std::to_string(13800000000LL + i)}) {
                    body.u16be(static_cast<uint16_t>(field.size()));
                    body.string(field);
                }
            }
            TestSupport::HandMadeParam p(kCmdFriendImporting, body.take(), true);
            return keyed(p);
        });
        state.counters["random_players_ms"] = fastest([&] {
            Korrin::GGetRandomFriendsParam p;
            p.value = 6;
            return keyed(p);
        });
        service.close();
    }
}
BENCHMARK(BM_AccountLookupsAtSize)->Arg(1000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The worst search keys we could make, in a world of `accounts` accounts
// named "player000001" on: keys built of 3-byte pieces that many names hold
// but that no name holds whole, which once read every holder of their
// rarest piece. Each answered by the service in this process, three times
// from fresh accounts (so that no search is refused for its rate): the
// slowest key's median, in ms ("search_worst_ms"), and the others.
// Then a friend's login alone, and beside 32 threads searching with the
// worst key as fast as they are answered, first all as one account (the
// rate limit refuses most of them), then each as an account of its own
// (each search that is answered does its bounded work): the login's p50
// and p99 over `logins` logins, at the world's own password hash cost, and
// the searches answered a second.
void BM_SearchesBesideALogin(benchmark::State& state) {
    const int accounts = static_cast<int>(state.range(0));
    const int logins = static_cast<int>(state.range(1));
    constexpr int kSearchers = 32;
    DevServer::setHashCost(DevServer::HashCost::Serving);
    for (auto _ : state) {
        TestSupport::TempDir dir;
        const std::unique_ptr<DevServer::GameService> served =
            servedWorld(state, dir, accounts, DevServer::ServiceOptions{});
        if (!served) return;
        DevServer::GameService& service = *served;
        // A session of its own for each searching account.
        int sessions = 0;
        const auto sessionOf = [&](uint64_t id) {
            char key[33];
            std::snprintf(key, sizeof key, "%032d", ++sessions);
            service.withWorld([&](DevServer::World& w) {
                w.db().begin();
                w.openSession(id, key);
                return w.db().commit();
            });
            return std::string(key);
        };
        const auto searchOf = [](const std::string& session, const std::string& key) {
            Korrin::CMoreFriendsParam p;
            p.kind = Korrin::CMoreFriendsParam::BY_KEY;
            p.key = key;
            RawClient client(1);
            client.setSession(session);
            return client.content(&p, p);
        };
        uint64_t nextAccount = kFirstAccountId + 2;
        // Every piece of the first three is held by thousands of names (their
        // rarest, "000", by thousands); none holds any of them whole.
        const std::pair<const char*, std::string> keys[] = {
            {"search_layer_zeros_ms", "layer000000"},
            {"search_player_zeros_ms", "player0000000"},
            {"search_zeros_128_ms", std::string(128, '0')},
            {"search_common_ms", "player"},
            {"search_none_ms", "zzzz"},
        };
        double worst = 0;
        std::string worstKey = keys[0].second;
        for (const auto& k : keys) {
            std::vector<double> ms;
            for (int i = 0; i < 3; ++i) {
                const std::string request = searchOf(sessionOf(nextAccount++), k.second);
                std::string line;
                const auto start = Clock::now();
                benchmark::DoNotOptimize(service.answer(request, &line, std::string(), "127.0.0.1"));
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (line.find(": ok") == std::string::npos) {
                    ServerBench::fail(state, "a search was refused: " + line);
                    return;
                }
            }
            const double median = quantile(ms, 0.5);
            state.counters[k.first] = median;
            if (median > worst && k.second != "player") {
                worst = median;
                worstKey = k.second;
            }
        }
        state.counters["search_worst_ms"] = worst;

        const auto loginBeside = [&](int searching, bool oneAccount, const char* p50Name, const char* p99Name,
                                     const char* searchedName) {
            std::vector<std::string> requests;
            const std::string shared = sessionOf(nextAccount++);
            for (int i = 0; i < searching; ++i)
                requests.push_back(searchOf(oneAccount ? shared : sessionOf(nextAccount++), worstKey));
            std::atomic<bool> stop{false};
            std::atomic<long> answered{0};
            std::vector<std::thread> searchers;
            for (int i = 0; i < searching; ++i)
                searchers.emplace_back([&, i] {
                    std::string line;
                    while (!stop) {
                        service.answer(requests[static_cast<std::size_t>(i)], &line, std::string(), "127.0.0.2");
                        if (line.find(": ok") != std::string::npos) ++answered;
                    }
                });
            std::vector<double> ms;
            Korrin::GPcUserLoginParam login;
            login.account = Player::accountOf(1);
            login.password = DevServer::cipherOf(kPlayerPassword, Korrin::kLoginKeyText);
            RawClient friendOf(1);
            const std::string request = friendOf.content(nullptr, login);
            const auto began = Clock::now();
            for (int i = 0; i < logins; ++i) {
                std::string line;
                const auto start = Clock::now();
                service.answer(request, &line, std::string(), "127.0.0.3");
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (line.find("accepted") == std::string::npos) {
                    stop = true;
                    for (std::thread& t : searchers) t.join();
                    ServerBench::fail(state, "the friend's login was refused: " + line);
                    return false;
                }
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
            stop = true;
            for (std::thread& t : searchers) t.join();
            state.counters[p50Name] = quantile(ms, 0.5);
            state.counters[p99Name] = quantile(ms, 0.99);
            state.counters[searchedName] = static_cast<double>(answered.load()) / seconds;
            return true;
        };
        if (!loginBeside(0, true, "login_p50_ms_alone", "login_p99_ms_alone", "searches_per_s_alone")) return;
        if (!loginBeside(kSearchers, true, "login_p50_ms_one_account", "login_p99_ms_one_account",
                         "searches_per_s_one_account"))
            return;
        if (!loginBeside(kSearchers, false, "login_p50_ms_32_accounts", "login_p99_ms_32_accounts",
                         "searches_per_s_32_accounts"))
            return;
        service.close();
    }
}
BENCHMARK(BM_SearchesBesideALogin)->Args({100000, 200})->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
