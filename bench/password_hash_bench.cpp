// What keeping passwords as Argon2id hashes costs the server at its serving
// costs: making one (registration, a reset, seeding), checking one (every
// login), making a new demo world, which hashes the seeded passwords, and
// how long another player's request waits while logins run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "protocol/password_cipher.h"
#include "server/game_service.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"
#include "tests/server/server_fixture.h"

namespace {

const std::string& loginCipher() {
    static const std::string cipher = DevServer::cipherOf("demo123", Korrin::kLoginKeyText);
    return cipher;
}

void BM_PasswordHashMade(benchmark::State& state) {
    DevServer::setHashCost(DevServer::HashCost::Serving);
    for (auto _ : state) benchmark::DoNotOptimize(DevServer::passwordHashOf(loginCipher()));
}
BENCHMARK(BM_PasswordHashMade)->Unit(benchmark::kMillisecond);

void BM_PasswordHashChecked(benchmark::State& state) {
    DevServer::setHashCost(DevServer::HashCost::Serving);
    const std::string hash = DevServer::passwordHashOf(loginCipher());
    for (auto _ : state) benchmark::DoNotOptimize(DevServer::hashMatches(hash, loginCipher()));
}
BENCHMARK(BM_PasswordHashChecked)->Unit(benchmark::kMillisecond);

void BM_NewDemoWorld(benchmark::State& state) {
    DevServer::setHashCost(DevServer::HashCost::Serving);
    const std::string file = "/tmp/password_hash_bench." + std::to_string(getpid()) + ".sqlite";
    for (auto _ : state) {
        for (const char* end : {"", "-wal", "-shm"}) unlink((file + end).c_str());
        DevServer::World world;
        std::string error;
        if (!world.open(file, false, &error)) state.SkipWithError(error.c_str());
    }
    for (const char* end : {"", "-wal", "-shm"}) unlink((file + end).c_str());
}
BENCHMARK(BM_NewDemoWorld)->Unit(benchmark::kMillisecond);

// The demo player's animals, answered again and again for three seconds
// while four threads log the second player in, state.range(0) logins a
// minute in all (2,000: players arriving for an evening's play): the reply
// time's percentiles. With state.range(1) the logins' hash checks run under
// the service's lock, as they did before the service made them outside
// it, for comparison.
void BM_FarmReadWhileLoggingIn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kLoginThreads = 4;
    DevServer::setHashCost(DevServer::HashCost::Serving);
    TestSupport::TempDir dir;
    DevServer::GameService service{ServerTest::printedPasswordOptions()};
    std::string error;
    if (!service.open(dir.file("world.sqlite"), false, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string session = "0123456789abcdef0123456789abcdef";
    const std::string secondHash = service.withWorld([&session](DevServer::World& world) {
        world.openSession(DemoCatalog::kPlayerId, session);
        return world.player(DemoCatalog::kSecondPlayerId)->passwordHash;
    });
    ServerTest::RawClient reader(1);
    reader.setSession(session);
    Korrin::GPetsInfoParam pets;
    pets.id = DemoCatalog::kPlayerId;
    const std::string read = reader.content(&pets, pets);
    ServerTest::RawClient anyone(1);
    Korrin::GPcUserLoginParam login;
    login.account = DemoCatalog::kSecondAccount;
    login.password = DevServer::cipherOf(DemoCatalog::kSecondPassword, Korrin::kLoginKeyText);
    const std::string loginRequest = anyone.content(nullptr, login);
    const bool underLock = state.range(1) != 0;
    // Each login thread's time between logins.
    const auto every = std::chrono::microseconds(
        state.range(0) > 0 ? 60'000'000LL * kLoginThreads / state.range(0) : 0);

    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<int64_t> logins{0};
        std::vector<std::thread> players;
        for (int i = 0; i < (state.range(0) > 0 ? kLoginThreads : 0); ++i)
            players.emplace_back([&, i] {
                std::string line;
                auto next = Clock::now() + every * i / kLoginThreads;
                while (!stop) {
                    std::this_thread::sleep_until(next);
                    next += every;
                    if (underLock)
                        service.withWorld([&](DevServer::World&) {
                            return DevServer::hashMatches(secondHash, login.password) == true;
                        });
                    else  // players arriving, each from an address of its own
                        benchmark::DoNotOptimize(service.answer(loginRequest, &line, std::string(),
                                                                ServerTest::RawClient::loopbackPeer(static_cast<int>(i + 4 * logins))));
                    ++logins;
                }
            });
        std::vector<double> ms;
        std::string line;
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(3)) {
            const auto asked = Clock::now();
            benchmark::DoNotOptimize(service.answer(read, &line));
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        stop = true;
        for (std::thread& t : players) t.join();
        std::sort(ms.begin(), ms.end());
        state.counters["read_p50_ms"] = ms[ms.size() / 2];
        state.counters["read_p99_ms"] = ms[ms.size() * 99 / 100];
        state.counters["read_max_ms"] = ms.back();
        state.counters["logins_per_s"] = static_cast<double>(logins) / seconds;
    }
}
BENCHMARK(BM_FarmReadWhileLoggingIn)
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
