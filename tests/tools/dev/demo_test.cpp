// The demo as the run command starts it (after the build), on a private X
// server: with both boxes ticked in its store the program logs in by itself
// and the window shows the demo farm under its caption band with the title;
// closing the window ends the program, the server and the script. Tried as a
// new player would: the login panel opens filled in and one click on its
// login button reaches the farm; with an empty store, typing the demo account
// and password does too, and the login's caption drags the window. A run
// stopped midway by a failing test leaves no server behind.
#include <gtest/gtest.h>
// Xlib's macros after the test framework's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/registry_store.h"
#include "platform/window/window_frame_ops.h"

#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"
#include "tests/tools/dev/demo_run.h"
#include "tools/file_writers/ui_pack.h"

namespace {

using TestSupport::XClient;

bool isBlack(const std::vector<int>& p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }

bool near(const std::vector<int>& p, const std::vector<int>& colour) {
    return std::abs(p[0] - colour[0]) <= 8 && std::abs(p[1] - colour[1]) <= 8 && std::abs(p[2] - colour[2]) <= 8;
}

// Pixels of the game view (below the band) within a tolerance (40 unless
// told) of a colour, counted on a 4-pixel grid.
int countNear(const TestSupport::XImageRgba& shot, int r, int g, int b, int tolerance = 40) {
    int n = 0;
    for (int y = 26; y < shot.height; y += 4) {
        for (int x = 0; x < shot.width; x += 4) {
            const std::vector<int> p = shot.at(x, y);
            const bool close =
                std::abs(p[0] - r) < tolerance && std::abs(p[1] - g) < tolerance && std::abs(p[2] - b) < tolerance;
            n += close ? 1 : 0;
        }
    }
    return n;
}

// With the drawn art, as a new user sees it: the farm's meadow and sky fill
// the view, and no picture or model the program asks for fails to open
// (none of the loaders' "... failed" lines) on the way from the login to the
// farm and out again. First of the runs: the run command writes the demo
// data anew whenever the art changes, which takes long, and the play-through
// that shares the program folder leaves the drawn art; the flat art's runs
// follow together.
TEST(Demo, TheDrawnArtLeavesNoPictureMissing) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    const std::string word = "/ZorvoDemoArtTest." + std::to_string(getpid());
    std::unique_ptr<TestSupport::ChildProcess> run;
    ASSERT_TRUE(DemoRun::start(run, server, dir, word, "auto", "drawn"));
    TestSupport::ChildProcess& demo = *run;

    XClient x(server.display());
    const unsigned long window = x.findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo.output();
    EXPECT_TRUE(DemoRun::serverSaid("login demo: accepted")) << DemoRun::serverLog() << demo.output();
    // Meadow green and sky blue, not the black of an empty view.
    TestSupport::XImageRgba shot;
    const bool farmDrawn = XClient::waitFor([&] {
        shot = x.grab(window);
        return !shot.empty() && countNear(shot, 104, 168, 72) > 2000 && countNear(shot, 150, 200, 240) > 60;
    }, XClient::kWaitMs);
    EXPECT_TRUE(farmDrawn) << "meadow " << countNear(shot, 104, 168, 72) << " sky " << countNear(shot, 150, 200, 240);
    if (!shot.empty()) EXPECT_TRUE(shot.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_drawn_art.png"));

    x.requestClose(window);
    EXPECT_EQ(demo.wait(XClient::kWaitMs), 0) << demo.output();
    const std::string log = demo.output();
    EXPECT_EQ(log.find("failed"), std::string::npos) << log;
    shm_unlink(word.c_str());
}

// As a new player runs it: no arguments (the update check comes first), a
// store of its own that the run command seeds with the demo account, its
// enciphered password and both boxes ticked, so the program logs in by
// itself and enters the demo farm.
TEST(Demo, LogsInAutomaticallyShowsTheFarmUnderItsCaptionBandAndEndsCleanly) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    const std::string word = "/ZorvoDemoTest." + std::to_string(getpid());
    std::unique_ptr<TestSupport::ChildProcess> run;
    ASSERT_TRUE(DemoRun::start(run, server, dir, word, "auto"));
    TestSupport::ChildProcess& demo = *run;

