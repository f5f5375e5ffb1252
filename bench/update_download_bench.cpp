// A 64 MiB resource fetched over loopback: through GFarmProtocol::UpdateRes
// (download thread, socket client, file writes and the resume profile) and,
// for comparison, by the curl program, started directly (no shell).
//
// Against a real nginx the two run in alternating pairs, at least 10, and the
// medians are reported:
//   - transfer: ours from UpdateRes to the end of the download, in this
//     process; curl's as curl itself times it (%{time_total});
//   - process: a small program that downloads the one file through the
//     updater against curl, each from its start to its exit;
//   - the most profile renames one download of ours made.
// With the argument disk_writer:1, dd writes and syncs a file on the same
// disk in a loop beside them, as builds running beside a download do.
#include "client/net/farm_protocol.h"
#include "tests/support/file_bytes.h"
#include "tests/support/http_file_server.h"
#include "tests/support/nginx_server.h"
#include "tests/support/rename_watch.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater_stand_in.h"
#include "tests/support/working_dir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kFileBytes = 64u << 20;
constexpr int kPairs = 12;

// One server and folder for the whole run; the file is made once.
struct Fixture {
    Fixture() : work(dir.path()) { server.addFile("res/big.pack", TestSupport::patternedBytes(kFileBytes, 1)); }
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

// Runs a program (looked up on PATH) to its end, its standard output into
// `output`; the seconds from its start to its exit, or -1 when it could not
// be started or did not exit with 0.
double runProgram(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double seconds = secondsSince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

bool curlInstalled() { return runProgram({"curl", "--version"}) >= 0; }

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// dd writing and syncing 64 MiB on the disk of `folder`, over and over, while it lives.
class DiskWriter {
public:
    explicit DiskWriter(const std::string& folder) : mTarget(folder + "/disk_writer.bin") {
        mThread = std::thread([this] {
            while (!mStop.load())
                runProgram({"dd", "if=/dev/zero", "of=" + mTarget, "bs=1M", "count=64", "conv=fsync", "status=none"});
        });
    }
    ~DiskWriter() {
        mStop.store(true);
        mThread.join();
        std::filesystem::remove(mTarget);
    }

private:
    std::string mTarget;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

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
    if (!curlInstalled()) {
        state.SkipWithError("curl is not installed (tools/dev/setup-debian.sh installs it)");
        return;
    }
    const std::string target = f.dir.file("curl.pack");
    for (auto _ : state) {
        if (runProgram({"curl", "-s", "-f", "-o", target, f.server.url("res/big.pack")}) < 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    if (std::filesystem::file_size(target) != kFileBytes) state.SkipWithError("file incomplete");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileBytes));
}
BENCHMARK(BM_CurlLoopback64MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Ours and curl's from one nginx in alternating pairs (see the top). Each
// iteration is one pair: our download in this process, our program, curl.
static void BM_UpdateResVersusCurlNginx64MiB(benchmark::State& state) {
    Fixture& f = fixture();
    if (!TestSupport::NginxServer::installed() || !curlInstalled()) {
        state.SkipWithError("nginx or curl is not installed (tools/dev/setup-debian.sh installs them)");
        return;
    }
    TestSupport::TempDir root;
    std::ofstream(root.file("big.pack"), std::ios::binary) << TestSupport::patternedBytes(kFileBytes, 3);
    TestSupport::NginxServer nginx(root.path());
    if (!nginx.start()) {
        state.SkipWithError(("nginx did not start: " + nginx.errorLog()).c_str());
        return;
    }
    std::unique_ptr<DiskWriter> writer;
    if (state.range(0) != 0) writer = std::make_unique<DiskWriter>(f.dir.path());

    TestSupport::RecordingUpdaterStandIn screen;
    Korrin::GFarmProtocol protocol;
    const std::string url = nginx.url("big.pack");
    const std::string ourFile = f.dir.file("cache/big.pack.bk");
    const std::string curlFile = f.dir.file("curl.pack");
    const std::string curlTimes = f.dir.file("curl.time");
    TestSupport::RenameWatch renames(f.dir.file("cache"), "big.pack.bk.cah");
    std::vector<double> ours, theirs, transferRatios, ourProcess, theirProcess, processRatios;
    int ends = 0;
    int mostRenames = 0;

    const auto oursInProcess = [&]() -> double {
        std::filesystem::remove(ourFile);
        std::filesystem::remove(ourFile + ".cah");
        const int renamesBefore = renames.count();
        const auto start = std::chrono::steady_clock::now();
        if (!protocol.UpdateRes(url.c_str(), ".\\cache\\big.pack.bk", 1.05f) || !screen.waitForEnds(++ends, 60000) ||
            !screen.errors().empty())
            return -1;
        const double seconds = secondsSince(start);
        protocol.stopUpdate();  // the request is gone before the next
        protocol.startUpdate();
        mostRenames = std::max(mostRenames, renames.count() - renamesBefore);
        return std::filesystem::file_size(ourFile) == kFileBytes ? seconds : -1;
    };
    const auto oursAsProgram = [&]() -> double {
#ifdef DOWNLOAD_CHILD_PATH
        std::filesystem::remove(ourFile);
        std::filesystem::remove(ourFile + ".cah");
        const double seconds = runProgram({DOWNLOAD_CHILD_PATH, f.dir.path(), url, ".\\cache\\big.pack.bk"});
        return std::filesystem::file_size(ourFile) == kFileBytes ? seconds : -1;
#else
        return 0;  // built without the tests' download program
#endif
    };
    const auto curl = [&](double* transfer) -> double {
        std::filesystem::remove(curlFile);
        const double seconds = runProgram({"curl", "-s", "-f", "-o", curlFile, "-w", "%{time_total}", url}, curlTimes);
        *transfer = std::atof(readText(curlTimes).c_str());
        return std::filesystem::file_size(curlFile) == kFileBytes ? seconds : -1;
    };

    for (auto _ : state) {
        double ourTransfer = 0, ourWhole = 0, curlTransfer = 0, curlWhole = 0;
        // Which goes first alternates, so that a drift in the load falls on both.
        if (ours.size() % 2 == 0) {
            ourTransfer = oursInProcess();
            ourWhole = oursAsProgram();
            curlWhole = curl(&curlTransfer);
        } else {
            curlWhole = curl(&curlTransfer);
            ourWhole = oursAsProgram();
            ourTransfer = oursInProcess();
        }
        if (ourTransfer < 0 || ourWhole < 0 || curlWhole < 0 || curlTransfer <= 0) {
            state.SkipWithError("a download failed");
            break;
        }
        ours.push_back(ourTransfer);
        theirs.push_back(curlTransfer);
        transferRatios.push_back(ourTransfer / curlTransfer);
        if (ourWhole > 0) {
            ourProcess.push_back(ourWhole);
            theirProcess.push_back(curlWhole);
            processRatios.push_back(ourWhole / curlWhole);
        }
        state.SetIterationTime(ourTransfer + curlTransfer);
    }
    if (ours.empty()) return;
    state.counters["ours_ms"] = 1000 * median(ours);
    state.counters["curl_ms"] = 1000 * median(theirs);
    state.counters["ours/curl"] = median(transferRatios);
    if (!ourProcess.empty()) {
        state.counters["proc_ours_ms"] = 1000 * median(ourProcess);
        state.counters["proc_curl_ms"] = 1000 * median(theirProcess);
        state.counters["proc_ours/curl"] = median(processRatios);
    }
    state.counters["renames_max"] = mostRenames;
    state.counters["pairs"] = static_cast<double>(ours.size());
}
BENCHMARK(BM_UpdateResVersusCurlNginx64MiB)
    ->ArgName("disk_writer")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kPairs);
