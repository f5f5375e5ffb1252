#include "app/opengl_window.h"

#include <GL/gl.h>

#include <utility>

#include "app/game_entry.h"
#include "app/host_close.h"
#include "app/login_dialog.h"
#include "app/program_utils.h"
#include "app/ui/message_box.h"
#include "app/ui/skin_text.h"
#include "app/ui/window_chrome.h"
#include "app/view_input.h"
#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/update/updater.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/user_input.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/font/image_font.h"
#include "platform/system/single_instance.h"
#include "platform/system/spawn.h"
#include "platform/text/gbk_text.h"
#include "platform/window/clock.h"

namespace {

constexpr const char* kTag = "COpenGLWindow";
constexpr int kTickMs = 10;
// "Zorvo牧场" in GBK.
constexpr const char* kTitleGbk = "Zorvo\xc4\xc1\xb3\xa1";
constexpr const char* kTitleUtf8 = "Zorvo\xe7\x89\xa7\xe5\x9c\xba";

// The caption's title needs a font before the game registers its own; the
// painted windows have theirs at the pixel sizes they name.
void registerCaptionFont() {
    Skin::loadDialogFonts();
    if (Korrin::G_ImageFont::getChineseFontWidth(12, 1) != 0) return;
    Korrin::G_ImageFont::addAsciiLib("./fonts/ASCII_08_16_12_Common.fon", 8, 16, 12, 1);
    Korrin::G_ImageFont::addChineseLib("./fonts/zh_CN_16_16_12_Common.fon", 16, 16, 12, 1);
}

}  // namespace

COpenGLWindow::COpenGLWindow(std::string sharedWordName)
    : mSharedWordName(std::move(sharedWordName)), mDriver(*this) {}

COpenGLWindow::~COpenGLWindow() { shutDown(); }

void COpenGLWindow::InitGameData() {
    mInput = G_WinUserInput::getInstance();
    Korrin::G_DataOcean::getInstance();
    CGameDataOcean* game = CGameDataOcean::getInstance();
    game->getStatuesPool()->readStatueFile();
    // Each reader reports its own failures; the window goes on without them.
    SceneControl::getInstance()->decodeConfigFile(".\\config.ini");
    CIniDecode::getInstance()->ReadIniFile(".\\language\\zh_CN");
    game->getLevelExpPool()->readFile(".\\LevelExp.ini");
    RegistryKey key;
    loadBackupServiceSettings(key);
    Korrin::GFarmProtocol::getInstance()->addVisitListener(OnVisitUrl);
}

bool COpenGLWindow::CreateAndShow(const std::string& displayName, Platform::SharedWord* sharedWord) {
    InitGameData();
    // Built on every start, also when the update is skipped; its GL state
    // comes with the view's context (initGLEnvir below).
    mUpdater = Updater::getInstance();
    mUpdater->initiateUpdaterEnv();
    mUpdater->initiateUIs();

    Platform::WindowOptions options;
    options.displayName = displayName;
    options.title = kTitleUtf8;
    if (!mWindow.open(options)) return false;

    SceneControl::getInstance()->initGLEnvir();
    registerCaptionFont();
    mChrome = std::make_unique<WindowChrome>(mWindow);
    mChrome->setTitle(kTitleGbk);
    mChrome->open([this] { return pump(); }, Platform::programDirectory());

    if (sharedWord) sharedWord->write(static_cast<uint32_t>(mWindow.nativeWindow()));
    layoutView(mWindow.width(), mWindow.height());
    mWindow.show();
    mNextTick = Platform::monotonicMs();
    return true;
}

void COpenGLWindow::RunModalLoop() {
    while (pump()) {
    }
    shutDown();
}

bool COpenGLWindow::pump() {
    if (mClosing || !mWindow.isOpen()) return false;
    const uint64_t now = Platform::monotonicMs();
    mWindow.waitForEvents(mNextTick > now ? static_cast<int>(mNextTick - now) : 0);
    std::vector<Platform::WindowEvent> events;
    mWindow.pollEvents(events);
    for (const Platform::WindowEvent& e : events) {
        handleEvent(e);
        if (mClosing) return false;
    }
    const uint64_t tick = Platform::monotonicMs();
    if (tick >= mNextTick) {
        mNextTick = tick + kTickMs;
        if (mChrome) mChrome->frame(static_cast<int64_t>(tick), mDriver.pacer().shown());
        mDriver.GameFrame();
        showAccount();
    }
    return !mClosing;
}

