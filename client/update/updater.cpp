// client/update/updater.cpp
// The update flow: the frame's steps, the check thread, the download
// callbacks, verification and hand-over, and the click actions.
#include "client/update/updater.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/net_to_game_views.h"
#include "client/update/signed_offer.h"
#include "client/update/update_paths.h"
#include "client/update/updater_result_adapter.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "platform/system/directory.h"
#include "platform/text/gbk_text.h"

using NetToGameViews::setText;
using NetToGameViews::setVisible;
using NetToGameViews::view;

namespace {

// Drives the game's update screen from version check to verified files, as a small state machine
// run once per frame. Clicks, the check thread and the download callbacks ask for a step by
// storing it in mUpdaterPhraseEntering; renderUpdateUI runs that step, and mUpdaterPhraseNow
// selects the per-frame animation. Downloads go one file at a time: downloadStep queues the front
// of mReport.files, onCompleted removes it and asks for the step again, and an empty list leads to
// verifyAndHandOver. Screen state shared between threads is guarded by the engine lock, which must
// be given up before waiting for another thread. The caller learns the outcome from mResult.
constexpr const char* kTag = "Updater";

// GBK texts of the flow.
// "主文件被破坏，无法正常游戏请登录（"
constexpr const char kDamaged1[] =
    "\xd6\xf7\xce\xc4\xbc\xfe\xb1\xbb\xc6\xc6\xbb\xb5\xa3\xac\xce\xde\xb7\xa8\xd5\xfd\xb3\xa3\xd3\xce\xcf\xb7\xc7"
    "\xeb\xb5\xc7\xc2\xbc\xa3\xa8";
// "）下载完整的客户端"
constexpr const char kDamaged2[] = "\xa3\xa9\xcf\xc2\xd4\xd8\xcd\xea\xd5\xfb\xb5\xc4\xbf\xcd\xbb\xa7\xb6\xcb";
// "共"
constexpr const char kTotal[] = "\xb9\xb2";
// "正在更新：%s"
constexpr const char kUpdating[] = "\xd5\xfd\xd4\xda\xb8\xfc\xd0\xc2\xa3\xba%s";
// "本次升级需要重起客户端，升级完成将会自动运行"
constexpr const char kRestartNotice[] =
    "\xb1\xbe\xb4\xce\xc9\xfd\xbc\xb6\xd0\xe8\xd2\xaa\xd6\xd8\xc6\xf0\xbf\xcd\xbb\xa7\xb6\xcb\xa3\xac\xc9\xfd\xbc"
    "\xb6\xcd\xea\xb3\xc9\xbd\xab\xbb\xe1\xd7\xd4\xb6\xaf\xd4\xcb\xd0\xd0";
// "下载过程中遇到错误"
constexpr const char kCheckFailed[] = "\xcf\xc2\xd4\xd8\xb9\xfd\xb3\xcc\xd6\xd0\xd3\xf6\xb5\xbd\xb4\xed\xce\xf3";
// "网络连接错误，请确认你的网络连接正常"
constexpr const char kHostUnknown[] =
    "\xcd\xf8\xc2\xe7\xc1\xac\xbd\xd3\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xc8\xb7\xc8\xcf\xc4\xe3\xb5\xc4\xcd\xf8\xc2"
    "\xe7\xc1\xac\xbd\xd3\xd5\xfd\xb3\xa3";
// "网络错误，请重试"
constexpr const char kDownloadFailed[] = "\xcd\xf8\xc2\xe7\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xd6\xd8\xca\xd4";

constexpr int kMB = 1048576;
constexpr int kKB = 1024;

// Guards sInstance alone. The context query beside it is atomic instead, so it can be installed
// without this mutex.
std::mutex sInstanceLock;
Updater* sInstance = nullptr;
std::atomic<bool (*)()> sContextQuery{nullptr};

// The unit of a byte count and the count in it: MB, KB or the plain count.
const char* unitOf(int bytes, double* value, double count) {
    // `bytes` chooses the unit and `count` is the number scaled, so one count can be shown in
    // another's unit: bytes 2097152 with count 524288 gives 0.5 and "MB". Zero and negative
    // `bytes` fall through to "B".
    if (bytes >= kMB) {
        *value = count / kMB;
        return "MB";
    }
    if (bytes >= kKB) {
        *value = count / kKB;
        return "KB";
    }
    *value = count;
    return "B";
}

// "current unit/ total unit", both in the unit the total calls for.
std::string progressText(int current, int total) {
    // The total picks the unit for both numbers, so the unit does not change while a file grows.
    // With 524288 of 3145728 bytes the text is "0.50 MB/ 3.00 MB"; with 250 of 500 it is "250.00
    // B/ 500.00 B".
    double currentValue = 0.0;
    double totalValue = 0.0;
    const char* unit = unitOf(total, &currentValue, current);
    unitOf(total, &totalValue, total);
    char text[200];
    std::snprintf(text, sizeof text, "%.2f %s/ %.2f %s", currentValue, unit, totalValue, unit);
    return text;
}

// A GBK path made local and kept inside the working folder.
bool localInside(const char* gbk, std::string* local) {
    // The order matters: null is refused before either path function sees it, and the containment
    // test runs on the GBK path before it is converted. Use `local` only when this returns true.
    return gbk && UpdatePath::staysInside(gbk) && UpdatePath::toLocal(gbk, local);
}

// Removes a file the update wrote (a download, its resume profile).
void removeFile(const std::string& gbkPath) {
    // Best effort: a path that leads outside the working folder is ignored, and so is the result
    // of the removal, because a resume profile may not exist.
    std::string local;
    if (!localInside(gbkPath.c_str(), &local)) return;
    std::remove(local.c_str());
}

}  // namespace