    XClient x(server.display());
    const unsigned long window = x.findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
    ASSERT_NE(window, 0u) << demo.output();
    ASSERT_TRUE(XClient::waitFor([&] { return x.isViewable(window); }, XClient::kWaitMs));

    // The store as the run command seeded it, for the world of the run.
    Platform::RegistryStore store = DemoRun::worldStore(demo, dir);
    std::string account, cipher;
    uint32_t remember = 0, automatic = 0;
    EXPECT_TRUE(store.queryString("username", account));
    EXPECT_EQ(account, "demo");
    EXPECT_TRUE(store.queryString("password", cipher));
    EXPECT_EQ(cipher.size() % 16, 0u);
    EXPECT_FALSE(cipher.empty());
    EXPECT_TRUE(store.queryNumber("saveuserinfo", remember));
    EXPECT_TRUE(store.queryNumber("autologin", automatic));
    EXPECT_EQ(remember, 1u);
    EXPECT_EQ(automatic, 1u);

    // The farm: its green ground, the red pens and the blue animals fill the
    // game view once the world has loaded.
    EXPECT_TRUE(DemoRun::serverSaid("login demo: accepted")) << DemoRun::serverLog() << demo.output();
    TestSupport::XImageRgba shot;
    const bool farmDrawn = XClient::waitFor([&] {
        shot = x.grab(window);
        return !shot.empty() && countNear(shot, 0, 160, 0) > 2000 && countNear(shot, 255, 0, 0) > 20 &&
               countNear(shot, 0, 0, 255) > 10;
    }, XClient::kWaitMs);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(shot.savePng(ZORVO_SCREENSHOT));
    EXPECT_TRUE(farmDrawn) << "green " << countNear(shot, 0, 160, 0) << " red " << countNear(shot, 255, 0, 0)
                           << " blue " << countNear(shot, 0, 0, 255) << "\n" << demo.output();
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 505);
    // The HUD's left bar shows the demo player's avatar.
    const uint32_t avatar = FileWriters::findUiPicture("1.png")->rgba;
    const std::vector<int> face = shot.at(32, 25 + 32);
    EXPECT_NEAR(face[0], int(avatar >> 24), 8);
    EXPECT_NEAR(face[1], int(avatar >> 16 & 0xFF), 8);
    EXPECT_NEAR(face[2], int(avatar >> 8 & 0xFF), 8);
    // Its experience bar half full: 300 of the 600 that level 2 leaves at.
    const uint32_t front = FileWriters::findUiPicture("experience_front.png")->rgba;
    const uint32_t back = FileWriters::findUiPicture("experience_back.png")->rgba;
    const std::vector<int> earned = shot.at(110, 25 + 29), toEarn = shot.at(190, 25 + 29);
    EXPECT_NEAR(earned[0], int(front >> 24), 8);
    EXPECT_NEAR(earned[1], int(front >> 16 & 0xFF), 8);
    EXPECT_NEAR(toEarn[0], int(back >> 24), 8);
    EXPECT_NEAR(toEarn[1], int(back >> 16 & 0xFF), 8);
    const std::string served = DemoRun::serverLog();
    for (const char* line : {"farm 10001: command 1011", "farm 10001: command 1009", "shop list 51"})
        EXPECT_NE(served.find(line), std::string::npos) << line << "\n" << served;

    // The band: drawn across the top 25 rows; the title's dark strokes lie in
    // its title area (x 22 to 80), and nowhere else in the band's middle.
    int titleInk = 0, bandInk = 0;
    for (int y = 5; y < 20; ++y) {
        for (int x0 = 22; x0 < 80; ++x0) titleInk += isBlack(shot.at(x0, y)) ? 1 : 0;
        for (int x0 = 300; x0 < 500; ++x0) bandInk += isBlack(shot.at(x0, y)) ? 1 : 0;
    }
    EXPECT_GT(titleInk, 20);
    EXPECT_EQ(bandInk, 0);

    x.requestClose(window);
    EXPECT_EQ(demo.wait(XClient::kWaitMs), 0) << demo.output();
    const std::string log = demo.output();
    EXPECT_NE(log.find("COpenGLWindow: farm core deleted"), std::string::npos) << log;
    shm_unlink(word.c_str());
}

