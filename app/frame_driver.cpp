/*
 * Drives the window one frame at a time: it measures the step, runs the screen of the current
 * state, swaps buffers if the pacer wants a picture, then sleeps off the rest of the frame budget.
 * The update screen ends in a login, a plain close, or a hand-over of its restart list to the
 * outside updater followed by a close. In the game, the farm frame's return value goes to
 * handleRequest, which turns it into dialogs, a restart or a close.
 */
#include "app/frame_driver.h"

#include "client/update/update_paths.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

namespace {

constexpr int kFrameBudgetMs = 25;
constexpr int kNumberLimit = 100;
constexpr int kLargeNumberLimit = 1050;

}  // namespace

std::string buildHandOverText(const std::vector<RestartRecord>& records) {
    std::string text;
    for (const RestartRecord& r : records) {
        text += r.temporaryPath;
        text += ',';
        text += r.destinationPath;
        text += ',';
    }
    return text;
}

bool handOverArgument(const std::vector<RestartRecord>& records, std::string* argument) {
    argument->clear();
    for (const RestartRecord& r : records) {
        // A comma inside a path would read as the end of a field and shift every later pair, so
        // one such path refuses the whole list.
        if (!UpdatePath::handOverCarries(r.temporaryPath.c_str()) ||
            !UpdatePath::handOverCarries(r.destinationPath.c_str())) {
            Korrin::logPrint("GameFrame", "the restart list cannot carry %s; the updater is not started",
                             r.destinationPath.c_str());
            return false;
        }
    }
    const std::string gbk = buildHandOverText(records);
    if (!gbk.empty() && !Platform::gbkToUtf8Text(gbk, *argument)) {
        Korrin::logPrint("GameFrame", "the restart list is not GBK text; the updater is not started");
        // Whatever a failed conversion left behind is dropped, so the return below is false.
        argument->clear();
    }
    return !argument->empty();
}

FrameDriver::FrameDriver(FrameHost& host) : mHost(host) {}

void FrameDriver::leaveUpdateScreen() {
    mHost.deleteUpdater();
    mHost.releaseEngineData();
    mHost.startLoginThread();
    mState.store(LoggingIn);
}

void FrameDriver::GameFrame() {
    // Seeds both times on the first frame; with the clock at 50000 the first step would otherwise
    // be 50000 ms instead of about 0.
    if (mNow == 0.0 && mPrevious == 0.0) {
        mNow = static_cast<double>(mHost.nowMs());
        mPrevious = static_cast<double>(mHost.nowMs());
    }
    const uint64_t nowMs = mHost.nowMs();
    mNow = static_cast<double>(nowMs);
    mDt = mNow - mPrevious;

    // Read once, so a state stored by another thread during this frame takes effect in the next.
    const int state = mState.load();
    if (state != mLastState) mPacer.wake(nowMs);
    mLastState = state;
    const bool draw = mPacer.due(nowMs);

    switch (state) {
    case Updating: {
        const int result = mHost.renderUpdateUI(mDt);
        if (result == 1) {
            leaveUpdateScreen();
            // No swap, no sleep, previous kept: the next step spans two ticks.
            return;
        }
        if (result == 2) {
            mHost.postClose();
        } else if (result == 3) {
            std::string argument;
            if (handOverArgument(mHost.restartList(), &argument)) mHost.startUpdater(argument);
            mHost.postClose();
        }
        break;
    }
    case InGame:
        handleRequest(mHost.gameRun(mDt, draw, mPacer.pictureStepMs()));
        break;
    case LoggingIn:
        break;
    case LoggedIn:
        mHost.enterGame();
        mState.store(InGame);
        break;
    case SkipUpdate:
        leaveUpdateScreen();
        break;
    default:
        break;
    }

    if (draw) mHost.swapBuffers();
    // A step of 10 ms leaves 15 ms to sleep; from 25 ms up there is no sleep.
    const double rest = kFrameBudgetMs - mDt;
    if (rest > 0) mHost.sleepMs(static_cast<int>(rest));
    mPrevious = mNow;
}

// Apart from QuitGame, the handled codes reset the request word before acting, because frames also
// run inside modal dialogs and would act on the same code again.
void FrameDriver::handleRequest(int code) {
    switch (code) {
    case QuitGame:
        // The word stays -1 so the farm stays stopped until the window closes.
        if (mQuitting) return;
        mQuitting = true;
        mHost.showMessageBox(u"游戏退出", u"提示");
        mHost.postClose();
        return;
    case Relogin:
        mHost.resetRequestWord();
        mHost.writeSettingNumber("autologin", 0);
        mHost.startUpdater("-NOUPDATE");
        mHost.postClose();
        return;
    case OpenFeedback:
    case OpenNickname:
    case OpenLeaveMessage:
        mHost.resetRequestWord();
        mHost.startGameDialogThread(code);
        return;
    case EnterNumber:
        mHost.resetRequestWord();
        mHost.startNumberEntryThread(kNumberLimit);
        return;
    case EnterLargeNumber:
        mHost.resetRequestWord();
        mHost.startNumberEntryThread(kLargeNumberLimit);
        return;
    case FindFriend:
        mHost.resetRequestWord();
        mHost.runFriendSearch();
        return;
    case ImportContacts:
        mHost.resetRequestWord();
        mHost.chooseContactsFile();
        return;
    case OpenPayPassword:
        mHost.resetRequestWord();
        mHost.startPayPasswordThread();
        return;
    // Code 0 lands here too, so an open chooser is polled on frames without a handled request.
    default:
        // Unknown codes stay pending.
        if (mHost.contactsChooserRunning()) mHost.importContactsFile();
        return;
    }
}
