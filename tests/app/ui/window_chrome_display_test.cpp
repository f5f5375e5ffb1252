// The skinned window under a private X server, driven from outside as a
// person would: the frame, caption buttons, title and account in a
// screenshot; the outline read back through SHAPE at two sizes; a caption
// drag; double-click maximise to the work area and restore; the minimum
// size; the close button; a box from a worker thread closed by Enter; a link
// that reaches the desktop opener and loses its underline on leaving.
#include <gtest/gtest.h>
// Xlib's macros (None, Bool) after the test framework's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/system/spawn.h"
#include "platform/window/window_frame_ops.h"
#include "tests/app/ui/skin_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using TestSupport::XClient;

std::string buildDir() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

// The demo program as a child with its standard output read line by line.
class Demo {
public:
    Demo(const std::string& display, const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int ends[2];
        if (pipe(ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<std::string> all = {FRAME_DEMO_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> given = {"DISPLAY=" + display,
                                          // Mesa and Xlib keep memory for the process's life.
                                          "ASAN_OPTIONS=detect_leaks=0"};
        given.insert(given.end(), env.begin(), env.end());
        std::vector<std::string> environment = Platform::environmentWith(given);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&mPid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        mOut = ends[0];
    }
    ~Demo() {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        if (mOut >= 0) close(mOut);
    }
    // The next line that starts with `prefix` (earlier ones are kept), or "" after the time-out.
    std::string waitLine(const std::string& prefix, int timeoutMs = XClient::kWaitMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (auto it = mLines.begin(); it != mLines.end(); ++it) {
                if (it->rfind(prefix, 0) == 0) {
                    const std::string line = *it;
                    mLines.erase(it);
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p = {mOut, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char buffer[512];
            const ssize_t n = read(mOut, buffer, sizeof buffer);
            if (n <= 0) return "";
            mPartial.append(buffer, static_cast<size_t>(n));
            std::size_t end;
            while ((end = mPartial.find('\n')) != std::string::npos) {
                mLines.push_back(mPartial.substr(0, end));
                mPartial.erase(0, end + 1);
            }
        }
    }
    // The exit status, or -1 when it did not end in time.
    int waitExit(int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t mPid = -1;
    int mOut = -1;
    std::string mPartial;
    std::vector<std::string> mLines;
};

class WindowChromeDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sServer = new TestSupport::XvfbServer(1280, 800); }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sServer->ok()) << sServer->error();
        ASSERT_EQ(::mkdir((skins.path() + "/UI").c_str(), 0755), 0);
        skins.write("UI/panel.png", SkinTest::pngOf(4, 4, SkinTest::solid(4, 4, SkinTest::kPanelColour)));
        skins.write("UI/button.png", SkinTest::pngOf(6, 4, SkinTest::solid(6, 4, SkinTest::kButtonColour)));
        skins.write("UI/button_down.png", SkinTest::pngOf(6, 4, SkinTest::solid(6, 4, SkinTest::kButtonDownColour)));
        client = std::make_unique<XClient>(sServer->display());
        ASSERT_TRUE(client->ok());
    }
    unsigned long start(Demo& demo) {
        const std::string ready = demo.waitLine("ready ");
        if (ready.empty()) return 0;
        const unsigned long window = std::stoul(ready.substr(6));
        XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs);
        // Painted once the close button shows.
        XClient::waitFor([&] { return near(client->grab(window).at(787, 10), 40, 25, 60); }, XClient::kWaitMs);
        return window;
    }
    Platform::WindowBox geometry(unsigned long window) {
        Platform::WindowFrameOps ops(client->native(), window);
        return ops.geometry();
    }
    // Warps the pointer to root coordinates.
    void pointerAt(int x, int y) {
        XWarpPointer(client->native(), None, DefaultRootWindow(client->native()), 0, 0, 0, 0, x, y);
        client->sync();
    }
    static bool near(const std::vector<int>& rgb, int r, int g, int b) {
        return std::abs(rgb[0] - r) <= 2 && std::abs(rgb[1] - g) <= 2 && std::abs(rgb[2] - b) <= 2;
    }

    static TestSupport::XvfbServer* sServer;
    TestSupport::TempDir skins;
    std::unique_ptr<XClient> client;
};

TestSupport::XvfbServer* WindowChromeDisplay::sServer = nullptr;

}  // namespace

