#include "app/frame_driver.h"
#include "client/update/hand_over.h"
#include "client/update/updater.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) { return TestSupport::readFileBytes(path); }
void writeFile(const std::string& path, const std::string& bytes) { TestSupport::writeFileBytes(path, bytes); }

TEST(HandOverList, PathsThatCouldLeaveTheFolderRefuseTheWholeList) {
    const struct {
        const char* list;
        bool ok;
    } cases[] = {
        {".\\cache\\game.so,game.so,", true},
        {".\\cache\\a.so,bin\\a.so,.\\cache\\b,b,", true},
        {"cache/a,\xE6\x96\xB0/a.dat", true},  // trailing comma optional, UTF-8 names
        {"a..b,c..d,", true},
        // What "b,cache/x,/abs/evil" listed as one path turns into.
        {".\\cache\\evil,b,cache/x,/abs/evil,", false},
        {".\\cache\\a,a,.\\cache\\b,", false},  // odd
        {"", false},
        {",,", false},
        {".\\cache\\a,..\\a,", false},
        {".\\cache\\a,bin\\..\\..\\a,", false},
        {"..\\cache\\a,a,", false},
        {".\\cache\\a,\\a,", false},
        {".\\cache\\a,/tmp/a,", false},
        {".\\cache\\a,C:\\a,", false},
        {".\\cache\\a,c:a,", false},
        {".\\cache\\a,bin\\,", false},     // no file name
        {".\\cache\\a,bin\\.,", false},
        {".\\cache\\a,a\tb,", false},      // control byte
        // A GBK lead byte before a separator never reached the list as UTF-8.
        {".\\cache\\a,\x81\\..\\a,", false},
        {".\\cache\\a,a\xE6\\..\\..\\b,", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<HandOver::Pair> pairs{{"x", "y"}};
        std::string why;
        EXPECT_EQ(HandOver::readList(c.list, &pairs, &why), c.ok) << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(pairs.size(), 1u);  // untouched
        }
    }
    std::vector<HandOver::Pair> pairs;
    std::string why;
    ASSERT_TRUE(HandOver::readList(".\\cache\\a.so,bin\\a.so,", &pairs, &why));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].temporary, "./cache/a.so");
    EXPECT_EQ(pairs[0].destination, "bin/a.so");
}

// A program folder of its own holding the stand-in (linked, so its own
// folder is this one) and a client that only notes how it was started.
class StandInFolder : public ::testing::Test {
protected:
    StandInFolder() : mFolder(mProgramDir.path()) {
        const std::string program = mProgramDir.file("ZorvoRanchUpdate");
        if (link(RANCH_UPDATE_PROGRAM, program.c_str()) != 0) fs::copy_file(RANCH_UPDATE_PROGRAM, program);
        writeFile(mProgramDir.file("ZorvoZavorAvezov"),
                  "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started.tmp\"\n"
                  "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
        chmod(mProgramDir.file("ZorvoZavorAvezov").c_str(), 0755);
        fs::create_directories(mRuntime.file("run"));
    }

    // Runs the stand-in with one argument; its exit code.
    int run(const std::string& argument) {
        TestSupport::ChildProcess child(mProgramDir.file("ZorvoRanchUpdate"), {argument},
                                        {"XDG_RUNTIME_DIR=" + mRuntime.file("run")}, mRuntime.file("out.log"));
        if (!child.started()) return -1;
        const int code = child.wait(60000);
        mOutput = child.output();
        return code;
    }

    // The restarted client's arguments once it has noted them.
    std::string startedWith() {
        const std::string path = mProgramDir.file("started");
        for (int i = 0; i < 600 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return readFile(path);
    }

    TestSupport::TempDir mProgramDir;
    TestSupport::TempDir mRuntime;
    TestSupport::ScopedWorkingDir mFolder;
    std::string mOutput;
};

TEST_F(StandInFolder, TheClientsHandOverInstallsEveryProgramFile) {
    // Records as the update screen makes them: temporary paths in their backslash
    // form, destinations as the server lists them (GBK).
    Updater* updater = Updater::getInstance();
    const std::vector<RestartRecord> records = {
        {updater->createTempFileFullPath("game.so", 2), "game.so"},
        {updater->createTempFileFullPath("tool.so", 2), "bin\\\xD0\xC2\\tool.so"},  // 新: a folder to make
    };
    delete updater;
    ASSERT_EQ(records[0].temporaryPath, ".\\cache\\game.so");
    writeFile(mProgramDir.file("cache/game.so"), "new game");
    writeFile(mProgramDir.file("cache/tool.so"), "new tool");
    writeFile(mProgramDir.file("game.so"), "old game, longer than the new one");
    chmod(mProgramDir.file("game.so").c_str(), 0750);

    std::string argument;
    ASSERT_TRUE(handOverArgument(records, &argument));
    EXPECT_EQ(run(argument), 0) << mOutput;
    EXPECT_EQ(readFile(mProgramDir.file("game.so")), "new game");
    EXPECT_EQ(readFile(mProgramDir.file("bin/\xE6\x96\xB0/tool.so")), "new tool");
    struct stat info {};
    ASSERT_EQ(stat(mProgramDir.file("game.so").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);  // an installed program keeps its mode
    EXPECT_FALSE(fs::exists(mProgramDir.file("cache/game.so")));
    EXPECT_FALSE(fs::exists(mProgramDir.file("cache/tool.so")));
    EXPECT_EQ(startedWith(), "-NOUPDATE\n");
    // Nothing but the installed files was left beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mProgramDir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ZorvoRanchUpdate", "ZorvoZavorAvezov", "bin", "cache", "game.so",
                                               "started"}));
}

