// A 64 MiB resource fetched over loopback from the test file server: through
// GFarmProtocol::UpdateRes (download thread, socket client, file writes and
// the resume profile) and, in the same run, by the curl program for
// comparison. Both report bytes per second. The same file from a real nginx
// is fetched by the two in turn, and the median ratio of their times is
// reported as the counter "ours/curl".
#include "client/net/farm_protocol.h"
#include "tests/support/http_file_server.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater_stand_in.h"
#include "tests/support/working_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr std::size_t kFileBytes = 64u << 20;

// One server and folder for the whole run; the file is made once.
struct Fixture {
    Fixture() : work(dir.path()) {
        std::string bytes(kFileBytes, '\0');
        uint32_t x = 1;
        for (char& c : bytes) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        server.addFile("res/big.pack", std::move(bytes));
    }
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir work;
    TestSupport::HttpFileServer server;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

static void BM_UpdateResLoopback64MiB(benchmark::State& state) {
    Fixture& f = fixture();
    TestSupport::RecordingUpdaterStandIn screen;
    Korrin::GFarmProtocol protocol;
    int ends = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(f.dir.file("cache"));
        state.ResumeTiming();
        if (!protocol.UpdateRes(f.server.url("res/big.pack").c_str(), ".\\cache\\big.pack.bk", 1.05f) ||
            !screen.waitForEnds(++ends, 60000) || !screen.errors().empty()) {
            state.SkipWithError("download failed");
            break;
        }
        // The request is deleted (file closed, profile saved) before the next.
        protocol.stopUpdate();
        protocol.startUpdate();
    }
    if (std::filesystem::file_size(f.dir.file("cache/big.pack.bk")) != kFileBytes)
        state.SkipWithError("file incomplete");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_UpdateResLoopback64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

static void BM_CurlLoopback64MiB(benchmark::State& state) {
    Fixture& f = fixture();
    if (std::system("curl --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("curl is not installed (tools/dev/setup-debian.sh installs it)");
        return;
    }
    const std::string target = f.dir.file("curl.pack");
    const std::string command = "curl -s -f -o '" + target + "' '" + f.server.url("res/big.pack") + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    if (std::filesystem::file_size(target) != kFileBytes) state.SkipWithError("file incomplete");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_CurlLoopback64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Our download and curl's, one after the other, from one nginx; each
// iteration is one pair, timed each by its own clock.
static void BM_UpdateResVersusCurlNginx64MiB(benchmark::State& state) {
    Fixture& f = fixture();
    if (!TestSupport::NginxServer::installed() || std::system("curl --version > /dev/null 2>&1") != 0) {
        state.SkipWithError("nginx or curl is not installed (tools/dev/setup-debian.sh installs them)");
        return;
    }
    TestSupport::TempDir root;
    {
        std::string bytes(kFileBytes, '\0');
        uint32_t x = 3;
        for (char& c : bytes) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        std::ofstream(root.file("big.pack"), std::ios::binary) << bytes;
    }
    TestSupport::NginxServer nginx(root.path());
    if (!nginx.start()) {
        state.SkipWithError(("nginx did not start: " + nginx.errorLog()).c_str());
        return;
    }
    TestSupport::RecordingUpdaterStandIn screen;
    Korrin::GFarmProtocol protocol;
    const std::string url = nginx.url("big.pack");
    const std::string curlTarget = f.dir.file("curl.pack");
    const std::string command = "curl -s -f -o '" + curlTarget + "' '" + url + "'";
    std::vector<double> ratios;
    int ends = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(f.dir.file("cache"));
        auto start = std::chrono::steady_clock::now();
        if (!protocol.UpdateRes(url.c_str(), ".\\cache\\big.pack.bk", 1.05f) || !screen.waitForEnds(++ends, 60000) ||
            !screen.errors().empty()) {
            state.SkipWithError("download failed");
            break;
        }
        protocol.stopUpdate();  // file closed, profile saved
        const double ours = secondsSince(start);
        protocol.startUpdate();
        start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        const double theirs = secondsSince(start);
        ratios.push_back(ours / theirs);
        state.SetIterationTime(ours + theirs);
    }
    if (ratios.empty()) return;
    if (std::filesystem::file_size(f.dir.file("cache/big.pack.bk")) != kFileBytes) state.SkipWithError("file incomplete");
    std::sort(ratios.begin(), ratios.end());
    state.counters["ours/curl"] = ratios[ratios.size() / 2];
    state.counters["pairs"] = static_cast<double>(ratios.size());
}
BENCHMARK(BM_UpdateResVersusCurlNginx64MiB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
