// Starting outside programs for links: the PATH search, the command-line
// words, and what a start, a failure, a missing program and a program that
// keeps running report.
#include "platform/window/program_run.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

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
    script("slow-prog", "sleep 6");
    dir.write("plain-file", "not a program");
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);

    EXPECT_EQ(Platform::findOnPath("ok-prog"), dir.file("ok-prog"));
    EXPECT_EQ(Platform::findOnPath("plain-file"), "");
    EXPECT_EQ(Platform::findOnPath("no-such-program-here"), "");
    EXPECT_EQ(Platform::runProgram({"ok-prog"}, 3000), RunResult::Started);
    EXPECT_EQ(Platform::runProgram({"bad-prog"}, 3000), RunResult::Failed);
    EXPECT_EQ(Platform::runProgram({"no-such-program-here"}, 3000), RunResult::NotFound);
    EXPECT_EQ(Platform::runProgram({}, 3000), RunResult::NotFound);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Platform::runProgram({"slow-prog"}, 200), RunResult::Started);
    // Returns at its wait, long before the program ends (with room for a loaded machine).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    setenv("PATH", saved.c_str(), 1);
}
