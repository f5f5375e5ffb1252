// Request and reply throughput of the protocol transport: building and
// signing requests, and reading replies with Content-Length or chunked gzip.
// The signing is held against OpenSSL's MD5 over the same bytes.
#include "protocol/md5.h"
#include "client/net/farm_request.h"
#include "client/net/request_build.h"
#include "client/net/request_params.h"

#include "tests/support/game_test_server.h"

#include <benchmark/benchmark.h>

// The one-shot MD5 calls are OpenSSL's fastest path, deprecated in 3.0 only
// in favour of the EVP layer.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <cstdlib>
#include <cstring>
#include <functional>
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

// The bytes a 2015 feed request signs (packet and salt); empty when it does not build.
std::string signedBytes(GFeedParam& param) {
    unsigned char* packet = nullptr;
    unsigned int length = 0;
    if (!param.serialise(&packet, &length)) return {};
    std::string block(reinterpret_cast<const char*>(packet), length);
    std::free(packet);
    block.append(reinterpret_cast<const char*>(kRequestSigningSalt), sizeof kRequestSigningSalt);
    return block;
}

GFeedParam feedParam() {
    GFeedParam param;
    std::memcpy(param.sessionKey, "0123456789abcdef0123456789abcdef", 33);
    param.ownerId = 123456789;
    return param;
}

// 100,000 requests built and signed into one reused request object.
void buildAndSignReused(GFarmRst& request, GFeedParam& param) {
    for (int i = 0; i < 100000; ++i) {
        request.reset();
        param.first = static_cast<uint32_t>(i);
        buildRequest(&param, &request, false);
        benchmark::DoNotOptimize(request.sendBuffer().data);
    }
}

// 100,000 OpenSSL digests of `block`, a byte of it changed each time.
void openSslDigests(std::string& block) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (int i = 0; i < 100000; ++i) {
        block[8] = static_cast<char>(i);
        MD5(reinterpret_cast<const unsigned char*>(block.data()), block.size(), digest);
        benchmark::DoNotOptimize(digest[0]);
    }
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// 100,000 signed requests (a 2015 feed request) per iteration.
static void BM_BuildAndSign100k(benchmark::State& state) {
    setRequestTarget("game.example", 80, "/farm/gateway");
    GFeedParam param = feedParam();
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

// The same building and signing into one request object reset between
// requests: the cost without the request's own creation and end (whose log
// line is a write to the standard output each time).
static void BM_BuildAndSignReused100k(benchmark::State& state) {
    setRequestTarget("game.example", 80, "/farm/gateway");
    GFeedParam param = feedParam();
    GFarmRst request;
    for (auto _ : state) buildAndSignReused(request, param);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BuildAndSignReused100k)->Unit(benchmark::kMillisecond);

// OpenSSL's MD5 over the bytes each request above signs.
static void BM_OpenSslMd5OfTheSignedBytes100k(benchmark::State& state) {
    GFeedParam param = feedParam();
    std::string block = signedBytes(param);
    if (block.empty()) {
        state.SkipWithError("the request does not build");
        return;
    }
    for (auto _ : state) openSslDigests(block);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_OpenSslMd5OfTheSignedBytes100k)->Unit(benchmark::kMillisecond);

// The two above in alternating pairs within one run, so that the load of the
// moment falls on both: the counter "ours/openssl" is the median ratio.
static void BM_BuildAndSignReusedVersusOpenSslMd5(benchmark::State& state) {
    setRequestTarget("game.example", 80, "/farm/gateway");
    GFeedParam param = feedParam();
    std::string block = signedBytes(param);
    if (block.empty()) {
        state.SkipWithError("the request does not build");
        return;
    }
    GFarmRst request;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double ours = secondsOf([&] { buildAndSignReused(request, param); });
        const double theirs = secondsOf([&] { openSslDigests(block); });
        ratios.push_back(ours / theirs);
        state.SetIterationTime(ours + theirs);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ours/openssl"] = ratios[ratios.size() / 2];
    state.counters["pairs"] = static_cast<double>(ratios.size());
}
BENCHMARK(BM_BuildAndSignReusedVersusOpenSslMd5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The same bytes as each request above (packet and salt) through MD5 alone,
// 100,000 digests per iteration: the floor the building and signing is held to.
static void BM_Md5OfTheSignedBytes100k(benchmark::State& state) {
    GFeedParam param = feedParam();
    std::string block = signedBytes(param);
    if (block.empty()) {
        state.SkipWithError("the request does not build");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            block[8] = static_cast<char>(i);
            class MD5 md5;  // ours, not OpenSSL's function of the same name
            md5.update(reinterpret_cast<const unsigned char*>(block.data()), static_cast<unsigned int>(block.size()));
            md5.finalize();
            unsigned char* digest = md5.raw_digest();
            benchmark::DoNotOptimize(digest[0]);
            delete[] digest;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Md5OfTheSignedBytes100k)->Unit(benchmark::kMillisecond);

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
