// The demo's run command keeps the development server while a program of
// its run plays and says when the program handed over to ZorvoRanchUpdate,
// whichever of the two programs ends first; without a hand-over it passes
// the program's exit code on. Every program it starts is a stand-in
// (run_demo_stand_in.cpp) in a build folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

constexpr char kHandedOver[] = "the program was handed over to ZorvoRanchUpdate";

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A build folder whose programs are all the stand-in, but for the keeper
// the run command runs the program under.
std::string standInBuild(const TestSupport::TempDir& dir) {
    namespace fs = std::filesystem;
    const std::string build = dir.file("build");
    for (const char* program : {"server/zorvo_dev_server", "tools/demo_data/zorvo_demo_data",
                                "tools/demo_login/zorvo_demo_login", "app/ZorvoZavorAvezov", "app/ZorvoRanchUpdate"}) {
        const fs::path path = fs::path(build) / program;
        fs::create_directories(path.parent_path());
        fs::copy_file(ZORVO_RUN_DEMO_STAND_IN, path);
        fs::permissions(path, fs::perms::owner_all);
    }
    const fs::path keeper = fs::path(build) / "tools/run_keeper/zorvo_run_keeper";
    fs::create_directories(keeper.parent_path());
    fs::copy_file(ZORVO_RUN_KEEPER, keeper);
    return build;
}

TEST(RunDemo, KeepsTheServerAndSaysSoWhicheverProgramEndsFirst) {
    const struct {
        const char* first;  // as the stand-in's RUN_DEMO_FIRST
        bool handsOver;
        bool saidWhilePlaying;  // the program started again waits to be told
        int status;
    } cases[] = {
        // The first program still ends when the one started again has
        // played and ended.
        {"last", true, true, 0},
        {"first", true, true, 0},
        // The whole hand-over ends before the first program does: no look
        // at the programs that run finds it.
        {"brief", true, false, 0},
        {"alone", false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        TestSupport::TempDir dir;
        const std::string build = standInBuild(dir);
        TestSupport::ChildProcess run(
            "/bin/bash", {std::string(ZORVO_SOURCE_DIR) + "/tools/dev/run-demo.sh", build},
            {std::string("RUN_DEMO_FIRST=") + c.first, "ZORVO_DEMO_LOGIN=none", "ZORVO_DEMO_STORE=" + dir.file("store"),
             "XDG_RUNTIME_DIR=" + dir.path()},
            dir.file("run.log"));
        ASSERT_TRUE(run.started());
        if (c.saidWhilePlaying) {
            // Said while the program started again plays, the run and its
            // server still there for it.
            EXPECT_TRUE(TestSupport::waitUntil([&] { return run.output().find(kHandedOver) != std::string::npos; }))
                << run.output();
            EXPECT_TRUE(run.running()) << run.output();
            std::ofstream(build + "/app/end-again") << "end\n";
        }
        EXPECT_EQ(run.wait(60000), c.status) << run.output();
        EXPECT_EQ(countOf(run.output(), kHandedOver), c.handsOver ? 1u : 0u) << run.output();
        EXPECT_EQ(run.output().find("ended before the program"), std::string::npos) << run.output();
    }
}

// A server whose log is opened late and which says its port late, beside
// the log of an earlier run: the port announced is the one this run's own
// server says, never the earlier one.
TEST(RunDemo, AnnouncesItsOwnServersPortNotAnEarlierRunsLog) {
    TestSupport::TempDir dir;
    const std::string build = standInBuild(dir);
    std::ofstream(build + "/demo-server.log") << "port 54393\nan earlier run's log\n";
    TestSupport::ChildProcess run(
        "/bin/bash", {std::string(ZORVO_SOURCE_DIR) + "/tools/dev/run-demo.sh", build},
        {"RUN_DEMO_FIRST=alone", "RUN_DEMO_PORT=41871", "RUN_DEMO_SERVER_DELAY_MS=500",
         std::string("LD_PRELOAD=") + ZORVO_SLOW_LOG_OPEN, "ZORVO_DEMO_LOGIN=none",
         "ZORVO_DEMO_STORE=" + dir.file("store"), "XDG_RUNTIME_DIR=" + dir.path()},
        dir.file("run.log"));
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.wait(60000), 3) << run.output();
    EXPECT_NE(run.output().find("development server on 127.0.0.1:41871"), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("54393"), std::string::npos) << run.output();
}

}  // namespace
