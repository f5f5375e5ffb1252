#include "app/program_main.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/opengl_window.h"
#include "app/program_utils.h"
#include "app/ui/skin_image.h"
#include "engine/core/log.h"
#include "platform/memory.h"
#include "platform/system/single_instance.h"
#include "platform/system/spawn.h"
#include "platform/window/game_window.h"

namespace {

constexpr const char* kTag = "ZorvoZavorAvezov";
constexpr const char* kInstanceName = "ZeRezo";

Skin::SkinImage loadBuiltInPicture(int resourceId) {
    RgbaImage image;
    Skin::SkinImage skin;
    if (!LoadPngResource(resourceId, image)) return skin;
    // The skin takes rows bottom first, as the engine's decoders give them.
    std::vector<unsigned char> flipped(image.pixels.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&flipped[static_cast<std::size_t>(image.height - 1 - y) * row],
                    &image.pixels[static_cast<std::size_t>(y) * row], row);
    }
    skin.assignDecoded(flipped.data(), image.width, image.height, 4);
    return skin;
}

}  // namespace

int ZorvoProgramMain(int argc, char** argv) {
    // A second start brings the first instance's window forward and ends.
    static Platform::InstanceLock lock;
    if (!lock.acquire(Platform::instanceLockPath(kInstanceName))) {
        Platform::SharedWord word;
        if (word.open(Platform::sharedWordName(), false) && word.read() != 0) {
            Platform::raiseWindow("", word.read());
        }
        return 0;
    }

    // Relative data paths are relative to the program's folder.
    const std::string dir = Platform::programDirectory();
    if (chdir(dir.c_str()) != 0) Korrin::logPrint(kTag, "cannot work from %s", dir.c_str());
    Platform::keepFrameMemoryMapped();
    Skin::setResourceLoader(loadBuiltInPicture);

    const bool skipUpdate = argc >= 2 && std::strcmp(argv[1], "-NOUPDATE") == 0;

    Platform::SharedWord word;
    word.open(Platform::sharedWordName(), true);

    auto window = std::make_unique<COpenGLWindow>();
    if (skipUpdate) window->setState(SkipUpdate);
    if (!window->CreateAndShow("", word.isOpen() ? &word : nullptr)) {
        Korrin::logPrint(kTag, "no game window: the program ends");
        return 1;
    }
    window->RunModalLoop();
    window.reset();
    return 0;
}