// The integer divisions ask whether at least one whole unit fits. 1536 gives "1.50KB", while
// 1048575 is still below one whole MB and is rounded to "1024.00KB". Zero gives "0B".
std::string updaterSizeText(int bytes) {
    char text[30];
    std::memset(text, 0, sizeof text);
    if (bytes / kMB >= 1) {
        std::snprintf(text, sizeof text, "%.2fMB", bytes * (1.0 / kMB));
    } else if (bytes / kKB >= 1) {
        std::snprintf(text, sizeof text, "%.2fKB", bytes * (1.0 / kKB));
    } else {
        std::snprintf(text, sizeof text, "%dB", bytes);
    }
    return text;
}

// Creates the updater on first use. The constructor runs while sInstanceLock is held, and
// std::mutex is not recursive, so the constructor must not call getInstance or existingInstance.
Updater* Updater::getInstance() {
    std::lock_guard<std::mutex> guard(sInstanceLock);
    if (!sInstance) sInstance = new Updater();
    return sInstance;
}

// Never creates the updater: the result is null before the first getInstance and again after the
// destructor has cleared the pointer, so callers must test it.
Updater* Updater::existingInstance() {
    std::lock_guard<std::mutex> guard(sInstanceLock);
    return sInstance;
}

// A null query counts as "no context" in initiateUpdaterEnv.
void Updater::setGLContextQuery(bool (*current)()) { sContextQuery.store(current); }

Updater::Updater() { std::memset(mProgressText, 0, sizeof mProgressText); }

Updater::~Updater() {
    // Nothing may call in once the screen is gone: the check thread ends
    // first, then a running download is stopped, both without the lock, which
    // their last callbacks need.
    Korrin::G_ThreadSynchronizer* lock = Korrin::G_ThreadSynchronizer::getInstance();
    // The number of holds is kept so that retakeLock can restore the same depth for callers
    // further up the stack. Joining with the lock held would deadlock, since the check thread's
    // onError waits for it.
    const int holds = lock ? lock->releaseAllHolds() : 0;
    joinCheckThread();
    if (mDownloadStarted && mProtocol) mProtocol->stopUpdate();
    if (lock) lock->retakeLock(holds);
    // Cleared only while it still points here, so callbacks registered by another object stay in
    // place.
    if (updaterCallbacks() == this) setUpdaterCallbacks(nullptr);
    if (NetToGameInterface* net = NetToGameInterface::existingInstance()) net->setUpdateCheckFailedHook(nullptr);

    delete mResultAdapter;
    mResultAdapter = nullptr;
    if (mUIBuilt) {
        if (mEventManager) mEventManager->release();
        if (mGUIManager) mGUIManager->release();
    }
    delete mVersionFile;
    mVersionFile = nullptr;
    Korrin::G_ImageFont::releaseLib();
    mDownloadList.clear();
    std::lock_guard<std::mutex> guard(sInstanceLock);
    if (sInstance == this) sInstance = nullptr;
}