TEST_F(WindowChromeDisplay, FrameButtonsTitleAccountOutlineDragMaximiseMinimumAndClose) {
    Demo demo(sServer->display(), {skins.path(), "--account", "player"}, {});
    const unsigned long window = start(demo);
    ASSERT_NE(window, 0u);

    TestSupport::XImageRgba shot = client->grab(window);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(shot.savePng(buildDir() + "/window_frame.png"));
    // Caption buttons (minimise, maximise, close pictures) at the top right.
    EXPECT_TRUE(near(shot.at(735, 10), 40, 31, 60));
    EXPECT_TRUE(near(shot.at(761, 10), 40, 28, 60));
    EXPECT_TRUE(near(shot.at(787, 10), 40, 25, 60));
    // The top edge, the left edge beside the view, the bottom edge.
    EXPECT_TRUE(near(shot.at(400, 2), 200, 220, 211));
    EXPECT_TRUE(near(shot.at(0, 300), 200, 220, 213));
    EXPECT_TRUE(near(shot.at(400, 504), 200, 220, 217));
    // The title in black from (22, 6), whole: "Zorvo" and two Chinese
    // blocks, 72 pixels; the account in blue after it; the view below.
    EXPECT_TRUE(near(shot.at(24, 12), 0, 0, 0));
    EXPECT_TRUE(near(shot.at(92, 12), 0, 0, 0));
    EXPECT_TRUE(near(shot.at(96, 12), 0, 0, 255));
    EXPECT_TRUE(near(shot.at(400, 300), 0, 0, 64));

    // The outline: 3, 2 and 1 pixels off the top corners.
    auto rowsOf = [&](int W, int H) {
        return std::vector<Platform::WindowBox>{{3, 0, W - 6, 1}, {2, 1, W - 4, 1}, {1, 2, W - 2, 1}, {0, 3, W, H - 3}};
    };
    EXPECT_EQ(Platform::WindowFrameOps::readShape(client->native(), window), rowsOf(800, 505));

    // A caption drag moves the window with the pointer.
    const Platform::WindowBox before = geometry(window);
    pointerAt(before.x + 300, before.y + 10);
    client->button(1, true);
    for (int step = 1; step <= 4; ++step) {
        pointerAt(before.x + 300 + 15 * step, before.y + 10 + 10 * step);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    client->button(1, false);
    ASSERT_TRUE(XClient::waitFor([&] { return geometry(window).x == before.x + 60; }, XClient::kWaitMs));
    const Platform::WindowBox moved = geometry(window);
    EXPECT_EQ(moved.y, before.y + 40);

    // Double-clicks: the first restores (nothing to restore), the second
    // maximises to the work area, the third restores the old place.
    long area[4] = {0, 20, 1280, 740};
    XChangeProperty(client->native(), DefaultRootWindow(client->native()),
                    XInternAtom(client->native(), "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(area), 4);
    client->sync();
    auto doubleClick = [&] {
        const Platform::WindowBox g = geometry(window);
        pointerAt(g.x + 300, g.y + 10);
        // The two clicks go out back to back: a pause between them could
        // outlast the double-click time on a loaded machine.
        client->button(1, true);
        client->button(1, false);
        client->button(1, true);
        client->button(1, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    };
    doubleClick();
    EXPECT_EQ(geometry(window), moved);
    doubleClick();
    ASSERT_TRUE(
        XClient::waitFor([&] { return geometry(window) == Platform::WindowBox{0, 20, 1280, 740}; }, XClient::kWaitMs));
    ASSERT_TRUE(XClient::waitFor(
        [&] { return Platform::WindowFrameOps::readShape(client->native(), window) == rowsOf(1280, 740); },
        XClient::kWaitMs));
    client->grab(window).savePng(buildDir() + "/window_frame_maximised.png");
    doubleClick();
    ASSERT_TRUE(XClient::waitFor([&] { return geometry(window) == moved; }, XClient::kWaitMs));

    // Nothing makes it smaller than 800 x 505.
    XResizeWindow(client->native(), window, 300, 200);
    client->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(XClient::waitFor([&] {
        const Platform::WindowBox g = geometry(window);
        return g.width >= 800 && g.height >= 505;
    }, XClient::kWaitMs));

    // The close button ends the program.
    const Platform::WindowBox g = geometry(window);
    client->click(window, g.width - 13, 10);
    EXPECT_EQ(demo.waitExit(XClient::kWaitMs), 0);
}

// A panel that has the window's frame (as the login panel has) gives it the
// login's form: the icon before the title, minimise and close alone, close
// reaching the panel rather than the window; the game window's form after.
TEST_F(WindowChromeDisplay, APanelWithTheWindowsFrameGetsItsCloseAndTheLoginsForm) {
    Demo demo(sServer->display(), {skins.path(), "--login"}, {});
    const unsigned long window = start(demo);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(
        XClient::waitFor([&] { return near(client->grab(window).at(10, 10), 200, 220, 128); }, XClient::kWaitMs));
    TestSupport::XImageRgba shot = client->grab(window);
    EXPECT_TRUE(shot.savePng(buildDir() + "/window_frame_login.png"));
    EXPECT_TRUE(near(shot.at(20, 20), 200, 220, 128));
    EXPECT_TRUE(near(shot.at(761, 10), 40, 31, 60));  // minimise where maximise was
    EXPECT_TRUE(near(shot.at(787, 10), 40, 25, 60));  // close
    EXPECT_TRUE(near(shot.at(735, 10), 200, 220, 211));  // the top edge: no third button
    client->click(window, 787, 10);
    EXPECT_EQ(demo.waitLine("caption "), "caption 302");
    EXPECT_EQ(demo.waitLine("login panel closed"), "login panel closed 3");
    // The window stays, in its own form again.
    ASSERT_TRUE(
        XClient::waitFor([&] { return near(client->grab(window).at(735, 10), 40, 31, 60); }, XClient::kWaitMs));
    EXPECT_FALSE(near(client->grab(window).at(10, 10), 200, 220, 128));
    EXPECT_EQ(demo.waitExit(300), -1);
    client->requestClose(window);
    EXPECT_EQ(demo.waitExit(XClient::kWaitMs), 0);
}

TEST_F(WindowChromeDisplay, BoxFromAWorkerAppearsWhileFramesRunAndEnterClosesIt) {
    Demo demo(sServer->display(), {skins.path(), "--box"}, {});
    const unsigned long window = start(demo);
    ASSERT_NE(window, 0u);
    // 192 x 112, centred in the 800 x 480 view under the 25-pixel band.
    const int r = Skin::redOf(SkinTest::kPanelColour), g = Skin::greenOf(SkinTest::kPanelColour),
              b = Skin::blueOf(SkinTest::kPanelColour);
    ASSERT_TRUE(
        XClient::waitFor([&] { return near(client->grab(window).at(400, 25 + 200), r, g, b); }, XClient::kWaitMs));
    client->grab(window).savePng(buildDir() + "/window_message_box.png");
    // Frames run behind the box: the caption still answers hover.
    client->moveTo(window, 400, 25 + 300);
    client->key(XK_Return, true);
    client->key(XK_Return, false);
    EXPECT_EQ(demo.waitLine("box closed"), "box closed 1");
    ASSERT_TRUE(
        XClient::waitFor([&] { return near(client->grab(window).at(400, 25 + 200), 0, 0, 64); }, XClient::kWaitMs));
    client->requestClose(window);
    EXPECT_EQ(demo.waitExit(XClient::kWaitMs), 0);
}

TEST_F(WindowChromeDisplay, LinkReachesTheDesktopOpenerAndLosesItsUnderlineOnLeaving) {
    TestSupport::TempDir bin;
    const std::string out = bin.file("opened.txt");
    const std::string script = bin.write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$FAKE_XDG_OUT\"\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    Demo demo(sServer->display(), {skins.path(), "--link", "http://127.0.0.1/register"},
              {"PATH=" + bin.path() + ":" + (path ? path : "/usr/bin:/bin"), "FAKE_XDG_OUT=" + out});
    const unsigned long window = start(demo);
    ASSERT_NE(window, 0u);
    // The panel at (100, 100) of the view (300 x 100), the link at (20, 40)
    // in it: the pointer goes there once a frame has drawn the panel.
    const int r = Skin::redOf(SkinTest::kPanelColour), g = Skin::greenOf(SkinTest::kPanelColour),
              b = Skin::blueOf(SkinTest::kPanelColour);
    ASSERT_TRUE(
        XClient::waitFor([&] { return near(client->grab(window).at(380, 25 + 185), r, g, b); }, XClient::kWaitMs));
    client->moveTo(window, 125, 25 + 145);
    EXPECT_NE(demo.waitLine("underline on"), "");
    EXPECT_EQ(demo.waitLine("hand "), "hand 1");
    client->grab(window).savePng(buildDir() + "/window_link_hover.png");
    client->button(1, true);
    client->button(1, false);
    // The opener writes the file after making it: the whole URL is waited for.
    std::string opened;
    EXPECT_TRUE(XClient::waitFor([&] {
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        opened = text.str();
        return opened == "http://127.0.0.1/register";
    }, XClient::kWaitMs)) << opened;

    client->moveTo(window, 600, 25 + 400);
    const std::string left = demo.waitLine("left ");
    const std::string off = demo.waitLine("underline off ");
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(off.empty());
    // Off in the frame the pointer left in, not when the hover timer next comes round.
    EXPECT_EQ(std::stoll(off.substr(14)), std::stoll(left.substr(5)));
    EXPECT_EQ(demo.waitLine("hand "), "hand 0");
    client->requestClose(window);
    EXPECT_EQ(demo.waitExit(XClient::kWaitMs), 0);
}
