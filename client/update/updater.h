// client/update/updater.h
// The update screen's controller: before the login it asks the update server
// (on a check thread of its own) which local files differ from the current
// release, shows the summary, downloads what the player accepts file by file
// with resume, verifies every download against the size and BLAKE2b digest
// the publisher signed (the offer itself was admitted by its signed list),
// puts resource files in place and collects program files for the outside
// updater. renderUpdateUI runs one frame and answers 0 (keep showing),
// 1 (play), 2 (exit) or 3 (exit and start the outside updater with
// restartRecords()).
// Threads: the frame, the click listeners and the destructor on the window
// thread; the check thread and the protocol's download thread call in
// through onError, onReciving and onCompleted, each taking the engine lock.
// The phase and result words are atomic, so the check thread's last write
// needs no lock.
#pragma once

#include <atomic>
#include <list>
#include <string>
#include <thread>

#include "client/update/updater_callbacks.h"
#include "client/update/version_file.h"
#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
class G_EventManager;
class G_ThreadSynchronizer;
class G_View;
class GFarmProtocol;
}  // namespace Korrin

class UpdaterResultAdapter;

// One file of an update's download list.
struct DownloadRecord {
    std::string temp;  // download path in ".\cache" (GBK, "\" separated)
    std::string dest;  // the file's relative path as the server lists it
    std::string md5;   // expected digest, 32 lowercase hex digits
    std::string digest;  // the signed list's BLAKE2b, 64 lowercase hex digits
    std::string release; // the signed list's version
    int size = 0;        // the signed size
    int type = 0;      // FileToCheck type: 0 animal resources, 1 other, 2 program
};

// Both phase words use this scale.
enum UpdaterPhrase : int {
    UPDATER_PHRASE_NONE = 0,
    UPDATER_PHRASE_CHECKING = 2,
    UPDATER_PHRASE_RESULT_CHECK = 3,
    UPDATER_PHRASE_RESULT_DOWNLOAD = 4,
    UPDATER_PHRASE_DOWNLOADING = 6,
};

// The unit rule of every size the player sees: MB from 1,048,576 bytes, KB
// from 1,024, else bytes ("%.2fMB", "%.2fKB", "%dB").
std::string updaterSizeText(int bytes);

class Updater : public UpdaterCallbacks {
public:
    // The screen's view ids the flow drives.
    enum ViewId : int {
        kDot1 = 3, kDot2 = 4, kDot3 = 5,
        kSummaryGrid = 10,
        kErrorText = 25,
        kCheckingLabel = 28, kCheckingPage = 29, kChoicePage = 30, kTotalSize = 31, kDownloadPage = 32,
        kCurrentFile = 34, kProgressText = 35, kNoticePage = 36,
        kDownloadButton = 37, kRunButton = 38, kCancelButton = 39, kExitButton = 40, kRetryButton = 41,
        kNoticeExitButton = 42, kProgressBar = 43, kCancelDialog = 44, kQuestion = 45,
        kResumeButton = 46, kConfirmButton = 47, kChoiceExitButton = 48, kNoticeButton = 49,
        kNoticeText = 50, kNoticeDialog = 51, kCover = 52,
    };

    static constexpr const char* kUIPack = "./resource/TUIRes.vxt";
    // Where the complete client is offered (named in the screen's texts).
    static constexpr const char* kSiteAddress = "www.zorvo-ranch.example";
    // The header of ".\config.ini" and where the update URL starts in it.
    static constexpr std::size_t kConfigHeaderBytes = 0x50C;
    static constexpr std::size_t kUpdateURLOffset = 0x27C;
    static constexpr int kCopyBlock = 30720;

    // Created on the first call.
    static Updater* getInstance();
    // The instance if there is one; never creates.
    static Updater* existingInstance();
    ~Updater() override;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // GL state for the screen; does nothing (one log line) while no GL
    // context is current, as during window creation.
    void initiateUpdaterEnv();
    // Builds the whole screen: pictures, fonts, views, listeners.
    void initiateUIs();
    // One frame on the window thread; the result word.
    int renderUpdateUI(double elapsed);
    void updateDotViews(double elapsed);

    void setUpdaterPhraseEntering(int phrase) { mUpdaterPhraseEntering.store(phrase); }
    void setUpdaterPhraseNow(int phrase) { mUpdaterPhraseNow.store(phrase); }
    int getUpdaterPhraseEntering() const { return mUpdaterPhraseEntering.load(); }
    int getUpdaterPhraseNow() const { return mUpdaterPhraseNow.load(); }

    // Reads the update URL from ".\config.ini"; false when the file does not
    // open or its header holds no terminated URL.
    bool readUpdateIP();
    // The URL at its offset in a config header of `length` bytes; false when
    // its terminating NUL is not among them.
    static bool urlFromConfigHeader(const unsigned char* header, std::size_t length, std::string* url);

    static int checkThreadProc(Updater* updater);
    // The same check done on the caller's thread: 1 when files must be fetched.
    int CheckNeedUpdate();

    void onReciving(int current, int total, int delta) override;
    void onCompleted() override;
    void onError(int code) override;

