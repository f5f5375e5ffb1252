// The program as a person starts it, on a private X server: one instance,
// the first argument, closing.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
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

    // Each run has its own runtime folder (the instance lock) and shared word.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args, const std::string& log) {
        return std::make_unique<ChildProcess>(
            ZORVO_PROGRAM, args,
            std::vector<std::string>{"DISPLAY=" + mServer.display(), "XDG_RUNTIME_DIR=" + mDir.path(),
                                     "ZORVO_SHARED_WORD=" + mWordName, "ZORVO_CONFIG_DIR=" + mDir.file("config"),
                                     TestSupport::windowProgramAsanOptions()},
            mDir.file(log));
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
        // It did nothing else: no window, no update screen, no layout.
        EXPECT_EQ(second->output(), "");
    }
    closeAndExpectCleanEnd(*first, window);
}

}  // namespace
