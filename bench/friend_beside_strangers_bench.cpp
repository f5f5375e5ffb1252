// A friend's logins to the server program while strangers press on what
// its front holds for them, each benchmark with a server of its own:
// - 2,048 connections from 64 addresses, each a game request one byte
//   short of the largest body the server takes for its command, sent but
//   for its last byte: the server's resident memory (its peak over the
//   run) and what the connections got (held, 503, closed);
// - 3,000 downloads of a 64 MiB update file from 100 addresses, each from
//   a socket of a small receive buffer that is never read: the most
//   sockets the server holds, and its log lines about closes;
// - update checks without a session at a fixed rate while the offer holds
//   a 64 MiB file.
// Each login is timed from its new connection to its reply (a password
// hash check, some 90 ms of a core, included), from an address no stranger
// uses; the same logins alone first, for what the hash costs now.
// For the server on two cores of its own: ZORVO_BENCH_SERVER_CPUS=0,1
// ZORVO_BENCH_CLIENT_CPUS=2-7. ZORVO_BENCH_BODY_BYTES sets the largest
// body taken; without it the server is asked.
//   ./build-rel/bench/friend_beside_strangers_bench --benchmark_filter=HeldBodies
// A benchmark that fails its verdict, or cannot run, fails the run.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/server_bench_support.h"
#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "server/http/request_bounds.h"
#include "tests/server/server_fixture.h"
#include "tools/world_stranger/stranger_sockets.h"

