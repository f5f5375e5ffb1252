// The program as a person starts it, on a private X server: one instance,
// the first argument, the shared word, closing, no pictures while iconified.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using TestSupport::ChildProcess;
using TestSupport::XClient;

constexpr const char* kClass = "ZorvoZavorAvezov";

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mServer.ok()) << mServer.error();
        mClient = std::make_unique<XClient>(mServer.display());
        ASSERT_TRUE(mClient->ok());
        mWordName = "/ZorvoProgramTest." + std::to_string(getpid());
    }
    void TearDown() override { shm_unlink(mWordName.c_str()); }

    // The first word of a shared object; 0 when it cannot be read.
    static uint32_t sharedWord(const std::string& name) {
        const int fd = shm_open(name.c_str(), O_RDONLY, 0);
        uint32_t word = 0;
        if (fd < 0) return 0;
        if (pread(fd, &word, sizeof word, 0) != static_cast<ssize_t>(sizeof word)) word = 0;
        close(fd);
        return word;
    }

    // Each run has its own runtime folder (the instance lock) and shared word.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args, const std::string& log,
                                        std::vector<std::string> env = {},
                                        const std::string& program = ZORVO_PROGRAM) {
        // The test's own entries win over these.
        for (const std::string& standard :
             {"DISPLAY=" + mServer.display(), "XDG_RUNTIME_DIR=" + mDir.path(), "ZORVO_SHARED_WORD=" + mWordName,
              "ZORVO_CONFIG_DIR=" + mDir.file("config"), TestSupport::windowProgramAsanOptions()}) {
            const std::string name = standard.substr(0, standard.find('=') + 1);
            bool given = false;
            for (const std::string& e : env) given = given || e.rfind(name, 0) == 0;
            if (!given) env.push_back(standard);
        }
        return std::make_unique<ChildProcess>(program, args, env, mDir.file(log));
    }

    // Waits for the window and for the frames to have run the first states:
    // the update screen's first frame, or (skipped) the login, which with no
    // remembered account opens the login panel.
    unsigned long waitForWindow(ChildProcess& program, bool updateScreen = false) {
        const unsigned long window = mClient->findWindow(kClass, XClient::kWaitMs);
        EXPECT_NE(window, 0u) << program.output();
        EXPECT_TRUE(XClient::waitFor([&] { return mClient->isViewable(window); }, XClient::kWaitMs));
        const char* mark = updateScreen ? "Updater: update screen shown" : "CUserLoginDlg: login panel shown";
        EXPECT_TRUE(
            XClient::waitFor([&] { return program.output().find(mark) != std::string::npos; }, XClient::kWaitMs))
            << program.output();
        return window;
    }

    // Closes the window as a window manager would and expects a clean end.
    void closeAndExpectCleanEnd(ChildProcess& program, unsigned long window) {
        mClient->requestClose(window);
        EXPECT_EQ(program.wait(XClient::kWaitMs), 0) << program.output();
        const std::string out = program.output();
        const size_t closing = out.find("COpenGLWindow: closing");
        const size_t joined = out.find("COpenGLWindow: dialog threads joined");
        const size_t deleted = out.find("COpenGLWindow: farm core deleted");
        EXPECT_NE(closing, std::string::npos) << out;
        EXPECT_LT(closing, joined) << out;
        EXPECT_LT(joined, deleted) << out;
        EXPECT_EQ(out.find("ERROR: "), std::string::npos) << out;  // no sanitizer report
        // Nothing of the game stays in /dev/shm.
        const int fd = shm_open(mWordName.c_str(), O_RDONLY, 0);
        EXPECT_LT(fd, 0) << mWordName << " is left after the program ended";
        if (fd >= 0) close(fd);
    }

    TestSupport::XvfbServer mServer;
    TestSupport::TempDir mDir;
    std::unique_ptr<XClient> mClient;
    std::string mWordName;
};

TEST_F(ProgramTest, OnlyTheExactFirstArgumentNoUpdateSkipsTheUpdateScreen) {
    const struct {
        std::vector<std::string> args;
        bool updateScreen;
    } cases[] = {
        {{"-NOUPDATE"}, false},
        {{}, true},
        {{"-noupdate"}, true},
        {{"-NOUPDATEX"}, true},
        {{"x", "-NOUPDATE"}, true},
    };
    for (const auto& c : cases) {
        auto program = start(c.args, "run.log");
        const unsigned long window = waitForWindow(*program, c.updateScreen);
        const bool shown = program->output().find("Updater: update screen shown") != std::string::npos;
        EXPECT_EQ(shown, c.updateScreen) << (c.args.empty() ? "(none)" : c.args[0]);
        closeAndExpectCleanEnd(*program, window);
        EXPECT_TRUE(XClient::waitFor([&] { return mClient->windows(kClass).empty(); }, XClient::kWaitMs));
    }
}

