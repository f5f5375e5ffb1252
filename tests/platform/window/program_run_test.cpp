// Starting outside programs for links: the PATH search, the command-line
// words, and what a start, a failure, a missing program and a program that
// keeps running report.
#include "platform/window/program_run.h"

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/system/child_control.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

using Platform::RunResult;

TEST(ProgramRun, CommandLineWords) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"web  http://a/b", {"web", "http://a/b"}},
        {"\"/opt/my web/run\" -url x", {"/opt/my web/run", "-url", "x"}},
        {"  ", {}},
        {"a \"\" b", {"a", "", "b"}},
        // Quotes group, semicolons are plain characters: no shell reads them.
        {"web x;rm", {"web", "x;rm"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform::splitCommandLine(c.line), c.words) << c.line;
}

TEST(ProgramRun, StartedFailedNotFoundAndStillRunning) {
    TestSupport::TempDir dir;
    auto script = [&](const std::string& name, const std::string& body) {
        const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
        EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
        return path;
    };
    script("ok-prog", "exit 0");
    script("bad-prog", "exit 1");
    // Runs until the test lets it end (or, should nobody, for the hold).
    script("slow-prog", "i=0\nwhile [ ! -e \"$1\" ] && [ $i -lt " + std::to_string(TestSupport::kHoldBackMs / 50) +
                            " ]; do sleep 0.05; i=$((i+1)); done\n: > \"$2\"");
    dir.write("plain-file", "not a program");
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);

    EXPECT_EQ(Platform::findOnPath("ok-prog"), dir.file("ok-prog"));
    EXPECT_EQ(Platform::findOnPath("plain-file"), "");
    EXPECT_EQ(Platform::findOnPath("no-such-program-here"), "");
    // Waits long enough for a loaded machine to start and end a shell.
    const int wait = 60000;
    EXPECT_EQ(Platform::runProgram({"ok-prog"}, wait), RunResult::Started);
    EXPECT_EQ(Platform::runProgram({"bad-prog"}, wait), RunResult::Failed);
    EXPECT_EQ(Platform::runProgram({"no-such-program-here"}, wait), RunResult::NotFound);
    EXPECT_EQ(Platform::runProgram({}, wait), RunResult::NotFound);
    // Returns at its wait while the program still runs: the program cannot
    // end before the test lets it.
    const std::string release = dir.file("release"), ended = dir.file("ended");
    EXPECT_EQ(Platform::runProgram({"slow-prog", release, ended}, 200), RunResult::Started);
    EXPECT_FALSE(::access(ended.c_str(), F_OK) == 0) << "runProgram waited for the program to end";
    dir.write("release", "");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ::access(ended.c_str(), F_OK) == 0; }));
    setenv("PATH", saved.c_str(), 1);
}

// A browser is the player's, not a part of the game: its messages stay out
// of the game's log (which has the game's standard output and error), and
// it has a process group of its own, which the launcher neither waits for
// when the game ends nor stops with it.
TEST(ProgramRun, ABrowserOpenerIsOutsideTheGamesLogAndGroup) {
    TestSupport::TempDir dir;
    const std::string chatty = dir.write(
        "chatty-prog", "#!/bin/sh\necho said on output\necho said on error >&2\ncut -d' ' -f5 /proc/$$/stat > \"$1\"\n");
    ASSERT_EQ(::chmod(chatty.c_str(), 0755), 0);
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
    const std::string logPath = dir.file("log");
    const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(log, 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    const RunResult run = Platform::runProgram({"chatty-prog", dir.file("group-1")}, 60000);
    const int onPath = Platform::runProgramOnPath("chatty-prog", {dir.file("group-2")});
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    ::close(log);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(run, RunResult::Started);
    EXPECT_EQ(onPath, 0);
    EXPECT_EQ(TestSupport::readFileBytes(logPath), "");
    const std::string ours = std::to_string(::getpgrp()) + "\n";
    for (const char* group : {"group-1", "group-2"}) {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !TestSupport::readFileBytes(dir.file(group)).empty(); }))
            << group;
        EXPECT_NE(TestSupport::readFileBytes(dir.file(group)), ours) << group << ": in the game's process group";
    }
}
