/*
 * Checks the starting of programs and the finding of the program's own folder with real child
 * processes and real environment variables. A started shell writes what it was given into a file
 * in a temporary folder, and that file is read after waitpid has collected the child, because
 * before then it may be missing or half written. The folder tests clear the overriding variable
 * first, so a value inherited from the caller cannot decide the result.
 */
#include "platform/system/spawn.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/capture_stdout.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Spawn, StartsTheProgramWithItsArgumentsAndExtraEnvironment) {
    TestSupport::TempDir dir;
    const std::string out = dir.file("out.txt");
    TestSupport::ScopedEnv env;
    env.set("ZORVO_SPAWN_TEST", "old");
    // After sh -c and its script, the next word becomes $0 and the one after it $1, so the comma
    // list is printed and the output path is the redirect's target. HOME is not among the extras,
    // so its value shows that the rest of the environment is inherited, while "new" in place of
    // "old" shows that an extra replaces a variable already set.
    const pid_t pid = Platform::spawnProgram(
        "/bin/sh", {"-c", "printf '%s|%s|%s' \"$0\" \"$ZORVO_SPAWN_TEST\" \"$HOME\" > \"$1\"", "t1,d1,t2,d2,", out},
        {"ZORVO_SPAWN_TEST=new"});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const char* home = std::getenv("HOME");
    EXPECT_EQ(readFile(out), std::string("t1,d1,t2,d2,|new|") + (home ? home : ""));
}

TEST(Spawn, AMissingProgramIsMinusOneWithOneLine) {
    TestSupport::TempDir dir;
    TestSupport::CaptureStdout out;
    EXPECT_EQ(Platform::spawnProgram(dir.file("ZorvoRanchUpdate"), {"-NOUPDATE"}), -1);
    const std::string text = out.finish();
    EXPECT_EQ(text, "spawnProgram: cannot start " + dir.file("ZorvoRanchUpdate") + ": No such file or directory\n\n");
}

TEST(Spawn, ProgramDirectoryIsTheTestProgramsFolder) {
    TestSupport::ScopedEnv env;
    env.clear(Platform::kProgramFolderEnv);
    const std::string dir = Platform::programDirectory();
    // Fatal when empty, because back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(access((dir + "platform_system_single_instance_test").c_str(), X_OK), 0) << dir;
}

// The launcher of an installed game names the player's own folder; only an
// absolute one is taken, since the program changes its working folder.
TEST(Spawn, ProgramDirectoryFollowsTheLaunchersFolder) {
    TestSupport::ScopedEnv env;
    env.clear(Platform::kProgramFolderEnv);
    const std::string own = Platform::programDirectory();
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"/home/player/.local/share/zorvo-ranch/program", "/home/player/.local/share/zorvo-ranch/program/"},
        {"/srv/ranch/", "/srv/ranch/"},
        {"relative/folder", own},
        {"", own},
    };
    // The first case gains a trailing slash and the second keeps its single one, so a file name
    // can be appended to either.
    for (const auto& c : cases) {
        env.set(Platform::kProgramFolderEnv, c.given);
        EXPECT_EQ(Platform::programDirectory(), c.expected) << c.given;
    }
    env.clear(Platform::kProgramFolderEnv);
    EXPECT_EQ(Platform::programDirectory(), own);
}

}  // namespace