void COpenGLWindow::handleEvent(const Platform::WindowEvent& e) {
    using Platform::WindowEventType;
    if (e.type == WindowEventType::CloseRequest) {
        if (!mOwnClose.exchange(false) && !mAskingClose && mDriver.state() == InGame) {
            // The player's close, not one the game asked for: a host is
            // asked first while others play on the world.
            mAskingClose = true;
            const bool close = hostAgreesToClose();
            mAskingClose = false;
            if (!close && !mClosing) {
                Korrin::logPrint(kTag, "the host keeps the game open for the players on the world");
                return;
            }
        }
        Korrin::logPrint(kTag, "closing");
        mClosing = true;
        // Boxes and panels waiting anywhere return now.
        if (mChrome) mChrome->close();
        return;
    }
    const int64_t now = static_cast<int64_t>(Platform::monotonicMs());
    if (notePicturePacing(e, static_cast<uint64_t>(now))) return;
    const bool taken = mChrome && mChrome->handle(e, now);
    if (e.type == WindowEventType::CaptionPress && e.button == 1 && mChrome &&
        mChrome->windowFrame().titleRect().contains(e.x, e.y)) {
        titlePressed();
    }
    const bool released = e.type == WindowEventType::ViewRelease ||
                          (e.type == WindowEventType::CaptionRelease && e.button == 1);
    if (released && mViewPressed && (taken || e.type == WindowEventType::CaptionRelease)) {
        // Let go in the caption band or over a panel: the view's press ends
        // all the same, or it would swallow the next click.
        endViewPress(*Korrin::G_EventManager::getInstance());
        mViewPressed = false;
    }
    if (taken) return;
    if (e.type == WindowEventType::Resize) {
        layoutView(e.width, e.height);
        return;
    }
    if (!mInput) return;
    routeViewInput(e, mViewport.height, *mInput, *Korrin::G_EventManager::getInstance());
    if (e.type == WindowEventType::ViewPress) mViewPressed = true;
    if (e.type == WindowEventType::ViewRelease) mViewPressed = false;
}

// True for the events that only say what can be seen; every other one is
// the player's input (or an expose or resize) and wants pictures at once.
bool COpenGLWindow::notePicturePacing(const Platform::WindowEvent& e, uint64_t nowMs) {
    using Platform::WindowEventType;
    PicturePacer& pacer = mDriver.pacer();
    switch (e.type) {
    case WindowEventType::Shown:
    case WindowEventType::Hidden: {
        const bool shown = e.type == WindowEventType::Shown;
        if (shown != pacer.shown())
            Korrin::logPrint(kTag, shown ? "shown: pictures again" : "hidden: the game goes on without pictures");
        pacer.setShown(shown, nowMs);
        return true;
    }
    case WindowEventType::FocusGained:
    case WindowEventType::FocusLost:
        pacer.setFocused(e.type == WindowEventType::FocusGained, nowMs);
        return true;
    default:
        pacer.wake(nowMs);
        return false;
    }
}

void COpenGLWindow::layoutView(int windowWidth, int windowHeight) {
    mViewport = SetupViewport(windowWidth, windowHeight - Platform::kCaptionBandHeight, mInput);
}

// While not logged in a press on the title gets the player back to the login.
void COpenGLWindow::titlePressed() {
    if (mLoggedIn) return;
    if (mDriver.state() == Updating) {
        showMessageBox(u"请先选择更新程序", u"提示");
        return;
    }
    startLoginThread();
}

uint64_t COpenGLWindow::nowMs() { return Platform::monotonicMs(); }

void COpenGLWindow::sleepMs(int ms) { Platform::sleepMs(ms); }