TEST_F(StandInFolder, AListWithOneBadPathInstallsNothingAndStartsNothing) {
    const std::string outside = mRuntime.file("evil");
    const std::string lists[] = {
        // The comma attack: another listed file moved to an absolute path.
        ".\\cache\\game.so,game.so,.\\cache\\evil,b,cache/x," + outside + ",",
        ".\\cache\\game.so,game.so,cache/x,..\\..\\evil,",
        ".\\cache\\game.so,game.so," + outside + ",x,",
        ".\\cache\\game.so,game.so,cache/x,C:\\evil,",
    };
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        writeFile(mProgramDir.file("cache/game.so"), "new game");
        writeFile(mProgramDir.file("cache/x"), "server's choice");
        writeFile(mProgramDir.file("game.so"), "old game");
        writeFile(outside, "outside");
        EXPECT_EQ(run(list), 1);
        EXPECT_NE(mOutput.find("nothing installed"), std::string::npos) << mOutput;
        EXPECT_EQ(std::count(mOutput.begin(), mOutput.end(), '\n'), 1) << mOutput;
        EXPECT_EQ(readFile(mProgramDir.file("game.so")), "old game");
        EXPECT_EQ(readFile(mProgramDir.file("cache/x")), "server's choice");
        EXPECT_EQ(readFile(outside), "outside");
        EXPECT_FALSE(fs::exists(mProgramDir.file("started")));
    }
}

TEST_F(StandInFolder, AMissingTemporaryFileInstallsNothingAndTheClientRunsAsItWas) {
    writeFile(mProgramDir.file("cache/game.so"), "new game");
    writeFile(mProgramDir.file("game.so"), "old game");
    writeFile(mProgramDir.file("tool.so"), "old tool");
    EXPECT_EQ(run(".\\cache\\game.so,game.so,.\\cache\\tool.so,tool.so,"), 1);
    EXPECT_NE(mOutput.find("nothing installed"), std::string::npos) << mOutput;
    EXPECT_EQ(readFile(mProgramDir.file("game.so")), "old game");
    EXPECT_EQ(readFile(mProgramDir.file("tool.so")), "old tool");
    EXPECT_TRUE(fs::exists(mProgramDir.file("cache/game.so")));
    EXPECT_EQ(startedWith(), "-NOUPDATE\n");
    for (const auto& entry : fs::directory_iterator(mProgramDir.path()))
        EXPECT_EQ(entry.path().filename().string().find("game.so."), std::string::npos) << entry.path();
}

