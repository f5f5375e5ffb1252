// Request and reply throughput of the protocol transport: building and
// signing requests, and reading replies with Content-Length or chunked gzip.
#include "client/net/farm_request.h"
#include "client/net/request_packet.h"
#include "client/net/request_params.h"

#include "tests/support/game_test_server.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

using namespace Korrin;

namespace {

void feedReply(GFarmRst& request, const std::string& reply) {
    // Reads of 4096 bytes, as the socket client makes them.
    char* buffer = new char[4097];
    int capacity = 4096;
    bool done = false;
    for (std::size_t at = 0; at < reply.size() && !done; at += 4096) {
        const std::size_t n = std::min<std::size_t>(4096, reply.size() - at);
        std::memcpy(buffer, reply.data() + at, n);
        buffer[n] = 0;
        int used = 0;
        request.onReceive(&buffer, static_cast<int>(n), &used, &done, &capacity);
    }
    delete[] buffer;
}

std::string replyPayload() {
    std::string payload;
    for (int i = 0; i < 2000; ++i) payload += static_cast<char>('a' + (i * 13) % 26);
    TestSupport::GameRequest echo;
    echo.packet = std::string(20, 'e');
    return TestSupport::GameTestServer::replyBody(echo, 10000, payload);
}

}  // namespace

// 100,000 signed requests (a 2015 feed request) per iteration.
static void BM_BuildAndSign100k(benchmark::State& state) {
    setRequestTarget("game.example", 80, "/farm/gateway");
    GFeedParam param;
    std::memcpy(param.sessionKey, "0123456789abcdef0123456789abcdef", 33);
    param.ownerId = 123456789;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            GFarmRst request;
            param.first = static_cast<uint32_t>(i);
            buildRequest(&param, &request, false);
            benchmark::DoNotOptimize(request.sendBuffer().data);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BuildAndSign100k)->Unit(benchmark::kMillisecond);

// 10,000 replies of about 2 kB per iteration.
static void BM_Parse10kContentLengthReplies(benchmark::State& state) {
    const std::string reply = TestSupport::GameTestServer::contentLengthReply(replyPayload());
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            GFarmRst request;
            feedReply(request, reply);
            benchmark::DoNotOptimize(request.rawBody().size);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Parse10kContentLengthReplies)->Unit(benchmark::kMillisecond);

static void BM_Parse10kChunkedGzipReplies(benchmark::State& state) {
    const std::string reply = TestSupport::GameTestServer::chunkedGzipReply(replyPayload(), 256);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            GFarmRst request;
            feedReply(request, reply);
            request.inflateBody();
            benchmark::DoNotOptimize(request.inflatedBody().size);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Parse10kChunkedGzipReplies)->Unit(benchmark::kMillisecond);
