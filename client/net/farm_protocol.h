// client/net/farm_protocol.h
// GFarmProtocol: the one client of the game server. It holds the server
// address, the player's session (user id and session key), the request
// worker, the hooks the program registers and the send times of the request
// throttle, and has one builder per request kind. Builders run on the
// caller's thread; a synchronous one blocks it for the whole exchange, a
// queued one hands its request to the worker. The throttle map, the peer
// address and the session are guarded, so any thread may call a builder.
#pragma once

#include "client/net/contact_request_params.h"
#include "client/net/request_workers.h"
#include "client/net/send_intervals.h"
#include "client/net/social_request_params.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Korrin {

// The longest host name kept (and a terminator).
constexpr std::size_t kHostNameSize = 260;
// The longest host text of the "Host:" line and the longest request path.
constexpr std::size_t kHostTextMax = 255;
constexpr std::size_t kRequestPathMax = 255;
constexpr uint16_t kServerPort = 80;

// At most five entries each: three words an entry in the first table, four
// in the second.
struct ExpertBonusTables {
    static constexpr uint32_t kMaxEntries = 5;
    uint32_t firstCount = 0;
    uint32_t first[kMaxEntries][3] = {};
    uint32_t secondCount = 0;
    uint32_t second[kMaxEntries][4] = {};
};

class GFarmProtocol {
public:
    // The throttle's clock: milliseconds on a monotonic 64-bit count.
    using TickSource = std::function<uint64_t()>;

    // Creates the process's client on first use (starting its worker).
    static GFarmProtocol* getInstance();
    // Destroys the process's client (joining its worker); the next
    // getInstance makes a fresh one.
    static void destroyInstance();
    static bool sweepCache() { return true; }

    GFarmProtocol();
    ~GFarmProtocol();
    GFarmProtocol& operator=(const GFarmProtocol&) = delete;

    bool setHostURL(const char* url);
    bool update();
    bool setProxy(const char* ip, uint16_t port);
    void setUserInfo(uint64_t userId, const char* key);
    uint64_t getTime() const;
    // Tests put a clock of their own in place of the system's.
    void setTickSource(TickSource source);

    // The id of the world at the address requests go to, asked now and kept
    // as the world this game logs in to ("" when none answers there). The
    // login panel asks it before anything is sent.
    std::string askLoginWorld(int timeoutMs);
    // Login requests; they need no session. The session refresh (userLogin)
    // carries the player's password: it goes only to the world the player
    // logged in to, asked for its id first, and is not sent (false) when
    // another world, or none, answers at the address now, or when the login
    // learnt no id (askLoginWorld gave "") to compare with.
    bool userLogin(const char* account, unsigned, unsigned, const char*, const char* loginName, const char* userName,
                   const char*, const char* channelId, const char* password, unsigned char loginFlag, bool sync);
    bool PcUserLogin(char* password, const std::string& account, const std::string& channelId, bool sync);

    // Loads the player's farm at the start of the game: the farm, animal,
    // shop and talk requests synchronously over one connection, then a
    // thread for the social and account requests. False without a session,
    // without a resolvable host, when one of the first replies fails (no
    // thread then), or while the previous load still runs.
    bool gameInit(uint64_t farmerId);
    uint64_t farmerId() const;
    // True once the login-load thread of the last gameInit has ended (also
    // when none was started).
    bool loginLoadDone() const { return mLoadDone.load(); }
    // Waits for the login-load thread to end.
    void joinLoginLoad();
    // Runs `work` on a short thread of its own (synchronous requests off the
    // window thread). Every such thread is joined before the client is torn
    // down, so none runs past it; finished ones are joined at the next call.
    void runAside(std::function<void(GFarmProtocol*)> work);