// GL calls need a current context, so nothing is set until the query confirms one. The early
// return leaves the GL state untouched, and the call has to be repeated once the view exists.
void Updater::initiateUpdaterEnv() {
    bool (*current)() = sContextQuery.load();
    if (!current || !current()) {
        Korrin::logPrint(kTag, "no GL context yet: the GL state is set when the view exists");
        return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glFrontFace(GL_CCW);
    Korrin::GLAT::enableCullFace();
    Korrin::GLAT::enableDepthTest();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// A synchronizer held by this object takes precedence over the global one. Code that releases and
// retakes holds must go through the same object that took them.
Korrin::G_ThreadSynchronizer* Updater::engineLock() const {
    return mSynchronizer ? mSynchronizer : Korrin::G_ThreadSynchronizer::getInstance();
}

// Runs one frame with the engine lock held from start to end, so the callbacks of other threads
// cannot change the screen halfway. The return value is mResult: 1 when the flow may go on, 2 or 3
// as chosen in retryPageClicked.
int Updater::renderUpdateUI(double elapsed) {
    Korrin::G_ThreadSynchronizer* lock = engineLock();
    lock->requireLock();
    if (!mUIBuilt) {
        // Nothing to show or click without the screen.
        const int result = mResult.load();
        lock->releaseLock();
        return result;
    }
    if (!mFrameShown) {
        mFrameShown = true;
        Korrin::logPrint(kTag, "update screen shown");
    }
    // Events come before the switch, so a step requested by an event handler is carried out in the
    // same frame.
    mEventManager->processEvent();
    switch (mUpdaterPhraseEntering.load()) {
    case UPDATER_PHRASE_CHECKING:
        checkStart();
        break;
    case UPDATER_PHRASE_RESULT_CHECK:
        checkResult();
        break;
    case UPDATER_PHRASE_RESULT_DOWNLOAD:
        Korrin::logPrint("Not Process UPDATER_PHRASE_RESULT_DOWNLOAD", "In updater ");
        break;
    case UPDATER_PHRASE_DOWNLOADING:
        downloadStep();
        break;
    default:
        break;
    }
    // Runs after the step, so it already animates the phase that the step has just set.
    phaseAction(elapsed);
    mGUIManager->draw(elapsed);
    const int result = mResult.load();
    lock->releaseLock();
    return result;
}

void Updater::joinCheckThread() {
    if (mCheckThread.joinable()) mCheckThread.join();
}

void Updater::startCheckThread() {
    // The previous check has written its last word by now (a new check
    // follows only a finished download), so the join does not wait.
    joinCheckThread();
    // Assigning to a std::thread that is still joinable terminates the program, which is why the
    // join above must come first.
    mCheckThread = std::thread([this] { checkThreadProc(this); });
}

void Updater::checkStart() {
    mUpdaterPhraseNow.store(UPDATER_PHRASE_CHECKING);
    // Cleared before the thread is started: the thread stores UPDATER_PHRASE_RESULT_CHECK when it
    // ends, and clearing later could erase the request of a check that finished quickly.
    mUpdaterPhraseEntering.store(UPDATER_PHRASE_NONE);
    if (!readUpdateIP()) {
        // Without an update address a restart is pointless, so action 49 in retryPageClicked now
        // ends with result 2 instead of 3.
        mRestartAllowed = false;
        mUpdaterPhraseNow.store(UPDATER_PHRASE_NONE);
        mUpdaterPhraseEntering.store(UPDATER_PHRASE_NONE);
        setText(mGUIManager, kNoticeText, std::string(kDamaged1) + kSiteAddress + kDamaged2);
        setVisible(mGUIManager, kNoticeDialog, true);
        return;
    }
    startCheckThread();
}

// Runs on the check thread and does not hold the engine lock around matchFile; onError takes it
// for itself. The thread uses the updater until its last store, so the destructor has to join it
// before freeing anything.
int Updater::checkThreadProc(Updater* updater) {
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    protocol->setHostURL(updater->mUpdateURL.c_str());
    if (!protocol->matchFile(true)) updater->onError(8);
    // Stored only after matchFile has returned, so the frame does not enter checkResult for this
    // check while the matching is still running.
    updater->mUpdaterPhraseEntering.store(UPDATER_PHRASE_RESULT_CHECK);
    return 0;
}

// The same check made on the caller's thread, which blocks until matchFile returns. Zero means
// either that no repair is needed or that the update address could not be read, so callers cannot
// tell these apart.
int Updater::CheckNeedUpdate() {
    if (!readUpdateIP()) return 0;
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    protocol->setHostURL(mUpdateURL.c_str());
    if (!protocol->matchFile(true)) onError(8);
    Korrin::EngineLockGuard hold;
    return VersionFile::getInstance()->bNeedRepair() ? 1 : 0;
}

// Turns a finished check into either result 1 or the choice page. It leaves mUpdaterPhraseEntering
// as it is, so it runs again each frame until a click or callback stores another step; whatever is
// added here must bear being repeated.
void Updater::checkResult() {
    mUpdaterPhraseNow.store(UPDATER_PHRASE_RESULT_CHECK);
    if (mVersionFile->fetchList().empty()) {
        // An empty list counts as "up to date" only when the version file reports no error. With
        // an error the screen stays as it is and no result is set.
        if (mVersionFile->getError() == 0) {
            mResult.store(1);
            mUpdaterPhraseNow.store(UPDATER_PHRASE_NONE);
        }
        return;
    }
    auto* grid = dynamic_cast<Korrin::G_GridView*>(view(mGUIManager, kSummaryGrid));
    if (grid) {
        if (auto* adapter = dynamic_cast<UpdaterResultAdapter*>(grid->getAdapter())) {
            adapter->setRecords(mVersionFile->summaryList());
            grid->updateByAdapter();
            // Summed in 64 bits and then clamped, because the total is kept in an int: three
            // entries of 1000000000 bytes make 3000000000, which is stored as 2147483647 instead
            // of wrapping to a negative number.
            int64_t total = 0;
            for (const UpdaterInfo& info : adapter->records()) total += info.bytes;
            mTotalBytes = total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : static_cast<int>(total);
        }
        grid->setVisible(true);
    }
    const std::string size = updaterSizeText(mTotalBytes);
    if (auto* text = dynamic_cast<Korrin::G_TextView*>(view(mGUIManager, kTotalSize))) {
        text->setTextColor(mTotalBytes >= kMB ? Korrin::Rgb(244, 0, 0) : Korrin::Rgb(0, 0, 0));
        char line[64];
        std::snprintf(line, sizeof line, "%s %s", kTotal, size.c_str());
        text->setText(std::string(line));
    }
    setVisible(mGUIManager, kCheckingPage, false);
    setVisible(mGUIManager, kNoticePage, false);
    setVisible(mGUIManager, kDownloadPage, false);
    setVisible(mGUIManager, kChoicePage, true);
}

// Starts at most one download per call. The loop over the files runs across frames: onCompleted
// removes the front file and requests this step again, until the list is empty.
void Updater::downloadStep() {
    mUpdaterPhraseNow.store(UPDATER_PHRASE_DOWNLOADING);
    mUpdaterPhraseEntering.store(UPDATER_PHRASE_NONE);
    if (mReport.files.empty()) {
        // The last file may end between two refreshes: its line shows it whole.
        if (mDownloadStarted) refreshProgress();
        verifyAndHandOver();
        return;
    }
    const FileToCheck* f = mReport.files.front();
    const std::string name = UpdatePath::lastComponent(f->path);
    char line[300];
    std::snprintf(line, sizeof line, kUpdating, name.c_str());
    setText(mGUIManager, kCurrentFile, line);

    // The download list holds the remaining files last, in order.
    std::string temp;
    // Finished files leave mReport.files but stay in mDownloadList, so the difference in size is
    // the index of the current record. With 5 records and 2 files left the iterator advances by 3,
    // to the fourth record, which belongs to the front file.
    if (mDownloadList.size() >= mReport.files.size()) {
        auto it = mDownloadList.begin();
        std::advance(it, static_cast<long>(mDownloadList.size() - mReport.files.size()));
        temp = it->temp;
    } else {
        // Without a matching record the name is derived afresh, with no suffix against files of
        // the same name.
        temp = createTempFileFullPath(name.c_str(), f->type);
    }
    // The refresh copies the progress text until this file's first bytes
    // arrive: it must not go on showing the file before.
    const std::string start = progressText(0, f->size);
    std::snprintf(mProgressText, sizeof mProgressText, "%s", start.c_str());
    setText(mGUIManager, kProgressText, mProgressText);

    // No download grows past the size the publisher signed.
    const bool queued =
        mProtocol->UpdateRes(f->url, temp.c_str(), mReport.resVersion, static_cast<uint32_t>(std::max(f->size, 0)));
    // From here on the destructor must stop the protocol. The flag is set even when queuing
    // failed.
    mDownloadStarted = true;
    setVisible(mGUIManager, kProgressText, true);
    setVisible(mGUIManager, kCurrentFile, true);
    setVisible(mGUIManager, kChoicePage, false);
    setVisible(mGUIManager, kCheckingPage, false);
    setVisible(mGUIManager, kNoticePage, false);
    setVisible(mGUIManager, kDownloadPage, true);
    setVisible(mGUIManager, kErrorText, false);
    setVisible(mGUIManager, kRetryButton, false);
    setVisible(mGUIManager, kExitButton, false);
    setVisible(mGUIManager, kCancelButton, true);
    mTextRefreshMs = 0;
    // A download that cannot even be prepared is a download error: the
    // player gets retry and exit instead of a page that never moves.
    if (!queued) {
        Korrin::logPrint(kTag, "the download of %s could not be prepared", Platform::gbkAsUtf8(f->url).c_str());
        // The frame already holds the engine lock and onError takes it again, so this relies on
        // the lock counting nested holds of one thread.
        onError(6);
    }
}

// Checks every downloaded file against its signed digest and size, installs the data files and
// sets program files aside for the restart. It ends in one of three ways: the restart notice,
// result 1, or a new check followed by another download pass.
void Updater::verifyAndHandOver() {
    bool ok = true;
    // A later pass starts from empty lists, so records of an earlier pass are not handed over
    // twice.
    mRestartTemps.clear();
    mRestartRecords.clear();
    for (const DownloadRecord& r : mDownloadList) {
        std::string temp;
        std::string dest;
        // Only the publisher's bytes go further; other bytes are dropped.
        if (!localInside(r.temp.c_str(), &temp) || !UpdatePath::listedToLocal(r.dest.c_str(), &dest) ||
            !SignedOffer::fileMatches(temp, r.digest, r.size)) {
            Korrin::logPrint(kTag, "%s is not the file the publisher signed: not installed",
                             Platform::gbkAsUtf8(r.dest.c_str()).c_str());
            removeFile(r.temp);
            removeFile(r.temp + ".cah");
            ok = false;
            continue;
        }
        // A program file is not copied here. Its download stays in the cache folder, and its
        // record and path are kept for the restart.
        if (r.type == FileToCheck::kProgramFile) {
            SignedOffer::recordInstall(dest, r.digest, r.release);
            mRestartRecords.push_back(r);
            mRestartTemps.push_back(r.temp);
            continue;
        }
        // A failed copy keeps the download, so nothing is lost, and fails
        // the pass.
        if (!VXFileCopy(r.dest.c_str(), r.temp.c_str())) {
            ok = false;
            continue;
        }
        // Recorded only after the copy succeeded, so a data file that could not be replaced is not
        // noted as installed. The download and its profile are removed last.
        SignedOffer::recordInstall(dest, r.digest, r.release);
        removeFile(r.temp);
        removeFile(r.temp + ".cah");
    }
    // Both conditions are needed: a full update for which no program file passed verification has
    // nothing to restart for and is decided by `ok` below.
    if (mVersionFile->isFullUpdateNeeded() && !mRestartTemps.empty()) {
        setText(mGUIManager, kNoticeText, kRestartNotice);
        setVisible(mGUIManager, kNoticeDialog, true);
        setVisible(mGUIManager, kCancelButton, false);
        mUpdaterPhraseNow.store(UPDATER_PHRASE_NONE);
        mUpdaterPhraseEntering.store(UPDATER_PHRASE_NONE);
        return;
    }
    if (ok) {
        setVisible(mGUIManager, kCheckingPage, false);
        mResult.store(1);
        mUpdaterPhraseNow.store(UPDATER_PHRASE_NONE);
        return;
    }
    setVisible(mGUIManager, kCover, true);
    mUpdaterPhraseNow.store(UPDATER_PHRASE_NONE);
    // The next pass downloads again: a list left from this pass would send
    // the player straight back to the same failed verification.
    mDownloadList.clear();
    // Makes the next downloadClicked fetch a new report and rebuild the records instead of reusing
    // this pass's list.
    mListNotBuilt = true;
    // This frame's switch has already been taken, so the new check starts with the next frame.
    mUpdaterPhraseEntering.store(UPDATER_PHRASE_CHECKING);
}

// Animates the phase in mUpdaterPhraseNow and starts no step itself. The resting phases are listed
// so that only an unknown value reaches the log line.
void Updater::phaseAction(double elapsed) {
    const int now = mUpdaterPhraseNow.load();
    switch (now) {
    case 1:
    case UPDATER_PHRASE_CHECKING:
        updateDotViews(elapsed);
        break;
    case UPDATER_PHRASE_DOWNLOADING:
        if (mPaused) break;
        // The sum is cut to whole milliseconds each frame. At 16.7 per frame the counter goes 16,
        // 32, 48, 64, so the text is refreshed on the fourth frame, the first above 50.
        mTextRefreshMs = static_cast<int>(elapsed + mTextRefreshMs);
        if (mTextRefreshMs > 50) {
            refreshProgress();
            mTextRefreshMs = 0;
        }
        break;
    case 0:
    case UPDATER_PHRASE_RESULT_CHECK:
    case UPDATER_PHRASE_RESULT_DOWNLOAD:
    case 7:
        break;
    default:
        Korrin::logPrint(kTag, "mUpdaterPhraseNow error");
        break;
    }
}

void Updater::refreshProgress() {
    setText(mGUIManager, kProgressText, mProgressText);
    // The total is the divisor below, so the bar is left alone while it is zero; the text has been
    // updated by then.
    if (mTotalBytes == 0) return;
    if (auto* bar = dynamic_cast<Korrin::G_ProgressBar*>(view(mGUIManager, kProgressBar))) {
        // The bar measures the bytes received over all files, while the text above it describes
        // the current file only.
        bar->setProgress(static_cast<float>(mReceivedBytes) / static_cast<float>(mTotalBytes));
        bar->setVisible(true);
    }
}

void Updater::updateDotViews(double elapsed) {
    if (mPaused) return;
    // The timer is tested before this frame's time is added. When it passes the interval, the dot
    // mDotIndex alone is shown and the index moves on, wrapping from kDot3 to kDot1.
    if (mDotTimer > mDotInterval) {
        for (int id = kDot1; id <= kDot3; ++id) setVisible(mGUIManager, id, id == mDotIndex);
        mDotIndex = mDotIndex >= kDot3 ? kDot1 : mDotIndex + 1;
        mDotTimer = 0.0;
    }
    mDotTimer += elapsed;
}

// Called on the download thread. `current` and `total` describe the file in progress, while
// `delta` adds to the count over all files. The text is only stored here; refreshProgress puts it
// on the screen.
void Updater::onReciving(int current, int total, int delta) {
    Korrin::EngineLockGuard hold(engineLock());
    mReceivedBytes += delta;
    const std::string text = progressText(current, total);
    std::snprintf(mProgressText, sizeof mProgressText, "%s", text.c_str());
}

// Called on the download thread. The report owns its entries, so the finished one is deleted
// before it is removed, and no pointer to it may be kept. Its removal is also what moves
// downloadStep to the next record.
void Updater::onCompleted() {
    Korrin::EngineLockGuard hold(engineLock());
    if (!mReport.files.empty()) {
        delete mReport.files.front();
        mReport.files.pop_front();
    }
    // While the cancel dialog is open the player decides what comes next.
    if (!mCancelDialogOpen) mUpdaterPhraseEntering.store(UPDATER_PHRASE_DOWNLOADING);
}

// Stops the flow and shows the error page; it is reached from the check thread, the download
// thread and the frame itself. The failed file stays at the front of the report, so a retry takes
// it again. Codes other than 2 and 8 show the general network text.
void Updater::onError(int code) {
    Korrin::EngineLockGuard hold(engineLock());
    // Halts the dots and the progress refresh until action 1 in retryPageClicked clears it.
    mPaused = true;
    mUpdaterPhraseEntering.store(UPDATER_PHRASE_NONE);
    mUpdaterPhraseNow.store(UPDATER_PHRASE_NONE);
    const char* text = kDownloadFailed;
    if (code == 2) {
        text = kCheckFailed;
        if (mVersionFile) mVersionFile->setError(1);
    } else if (code == 8) {
        text = kHostUnknown;
    }
    setText(mGUIManager, kErrorText, text);
    setVisible(mGUIManager, kErrorText, true);
    setVisible(mGUIManager, kDownloadPage, true);
    for (int id : {kCheckingPage, kChoicePage, kCurrentFile, kProgressText, kNoticePage, kProgressBar})
        setVisible(mGUIManager, id, false);
    // Code 2 leaves the player only the cancel button, while the other codes offer retry and exit.
    setVisible(mGUIManager, kCancelButton, code == 2);
    setVisible(mGUIManager, kExitButton, code != 2);
    setVisible(mGUIManager, kRetryButton, code != 2);
}

// Creates the cache folder when it is missing. A program file keeps its name, any other type gets
// ".bk": "a.exe" becomes ".\cache\a.exe" and "map.dat" becomes ".\cache\map.dat.bk". A null name
// counts as empty.
std::string Updater::createTempFileFullPath(const char* name, int type) {
    const std::string directory = ".\\cache\\";
    if (!directoryExists(directory.c_str())) createDirectory(directory.c_str());
    std::string path = directory + (name ? name : "");
    if (type != FileToCheck::kProgramFile) path += ".bk";
    return path;
}

// Replaces `dest` with a copy of `src`, both GBK paths. The refusals come before any folder or
// file is created, and the source is opened first, so a missing download leaves the destination's
// folders untouched.
bool Updater::VXFileCopy(const char* dest, const char* src) {
    constexpr const char* kCopyTag = "VXFileCopy Error";
    if (!dest || !src) {
        Korrin::logPrint(kCopyTag, "Input szFileDes or szFileSource == null");
        return false;
    }
    std::string localSrc;
    std::string localDest;
    // The listed paths are GBK.
    const std::string shownSrc = Platform::gbkAsUtf8(src);
    const std::string shownDest = Platform::gbkAsUtf8(dest);
    if (!localInside(src, &localSrc)) {
        Korrin::logPrint(kCopyTag, "fopen failed = %s", shownSrc.c_str());
        return false;
    }
    if (!UpdatePath::listedToLocal(dest, &localDest)) {
        Korrin::logPrint(kCopyTag, "destination outside the program's folder refused: %s", shownDest.c_str());
        return false;
    }
    if (SignedOffer::launcherFile(dest)) {
        Korrin::logPrint(kCopyTag, "the launcher's own file is never replaced: %s", shownDest.c_str());
        return false;
    }
    std::FILE* in = std::fopen(localSrc.c_str(), "rb");
    if (!in) {
        Korrin::logPrint(kCopyTag, "fopen failed = %s", shownSrc.c_str());
        return false;
    }
    // The folders on the way, each made when missing; none may be a link,
    // which could lead out of the program's folder.
    std::string why;
    if (!Platform::makeFoldersWithin(localDest, &why)) {
        Korrin::logPrint(kCopyTag, "%s", why.c_str());
        std::fclose(in);
        return false;
    }
    // Written beside the destination and renamed, so a failed copy never
    // leaves a half-written file in place of a good one; the rename puts a
    // file of its own where a link stood.
    const std::string part = localDest + ".part";
    // A link standing at the temporary name has to go before fopen, which would otherwise follow
    // it and write into the file it points to.
    std::FILE* out = Platform::removeLinkAt(part) ? std::fopen(part.c_str(), "wb") : nullptr;
    if (!out) {
        Korrin::logPrint(kCopyTag, "fopen failed = %s", shownDest.c_str());
        std::fclose(in);
        return false;
    }
    std::vector<char> block(kCopyBlock);
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got > 0 && std::fwrite(block.data(), 1, got, out) != got) {
            ok = false;
            break;
        }
        // A short read means either the end or an error, and ferror tells which. A file of exactly
        // two blocks takes a third read, which returns 0 and ends the loop.
        if (got < block.size()) {
            if (std::ferror(in)) ok = false;
            break;
        }
    }
    // Buffered bytes may reach the disk only at fclose, so a full disk can first show here. That
    // is why the result is checked before the rename.
    if (std::fclose(out) != 0) ok = false;
    std::fclose(in);
    if (ok && std::rename(part.c_str(), localDest.c_str()) != 0) ok = false;
    if (!ok) {
        Korrin::logPrint(kCopyTag, "copy to %s failed", shownDest.c_str());
        std::remove(part.c_str());
    }
    return ok;
}

