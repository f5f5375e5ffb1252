// A small program that shows the game window with its skinned frame and
// panels, as the program does, for the display tests to drive from outside:
// it prints what it did on standard output, one line per fact.
//   frame_demo SKINS_DIR [--account NAME] [--box] [--link URL] [--login]
// --login opens a panel that has the window's frame, as the login panel
// does; the frame's close ends it.
// SKINS_DIR holds "UI/panel.png", "UI/button.png", "UI/button_down.png".
// The frame pieces and caption buttons are flat colours made here.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/hyper_link.h"
#include "app/ui/message_box.h"
#include "app/ui/panel_layer.h"
#include "app/ui/window_chrome.h"
#include "engine/gui/font/image_font.h"
#include "platform/window/game_window.h"
#include "tests/app/ui/demo_support.h"

namespace {

using DemoSupport::say;

class FramePanel : public SkinPanel {
public:
    bool ownsWindowCaption() const override { return true; }
    void onCaptionCommand(int code) override {
        say("caption " + std::to_string(code));
        if (code == kCaptionClose) endDialog(3);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string skins = argv[1];
    std::string account, linkUrl;
    bool box = false, login = false;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--account") && i + 1 < argc) account = argv[++i];
        else if (!std::strcmp(argv[i], "--box")) box = true;
        else if (!std::strcmp(argv[i], "--login")) login = true;
        else if (!std::strcmp(argv[i], "--link") && i + 1 < argc) linkUrl = argv[++i];
    }
    if (chdir(skins.c_str()) != 0) return 2;

    DemoSupport::registerBlockFonts();
    Skin::setResourceLoader(DemoSupport::demoResource);

    Platform::GameWindow window;
    if (!DemoSupport::openWindow(window)) return 3;
    WindowChrome chrome(window);

    bool running = true;
    CXHyperLink* link = nullptr;
    bool underlined = false, linkInside = false, hand = false;
    // Link lines carry the turn they happened in: how many frames apart two
    // things are does not depend on how loaded the machine is.
    long turns = 0;
    auto turn = [&]() -> bool {
        if (!running) return false;
        ++turns;
        DemoSupport::chromeTurn(window, chrome, running);
        if (chrome.ops().handCursor() != hand) {
            hand = chrome.ops().handCursor();
            say(std::string("hand ") + (hand ? "1" : "0"));
        }
        if (link) {
            const SkinPanel* panel = link->panel();
            const bool inside = link->rect().contains(panel->pointerX(), panel->pointerY());
            if (inside != linkInside) say(std::string(inside ? "entered " : "left ") + std::to_string(turns));
            linkInside = inside;
            if (link->underlined() != underlined)
                say(std::string(link->underlined() ? "underline on " : "underline off ") + std::to_string(turns));
            underlined = link->underlined();
        }
        return running;
    };
    chrome.open(turn, skins);
    chrome.setTitle("Zorvo\xC4\xC1\xB3\xA1");
    if (!account.empty()) chrome.setAccount(account);
    say("ready " + std::to_string(window.nativeWindow()));

    std::vector<std::thread> workers;
    if (box) {
        workers.emplace_back([] {
            const int result = ExMessageBox("\xCC\xE1\xCA\xBE", "abc");
            say("box closed " + std::to_string(result));
        });
    }
    FramePanel framePanel;
    if (login) {
        workers.emplace_back([&] {
            const int result = PanelLayer::instance().runModal(
                framePanel, [&](const Skin::SkinRect& area, const std::string& dir) {
                    framePanel.setupSkin(area.width(), area.height(), dir);
                });
            say("login panel closed " + std::to_string(result));
        });
    }
    SkinPanel linkPanel;
    if (!linkUrl.empty()) {
        workers.emplace_back([&] {
            PanelLayer::instance().runModal(linkPanel, [&](const Skin::SkinRect&, const std::string& dir) {
                linkPanel.setupSkin(300, 100, dir);
                linkPanel.moveTo(100, 100);
                auto owned = std::make_unique<CXHyperLink>(1, Skin::SkinRect(20, 40, 20, 40));
                owned->SetURL(linkUrl);
                owned->attach();
                link = static_cast<CXHyperLink*>(linkPanel.addControl(std::move(owned)));
            });
        });
    }
    while (turn()) {
    }
    link = nullptr;
    chrome.close();
    for (std::thread& t : workers) t.join();
    say("closed");
    return 0;
}
