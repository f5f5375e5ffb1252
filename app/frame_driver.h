// app/frame_driver.h
// The program's heartbeat: GameFrame runs once per tick of the window's 10 ms
// timer, measures the time since the previous frame, advances the window's
// state machine (update screen -> login -> entering the game -> game), runs
// the farm frame in the game state and acts on the request word it returns,
// then presents the picture and sleeps 25 ms minus the measured step.
// The step runs at every frame; a picture only when its PicturePacer says
// one can be seen (none while the window is hidden, a few a second while
// nothing is being played, every frame while it is).
// Everything it calls goes through FrameHost, so the program wires the real
// window, scene and threads and the tests a recording fake.
// Threads: GameFrame on the window thread only; the state may also be set to
// LoggedIn by the login thread while the window thread is in LoggingIn.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/picture_pacer.h"
// GameRunCode, the request word the farm frame returns (0: no request).
#include "client/game/user_input.h"

// The window's states.
enum GameWindowState {
    Updating = 0,
    InGame = 1,
    LoggingIn = 2,
    LoggedIn = 3,
    SkipUpdate = 4,
};

// One program file waiting to be replaced after the update screen: the paths
// in the game library's GBK bytes.
struct RestartRecord {
    std::string temporaryPath;
    std::string destinationPath;
};

// 't1,d1,t2,d2,': each record's temporary and destination path, each followed
// by a comma; empty for an empty list.
std::string buildHandOverText(const std::vector<RestartRecord>& records);

// The outside updater's argument for a restart list: the hand-over text in
// UTF-8. False (with one log line) when a path holds a comma or a control
// byte, which the list cannot carry, or is not GBK text; also for an empty list.
bool handOverArgument(const std::vector<RestartRecord>& records, std::string* argument);

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // Pacing and presentation.
    virtual uint64_t nowMs() = 0;
    virtual void sleepMs(int ms) = 0;
    virtual void swapBuffers() = 0;
    // A close request for the window (the frame driver never closes it itself).
    virtual void postClose() = 0;

    // The update screen: one frame, its restart list, and its deletion (after
    // which it is never called again).
    virtual int renderUpdateUI(double dt) = 0;
    virtual std::vector<RestartRecord> restartList() = 0;
    virtual void deleteUpdater() = 0;
    // Frees the update screen's engine data so the game starts on empty pools.
    virtual void releaseEngineData() = 0;

    virtual void startLoginThread() = 0;
    virtual void enterGame() = 0;

    // The farm frame and its request word; a picture too when `draw` is set,
    // its animations advanced by `pictureDt`, the time since the last one.
    virtual int gameRun(double dt, bool draw, double pictureDt) = 0;
    virtual void resetRequestWord() = 0;

    // Modal on the window thread (frames keep running inside).
    virtual void showMessageBox(const std::u16string& text, const std::u16string& caption) = 0;
    // The outside updater with its one UTF-8 argument; false when it could not
    // be started.
    virtual bool startUpdater(const std::string& argument) = 0;
    // A 32-bit number under the program's settings key, among the login
    // settings of the world played on.
    virtual void writeSettingNumber(const char* name, uint32_t value) = 0;

    // Dialogs: each worker-thread dialog runs on a thread of its own, started
    // here; the friend search runs modally on the window thread.
    virtual void startGameDialogThread(int code) = 0;
    virtual void startNumberEntryThread(int limit) = 0;
    virtual void startPayPasswordThread() = 0;
    virtual void runFriendSearch() = 0;
    virtual void chooseContactsFile() = 0;
    virtual bool contactsChooserRunning() = 0;
    virtual void importContactsFile() = 0;
};

class FrameDriver {
public:
    explicit FrameDriver(FrameHost& host);

    void GameFrame();

    int state() const { return mState.load(); }
    void setState(int state) { mState.store(state); }

    // What the window reports (shown, hidden, focus, input) goes here.
    PicturePacer& pacer() { return mPacer; }

    double dt() const { return mDt; }
    double now() const { return mNow; }
    double previous() const { return mPrevious; }

private:
    void leaveUpdateScreen();
    void handleRequest(int code);

    FrameHost& mHost;
    PicturePacer mPacer;
    std::atomic<int> mState{Updating};
    // The state the last frame ran: a new screen is drawn at once.
    int mLastState = -1;
    double mDt = 0.0;
    double mNow = 0.0;
    double mPrevious = 0.0;
    // One QuitGame shows one box and ends in one close, although frames keep
    // running (and returning -1) inside the box's loop.
    bool mQuitting = false;
};