namespace {

using Clock = std::chrono::steady_clock;
using ServerBench::fail;
using ServerBench::friendLogins;
using ServerBench::loginCounters;
using ServerBench::LoginTimes;
using ServerBench::loopbackOf;
using WorldStranger::Tally;

// The friend's address, and the strangers' ("127.0.0.2" on); the
// friend's logins alone come from one of their own, so that the first few
// beside the strangers find their address's hashes whole. Each of the
// friend's is in a /24 no stranger uses: the world counts a /24 whole too.
constexpr const char* kFriendAddress = "127.5.0.1";
constexpr const char* kFriendAloneAddress = "127.5.1.1";
std::string strangerAddress(int index) { return "127.0.0." + std::to_string(2 + index); }

constexpr int kLoginsAlone = 10;
constexpr int kLogins = 50;

// The login's own cost on this machine now, as counters "login_alone_".
void loginsAlone(benchmark::State& state, uint16_t port) {
    loginCounters(state, friendLogins(port, kFriendAloneAddress, kLoginsAlone), "login_alone");
}

// The label of a benchmark's run, on stderr too: a failed benchmark's is
// not printed.
void label(benchmark::State& state, const std::string& text) {
    state.SetLabel(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Fails the benchmark when a friend's login was unanswered or their p99
// reached `limitMs`; whether it did.
bool friendFails(benchmark::State& state, const LoginTimes& logins, double limitMs) {
    if (logins.unanswered > 0)
        fail(state, std::to_string(logins.unanswered) + " of the friend's logins unanswered");
    else if (logins.at(0.99) >= limitMs)
        fail(state, "the friend's login p99 at " + std::to_string(static_cast<int>(limitMs)) + " ms or more");
    return logins.unanswered > 0 || logins.at(0.99) >= limitMs;
}

// What each of `fds` has got, peeked.
Tally outcomesOf(const std::vector<int>& fds) {
    Tally tally;
    for (int fd : fds) tally.add(WorldStranger::peekOutcome(fd));
    return tally;
}

// `tally` as counters `prefix`held, `prefix`503, `prefix`closed (reset
// included) and `prefix`other.
void outcomeCounters(benchmark::State& state, const Tally& tally, const std::string& prefix) {
    int counted = 0;
    for (const auto& s : tally.seen) counted += s.second;
    const int held = tally.of("held"), refused = tally.of("HTTP 503");
    const int closed = tally.of("closed") + tally.of("reset");
    state.counters[prefix + "held"] = held;
    state.counters[prefix + "503"] = refused;
    state.counters[prefix + "closed"] = closed;
    state.counters[prefix + "other"] = counted - held - refused - closed;
}

// The largest body the server takes for `command`: ZORVO_BENCH_BODY_BYTES
// when set, else asked of the server, the bound it was built with guessed.
std::size_t largestBody(uint16_t port, uint32_t command, bool keyed) {
    if (const char* set = std::getenv("ZORVO_BENCH_BODY_BYTES"))
        if (std::strtoull(set, nullptr, 10) > 0) return std::strtoull(set, nullptr, 10);
    // The guess: the bound of the command's kind (its packet header's
    // first bytes name it as the server reads it).
    char first[DevServer::kCommandBytes] = {0, 0, 0, 0, static_cast<char>(command >> 24),
                                            static_cast<char>(command >> 16), static_cast<char>(command >> 8),
                                            static_cast<char>(command)};
    return WorldStranger::largestBodyTaken(loopbackOf(port), "127.0.0.250", "127.0.0.1", command, keyed,
                                           DevServer::gameBodyLimit(first));
}

// 2,048 connections, 32 from each of 64 addresses (the most one address
// and the server hold), each a request of the command `range(0)` (keyed
// when `range(1)`) whose body is one byte short of the largest the server
// takes, all sent but its last byte; the server's resident memory is
// looked at every 20 ms from the first connection to the last login.
// Verdict: its peak under 64 MiB, the friend's login p99 under a second.
void BM_HeldBodiesBesideAFriend(benchmark::State& state) {
    constexpr int kAddresses = 64;
    constexpr int kPerAddress = 32;
    const auto command = static_cast<uint32_t>(state.range(0));
    const bool keyed = state.range(1) != 0;
    TestSupport::TempDir dir;
    const auto own = ServerBench::pinnedServer(dir);
    if (own->port() == 0) {
        fail(state, "no server");
        return;
    }
    loginsAlone(state, own->port());
    const std::size_t largest = largestBody(own->port(), command, keyed);
    if (largest < 2) {
        fail(state, "the server takes no body of this command");
        return;
    }
    const std::string content = WorldStranger::paddedContent(command, keyed, largest - 1);
    const std::string request = WorldStranger::gameHead("127.0.0.1", content.size()) + content;
    const std::size_t upTo = request.size() - 1;
    state.counters["largest_body"] = static_cast<double>(largest);
    state.counters["body"] = static_cast<double>(content.size());
    const sockaddr_in address = loopbackOf(own->port());
    for (auto _ : state) {
        ServerBench::ProcessSampler sampler(own->pid(), std::chrono::milliseconds(20), false);
        std::vector<WorldStranger::Sending> all(kAddresses * kPerAddress);
        const auto sending = Clock::now();
        // Each head goes at once: a connection has a second for its line.
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i].fd = WorldStranger::connectFrom(address, strangerAddress(static_cast<int>(i % kAddresses)));
            WorldStranger::sendMore(all[i], request, upTo);
        }
        const std::size_t allButLast = WorldStranger::sendOnAll(all, request, upTo, std::chrono::seconds(3));
        const double sendingSeconds = std::chrono::duration<double>(Clock::now() - sending).count();
        std::vector<int> fds;
        for (const WorldStranger::Sending& c : all) fds.push_back(c.fd);
        const Tally sent = outcomesOf(fds);
        const LoginTimes logins = friendLogins(own->port(), kFriendAddress, kLogins);
        const Tally after = outcomesOf(fds);
        sampler.stop();
        for (int fd : fds)
            if (fd >= 0) close(fd);
        state.counters["connections"] = static_cast<double>(all.size());
        state.counters["sent_all_but_last"] = static_cast<double>(allButLast);
        state.counters["sending_s"] = sendingSeconds;
        outcomeCounters(state, sent, "sent_");
        outcomeCounters(state, after, "end_");
        state.counters["rss_peak_MiB"] = sampler.mostRssMiB();
        state.counters["hwm_MiB"] = static_cast<double>(ServerTest::peakMemoryKiB(own->pid())) / 1024;
        loginCounters(state, logins, "login");
        label(state, "once sent: " + sent.text() + " after the logins: " + after.text());
        if (friendFails(state, logins, 1000)) continue;
        if (sampler.mostRssMiB() >= 64) fail(state, "the server's resident memory at 64 MiB or more");
    }
}
// The contacts import (the largest request the game sends) and a login.
BENCHMARK(BM_HeldBodiesBesideAFriend)
    ->Args({kCmdFriendImporting, 1})
    ->Args({kCmdPcUserLogin, 0})
    ->ArgNames({"command", "keyed"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A server pinned to its cores offering a 64 MiB update file (its name in
// `name`), with the friend's logins alone timed; none (the benchmark
// failed) when either could not be made.
std::unique_ptr<ServerTest::ServerProcess> offeringServer(benchmark::State& state, const TestSupport::TempDir& dir,
                                                          std::string* name) {
    *name = ServerBench::offerFile(dir, "offer", std::size_t(64) << 20);
    if (name->empty()) {
        fail(state, "no update file");
        return nullptr;
    }
    auto own = ServerBench::pinnedServer(dir, {"--offer-update", dir.file("offer")});
    if (own->port() == 0) {
        fail(state, "no server");
        return nullptr;
    }
    loginsAlone(state, own->port());
    return own;
}

// The lines of `log` holding `text`, and the events they stand for (a line
// repeated back to back is logged once, with its count); the first few
// such lines go to stderr.
std::pair<int, long> linesHolding(const std::string& log, const std::string& text) {
    static const std::string kRepeated = "last line repeated ";
    std::istringstream in(log);
    std::string line;
    int lines = 0, shown = 0;
    long events = 0;
    while (std::getline(in, line)) {
        if (line.find(text) == std::string::npos) continue;
        ++lines;
        const std::size_t repeated = line.find(kRepeated);
        events += repeated == std::string::npos ? 1 : 1 + std::atol(line.c_str() + repeated + kRepeated.size());
        if (shown++ < 4) std::fprintf(stderr, "server: %s\n", line.c_str());
    }
    return {lines, events};
}

// 3,000 downloads of a 64 MiB update file, 30 from each of 100 addresses,
// each from a socket of a 4 KiB receive buffer (set before its connect)
// that is never read, asked for as fast as they connect; the server's
// sockets and memory looked at every 100 ms. Once they are held, the
// friend's logins; then every download is closed and the server's log
// lines about closes counted (and the closes they tell of). Verdict: the friend's login p99 under a
// second.
void BM_UnreadDownloadsBesideAFriend(benchmark::State& state) {
    constexpr int kAddresses = 100;
    constexpr int kDownloads = 3000;
    constexpr int kReceiveBuffer = 4096;
    TestSupport::TempDir dir;
    std::string name;
    const auto own = offeringServer(state, dir, &name);
    if (!own) return;
    const sockaddr_in address = loopbackOf(own->port());
    const std::string get = "GET /update/" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (auto _ : state) {
        const std::size_t logBefore = own->log().size();
        ServerBench::ProcessSampler sampler(own->pid(), std::chrono::milliseconds(100), true);
        std::vector<int> fds;
        int asked = 0;
        for (int i = 0; i < kDownloads; ++i) {
            const int fd = WorldStranger::connectFrom(address, strangerAddress(i % kAddresses), kReceiveBuffer);
            if (fd >= 0 && send(fd, get.data(), get.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(get.size()))
                ++asked;
            fds.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const Tally held = outcomesOf(fds);
        const LoginTimes logins = friendLogins(own->port(), kFriendAddress, kLogins);
        const Tally after = outcomesOf(fds);
        for (int fd : fds)
            if (fd >= 0) close(fd);
        // The server sees every connection end, and says what it says.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        sampler.stop();
        const std::string log = own->log().substr(logBefore);
        state.counters["downloads"] = kDownloads;
        state.counters["asked"] = asked;
        state.counters["sockets_most"] = static_cast<double>(sampler.mostSockets());
        state.counters["rss_peak_MiB"] = sampler.mostRssMiB();
        const std::pair<int, long> downloadLines = linesHolding(log, "GET /update/");
        const std::pair<int, long> closeLines = linesHolding(log, "close");
        state.counters["log_download_lines"] = downloadLines.first;
        state.counters["log_downloads"] = static_cast<double>(downloadLines.second);
        state.counters["log_close_lines"] = closeLines.first;
        state.counters["log_closes"] = static_cast<double>(closeLines.second);
        state.counters["log_lines"] = static_cast<double>(std::count(log.begin(), log.end(), '\n'));
        loginCounters(state, logins, "login");
        label(state, "held: " + held.text() + " after the logins: " + after.text());
        friendFails(state, logins, 1000);
    }
}
BENCHMARK(BM_UnreadDownloadsBesideAFriend)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Update checks without a session (the game's 7015), `range(0)` a second
// for `range(1)` seconds, from 20 kept connections of as many addresses,
// each at its own times; a check whose time passes while its connection
// still waits for the one before is missed. The offer holds a 64 MiB
// file. Meanwhile the friend's logins, one every 100 ms after the last.
// Verdict: the friend's login p99 under 200 ms.
void BM_UpdateChecksBesideAFriend(benchmark::State& state) {
    constexpr int kCheckers = 20;
    const int rate = static_cast<int>(state.range(0));
    const auto span = std::chrono::seconds(state.range(1));
    TestSupport::TempDir dir;
    std::string name;
    const auto own = offeringServer(state, dir, &name);
    if (!own) return;
    const uint16_t port = own->port();
    const auto period = std::chrono::microseconds(1000000LL * kCheckers / rate);
    for (auto _ : state) {
        const auto start = Clock::now() + std::chrono::milliseconds(200);
        const auto end = start + span;
        std::mutex lock;
        Tally answers;
        std::vector<double> checkMs;
        int missed = 0;
        std::vector<std::thread> checkers;
        for (int k = 0; k < kCheckers; ++k) {
            checkers.emplace_back([&, k] {
                ServerTest::RawClient client(port, "127.0.0.1", strangerAddress(k));
                Tally mine;
                std::vector<double> ms;
                int late = 0;
                for (auto slot = start + period * k / kCheckers; slot < end; slot += period) {
                    if (Clock::now() > slot + period) {
                        ++late;
                        continue;
                    }
                    std::this_thread::sleep_until(slot);
                    Korrin::GMatchFilesParam check;
                    const auto asked = Clock::now();
                    const ServerTest::RawReply reply = client.send(check);
                    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
                    mine.add(!reply.answered                             ? "no answer"
                             : reply.errorCode == Korrin::kReplySuccess ? "listed"
                                                                         : "status " + std::to_string(reply.errorCode));
                }
                std::lock_guard<std::mutex> hold(lock);
                for (const auto& s : mine.seen) answers.add(s.first, s.second);
                checkMs.insert(checkMs.end(), ms.begin(), ms.end());
                missed += late;
            });
        }
        std::this_thread::sleep_until(start);
        const LoginTimes logins = friendLogins(
            port, kFriendAddress, INT_MAX, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, end);
        for (std::thread& t : checkers) t.join();
        std::sort(checkMs.begin(), checkMs.end());
        const double seconds = std::chrono::duration<double>(span).count();
        state.counters["checks_asked_per_s"] = static_cast<double>(checkMs.size()) / seconds;
        state.counters["checks_missed"] = missed;
        state.counters["checks_listed"] = answers.of("listed");
        if (!checkMs.empty()) {
            state.counters["check_p50_ms"] = checkMs[checkMs.size() / 2];
            state.counters["check_p99_ms"] = checkMs[checkMs.size() * 99 / 100];
        }
        loginCounters(state, logins, "login");
        label(state, "checks: " + answers.text());
        friendFails(state, logins, 200);
    }
}
BENCHMARK(BM_UpdateChecksBesideAFriend)
    ->Args({100, 10})
    ->ArgNames({"per_s", "seconds"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return ServerBench::runAll(argc, argv); }
