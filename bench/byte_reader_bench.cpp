#include "protocol/byte_reader.h"

#include <benchmark/benchmark.h>

#include <vector>

// Every binary format runs through ByteReader: its per-field cost bounds them all.
static void BM_ByteReaderU32(benchmark::State& state) {
    std::vector<uint8_t> data(1 << 16, 0x5a);
    for (auto _ : state) {
        Korrin::ByteReader in(data.data(), data.size());
        uint32_t sum = 0;
        while (in.remaining() >= 4) sum += in.u32le();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ByteReaderU32);
