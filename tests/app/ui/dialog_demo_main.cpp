// A small program that shows one of the game's dialogs in the game window,
// as the program does, for the display tests to type into from outside. The
// dialog's request goes to a game server on 127.0.0.1 at the given port.
//   dialog_demo SKINS_DIR PORT --nickname | --number LIMIT
// It prints "ready <window>", "panel <x> <y> <w> <h>" (view coordinates)
// once the dialog shows, "open <n>" whenever the number of open panels
// changes, and "done" when the dialog's thread has ended.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/game_dialog_panels.h"
#include "app/ui/panel_layer.h"
#include "app/ui/window_chrome.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "platform/window/game_window.h"
#include "tests/app/ui/demo_support.h"

using DemoSupport::say;

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string skins = argv[1];
    const int port = std::atoi(argv[2]);
    const bool nickname = !std::strcmp(argv[3], "--nickname");
    const int limit = !std::strcmp(argv[3], "--number") && argc > 4 ? std::atoi(argv[4]) : 0;
    if (!nickname && limit == 0) return 2;
    if (chdir(skins.c_str()) != 0) return 2;

    DemoSupport::registerBlockFonts();
    Skin::setResourceLoader(DemoSupport::demoResource);
    Korrin::GFarmProtocol& protocol = *Korrin::GFarmProtocol::getInstance();
    protocol.setHostURL("http://127.0.0.1/farm/api");
    protocol.setProxy("127.0.0.1", static_cast<uint16_t>(port));
    protocol.setUserInfo(1, "K0123456789abcdefghijklmnopqrstu");

    Platform::GameWindow window;
    if (!DemoSupport::openWindow(window)) return 3;
    WindowChrome chrome(window);

    bool running = true;
    bool panelShown = false;
    std::size_t openCount = 0;
    auto turn = [&]() -> bool {
        if (!running) return false;
        DemoSupport::chromeTurn(window, chrome, running);
        const auto open = PanelLayer::instance().openPanels();
        if (open.size() != openCount) {
            openCount = open.size();
            say("open " + std::to_string(openCount));
        }
        if (!panelShown && !open.empty()) {
            panelShown = true;
            const SkinPanel* p = open.back();
            say("panel " + std::to_string(p->x()) + " " + std::to_string(p->y()) + " " + std::to_string(p->width()) +
                " " + std::to_string(p->height()));
        }
        return running;
    };
    chrome.open(turn, skins);
    say(std::string("input method ") + (window.hasInputMethod() ? "1" : "0"));
    say("ready " + std::to_string(window.nativeWindow()));

    FarmGameDialogPort dialogPort;
    SkinDialogPanels panels(dialogPort);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        if (nickname) panels.runGameDialog(OpenNickname);
        else panels.runNumberEntry(limit);
        finished = true;
    });
    bool told = false;
    while (turn()) {
        if (finished && !told) {
            say("done");
            told = true;
        }
    }
    chrome.close();
    worker.join();
    Korrin::GFarmProtocol::destroyInstance();
    say("closed");
    return 0;
}
