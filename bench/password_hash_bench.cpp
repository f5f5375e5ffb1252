// What keeping passwords as Argon2id hashes costs the server at its serving
// costs: making one (registration, a reset, seeding), checking one (every
// login, held under the world's lock), and making a new demo world, which
// hashes the seeded passwords.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "protocol/password_cipher.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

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

}  // namespace
