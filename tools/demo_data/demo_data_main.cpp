// zorvo_demo_data: writes the data the client needs to start into a folder,
// from the byte layouts and with the same writers the tests use:
//   config.ini (pointing at the development server, with the demo world's
//   models, camera and goods), LevelExp.ini, statues.ini, language/zh_CN,
//   the ".fon" glyph libraries drawn from WenQuanYi Bitmap Song at their
//   cells' sizes, GNU Unifont for what it lacks (the game's ten and the
//   painted windows' four at the pixel sizes they name), the leave-message
//   dialog's common messages SuggetsMsg.xml, the skins under
//   UI/, the interface pack resource/TUIRes.vxt (every picture the in-game
//   panels register, the statues' heads and the shadow picture), the goods'
//   pictures resource/GoodsRes.vxt, the model pack resource/MRes.vxt (the
//   farm's meshes and skins), and SceneConfig.ini (the ground, the trees and
//   the sky placed at game entry). resource/demo-art says which pictures
//   were written.
//   The pictures and models are drawn for players; with --flat they are the
//   tests' flat colours instead, for tests that find pictures by colour.
// Usage: zorvo_demo_data <folder> <server host> <server port> [--config-only] [--flat] [--speed S]
// With --config-only only config.ini is written (the server's port changes
// from run to run; the rest is made once). --speed gives the server's speed,
// whose meal interval the configuration tells the game (default 10).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/demo_data/demo_data.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <server host> <server port> [--config-only] [--flat] [--speed S]\n",
                     argv[0]);
        return 2;
    }
    bool configOnly = false, flat = false;
    double speed = DevServer::kDefaultSpeed;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        std::string error;
        if (option == "--config-only") configOnly = true;
        else if (option == "--flat") flat = true;
        else if (option == "--speed" && i + 1 < argc) {
            if (!DevServer::parseSpeed(argv[++i], &speed, &error)) {
                std::fprintf(stderr, "zorvo_demo_data: %s\n", error.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "zorvo_demo_data: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (!DemoArt::writeDemoData(argv[1], argv[2], std::atoi(argv[3]), flat, configOnly, speed)) {
        std::fprintf(stderr, "zorvo_demo_data: could not write everything into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