    // Builders (true once sent or queued; false when refused). The account
    // and feedback builders live in farm_protocol_account.cpp, the farm and
    // trade ones in farm_protocol_farm.cpp, the social and notice ones in
    // farm_protocol_social.cpp.
    // The feedback waits for the server: true only when the world took it;
    // `outcome`, when given, says how it ended.
    bool feedback(const std::string& content, const std::string& contact, FeedbackOutcome* outcome = nullptr);
    bool getUserInfo(uint64_t userId, bool flag, bool sync);
    bool userLogout(bool sync);
    bool modifyImage(uint32_t imageId, bool sync);
    bool getPetsInfo(uint64_t ownerId, bool sync);
    bool checkUser(const char* first, const char* second, bool sync);
    bool getMeadowConfig(uint64_t ownerId, bool sync);
    bool reapProduct(uint32_t productId, bool sync);
    bool getBucketInfo(uint64_t ownerId, bool sync);
    bool getBalance(bool sync);
    bool LoginWithAccount(const char* account, const char* password, bool sync);
    bool modifyNickName(const char* nickname, bool sync);
    bool getExpertBonus(bool sync);
    bool addPet(uint32_t first, uint32_t second, bool sync);
    bool feed(uint64_t ownerId, uint32_t first, uint32_t second, uint32_t third, bool sync);
    bool catchAnimal(uint32_t animalId, bool sync);
    bool accouche(uint64_t ownerId, uint32_t animalId, bool sync);
    bool curePet(uint64_t ownerId, uint32_t animalId, bool sync);
    bool doEvail(uint64_t ownerId, uint32_t animalId, bool sync);
    bool updateCrib(bool sync);
    bool procreate(uint64_t ownerId, std::list<unsigned int>& ids, bool sync);
    bool growUp(uint64_t ownerId, std::list<unsigned int> ids, bool sync);
    bool accoucheAll(uint64_t ownerId, bool sync);
    bool reapAll(bool sync);
    bool useProps(uint64_t userId, int first, int second, int third, bool sync);
    bool present(uint32_t first, uint32_t second, uint64_t userId, const char* message, bool sync);
    bool splitpresent(uint32_t value, bool sync);
    bool SetPresentReceived(bool sync);
    bool getPackageInfo(bool sync);
    bool sellProduct(uint32_t first, uint32_t second, uint32_t third, bool sync);
    bool purchase(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth, bool sync);
    bool sellAllProduct(bool sync);
    bool buyProduct(uint32_t goodsId, uint32_t count, char* password, bool sync);
    bool validateOrder(const char* orderId, bool sync);
    bool showBuyHistory(uint64_t userId, uint32_t first, uint32_t second, bool sync);
    bool getFriendsInfo(uint32_t page, uint32_t pageSize, bool sync);
    bool stealProduct(uint64_t friendId, uint32_t productId, bool sync);
    bool upLoadContacts(const std::string& text, bool sync);
    bool sendMsg(uint64_t firstId, const char* first, const char* second, uint64_t secondId, bool sync);
    bool makeFriends(uint64_t userId, bool sync, int tag);
    bool addMultiFriends(const std::vector<uint64_t>& ids);
    bool getMsg(uint64_t a1, uint32_t a2, uint64_t a3, uint32_t a4, uint32_t a5, bool sync, bool b7, bool b8,
                bool b9);
    bool setMsgReaded(const char* ids, bool sync);
    bool stealAll(uint64_t friendId, bool sync);
    bool getLogInfo(uint64_t ownerId, uint32_t first, const char* time, uint32_t count, bool sync, bool flag);
    bool getFarmState(uint64_t ownerId, const char* time, bool sync, bool flag);
    bool getSomeOneKnowMe(uint32_t page, uint32_t pageSize, bool sync);
    // Who asked the player last and how many wait to be added back, for
    // the mark on 认识我的人; the strip's list stays.
    bool countPeopleWhoKnowMe(bool sync);
    // The player's own asks that wait for the other to ask back (5025).
    bool getMyWaitingAsks(uint32_t page, uint32_t pageSize, bool sync);
    bool inviteFriends(std::string text, bool sync);
    bool fetchAllInvitedFriends(bool sync);
    bool GetRandomFriends(uint32_t value, bool sync);
    bool getFriendsSortInfo(uint32_t first, uint32_t second, bool sync);
    bool getMyHistoryProduct(bool sync);
    bool getAnimalRank(bool sync);
    bool getStorageInfo(bool sync);
    bool fetchProductType(bool sync);
    bool fetchProductDetails(uint32_t productType, bool sync);
    bool getThemeInfo(bool sync);
    bool useOrnament(uint32_t ornamentId, bool sync);
    bool getExpLevel(bool sync);
    bool getSysNotyInfo(uint32_t first, uint64_t noticeId, uint32_t third, uint32_t fourth, bool sync, bool flag);
    bool setSysNotyInfo(uint64_t noticeId, bool sync);
    bool findFriendsByKey(CMoreFriendsParam::GET_MORE_TYPE kind, const std::string& key);
    bool getMorePotentialFriends(CMoreFriendsParam::GET_MORE_TYPE kind);
    bool getUserNotifyInfo(uint64_t first, uint64_t second, bool sync);
    bool checkAccount(bool sync);
    bool GetRandonName(bool sync);
    bool BindAccount(const char* account, const char* password, bool sync);
    bool CheckPassword(const char* account, const char* password, uint64_t value, bool sync);
    bool matchFile(bool sync);
    bool RegisterAccount(const char* account, const char* password, bool sync);
    bool getAnimaltalk(int value, bool sync);
    bool searchRegisterInfo(bool sync);
    bool buyProductByIpad(uint32_t first, uint32_t second, char* secondText, char* firstText, bool sync);
    bool doFriendImportingReq(const std::vector<ADDR_BOOK_ENTRY*>& entries);
    bool inviteFriendsByEmail(const std::vector<ADDR_BOOK_ENTRY*>& entries);

    // The real-money purchase waiting for its pay password: the buy panels
    // set it, saveBuyPwd queues it (4004) with the password encrypted under
    // the session key.
    void setPendingPurchase(uint32_t goodsId, uint32_t count, float totalPrice);
    uint32_t pendingGoodsId() const;
    uint32_t pendingCount() const;
    float pendingTotalPrice() const;
    void saveBuyPwd(const std::string& password);
    std::string buyPassword() const;