// A run that ends before its program starts (here its server refuses an
// option) fails the start at once, showing what the run said.
TEST(Demo, ARunEndedBeforeItsProgramFailsTheStartWithItsOutput) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    const std::string word = "/ZorvoDemoEndedTest." + std::to_string(getpid());
    std::unique_ptr<TestSupport::ChildProcess> run;
    const ::testing::AssertionResult started =
        DemoRun::start(run, server, dir, word, "manual", "flat", "--no-such-option");
    EXPECT_FALSE(started);
    const std::string said = started.message();
    EXPECT_NE(said.find("the run ended before its program started"), std::string::npos) << said;
    EXPECT_NE(said.find("development server did not start"), std::string::npos) << said;
    shm_unlink(word.c_str());
}

// Whether something accepts connections on 127.0.0.1:port.
bool listening(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

TEST(Demo, ARunStoppedMidwayLeavesNoServerBehind) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    const std::string word = "/ZorvoDemoStopTest." + std::to_string(getpid());
    int port = 0;
    {
        std::unique_ptr<TestSupport::ChildProcess> demo;
        ASSERT_TRUE(DemoRun::start(demo, server, dir, word, "manual"));
        const std::string mark = "development server on 127.0.0.1:";
        ASSERT_TRUE(XClient::waitFor([&] { return demo->output().find(mark) != std::string::npos; },
                                     XClient::kWaitMs))
            << demo->output();
        const std::string out = demo->output();
        port = std::atoi(out.c_str() + out.find(mark) + mark.size());
        ASSERT_GT(port, 0);
        ASSERT_TRUE(listening(port));
        // The test ends here without waiting: the run is killed.
    }
    EXPECT_TRUE(XClient::waitFor([&] { return !listening(port); }, XClient::kWaitMs)) << "the server outlived its run";
    shm_unlink(word.c_str());
}

// The login panel's places in the window: the view starts below the 25-pixel
// caption band and the panel fills it (800 x 480); its controls sit around
// the view's centre.
constexpr int kBand = 25;
constexpr int kAccountX = 400, kAccountY = kBand + 192;
constexpr int kLoginButtonX = 320, kLoginButtonY = kBand + 318;
// A place on the window's caption band, the login's while the panel is
// open, away from its buttons.
constexpr int kCaptionX = 300, kCaptionY = 10;

