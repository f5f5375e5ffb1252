// The demo as the run command starts it (after the build), on a private X
// server: the window shows its caption band with the title over the game view,
// and closing the window ends the program, the server and the script.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using TestSupport::XClient;

bool isBlack(const std::vector<int>& p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }

TEST(Demo, ShowsTheCaptionBandWithItsTitleAndEndsCleanly) {
    TestSupport::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    TestSupport::TempDir dir;
    const std::string word = "/ZorvoDemoTest." + std::to_string(getpid());
    TestSupport::ChildProcess demo(
        "/bin/bash", {std::string(ZORVO_SOURCE_DIR) + "/tools/dev/run-demo.sh", ZORVO_BUILD_DIR, "-NOUPDATE"},
        {"DISPLAY=" + server.display(), "XDG_RUNTIME_DIR=" + dir.path(), "ZORVO_SHARED_WORD=" + word,
         "ZORVO_DEMO_LOGIN=auto", "ZORVO_DEMO_STORE=" + dir.file("store"), TestSupport::windowProgramAsanOptions()},
        dir.file("demo.log"));
    ASSERT_TRUE(demo.started());

    XClient x(server.display());
    const unsigned long window = x.findWindow("ZorvoZavorAvezov", 60000);
    ASSERT_NE(window, 0u) << demo.output();
    ASSERT_TRUE(XClient::waitFor([&] { return x.isViewable(window); }, 10000));
    // A few frames for the band and its title to be drawn.
    TestSupport::XImageRgba shot;
    const bool drawn = XClient::waitFor([&] {
        shot = x.grab(window);
        return !shot.empty() && !isBlack(shot.at(400, 12));
    }, 20000);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(shot.savePng(ZORVO_SCREENSHOT));
    EXPECT_TRUE(drawn) << demo.output();
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 505);

    // The band: drawn across the top 25 rows; the title's dark strokes lie in
    // its title area (x 22 to 80), and nowhere else in the band's middle.
    int titleInk = 0, bandInk = 0;
    for (int y = 5; y < 20; ++y) {
        for (int x0 = 22; x0 < 80; ++x0) titleInk += isBlack(shot.at(x0, y)) ? 1 : 0;
        for (int x0 = 300; x0 < 500; ++x0) bandInk += isBlack(shot.at(x0, y)) ? 1 : 0;
    }
    EXPECT_GT(titleInk, 20);
    EXPECT_EQ(bandInk, 0);
    // The game view below the band, cleared to black before the game draws.
    EXPECT_TRUE(isBlack(shot.at(400, 30)));
    EXPECT_TRUE(isBlack(shot.at(400, 480)));

    x.requestClose(window);
    EXPECT_EQ(demo.wait(30000), 0) << demo.output();
    const std::string log = demo.output();
    EXPECT_NE(log.find("COpenGLWindow: farm core deleted"), std::string::npos) << log;
    shm_unlink(word.c_str());
}

}  // namespace