void COpenGLWindow::swapBuffers() {
    if (!mWindow.isOpen()) return;
    // The update screen paints the whole view itself.
    if (mDriver.state() != InGame && !(mDriver.state() == Updating && mUpdater)) {
        // Nothing else draws the view before the game does.
        glViewport(0, 0, mViewport.width, mViewport.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const uint64_t now = Platform::monotonicMs();
    const double elapsed = mLastChromeFrame ? static_cast<double>(now - mLastChromeFrame) : 0.0;
    mLastChromeFrame = now;
    if (mChrome) mChrome->draw(elapsed);
    mWindow.swap();
}

void COpenGLWindow::postClose() {
    mOwnClose = true;
    mWindow.requestClose();
}

int COpenGLWindow::renderUpdateUI(double dt) { return mUpdater ? mUpdater->renderUpdateUI(dt) : 1; }

std::vector<RestartRecord> COpenGLWindow::restartList() {
    std::vector<RestartRecord> list;
    if (!mUpdater) return list;
    for (const DownloadRecord& r : mUpdater->restartRecords()) list.push_back({r.temp, r.dest});
    return list;
}

void COpenGLWindow::deleteUpdater() {
    if (!mUpdater) return;
    delete mUpdater;
    mUpdater = nullptr;
    // The screen's fonts went with it; the caption keeps a font.
    if (!mShutDown) registerCaptionFont();
}

void COpenGLWindow::releaseEngineData() { Korrin::G_DataOcean::getInstance()->release(); }

void COpenGLWindow::startLoginThread() {
    mWorkers.emplace_back([this] {
        LoginHost host;
        host.target = &mLoginTarget;
        host.postClose = [this] {
            mOwnClose = true;
            mWindow.requestClose();
        };
        // The login panel's 取消 and close end the game, and the world with
        // it: a host is asked first, as in the game.
        host.mayClose = hostAgreesToClose;
        host.loggedIn = [this] {
            mDriver.setState(LoggedIn);
            mLoggedIn = true;
        };
        // The panel's minimise button runs on the window thread.
        host.makeDialog = [this] {
            return std::unique_ptr<LoginDialog>(new PanelLoginDialog([this] {
                if (mChrome) mChrome->ops().iconify();
            }));
        };
        LoginThread(host, mLoginBackend);
    });
}

void COpenGLWindow::showAccount() {
    if (!mLoggedIn || mAccountShown || !mChrome) return;
    std::u16string account;
    {
        std::lock_guard<std::mutex> hold(mLoginTarget.lock);
        account = mLoginTarget.account;
    }
    std::string gbk;
    Platform::utf16ToGbk(account, gbk, Platform::Unmappable::kQuestionMark);
    mChrome->setAccount(gbk);
    mAccountShown = true;
}

void COpenGLWindow::enterGame() {
    FarmGameEntrySteps steps([this] { mInputHandedOver = true; });
    EnterGame(steps);
}

int COpenGLWindow::gameRun(double dt, bool draw, double pictureDt) {
    return SceneControl::getInstance()->gameRun(dt, draw, pictureDt);
}

void COpenGLWindow::resetRequestWord() { G_WinUserInput::getInstance()->mGameRunCode = GameRunNone; }

void COpenGLWindow::showMessageBox(const std::u16string& text, const std::u16string& caption) {
    ExMessageBox(caption, text);
}

bool COpenGLWindow::startUpdater(const std::string& argument) {
    std::vector<std::string> environment;
    if (!mSharedWordName.empty()) environment.push_back(std::string(Platform::kSharedWordEnv) + "=" + mSharedWordName);
    const pid_t pid = Platform::spawnProgram(UpdaterPath(), {argument}, environment);
    return pid > 0;
}

void COpenGLWindow::writeSettingNumber(const char* name, uint32_t value) {
    // A login setting: that of the world played on.
    RegistryKey key;
    std::string worldId;
    {
        std::lock_guard<std::mutex> hold(mLoginTarget.lock);
        worldId = mLoginTarget.worldId;
    }
    if (key.SelectWorld(worldId)) key.SetNumber(name, value);
}

void COpenGLWindow::startGameDialogThread(int code) { mDialogThreads.GameDialogThread(code); }

void COpenGLWindow::startNumberEntryThread(int limit) { mDialogThreads.NumberEntryThread(limit); }

void COpenGLWindow::startPayPasswordThread() { mDialogThreads.PayPasswordThread(); }

void COpenGLWindow::runFriendSearch() { RunFriendSearch(mDialogPanels, mFriendSearchPort); }

void COpenGLWindow::chooseContactsFile() { mChooser.ChooseContactsFile(); }

bool COpenGLWindow::contactsChooserRunning() { return mChooser.running(); }

void COpenGLWindow::importContactsFile() { mChooser.ImportContactsFile(); }

void COpenGLWindow::shutDown() {
    if (mShutDown) return;
    mShutDown = true;
    mClosing = true;
    mChooser.windowClosing();
    if (mChrome) mChrome->close();
    // No dialog thread outlives what it uses.
    for (std::thread& worker : mWorkers) {
        if (worker.joinable()) worker.join();
    }
    mWorkers.clear();
    mDialogThreads.joinAll();
    joinUrlOpeners();
    // The update screen stops its check and its downloads while the protocol
    // still stands.
    deleteUpdater();
    // The protocol's worker applies replies to the farm core: it goes first.
    Korrin::GFarmProtocol::destroyInstance();
    Korrin::logPrint(kTag, "dialog threads joined");
    mChrome.reset();
    mWindow.close();
    // The farm core goes after the GL context; it deletes the farm input only
    // once entering the game has handed it over.
    delete SceneControl::getInstance();
    if (!mInputHandedOver) delete mInput;
    mInput = nullptr;
    delete CIniDecode::getInstance();
    Korrin::logPrint(kTag, "farm core deleted");
}
