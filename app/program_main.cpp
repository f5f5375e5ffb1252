#include "app/program_main.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/opengl_window.h"
#include "engine/core/log.h"
#include "platform/memory.h"
#include "platform/system/single_instance.h"
#include "platform/system/spawn.h"
#include "platform/window/game_window.h"

namespace {

constexpr const char* kTag = "ZorvoZavorAvezov";
constexpr const char* kInstanceName = "ZeRezo";

}  // namespace

CZorvoFarmWinApp::CZorvoFarmWinApp() = default;

CZorvoFarmWinApp::~CZorvoFarmWinApp() = default;

bool CZorvoFarmWinApp::InitInstance(int argc, char** argv) {
    // A second start brings the first instance's window forward and ends.
    static Platform::InstanceLock lock;
    if (!lock.acquire(Platform::instanceLockPath(kInstanceName))) {
        Platform::SharedWord word;
        if (word.open(Platform::sharedWordName(), false) && word.read() != 0) {
            Platform::raiseWindow("", word.read());
        }
        return false;
    }

    // Relative data paths are relative to the program's folder.
    const std::string dir = Platform::programDirectory();
    if (!Platform::setWorkingDirectory(dir)) Korrin::logPrint(kTag, "cannot work from %s", dir.c_str());
    Platform::keepFrameMemoryMapped();

    const bool skipUpdate = argc >= 2 && std::strcmp(argv[1], "-NOUPDATE") == 0;

    Platform::SharedWord word;
    word.open(Platform::sharedWordName(), true);

    mWindow = std::make_unique<COpenGLWindow>();
    if (skipUpdate) mWindow->setState(SkipUpdate);
    if (!mWindow->CreateAndShow("", word.isOpen() ? &word : nullptr)) {
        Korrin::logPrint(kTag, "no game window: the program ends");
        mExitCode = 1;
        return false;
    }
    mWindow->RunModalLoop();
    return false;
}

int CZorvoFarmWinApp::ExitInstance() { return mExitCode; }

int ZorvoProgramMain(int argc, char** argv) {
    CZorvoFarmWinApp app;
    app.InitInstance(argc, argv);
    return app.ExitInstance();
}
