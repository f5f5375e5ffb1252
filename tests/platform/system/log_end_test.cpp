// A line the timed log holds back (a repeat whose count waits for the next
// line) is in the file however the program ends: the program run again as
// a child logs the same line twice and ends each way a program of the game
// ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/spawn.h"
#include "protocol/log.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kWayEnv = "ZORVO_LOG_END_TEST_WAY";
constexpr const char* kLine = "the program was handed over";

// Run before the tests when the environment names a way to end: the child
// never reaches them.
int endAsAsked() {
    const char* way = std::getenv(kWayEnv);
    if (!way) return 0;
    Korrin::setLogStyle(Korrin::LogStyle::kTimed);
    // Only an end writes the count: no thread writes it after a while.
    Korrin::setLogRepeatWait(std::chrono::milliseconds(0));
    Korrin::logLine(kLine);
    Korrin::logLine(kLine);
    if (std::strcmp(way, "exit") == 0) std::exit(0);
    if (std::strcmp(way, "quick_exit") == 0) std::quick_exit(0);
    // The hand-over: another program started, then this one goes at once.
    if (Platform::spawnProgram("/bin/true", {}) <= 0) _exit(3);
    if (std::strcmp(way, "hand-over, _exit") == 0) _exit(0);
    if (std::strcmp(way, "hand-over, execv") == 0) {
        char* const argv[] = {const_cast<char*>("/bin/true"), nullptr};
        execv("/bin/true", argv);
    }
    _exit(4);
}
const int sEnded = endAsAsked();

std::string ownProgram() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
}

TEST(LogEnd, AHeldLineIsInTheFileHoweverTheProgramEnds) {
    ASSERT_EQ(sEnded, 0);
    const std::string program = ownProgram();
    ASSERT_FALSE(program.empty());
    TestSupport::TempDir dir;
    for (const char* way : {"exit", "quick_exit", "hand-over, _exit", "hand-over, execv"}) {
        SCOPED_TRACE(way);
        TestSupport::ChildProcess child(program, {}, {std::string(kWayEnv) + "=" + way}, dir.file("log.txt"));
        ASSERT_TRUE(child.started());
        ASSERT_EQ(child.wait(60000), 0) << child.output();
        const std::string out = child.output();
        EXPECT_NE(out.find(std::string("last line repeated 1 more time: ") + kLine + "\n"), std::string::npos)
            << out;
    }
}

}  // namespace
