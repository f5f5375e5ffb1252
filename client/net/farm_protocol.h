// client/net/farm_protocol.h
// GFarmProtocol: the one client of the game server. It holds the server
// address, the player's session (user id and session key), the request
// worker, the hooks the program registers and the send times of the request
// throttle, and has one builder per request kind. Builders run on the
// caller's thread; a synchronous one blocks it for the whole exchange, a
// queued one hands its request to the worker. The throttle map, the peer
// address and the session are guarded, so any thread may call a builder.
#pragma once

#include "client/net/request_workers.h"
#include "client/net/social_request_params.h"

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Korrin {

// The longest host name kept (and a terminator).
constexpr std::size_t kHostNameSize = 260;
// The longest host text of the "Host:" line and the longest request path.
constexpr std::size_t kHostTextMax = 255;
constexpr std::size_t kRequestPathMax = 255;
constexpr uint16_t kServerPort = 80;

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

    // Login requests; they need no session.
    bool userLogin(const char* account, unsigned, unsigned, const char*, const char* loginName, const char* userName,
                   const char*, const char* channelId, const char* password, unsigned char loginFlag, bool sync);
    bool PcUserLogin(char* password, const std::string& account, const std::string& channelId, bool sync);

    // Builders (true once sent or queued; false when refused).
    bool modifyImage(uint32_t imageId, bool sync);
    bool modifyNickName(const char* nickname, bool sync);
    bool getFriendsInfo(uint32_t page, uint32_t pageSize, bool sync);
    bool makeFriends(uint64_t userId, bool sync, int tag);
    bool stealProduct(uint64_t friendId, uint32_t productId, bool sync);
    bool getSomeOneKnowMe(uint32_t page, uint32_t pageSize, bool sync);
    bool getFriendsSortInfo(uint32_t first, uint32_t second, bool sync);
    bool matchFile(bool sync);
    bool getPetsInfo(uint64_t ownerId, bool sync);
    bool getMeadowConfig(uint64_t ownerId, bool sync);
    bool getBucketInfo(uint64_t ownerId, bool sync);
    bool reapProduct(uint32_t productId, bool sync);
    bool getBalance(bool sync);
    bool getStorageInfo(bool sync);
    bool fetchProductDetails(uint32_t productType, bool sync);
    bool checkAccount(bool sync);
    bool getAnimaltalk(int value, bool sync);
    bool findFriendsByKey(CMoreFriendsParam::GET_MORE_TYPE kind, const std::string& key);
    bool getMorePotentialFriends(CMoreFriendsParam::GET_MORE_TYPE kind);

    // Hooks (null accepted; replaces the earlier one).
    void addCheckNetListener(bool (*hook)());
    void addSmsListener(void (*hook)(const std::string&, const std::string&));
    void addVisitListener(void (*hook)(const std::string&));
    void CheckNet();
    bool sendback(const char*, const char*, bool) { return true; }

    bool userInfoSet() const;
    uint64_t userId() const;
    std::string sessionKey() const;
    std::string hostName() const;
    bool needResolve() const;
    bool peerAddress(sockaddr_in* peer) const;
    std::size_t pendingRequests() const { return mWorker ? mWorker->pending() : 0; }

    // Kept for the purchase and visit panels.
    void (*smsHook() const)(const std::string&, const std::string&) { return mSmsHook; }
    void (*visitHook() const)(const std::string&) { return mVisitHook; }

private:
    GFarmProtocol(const GFarmProtocol&);

    // Which of the logged refusal counters a builder counts with.
    enum Counter { kNoCounter = -1, kFriendsInfoCounter, kFindByKeyCounter, kPotentialCounter, kImportCounter };

    // Session, throttle and host steps shared by every builder; false
    // refuses the call (nothing sent).
    bool admit(bool needSession, int key, uint64_t intervalMs, Counter counter);
    bool throttle(int key, uint64_t intervalMs, Counter counter);
    void fillKey(IKeyParam* param) const;
    // Sends on the calling thread (then the request is gone) or queues it.
    // With `own` the request takes the parameter (made with new).
    void send(IParam* param, bool own, bool sync);

    mutable std::mutex mLock;  // session, host, peer, throttle, hooks
    std::unique_ptr<RequestWorker> mWorker;
    char mHostName[kHostNameSize] = {};
    sockaddr_in mPeer{};
    bool mNeedResolve = true;
    bool mProxySet = false;
    bool mUserInfoSet = false;
    uint64_t mUserId = 0;
    char mSessionKey[33] = {};
    bool (*mCheckNetHook)() = nullptr;
    void (*mSmsHook)(const std::string&, const std::string&) = nullptr;
    void (*mVisitHook)(const std::string&) = nullptr;
    TickSource mTicks;
    std::map<int, uint64_t> mThrottle;
    int mRefusals[4] = {1, 1, 1, 1};
};

}  // namespace Korrin
