// The dialogs in a real window under a private X server, typed into from
// outside as a person would: a Chinese character mapped to a spare key code
// reaches the nickname panel through the window's input path and the game
// server receives its UTF-8 bytes, while a character GBK lacks is refused;
// a number dialog and its refusal, with screenshots kept in the build tree.
#include <gtest/gtest.h>

#include "tests/support/reply_writer.h"
// Xlib's macros after the test framework's and the packet layer's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/app/ui/skin_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/game_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using TestSupport::ChildProcess;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::XClient;

const std::string kKey = "K0123456789abcdefghijklmnopqrstu";

std::string buildDir() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

using TestSupport::be32;

class DialogDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xserver.ok()) << xserver.error();
        ASSERT_EQ(::mkdir((skins.path() + "/UI").c_str(), 0755), 0);
        skins.write("UI/panel.png", SkinTest::pngOf(4, 4, SkinTest::solid(4, 4, SkinTest::kPanelColour)));
        skins.write("UI/button.png", SkinTest::pngOf(6, 4, SkinTest::solid(6, 4, SkinTest::kButtonColour)));
        skins.write("UI/button_down.png", SkinTest::pngOf(6, 4, SkinTest::solid(6, 4, SkinTest::kButtonDownColour)));
        client = std::make_unique<XClient>(xserver.display());
        ASSERT_TRUE(client->ok());
    }
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& mode) {
        std::vector<std::string> args = {skins.path(), std::to_string(server.port())};
        args.insert(args.end(), mode.begin(), mode.end());
        return std::make_unique<ChildProcess>(DIALOG_DEMO_PATH, args,
                                              std::vector<std::string>{"DISPLAY=" + xserver.display(),
                                                                       TestSupport::windowProgramAsanOptions()},
                                              skins.file("demo.log"));
    }
    // The value after `prefix` on a line of the demo's output, waiting for it.
    static std::string line(ChildProcess& demo, const std::string& prefix, int timeoutMs = XClient::kWaitMs) {
        std::string value;
        XClient::waitFor([&] {
            const std::string out = demo.output();
            const std::size_t at = out.find(prefix);
            if (at == std::string::npos) return false;
            const std::size_t end = out.find('\n', at);
            if (end == std::string::npos) return false;
            value = out.substr(at + prefix.size(), end - at - prefix.size());
            return true;
        }, timeoutMs);
        return value;
    }
    // Whether the demo's last count of open panels is `count` (waiting for it).
    static bool openPanels(ChildProcess& demo, int count, int timeoutMs = XClient::kWaitMs) {
        const std::string want = "open " + std::to_string(count) + "\n";
        return XClient::waitFor([&] {
            const std::string out = demo.output();
            const std::size_t last = out.rfind("open ");
            return last != std::string::npos && out.compare(last, want.size(), want) == 0;
        }, timeoutMs);
    }
    // Whether the demo said `text` (waiting for it).
    static bool saw(ChildProcess& demo, const std::string& text, int timeoutMs = XClient::kWaitMs) {
        return XClient::waitFor([&] { return demo.output().find(text) != std::string::npos; }, timeoutMs);
    }
    // The window once its dialog shows, the pointer over it (key input
    // follows the pointer without a window manager).
    unsigned long windowWithPanel(ChildProcess& demo) {
        const std::string id = line(demo, "ready ");
        if (id.empty()) return 0;
        const unsigned long window = std::stoul(id);
        XClient::waitFor([&] { return client->isViewable(window); }, XClient::kWaitMs);
        if (line(demo, "panel ").empty()) return 0;
        client->moveTo(window, 400, 300);
        // A few frames for the panel to be drawn.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return window;
    }
    // Maps a key code without symbols to `keysym`; 0 when none is free.
    int mapSpareKey(unsigned long keysym, int after = 0) {
        Display* d = client->native();
        int minCode = 0, maxCode = 0;
        XDisplayKeycodes(d, &minCode, &maxCode);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
        int spare = 0;
        for (int code = maxCode; code >= minCode && spare == 0; --code) {
            if (code == after) continue;
            bool empty = true;
            for (int i = 0; i < perCode; ++i) empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
            if (empty) spare = code;
        }
        XFree(map);
        if (spare == 0) return 0;
        KeySym sym = keysym;
        XChangeKeyboardMapping(d, spare, 1, &sym, 1);
        XSync(d, False);
        return spare;
    }
    void tap(int code) {
        XTestFakeKeyEvent(client->native(), static_cast<unsigned>(code), True, CurrentTime);
        XTestFakeKeyEvent(client->native(), static_cast<unsigned>(code), False, CurrentTime);
        XSync(client->native(), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    void tapKeysym(unsigned long keysym) { tap(XKeysymToKeycode(client->native(), keysym)); }

    TestSupport::XvfbServer xserver;
    TestSupport::TempDir skins;
    std::unique_ptr<XClient> client;
    GameTestServer server{[](const GameRequest& r) {
        return TestSupport::ReplyScript{
            {GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
    }};
};

}  // namespace

TEST_F(DialogDisplay, ChineseTypedThroughTheInputPathReachesTheServerAsUtf8) {
    auto demo = start({"--nickname"});
    const unsigned long window = windowWithPanel(*demo);
    ASSERT_NE(window, 0u) << demo->output();
    // 中 (U+4E2D) and a Thai letter GBK lacks (U+0E01), on spare key codes.
    const int zhong = mapSpareKey(0x1004E2D);
    const int thai = mapSpareKey(0x1000E01, zhong);
    ASSERT_NE(zhong, 0);
    ASSERT_NE(thai, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    tap(zhong);
    tap(thai);
    tapKeysym(XK_a);
    EXPECT_TRUE(client->grab(window).savePng(buildDir() + "/nickname_dialog.png"));
    tapKeysym(XK_Return);
    EXPECT_TRUE(saw(*demo, "\ndone\n")) << demo->output();
    ASSERT_TRUE(XClient::waitFor([&] { return !server.received().empty(); }, XClient::kWaitMs)) << demo->output();
    const GameRequest r = server.received().front();
    EXPECT_EQ(r.command, 1021u);
    EXPECT_EQ(r.packet.substr(20), kKey + be32(4) + "\xE4\xB8\xAD" "a");
    EXPECT_NE(demo->output().find("1 typed character(s) have no GBK code: refused"), std::string::npos)
        << demo->output();
    client->requestClose(window);
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << demo->output();
}

TEST_F(DialogDisplay, NumberDialogAndItsRefusal) {
    auto demo = start({"--number", "1050"});
    const unsigned long window = windowWithPanel(*demo);
    ASSERT_NE(window, 0u) << demo->output();
    // The panel in the middle of the view (233 to 566 across): its skin
    // colour, once a frame has drawn it.
    TestSupport::XImageRgba shot;
    EXPECT_TRUE(XClient::waitFor([&] {
        shot = client->grab(window);
        return shot.at(250, 300) == std::vector<int>{0x20, 0x40, 0x60};
    }, XClient::kWaitMs)) << "panel pixel " << shot.at(250, 300)[0] << "," << shot.at(250, 300)[1] << ","
                          << shot.at(250, 300)[2];
    EXPECT_TRUE(shot.savePng(buildDir() + "/number_dialog.png"));
    tapKeysym(XK_7);
    tapKeysym(XK_5);
    tapKeysym(XK_Return);
    // The refusal's box over the dialog.
    ASSERT_TRUE(openPanels(*demo, 2)) << demo->output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(client->grab(window).savePng(buildDir() + "/number_dialog_refused.png"));
    // The box, then the dialog, closed with Escape; nothing was sent.
    tapKeysym(XK_Escape);
    ASSERT_TRUE(openPanels(*demo, 1)) << demo->output();
    tapKeysym(XK_Escape);
    EXPECT_TRUE(saw(*demo, "\ndone\n")) << demo->output();
    EXPECT_TRUE(server.received().empty());
    client->requestClose(window);
    EXPECT_EQ(demo->wait(XClient::kWaitMs), 0) << demo->output();
}