TEST_F(ProgramTest, ASecondStartRaisesTheFirstWindowAndEndsAlsoWhenItIsIconified) {
    auto first = start({"-NOUPDATE"}, "first.log");
    const unsigned long window = waitForWindow(*first);

    for (bool iconified : {false, true}) {
        if (iconified) {
            mClient->unmap(window);
            ASSERT_TRUE(XClient::waitFor([&] { return !mClient->isViewable(window); }, XClient::kWaitMs));
        }
        auto second = start({}, "second.log");
        EXPECT_EQ(second->wait(XClient::kWaitMs), 0) << second->output();
        EXPECT_TRUE(XClient::waitFor([&] { return mClient->isViewable(window) && mClient->isTopmost(window); },
                                     XClient::kWaitMs))
            << iconified;
        EXPECT_EQ(mClient->windows(kClass).size(), 1u);
        // It did nothing else: no window, no update screen, no layout; the
        // first instance's word is still there for the next start.
        EXPECT_EQ(second->output(), "");
        EXPECT_EQ(sharedWord(mWordName), static_cast<uint32_t>(window));
    }
    closeAndExpectCleanEnd(*first, window);
}

TEST_F(ProgramTest, ASharedWordWithoutItsSlashIsTakenAsGivenAndAnUnusableOneRefused) {
    // The word named without its "/" is the one the window id goes into.
    const std::string bare = "ZorvoProgramTest.bare." + std::to_string(getpid());
    auto program = start({"-NOUPDATE"}, "bare.log", {"ZORVO_SHARED_WORD=" + bare});
    const unsigned long window = waitForWindow(*program);
    EXPECT_EQ(sharedWord("/" + bare), static_cast<uint32_t>(window)) << program->output();
    shm_unlink(("/" + bare).c_str());
    closeAndExpectCleanEnd(*program, window);

    // A name that cannot be one ends the program with one line, no window.
    auto refused = start({"-NOUPDATE"}, "refused.log", {"ZORVO_SHARED_WORD=Zorvo/Test"});
    EXPECT_EQ(refused->wait(XClient::kWaitMs), 1) << refused->output();
    EXPECT_EQ(TestSupport::withoutLogTime(refused->output())
                  .rfind("SingleInstance: ZORVO_SHARED_WORD=Zorvo/Test cannot name the shared word", 0),
              0u)
        << refused->output();
    EXPECT_TRUE(TestSupport::startsWithLogTime(refused->output())) << refused->output();
    EXPECT_TRUE(mClient->windows(kClass).empty());
}

TEST_F(ProgramTest, TheProgramTheUpdaterStartsAgainKeepsTheSharedWord) {
    // After 退出 and 确认 the program hands its word to the outside updater,
    // which starts the program again with it.
    const std::string bare = "ZorvoProgramTest.again." + std::to_string(getpid());
    const std::string program = ZORVO_PROGRAM;
    const std::string updater = program.substr(0, program.rfind('/') + 1) + "ZorvoRanchUpdate";
    auto run = start({"-NOUPDATE"}, "again.log", {"ZORVO_SHARED_WORD=" + bare}, updater);
    EXPECT_EQ(run->wait(XClient::kWaitMs), 0) << run->output();
    const unsigned long window = mClient->findWindow(kClass, XClient::kWaitMs);
    ASSERT_NE(window, 0u) << run->output();
    EXPECT_TRUE(XClient::waitFor([&] { return sharedWord("/" + bare) == static_cast<uint32_t>(window); },
                                 XClient::kWaitMs))
        << run->output();
    shm_unlink(("/" + bare).c_str());
    mClient->requestClose(window);
    EXPECT_TRUE(XClient::waitFor([&] { return mClient->windows(kClass).empty(); }, XClient::kWaitMs));
}

TEST_F(ProgramTest, NoPictureIsDrawnWhileTheWindowIsIconified) {
    // Every picture the program shows is one glXSwapBuffers, counted by the
    // preloaded counter into a file.
    if (std::string(ZORVO_SWAP_COUNT).empty()) GTEST_SKIP() << "built without the benchmarks' swap counter";
    const std::string counted = mDir.file("swaps");
    auto program = start({"-NOUPDATE"}, "iconified.log",
                         {"LD_PRELOAD=" ZORVO_SWAP_COUNT, "ZORVO_SWAP_COUNT_FILE=" + counted});
    const unsigned long window = waitForWindow(*program);
    const auto swaps = [&] {
        std::FILE* file = std::fopen(counted.c_str(), "r");
        unsigned long count = 0;
        if (file) {
            if (std::fscanf(file, "%lu", &count) != 1) count = 0;
            std::fclose(file);
        }
        return count;
    };
    ASSERT_TRUE(XClient::waitFor([&] { return swaps() > 0; }, XClient::kWaitMs)) << program->output();

    // What a window manager does to iconify a window: it unmaps it.
    mClient->unmap(window);
    ASSERT_TRUE(XClient::waitFor(
        [&] { return program->output().find("COpenGLWindow: hidden") != std::string::npos; }, XClient::kWaitMs))
        << program->output();
    const unsigned long hidden = swaps();
    // About 40 frames run meanwhile, none with a picture.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(swaps(), hidden);

    // Restored, it draws again at once.
    XMapWindow(mClient->native(), window);
    mClient->sync();
    EXPECT_TRUE(XClient::waitFor([&] { return swaps() > hidden; }, XClient::kWaitMs)) << program->output();
    closeAndExpectCleanEnd(*program, window);
}

}  // namespace
