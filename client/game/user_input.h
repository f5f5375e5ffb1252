// client/game/user_input.h
// G_WinUserInput: the farm's polled input (touch, drag, keys, device size from
// the engine's base) and the blackboard of small state that the in-game
// panels, the reply appliers, the farm core and the main program share: the
// request word (GameRunCode), the shown farm's owner, tool and panel state,
// camera mode, idle time, the number-entry queue and the list of finished
// requests (NET_RET_INFO).
// One instance per process, created on the window thread before any reply
// thread runs; SceneControl owns it once initEngine has taken it. Its fields
// are public and written directly by their users: on the window thread, or
// on other threads only under the engine lock. The number-entry operations
// take the engine lock themselves (the number dialog calls them from its
// own thread).
#pragma once

#include "engine/core/user_input.h"
#include "engine/core/wrong_id.h"
#include "protocol/commands.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

// The request word that SceneControl::gameRun hands to the frame driver.
enum GameRunCode {
    GameRunNone = 0,
    QuitGame = -1,
    Relogin = -2,
    OpenFeedback = 4,
    OpenNickname = 5,
    OpenLeaveMessage = 6,
    OpenPayPassword = 8,
    EnterNumber = 15,
    EnterLargeNumber = 16,
    FindFriend = 17,
    ImportContacts = 18,
};

// The active tool mode: the id of its tool button (scoped: X11 defines None).
enum class FarmToolId : int {
    None = WRONG_ID,
    MyXianShi = 1004,
    MyZhiLiao = 1006,
    MyGanChan = 1007,
    MyFengShou = 1008,
    FriXianShi = 1009,
    FriZhiLiao = 1011,
    FriXiaYao = 1012,
    FriGanChan = 1013,
    FriTouQie = 1014,
};

// One number-entry request: the spin view to fill and the largest number
// its dialog accepts (100 or 1050).
struct EnterNum_INF {
    int viewID;
    int limit;
};

// One finished request, appended by the reply side and freed by the panels.
struct NET_RET_INFO {
    int act = 0;          // command number; 100 time-out, 101 network error
    int status = 0;       // the server's code; 10000 success
    int value = 0;
    void* payload = nullptr;  // owned by the record; its type depends on the act
    void* extra = nullptr;    // a second word some acts use (owned or borrowed by act)
    int reserved = 0;
};

// The outcome of giving a present (act kCmdPresent), carried by its record and
// deleted with it. Texts are GBK.
struct PresentResult {
    static constexpr int kAct = kCmdPresent;
    int code = 0;
    std::string serverText;
    std::string line;
    int goodsType = 0;
};

class G_WinUserInput : public Korrin::G_BaseUserInput {
public:
    // Acts whose records own a heap word besides a text.
    static constexpr int kActPenUpgrade = kCmdUpdateCrib;
    static constexpr int kActMagicBox = kCmdSplitPresent;
    // The spin views whose dialog moves them by 50 and 5 instead of 1.
    static constexpr int kGrassSpinViewID = 40006;
    static constexpr int kFiveStepSpinViewID = 5005;
    // A spin view that always takes the decrease path.
    static constexpr int kAlwaysDecreaseSpinViewID = 5133;

    static G_WinUserInput* getInstance();
    // Frees what a record owns by its act and clears those words: the
    // present result (2027), the pen kind (2021), the opened box's amount
    // and text (2028). Handlers that keep a word clear it first.
    static void releaseOwnedWords(NET_RET_INFO& info);
    ~G_WinUserInput() override;
    G_WinUserInput(const G_WinUserInput&) = delete;
    G_WinUserInput& operator=(const G_WinUserInput&) = delete;

    // The shown farm's owner, sign-extended to 64 bits.
    void setFarmerID(int id);
    // WRONG_ID for an index outside the look-at list.
    int getLookAtEntity(int i) const;
    // A farm is being entered: the second of its scene and animal replies
    // ends the visit (and stops the loading view).
    void awaitFarmReplies() {
        mVisitPending = true;
        mSceneArrived = false;
        mAnimalsArrived = false;
    }
    // Nothing is awaited any more: both replies came, or the farm's loading
    // was refused.
    void stopAwaitingFarmReplies() {
        mVisitPending = false;
        mSceneArrived = false;
        mAnimalsArrived = false;
    }

    void PutIDEnterNum(EnterNum_INF entry);
    // The newest pending entry's view id; WRONG_ID with none pending.
    int GetInputCtrlID();
    // The newest pending entry's spin value (truncated); WRONG_ID with none
    // pending or no such spin view.
    int GetInputCtrlValue();
    // Applies `n` to the newest pending entry's spin view and removes the
    // entry; nothing happens with none pending.
    void ProcEnterNum(int n);
    void resetButtonStatus() {}

    int mTool = WRONG_ID;
    bool mToolWithoutTarget = false;
    bool mOrnamentsPending = true;
    bool mVisitPending = false;
    bool mSceneArrived = false;
    bool mAnimalsArrived = false;
    int mGameRunCode = GameRunNone;
    int mNotFirstTimeInGame = 1;
    int mBeginnerTipState = 3;
    bool mHelpFromPersonalPanel = false;
    int mStatuePanelState = 3;
    unsigned long long mFarmerID = 0;
    std::vector<int> mLookAtList;
    std::list<int> mTintedEntities;
    int mLookAtIndex = 0;
    int mFocusedAnimalID = WRONG_ID;
    int mFocusedAnimalEntity = WRONG_ID;
    // Set by the behaviour step when a minute or a reply has changed the
    // animals; the camera then writes the open animal panel again.
    bool mAnimalsChanged = false;
    int mCameraMode = 4;
    bool mCribPicked = false;
    bool mSellAllPending = false;
    double mIdleTime = 0.0;
    // Milliseconds since the behaviour step's last minute step, which moves
    // the animals' stage times: the look panel counts the last minute down.
    double mMinuteStepElapsedMs = 0.0;
    bool mSessionRefreshing = false;
    bool mBucketPending = false;
    int mBucketRequests = 0;
    bool mBucketRetry = false;
    bool mFriendStripMode = true;
    int mFriendPage = 0;
    int mKnowMePage = 0;
    // A friend was added: the strip asks for its page again as soon as the
    // friend list may be asked for.
    bool mFriendStripStale = false;
    // That page is on its way: its reply fills the strip but leaves it shown
    // or closed as the player left it meanwhile.
    bool mFriendStripRefreshing = false;
    // The friend button was clicked while the friend list could not be
    // asked for yet: the strip opens once it can.
    bool mFriendStripWaiting = false;
    // The encouragement notices arrived while the first-time panels show.
    bool mEncourageWaiting = false;
    // The program's dialogs open over the game (nickname, feedback, leave
    // message, number entry, pay password): each asks something, and no
    // game panel opens on its own behind it until it is answered. Counted
    // by the program's dialog threads.
    std::atomic<int> mAskingDialogs{0};
    int mAnimalRankingPage = 0;
    int mRankingPage = 0;
    int mRankingType = 0;
    float mBuyQuantity = 1.0f;
    bool mAddressBookUploadRequested = false;
    std::vector<int> mToolTargets;
    int mToolTargetIndex = 0;
    std::deque<EnterNum_INF> mEnterNums;
    std::list<NET_RET_INFO> mNetRetInfos;

private:
    G_WinUserInput() = default;

    static G_WinUserInput* sInstance;
};
