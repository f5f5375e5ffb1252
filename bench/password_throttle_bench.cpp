// The password throttle at its bound: every address kept, each with an
// account's record, a tenth of them waiting. What one login's look-up and
// wrong password cost there, from an address already kept and from a new
// one (which makes room), and for a name of no account.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "server/password_throttle.h"

namespace {

using DevServer::PasswordThrottle;

std::string addressNumber(uint32_t n) {
    return std::to_string(10 + (n >> 24 & 63)) + "." + std::to_string(n >> 16 & 255) + "." +
           std::to_string(n >> 8 & 255) + "." + std::to_string(n & 255);
}

struct Full {
    int64_t now = 1000000;
    PasswordThrottle throttle{[this] { return now; }};
    uint32_t next = 0;
    Full() {
        for (std::size_t i = 0; i < PasswordThrottle::kMostAddresses; ++i, ++next) {
            const int wrongs = i % 10 == 0 ? PasswordThrottle::kWrongTries : 1;
            for (int w = 0; w < wrongs; ++w) throttle.wrong("player" + std::to_string(i), addressNumber(next));
            now += 1;
        }
    }
};

// Each a login refused: the wait looked up, then a wrong password counted.
void BM_ThrottleAtItsCapKnownAddress(benchmark::State& state) {
    Full full;
    uint32_t i = 0;
    for (auto _ : state) {
        const std::string address = addressNumber(i++ % PasswordThrottle::kMostAddresses);
        benchmark::DoNotOptimize(full.throttle.waitLeft("demo", address));
        benchmark::DoNotOptimize(full.throttle.wrong("demo", address));
        full.now += 1;
    }
    state.counters["addresses"] = static_cast<double>(full.throttle.addressesKept());
}
BENCHMARK(BM_ThrottleAtItsCapKnownAddress);

void BM_ThrottleAtItsCapNewAddress(benchmark::State& state) {
    Full full;
    for (auto _ : state) {
        const std::string address = addressNumber(full.next++);
        benchmark::DoNotOptimize(full.throttle.waitLeft("demo", address));
        benchmark::DoNotOptimize(full.throttle.wrong("demo", address));
        full.now += 1;
    }
    state.counters["addresses"] = static_cast<double>(full.throttle.addressesKept());
}
BENCHMARK(BM_ThrottleAtItsCapNewAddress);

void BM_ThrottleAtItsCapAbsentNames(benchmark::State& state) {
    Full full;
    for (auto _ : state) {
        benchmark::DoNotOptimize(full.throttle.tried(false, "nobody", false, "10.200.0.1"));
        full.now += 1;
    }
    state.counters["accounts"] = static_cast<double>(full.throttle.accountRecordsKept());
}
BENCHMARK(BM_ThrottleAtItsCapAbsentNames);

}  // namespace