    // The expert-bonus tables that the 1022 reply overwrites and the expert
    // panel reads.
    void setExpertBonus(const ExpertBonusTables& tables);
    ExpertBonusTables expertBonus() const;

    // Hooks (null accepted; replaces the earlier one).
    void addCheckNetListener(bool (*hook)());
    void addSmsListener(void (*hook)(const std::string&, const std::string&));
    void addVisitListener(void (*hook)(const std::string&));
    void CheckNet();
    bool sendback(const char*, const char*, bool) { return true; }

    bool userInfoSet() const;
    uint64_t userId() const;
    std::string sessionKey() const;
    // The password (GBK) of the player's last login that sent one, as typed
    // in the login panel or kept by the stored login: the session refresh
    // proves the player with it again.
    std::string loginPassword() const;
    std::string hostName() const;
    bool needResolve() const;
    bool peerAddress(sockaddr_in* peer) const;
    // The game requests sent and not yet finished, counted on the request
    // worker's count from before they are sent until their replies have
    // been applied: queued ones, synchronous ones on their caller's thread,
    // and gameInit's, its login-load thread's included (counted from
    // gameInit's start until that thread has sent or let go of each).
    std::size_t pendingRequests() const { return mWorker ? mWorker->pending() : 0; }

    // Resource downloads of the updater, one file per request, run by the
    // download thread (started by the first download). UpdateRes is false,
    // queuing nothing, when the download cannot be prepared. A reply longer
    // than `limit` bytes is refused.
    bool UpdateRes(const char* url, const char* localPath, float version, uint32_t limit = 0x7FFFFFFF);
    bool startUpdate();
    // Cancels the download in flight, joins the download thread and deletes
    // the queued downloads.
    bool stopUpdate();
    std::size_t pendingDownloads() const { return mDownloads ? mDownloads->pending() : 0; }

    // Kept for the purchase and visit panels.
    void (*smsHook() const)(const std::string&, const std::string&) { return mSmsHook; }
    void (*visitHook() const)(const std::string&) { return mVisitHook; }

private:
    GFarmProtocol(const GFarmProtocol&);

    // Which of the logged refusal counters a builder counts with.
    enum Counter { kNoCounter = -1, kFriendsInfoCounter, kFindByKeyCounter, kPotentialCounter, kImportCounter };

    // Session, throttle and host steps shared by every builder; false
    // refuses the call (nothing sent).
    bool admit(bool needSession, int command, Counter counter);
    // False when `command` comes within its send interval (sendIntervalOf).
    bool throttle(int command, Counter counter);
    void fillKey(IKeyParam* param) const;
    // A parameter made with new, carrying the session key.
    template <class Param>
    Param* keyed() const {
        auto* param = new Param;
        fillKey(param);
        return param;
    }
    // The password cipher under the session key (the account requests).
    void encryptUnderSession(char* field, std::size_t fieldSize, const char* password, std::size_t maxChars) const;
    // Sends on the calling thread (then the request is gone) or queues it.
    // With `own` the request takes the parameter (made with new).
    void send(IParam* param, bool own, bool sync);
    void keepLoginPassword(const char* password);

    // The social and account requests of gameInit, on their own thread and
    // connection (cancelled at destruction).
    void runLoginLoad();

    mutable std::mutex mLock;  // session, login password and world, host, peer, throttle, hooks
    std::unique_ptr<RequestWorker> mWorker;
    std::unique_ptr<DownloadWorker> mDownloads;
    char mHostName[kHostNameSize] = {};
    sockaddr_in mPeer{};
    bool mNeedResolve = true;
    uint16_t mServerPort = kServerPort;  // from the host URL, 80 unless it names one
    bool mProxySet = false;
    bool mUserInfoSet = false;
    uint64_t mUserId = 0;
    char mSessionKey[33] = {};
    std::string mLoginPassword;
    std::string mLoginWorld;  // the id of the world logged in to; "" when it named none
    bool (*mCheckNetHook)() = nullptr;
    void (*mSmsHook)(const std::string&, const std::string&) = nullptr;
    void (*mVisitHook)(const std::string&) = nullptr;
    TickSource mTicks;
    std::map<int, uint64_t> mThrottle;
    int mRefusals[4] = {1, 1, 1, 1};
    std::string mBuyPassword;
    uint32_t mPendingGoodsId = 0;
    uint32_t mPendingCount = 0;
    float mPendingTotalPrice = 0.0f;
    ExpertBonusTables mExpertBonus;
    uint64_t mFarmerId = 0;
    std::mutex mLoadLock;  // the login-load thread handle
    std::thread mLoadThread;
    struct AsideThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mAsideLock;
    std::list<AsideThread> mAsideThreads;
    void joinAside(bool finishedOnly);
    std::atomic<bool> mLoadDone{true};
    SocketClient mLoadClient;
};

}  // namespace Korrin