bool Updater::urlFromConfigHeader(const unsigned char* header, std::size_t length, std::string* url) {
    // Also keeps the subtraction below from wrapping around, since the sizes are unsigned: a
    // header that ends at or before the offset holds no address.
    if (!header || length <= kUpdateURLOffset) return false;
    const std::size_t room = std::min(length, kConfigHeaderBytes) - kUpdateURLOffset;
    // The address must end with a zero byte inside the bytes actually read; without one it counts
    // as cut off. A zero right at the offset succeeds with an empty address. `url` may be null to
    // test the header only.
    const void* end = std::memchr(header + kUpdateURLOffset, 0, room);
    if (!end) return false;
    const char* start = reinterpret_cast<const char*>(header + kUpdateURLOffset);
    if (url) url->assign(start, static_cast<const char*>(end));
    return true;
}

bool Updater::readUpdateIP() {
    std::string local;
    if (!UpdatePath::toLocal(".\\config.ini", &local)) return false;
    std::FILE* file = std::fopen(local.c_str(), "rb");
    if (!file) return false;
    unsigned char header[kConfigHeaderBytes];
    std::memset(header, 0, sizeof header);
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // The count read is passed, not the buffer size: the buffer was zeroed, so its unread tail
    // would otherwise serve as the terminator of a cut-off address. On failure mUpdateURL keeps
    // its former value.
    if (!urlFromConfigHeader(header, got, &mUpdateURL)) {
        Korrin::logPrint(kTag, "the update address in config.ini is cut off");
        return false;
    }
    return true;
}