    // ".\cache\" + name (+ ".bk" unless type 2); makes ".\cache" when missing.
    std::string createTempFileFullPath(const char* name, int type);
    // Copies src to dest (both GBK, relative). Refuses a dest outside the
    // working folder, makes the folders on the way, writes beside dest and
    // renames; false on any short read or write.
    static bool VXFileCopy(const char* dest, const char* src);

    // Click actions of the screen's listeners (window thread, in the frame).
    void downloadClicked();
    void runCompatibleClicked();
    void retryPageClicked(int id);

    // Read by the main program after a result of 3.
    const std::list<DownloadRecord>& restartRecords() const { return mRestartRecords; }
    const std::list<std::string>& restartTemps() const { return mRestartTemps; }
    int result() const { return mResult.load(); }
    const std::string& updateURL() const { return mUpdateURL; }
    const std::list<DownloadRecord>& downloadList() const { return mDownloadList; }
    const VersionReport& report() const { return mReport; }
    UpdaterResultAdapter* resultAdapter() const { return mResultAdapter; }
    int totalBytes() const { return mTotalBytes; }
    int receivedBytes() const { return mReceivedBytes; }
    bool paused() const { return mPaused; }
    int dotIndex() const { return mDotIndex; }

    // How the screen learns whether a GL context is current (the program's
    // window or a test's offscreen context); none set: never.
    static void setGLContextQuery(bool (*current)());

private:
    Updater();
    // A failed update check (transport or reply) reported by the protocol.
    static void checkFailed();

    Korrin::G_ThreadSynchronizer* engineLock() const;

    void checkStart();
    void checkResult();
    void downloadStep();
    void verifyAndHandOver();
    void phaseAction(double elapsed);
    // View 35 from the progress text, and the bar from the bytes received.
    void refreshProgress();
    void joinCheckThread();
    void startCheckThread();

    char mProgressText[200];
    int mTextRefreshMs = 0;
    double mDotTimer = 0.0;
    double mDotInterval = 300.0;
    int mDotIndex = kDot1;
    std::atomic<int> mUpdaterPhraseEntering{UPDATER_PHRASE_CHECKING};
    std::atomic<int> mUpdaterPhraseNow{UPDATER_PHRASE_NONE};
    std::thread mCheckThread;
    Korrin::G_GUIManager* mGUIManager = nullptr;
    Korrin::G_EventManager* mEventManager = nullptr;
    VersionFile* mVersionFile = nullptr;
    Korrin::GFarmProtocol* mProtocol = nullptr;
    UpdaterResultAdapter* mResultAdapter = nullptr;
    bool mListNotBuilt = true;
    bool mPaused = false;
    PtrCase mPtrCase;
    Korrin::G_ThreadSynchronizer* mSynchronizer = nullptr;
    std::list<std::string> mRestartTemps;
    std::list<DownloadRecord> mRestartRecords;
    VersionReport mReport;
    std::list<DownloadRecord> mDownloadList;
    int mTotalBytes = 0;
    int mReceivedBytes = 0;
    std::string mUpdateURL;
    bool mRestartAllowed = true;

    // 0 keep showing, 1 play, 2 exit, 3 exit and start the outside updater.
    std::atomic<int> mResult{0};
    // The cancel-confirm dialog is open: a download that completes meanwhile
    // starts no next file.
    bool mCancelDialogOpen = false;
    // A download was queued, so the destructor stops the download thread.
    bool mDownloadStarted = false;
    bool mUIBuilt = false;
    bool mFrameShown = false;
};

// The screen's click listeners: each forwards its click to the Updater.
class UpdaterDownLoadListener : public Korrin::G_MouseListener {
public:
    UpdaterDownLoadListener(Korrin::G_GUIManager* gui, Updater* updater) : mGUIManager(gui), mUpdater(updater) {}
    void mouseClicked(const Korrin::G_MouseEvent&) override { mUpdater->downloadClicked(); }
    Korrin::G_GUIManager* guiManager() const { return mGUIManager; }

private:
    Korrin::G_GUIManager* mGUIManager;
    Updater* mUpdater;
};

class UpdaterRunCompatibleListener : public Korrin::G_MouseListener {
public:
    UpdaterRunCompatibleListener(Korrin::G_GUIManager* gui, Updater* updater) : mGUIManager(gui), mUpdater(updater) {}
    void mouseClicked(const Korrin::G_MouseEvent&) override { mUpdater->runCompatibleClicked(); }
    Korrin::G_GUIManager* guiManager() const { return mGUIManager; }

private:
    Korrin::G_GUIManager* mGUIManager;
    Updater* mUpdater;
};

class RetryPageListener : public Korrin::G_MouseListener {
public:
    RetryPageListener(Korrin::G_GUIManager* gui, Updater* updater, int id) : mGUIManager(gui), mUpdater(updater), mId(id) {}
    void mouseClicked(const Korrin::G_MouseEvent&) override { mUpdater->retryPageClicked(mId); }
    int id() const { return mId; }
    Korrin::G_GUIManager* guiManager() const { return mGUIManager; }

private:
    Korrin::G_GUIManager* mGUIManager;
    Updater* mUpdater;
    int mId;
};