// The demo run by its command with a store of its own, driven as a new
// player would drive it.
class DemoLogin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error();
        client = std::make_unique<XClient>(server.display());
        ASSERT_TRUE(client->ok());
        word = "/ZorvoDemoLoginTest." + std::to_string(getpid());
    }
    void TearDown() override { shm_unlink(word.c_str()); }

    // Runs the demo as the run command does (no arguments: the update check
    // runs first) and waits for the login panel; the window, or 0.
    unsigned long start(const std::string& loginMode) {
        if (const ::testing::AssertionResult started = DemoRun::start(demo, server, dir, word, loginMode); !started) {
            ADD_FAILURE() << started.message();
            return 0;
        }
        const unsigned long window = client->findWindow("ZorvoZavorAvezov", XClient::kWaitMs);
        if (window == 0) return 0;
        if (!XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs)) return 0;
        if (!said("CUserLoginDlg: login panel shown")) return 0;
        // Key input follows the pointer without a window manager.
        client->moveTo(window, 400, 400);
        // Drawn once its login button shows (the demo's flat orange).
        if (!XClient::waitFor([&] { return near(client->grab(window).at(kLoginButtonX, kLoginButtonY), {230, 140, 40}); },
                              XClient::kWaitMs))
            return 0;
        return window;
    }
    bool said(const std::string& text) {
        return XClient::waitFor([&] { return demo->output().find(text) != std::string::npos; }, XClient::kWaitMs);
    }
    void type(const std::string& ascii) {
        for (char c : ascii) {
            client->key(static_cast<unsigned char>(c), true);
            client->key(static_cast<unsigned char>(c), false);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    void tap(unsigned long keysym) {
        client->key(keysym, true);
        client->key(keysym, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Warps the pointer to root coordinates.
    void pointerAt(int x, int y) {
        XWarpPointer(client->native(), None, DefaultRootWindow(client->native()), 0, 0, 0, 0, x, y);
        client->sync();
    }
    Platform::WindowBox geometry(unsigned long window) {
        return Platform::WindowFrameOps(client->native(), window).geometry();
    }
    // The farm was entered and the window closes cleanly.
    void expectFarmThenClose(unsigned long window) {
        EXPECT_TRUE(DemoRun::serverSaid("login demo: accepted")) << DemoRun::serverLog();
        EXPECT_TRUE(said("EnterGame: entered the farm of player 10001")) << demo->output();
        client->requestClose(window);
        EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << demo->output();
    }

    TestSupport::XvfbServer server;
    TestSupport::TempDir dir;
    std::unique_ptr<XClient> client;
    std::string word;
    std::unique_ptr<TestSupport::ChildProcess> demo;
};

TEST_F(DemoLogin, TheFilledInPanelReachesTheFarmWithOneClick) {
    const unsigned long window = start("manual");
    ASSERT_NE(window, 0u) << (demo ? demo->output() : std::string());
    const TestSupport::XImageRgba shot = client->grab(window);
    EXPECT_TRUE(shot.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_login_panel.png"));
    // The demo's login button picture (flat orange) where the click goes.
    const std::vector<int> button = shot.at(kLoginButtonX, kLoginButtonY);
    EXPECT_NEAR(button[0], 230, 8);
    EXPECT_NEAR(button[1], 140, 8);
    EXPECT_NEAR(button[2], 40, 8);
    // The update check ran first and found the client current.
    EXPECT_NE(DemoRun::serverLog().find("update check: nothing to fetch"), std::string::npos) << DemoRun::serverLog();
    EXPECT_EQ(DemoRun::serverLog().find("login "), std::string::npos) << DemoRun::serverLog();

    client->click(window, kLoginButtonX, kLoginButtonY);
    expectFarmThenClose(window);
}

TEST_F(DemoLogin, ANewPlayerTypesTheDemoAccountAndPassword) {
    const unsigned long window = start("none");
    ASSERT_NE(window, 0u) << (demo ? demo->output() : std::string());

    // The login's caption moves the window.
    const Platform::WindowBox before = geometry(window);
    pointerAt(before.x + kCaptionX, before.y + kCaptionY);
    client->button(1, true);
    for (int step = 1; step <= 4; ++step) {
        pointerAt(before.x + kCaptionX + 15 * step, before.y + kCaptionY + 10 * step);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    client->button(1, false);
    EXPECT_TRUE(XClient::waitFor([&] { return geometry(window).x == before.x + 60; }, XClient::kWaitMs))
        << geometry(window).x << " from " << before.x;
    EXPECT_EQ(geometry(window).y, before.y + 40);

    client->click(window, kAccountX, kAccountY);
    type("demo");
    tap(XK_Tab);
    type("demo123");
    EXPECT_TRUE(client->grab(window).savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_login_panel_typed.png"));
    client->click(window, kLoginButtonX, kLoginButtonY);
    expectFarmThenClose(window);

    // The login remembered the account for this world, without the password
    // boxes ticked.
    Platform::RegistryStore store = DemoRun::worldStore(*demo, dir);
    std::string account;
    EXPECT_TRUE(store.queryString("username", account));
    EXPECT_EQ(account, "demo");
    uint32_t remember = 9;
    EXPECT_TRUE(store.queryNumber("saveuserinfo", remember));
    EXPECT_EQ(remember, 0u);
}

// The own farm's tool bar lies along the bottom of the game view (80 pixels
// high); the harvest button is the fifth, 340 pixels in, 60 pixels square.
constexpr int kHarvestX = 340 + 30, kHarvestY = kBand + 480 - 80 + 30;

// The colour of a picture of the demo's interface pack.
std::vector<int> pictureColour(const char* name) {
    const uint32_t rgba = FileWriters::findUiPicture(name)->rgba;
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF), static_cast<int>((rgba >> 8) & 0xFF)};
}

TEST_F(DemoLogin, HarvestFadesTheOthersAndOpensItsPanelPressedAgainItRestoresTheColours) {
    const unsigned long window = start("manual");
    ASSERT_NE(window, 0u) << (demo ? demo->output() : std::string());
    client->click(window, kLoginButtonX, kLoginButtonY);
    ASSERT_TRUE(said("EnterGame: entered the farm of player 10001")) << demo->output();

    // The demo's animals are blue on green grass; faded to a third over the
    // grass they turn sea green. The harvest panel's two buttons have
    // colours of their own.
    const std::vector<int> blue{0, 0, 255}, faded{0, 112, 77};
    const std::vector<int> reap = pictureColour("kuaijie_shouhuo_up.png");
    const std::vector<int> reapAll = pictureColour("kuaijie_yijianshouhuo_up.png");
    auto count = [](const TestSupport::XImageRgba& shot, const std::vector<int>& c) {
        return countNear(shot, c[0], c[1], c[2]);
    };
    // The panel's buttons are drawn in their pictures' own colours, and
    // counted close to them: the friend-ask toast over the middle of the
    // farm, up for a few seconds at a time the test does not choose, lies
    // within 40 of the reap-all button's colour and would move the counts.
    auto countButton = [](const TestSupport::XImageRgba& shot, const std::vector<int>& c) {
        return countNear(shot, c[0], c[1], c[2], 12);
    };
    // The farm settled: nothing faded while the first frames blend in.
    TestSupport::XImageRgba shot;
    ASSERT_TRUE(XClient::waitFor([&] {
        shot = client->grab(window);
        return !shot.empty() && count(shot, blue) > 10 && countNear(shot, 0, 160, 0) > 2000 && count(shot, faded) == 0;
    }, XClient::kWaitMs)) << "faded " << count(shot, faded) << "\n" << demo->output();
    // Other pictures may come near the buttons' colours: counted before.
    const int reapBefore = countButton(shot, reap), reapAllBefore = countButton(shot, reapAll);

    // Harvest: the trough with its eggs and milk and the grown animal are
    // the targets; the young ones fade and the panel opens.
    client->click(window, kHarvestX, kHarvestY);
    const bool opened = XClient::waitFor([&] {
        shot = client->grab(window);
        return count(shot, faded) > 15 && countButton(shot, reap) > reapBefore + 100 &&
               countButton(shot, reapAll) > reapAllBefore + 100;
    }, XClient::kWaitMs);
    EXPECT_TRUE(shot.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_harvest.png"));
    EXPECT_TRUE(opened) << "faded " << count(shot, faded) << " reap " << countButton(shot, reap) << " of "
                        << reapBefore << " before, reap all " << countButton(shot, reapAll) << " of " << reapAllBefore
                        << " before\n" << demo->output();

    // Pressed again: the panel closes and every animal has its colour back.
    client->click(window, kHarvestX, kHarvestY);
    const bool restored = XClient::waitFor([&] {
        shot = client->grab(window);
        return count(shot, faded) == 0 && countButton(shot, reap) <= reapBefore &&
               countButton(shot, reapAll) <= reapAllBefore && count(shot, blue) > 10;
    }, XClient::kWaitMs);
    EXPECT_TRUE(shot.savePng(std::string(ZORVO_SHOTS_DIR) + "/demo_harvest_released.png"));
    EXPECT_TRUE(restored) << "faded " << count(shot, faded) << " reap " << countButton(shot, reap) << " of "
                          << reapBefore << " before, reap all " << countButton(shot, reapAll) << " of "
                          << reapAllBefore << " before, blue " << count(shot, blue) << "\n" << demo->output();

    client->requestClose(window);
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << demo->output();
}

}  // namespace