void Updater::downloadClicked() {
    // The list is built once per pass. A click after a cancelled download keeps the records and
    // the shortened report, so it continues with the remaining files.
    if (mListNotBuilt) {
        mListNotBuilt = false;
        mVersionFile->fetchNeedDownReport(mReport);
        mDownloadList.clear();
        std::set<std::string> used;
        for (const FileToCheck* f : mReport.files) {
            // The record copies what verification needs, because onCompleted deletes the
            // FileToCheck long before verifyAndHandOver runs.
            DownloadRecord record;
            const std::string name = UpdatePath::lastComponent(f->path);
            record.temp = createTempFileFullPath(name.c_str(), f->type);
            // Files of one name in different folders download apart.
            for (int n = 2; used.count(record.temp); ++n) {
                // Numbers start at 2 and go before the suffix: two data files named "a.dat"
                // download to "a.dat.bk" and "a.dat.2.bk".
                record.temp = createTempFileFullPath((name + "." + std::to_string(n)).c_str(), f->type);
            }
            used.insert(record.temp);
            record.dest = f->path;
            record.md5 = f->md5;
            record.digest = f->digest;
            // The length is bounded by the array, so a release text that fills it without a
            // terminating zero is still read correctly.
            record.release = std::string(f->release, strnlen(f->release, sizeof f->release));
            record.size = f->size;
            record.type = f->type;
            mDownloadList.push_back(record);
        }
    }
    mUpdaterPhraseEntering.store(UPDATER_PHRASE_DOWNLOADING);
    mProtocol->startUpdate();
}

