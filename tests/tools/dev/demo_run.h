// tests/tools/dev/demo_run.h
// The demo started by its run command for the Xvfb demo tests, and the
// development server's log the run command writes into the build folder.
#pragma once

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/net/world_identity.h"
#include "platform/system/chooser_block.h"
#include "platform/system/registry_store.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace DemoRun {

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the run command says once the demo data is written and the program starts.
constexpr char kProgramStarts[] = "development server on 127.0.0.1:";
// A hang guard for writing the whole demo data.
constexpr int kDataWaitMs = 4 * TestSupport::XClient::kWaitMs;

// Runs tools/dev/run-demo.sh on the build (no program arguments: the update
// check runs first) on `server`'s display, with its runtime folder and
// settings store under `dir` and the shared word `word`, into `run`. `login`
// seeds the store as the run command's ZORVO_DEMO_LOGIN does ("auto",
// "manual", "none"). `art` is "flat" (the tests' colours, which the tests
// look for) or "drawn"; `serverArgs` are the run command's ZORVO_SERVER_ARGS.
// The program logs each text it shows ("shown: " and the text in UTF-8) and
// each change of its count of unfinished requests (DemoRequests::workerIdle).
// Succeeds once the program has started; fails, with the run's output, when
// the run could not start, ended first or took longer than the hang guard.
inline ::testing::AssertionResult start(std::unique_ptr<TestSupport::ChildProcess>& run,
                                        const TestSupport::XvfbServer& server, const TestSupport::TempDir& dir,
                                        const std::string& word, const std::string& login,
                                        const std::string& art = "flat", const std::string& serverArgs = "") {
    std::vector<std::string> env{"DISPLAY=" + server.display(), "XDG_RUNTIME_DIR=" + dir.path(),
                                 "ZORVO_SHARED_WORD=" + word, "ZORVO_DEMO_LOGIN=" + login,
                                 "ZORVO_DEMO_STORE=" + dir.file("store"), "ZORVO_DEMO_ART=" + art,
                                 "ZORVO_LOG_SHOWN_TEXTS=1", TestSupport::windowProgramAsanOptions(),
                                 // A game that closes removes its user's chooser block: the other
                                 // tests' games would take this one's from under its chooser.
                                 std::string(Platform::kChooserBlockEnv) + "=/ZorvoChooserBlock.demo." +
                                     std::to_string(getpid())};
    if (!serverArgs.empty()) env.push_back("ZORVO_SERVER_ARGS=" + serverArgs);
    run = std::make_unique<TestSupport::ChildProcess>(
        "/bin/bash", std::vector<std::string>{std::string(ZORVO_SOURCE_DIR) + "/tools/dev/run-demo.sh", ZORVO_BUILD_DIR},
        env, dir.file("demo.log"));
    if (!run->started()) return ::testing::AssertionFailure() << "the run command did not start";
    // The run command writes the demo data whole when the art changes (tens
    // of seconds in a sanitized build on a busy machine) before it starts the
    // program; the tests' waits on the program begin once it has.
    const bool endedOrStarted = TestSupport::XClient::waitFor(
        [&] { return !run->running() || run->output().find(kProgramStarts) != std::string::npos; },
        kDataWaitMs);
    const std::string output = run->output();
    if (output.find(kProgramStarts) != std::string::npos) return ::testing::AssertionSuccess();
    if (!endedOrStarted)
        return ::testing::AssertionFailure() << "no program started within " << kDataWaitMs << " ms; the run's output:\n"
                                             << output;
    return ::testing::AssertionFailure() << "the run ended before its program started; its output:\n" << output;
}

// What the store under `dir` remembers for the run's world: the folder of
// the one world the run served, named by the id the world serves (asked of
// the server while it runs, else the one world's folder the store holds),
// for the logins of each world are its own.
inline Platform::RegistryStore worldStore(const TestSupport::ChildProcess& run, const TestSupport::TempDir& dir) {
    const std::string output = run.output();
    const std::size_t at = output.find(kProgramStarts);
    int port = 0;
    if (at != std::string::npos) port = std::atoi(output.c_str() + at + sizeof kProgramStarts - 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string root = dir.file("store") + "/ZorvoRanch";
    std::string name = Platform::worldIdSubkeyName(Korrin::askWorldId(address, 5000));
    if (name.empty()) {
        int worlds = 0;
        if (DIR* d = opendir(root.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).rfind("world-id-", 0) == 0 && ++worlds == 1) name = e->d_name;
            closedir(d);
        }
        EXPECT_EQ(worlds, 1) << "the store holds another number of worlds than the run's one";
    }
    Platform::RegistryStore store(root);
    Platform::RegistryStore world;
    store.subkey(name, world);
    return world;
}

// What the development server has logged so far.
inline std::string serverLog() { return readText(std::string(ZORVO_BUILD_DIR) + "/demo-server.log"); }

// The run's output and then the server's log: whether and when the server
// was told to stop shows whether a run that did not end was still in its
// program or already stopping the server.
inline std::string outputAndServerLog(const TestSupport::ChildProcess& run) {
    return run.output() + "\nthe development server's log:\n" + serverLog();
}

// Waits until the server's log holds `text`.
inline bool serverSaid(const std::string& text) {
    return TestSupport::XClient::waitFor([&] { return serverLog().find(text) != std::string::npos; },
                                         TestSupport::XClient::kWaitMs);
}

}  // namespace DemoRun