// An installed game's player folder holds links to files that belong to
// root: an update replaces such a link by a file of the folder's own and
// never writes through it; a linked folder on the way refuses the list.
TEST_F(StandInFolder, LinksInTheFolderAreReplacedNeverWrittenThrough) {
    const std::string installed = mRuntime.file("installed");
    fs::create_directories(installed + "/data");
    const struct {
        const char* name;
        std::vector<std::string> links;  // folder entry -> installed entry
        const char* destination;
        int code;
        const char* installedAs;  // what the destination reads afterwards
    } cases[] = {
        {"a linked file", {"game.so"}, "game.so", 0, "new game"},
        {"a linked file in a folder", {"data/pack.vxt"}, "data\\pack.vxt", 0, "new game"},
        {"a linked folder", {"data"}, "data\\pack.vxt", 1, "installed data/pack.vxt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(mProgramDir.file("data"));
        fs::remove(mProgramDir.file("game.so"));
        fs::remove(mProgramDir.file("started"));
        for (const char* name : {"game.so", "data/pack.vxt"}) writeFile(installed + "/" + name, std::string("installed ") + name);
        for (const std::string& name : c.links) {
            fs::create_directories(fs::path(mProgramDir.file(name)).parent_path());
            fs::create_symlink(installed + "/" + name, mProgramDir.file(name));
        }
        writeFile(mProgramDir.file("cache/game.so"), "new game");
        EXPECT_EQ(run(std::string(".\\cache\\game.so,") + c.destination + ","), c.code) << mOutput;
        std::string local = c.destination;
        std::replace(local.begin(), local.end(), '\\', '/');
        EXPECT_EQ(readFile(mProgramDir.file(local)), c.installedAs);
        if (c.code == 0) EXPECT_FALSE(fs::is_symlink(mProgramDir.file(local)));
        for (const char* name : {"game.so", "data/pack.vxt"})
            EXPECT_EQ(readFile(installed + "/" + name), std::string("installed ") + name) << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(installed + "/data"), fs::directory_iterator()), 1);
        EXPECT_EQ(startedWith(), "-NOUPDATE\n");
    }
}

// The launcher of an installed game starts the updater through a link in
// the player's folder and names that folder: the update goes there, and
// the game started again is that folder's, not the installed one.
TEST_F(StandInFolder, WorksInTheFolderTheLauncherNames) {
    const std::string installed = mRuntime.file("installed");
    fs::create_directories(installed);
    const std::string program = installed + "/ZorvoRanchUpdate";
    if (link(RANCH_UPDATE_PROGRAM, program.c_str()) != 0) fs::copy_file(RANCH_UPDATE_PROGRAM, program);
    writeFile(installed + "/ZorvoZavorAvezov", "#!/bin/sh\ntouch \"$(dirname \"$0\")/installed-started\"\n");
    chmod((installed + "/ZorvoZavorAvezov").c_str(), 0755);
    fs::remove(mProgramDir.file("ZorvoRanchUpdate"));
    fs::create_symlink(program, mProgramDir.file("ZorvoRanchUpdate"));
    writeFile(mProgramDir.file("cache/game.so"), "new game");

    TestSupport::ChildProcess child(mProgramDir.file("ZorvoRanchUpdate"), {".\\cache\\game.so,game.so,"},
                                    {"XDG_RUNTIME_DIR=" + mRuntime.file("run"), "ZORVO_PROGRAM_DIR=" + mProgramDir.path()},
                                    mRuntime.file("out.log"));
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(60000), 0) << child.output();
    EXPECT_EQ(readFile(mProgramDir.file("game.so")), "new game");
    EXPECT_FALSE(fs::exists(installed + "/game.so"));
    EXPECT_EQ(startedWith(), "-NOUPDATE\n");
    EXPECT_FALSE(fs::exists(installed + "/installed-started"));
}

}  // namespace