// Ends with the same result as a finished update, without downloading anything.
void Updater::runCompatibleClicked() {
    setVisible(mGUIManager, kCover, true);
    mResult.store(1);
}

void Updater::retryPageClicked(int id) {
    switch (id) {
    case 1:
        // downloadStep will queue the front file again under the same cache path, so a part left
        // by the failed attempt can be continued.
        mUpdaterPhraseEntering.store(UPDATER_PHRASE_DOWNLOADING);
        setVisible(mGUIManager, kNoticePage, false);
        setVisible(mGUIManager, kChoicePage, true);
        setVisible(mGUIManager, kCheckingPage, false);
        setVisible(mGUIManager, kDownloadPage, false);
        mPaused = false;
        break;
    case 2:
    case 4:
    case 48:
        mResult.store(2);
        break;
    case 3: {
        // The download thread's last callback needs the lock: every hold
        // this thread has is given up while the thread is stopped.
        mCancelDialogOpen = true;
        Korrin::G_ThreadSynchronizer* lock = engineLock();
        // mCancelDialogOpen is already set at this point, so an onCompleted that gets the lock now
        // removes its file without asking for the next download.
        const int holds = lock->releaseAllHolds();
        mProtocol->stopUpdate();
        lock->retakeLock(holds);
        setVisible(mGUIManager, kCancelDialog, true);
        break;
    }
    case 46:
        mCancelDialogOpen = false;
        setVisible(mGUIManager, kCancelDialog, false);
        // If the last file finished while the dialog was open, the report is empty and this
        // request leads straight to verification.
        mUpdaterPhraseEntering.store(UPDATER_PHRASE_DOWNLOADING);
        mProtocol->startUpdate();
        break;
    case 47:
        mCancelDialogOpen = false;
        setVisible(mGUIManager, kChoiceExitButton, true);
        for (int hidden : {kCancelDialog, kNoticePage, kCheckingPage, kDownloadPage})
            setVisible(mGUIManager, hidden, false);
        setVisible(mGUIManager, kChoicePage, true);
        // Sends the flow back through checkResult, which fills the choice page again without a new
        // check.
        mUpdaterPhraseEntering.store(UPDATER_PHRASE_RESULT_CHECK);
        break;
    case 49:
        // Result 3 requests the restart; it becomes 2 once checkStart has failed to read the
        // update address.
        mResult.store(mRestartAllowed ? 3 : 2);
        break;
    default:
        break;
    }
}
