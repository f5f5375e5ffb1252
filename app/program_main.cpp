#include "app/program_main.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/opengl_window.h"
#include "client/net/request_workers.h"
#include "client/update/signed_offer.h"
#include "engine/core/log.h"
#include "engine/gui/widget/text_view.h"
#include "engine/script/plugin_loader.h"
#include "platform/memory.h"
#include "platform/system/single_instance.h"
#include "platform/system/spawn.h"
#include "platform/text/gbk_text.h"
#include "platform/window/game_window.h"

namespace {

constexpr const char* kTag = "ZorvoZavorAvezov";
constexpr const char* kInstanceName = "ZeRezo";
// Set in the environment, every text the player is shown goes to the log,
// and with it each change of the count of game requests sent and not yet
// finished (queued, synchronous, the start-of-game loading): 0 says that
// every reply the program asked for so far has been applied to the game.
constexpr const char* kLogShownTextsEnv = "ZORVO_LOG_SHOWN_TEXTS";

void logShownText(const std::string& gbk) {
    std::string text;
    Platform::gbkToUtf8Text(gbk, text, Platform::Unmappable::kQuestionMark);
    // One line a text.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    Korrin::logPrint("shown", "%s", text.c_str());
}

void logPendingRequests(std::size_t pending) { Korrin::logPrint("GFarmProtocol", "pending requests: %zu", pending); }

}  // namespace

CZorvoFarmWinApp::CZorvoFarmWinApp() = default;

CZorvoFarmWinApp::~CZorvoFarmWinApp() = default;

bool CZorvoFarmWinApp::InitInstance(int argc, char** argv) {
    // The shared word's name is refused (one log line) rather than replaced.
    const std::string wordName = Platform::sharedWordName();
    if (wordName.empty()) {
        mExitCode = 1;
        return false;
    }
    // A second start brings the first instance's window forward and ends.
    static Platform::InstanceLock lock;
    if (!lock.acquire(Platform::instanceLockPath(kInstanceName))) {
        Platform::SharedWord word;
        if (word.open(wordName, false) && word.read() != 0) {
            Platform::raiseWindow("", word.read());
        }
        return false;
    }

    // Relative data paths are relative to the program's folder.
    const std::string dir = Platform::programDirectory();
    if (!Platform::setWorkingDirectory(dir)) Korrin::logPrint(kTag, "cannot work from %s", dir.c_str());
    Platform::keepFrameMemoryMapped();
    // Plug-ins come only from the installed tree or from a signed update.
    Korrin::setScriptPluginGate(&SignedOffer::pluginAllowed);
    if (const char* logTexts = std::getenv(kLogShownTextsEnv); logTexts && *logTexts && *logTexts != '0') {
        Korrin::G_TextView::setShownTextWatcher(logShownText);
        Korrin::PendingCount::setWatcher(logPendingRequests);
    }

    const bool skipUpdate = argc >= 2 && std::strcmp(argv[1], "-NOUPDATE") == 0;

    Platform::SharedWord word;
    word.open(wordName, true);

    mWindow = std::make_unique<COpenGLWindow>(wordName);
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
    // The program's output is the log a player sends: timed lines.
    Korrin::setLogStyle(Korrin::LogStyle::kTimed);
    CZorvoFarmWinApp app;
    app.InitInstance(argc, argv);
    return app.ExitInstance();
}
