// app/opengl_window.h
// COpenGLWindow: the program's one game window. Created at start-up, it
// brings up the farm core and the update screen, opens the X11 window with
// its GL context below the skinned caption band, lays the view out on every
// resize, hands view input to the engine, and runs its loop: input as it
// comes and one frame (FrameDriver::GameFrame) on every 10 ms tick, also
// inside the modal loops of its boxes. It is the frame driver's host.
// Shut-down, in order: the panels stop (boxes return), dialog threads are
// joined, the GL context and the window go, then the farm core is deleted.
// Window thread only, except requestClose().
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/contacts_chooser.h"
#include "app/frame_driver.h"
#include "app/game_dialog_panels.h"
#include "app/game_dialogs.h"
#include "app/login_thread.h"
#include "app/viewport.h"
#include "platform/system/single_instance.h"
#include "platform/window/game_window.h"

class Updater;
class WindowChrome;

namespace Korrin {
class G_BaseUserInput;
}

class COpenGLWindow : public FrameHost {
public:
    // `sharedWordName`: the single-instance word's name, handed on to the
    // outside updater so that the program it starts again uses it too.
    explicit COpenGLWindow(std::string sharedWordName);
    ~COpenGLWindow() override;
    COpenGLWindow(const COpenGLWindow&) = delete;
    COpenGLWindow& operator=(const COpenGLWindow&) = delete;

    // Game data, update screen, then the window with its context; the window
    // id goes into `sharedWord` (when given) and the window is shown. False
    // (one log line) when there is no display, visual or context.
    bool CreateAndShow(const std::string& displayName, Platform::SharedWord* sharedWord);
    // Runs until the window closes.
    void RunModalLoop();
    // One turn of the loop: waits for input or the next tick, handles the
    // input, runs the frame when due. False once the window is closing.
    bool pump();
    // Any thread: the window closes at the next turn of its loop.
    void requestClose() { mWindow.requestClose(); }

    FrameDriver& driver() { return mDriver; }
    int state() const { return mDriver.state(); }
    void setState(int state) { mDriver.setState(state); }

    // FrameHost
    uint64_t nowMs() override;
    void sleepMs(int ms) override;
    void swapBuffers() override;
    void postClose() override;
    int renderUpdateUI(double dt) override;
    std::vector<RestartRecord> restartList() override;
    void deleteUpdater() override;
    void releaseEngineData() override;
    void startLoginThread() override;
    void enterGame() override;
    int gameRun(double dt, bool draw, double pictureDt) override;
    void resetRequestWord() override;
    void showMessageBox(const std::u16string& text, const std::u16string& caption) override;
    bool startUpdater(const std::string& argument) override;
    void writeSettingNumber(const char* name, uint32_t value) override;
    void startGameDialogThread(int code) override;
    void startNumberEntryThread(int limit) override;
    void startPayPasswordThread() override;
    void runFriendSearch() override;
    void chooseContactsFile() override;
    bool contactsChooserRunning() override;
    void importContactsFile() override;

private:
    void InitGameData();
    void handleEvent(const Platform::WindowEvent& event);
    bool notePicturePacing(const Platform::WindowEvent& event, uint64_t nowMs);
    void layoutView(int windowWidth, int windowHeight);
    void titlePressed();
    void showAccount();
    void shutDown();

    const std::string mSharedWordName;
    Platform::GameWindow mWindow;
    std::unique_ptr<WindowChrome> mChrome;
    FrameDriver mDriver;
    // The update screen until the player leaves it (deleted then).
    Updater* mUpdater = nullptr;
    Korrin::G_BaseUserInput* mInput = nullptr;
    ViewportSize mViewport;
    std::vector<std::thread> mWorkers;
    uint64_t mNextTick = 0;
    uint64_t mLastChromeFrame = 0;
    bool mClosing = false;
    // The next close request is the game's own (a quit, a relogin), not
    // the player's: nothing is asked.
    std::atomic<bool> mOwnClose{false};
    // The host's close question is up (a second close goes through).
    bool mAskingClose = false;
    // The view took a press whose release it has not seen yet.
    bool mViewPressed = false;
    // Written by the login thread; the caption shows the account once set.
    std::atomic<bool> mLoggedIn{false};
    bool mAccountShown = false;
    LoginTarget mLoginTarget;
    FarmLoginBackend mLoginBackend;
    FarmGameDialogPort mDialogPort;
    SkinDialogPanels mDialogPanels{mDialogPort};
    DialogThreads mDialogThreads{mDialogPanels};
    FarmFriendSearchPort mFriendSearchPort;
    FarmChooserPort mChooserPort;
    ContactsChooser mChooser{mChooserPort, Platform::chooserBlockName()};
    bool mShutDown = false;
    // Entering the game hands the farm input to the farm core, which then
    // deletes it.
    bool mInputHandedOver = false;
};
