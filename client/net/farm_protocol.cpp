// client/net/farm_protocol.cpp
#include "client/net/farm_protocol.h"

#include "client/net/net_to_game_interface.h"
#include "client/net/request_build.h"
#include "client/net/world_identity.h"
#include "platform/net/tcp_socket.h"
#include "protocol/password_cipher.h"
#include "client/update/update_request.h"
#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "protocol/commands.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Korrin {

namespace {

// Guards the sInstance pointer alone; the object's own fields have mLock.
std::mutex sInstanceLock;
GFarmProtocol* sInstance = nullptr;

// Milliseconds of the steady clock, which a change of the wall time does not move. The count has
// no calendar meaning, so only differences between two readings are of use.
uint64_t systemTicks() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Copies an EncryptPwd cipher of `password` under `keyText` into `out`.
void encryptInto(std::string* out, const char* password, const char* keyText) {
    // EncryptPwd hands back a heap string that the caller must release with free. On null `out`
    // keeps what it held.
    char* cipher = EncryptPwd(password, keyText);
    if (cipher) {
        *out = cipher;
        std::free(cipher);
    }
}

}  // namespace

GFarmProtocol* GFarmProtocol::getInstance() {
    std::lock_guard<std::mutex> guard(sInstanceLock);
    // The first caller creates the object while the lock is held, so two threads can't both make
    // one. The constructor must not call getInstance, as the lock can't be taken twice by one
    // thread.
    if (!sInstance) sInstance = new GFarmProtocol;
    return sInstance;
}

void GFarmProtocol::destroyInstance() {
    GFarmProtocol* instance = nullptr;
    {
        std::lock_guard<std::mutex> guard(sInstanceLock);
        instance = sInstance;
        sInstance = nullptr;
    }
    // The pointer is taken out under the lock but deleted after it: the destructor waits for
    // threads, and one of them calling getInstance would otherwise block for good. A later
    // getInstance makes a new object.
    delete instance;
}

GFarmProtocol::GFarmProtocol() : mTicks(systemTicks) {
    // One check serves the login load, the request worker and the downloads, so the hook set by
    // addCheckNetListener covers them all. The callbacks capture this, so the clients and workers
    // must not run past the object's end.
    const ConnectCheck check = [this] { CheckNet(); };
    mLoadClient.setConnectCheck(check);
    mWorker = std::make_unique<RequestWorker>([this](sockaddr_in* peer) { return peerAddress(peer); }, check);
    // Downloads connect to their own host unless a proxy stands between.
    mDownloads = std::make_unique<DownloadWorker>(
        [this](sockaddr_in* peer) {
            std::lock_guard<std::mutex> guard(mLock);
            if (!mProxySet || !peer) return false;
            *peer = mPeer;
            return true;
        },
        check);
}

// The cancel comes before joinLoginLoad so that the join need not wait for a load still running.
// The workers are stopped here, before the fields are destroyed, because their callbacks read
// mLock, mPeer and the hook.
GFarmProtocol::~GFarmProtocol() {
    joinAside(false);
    mLoadClient.cancel();
    joinLoginLoad();
    if (mWorker) mWorker->stop();
    if (mDownloads) mDownloads->stopUpdate();
}

// Queues one download. A request that can't be built is deleted here and never reaches the queue;
// once given to addTask it is not touched again by this method.
bool GFarmProtocol::UpdateRes(const char* url, const char* localPath, float version, uint32_t limit) {
    GUpdateRequest* request = new GUpdateRequest;
    if (!request->buildRequest(url, localPath, version, limit)) {
        delete request;
        return false;
    }
    return mDownloads->addTask(request);
}

bool GFarmProtocol::startUpdate() { return mDownloads->startUpdate(); }

bool GFarmProtocol::stopUpdate() { return mDownloads->stopUpdate(); }

namespace {

// A host may end in ":port" (1 to 65535, decimal digits only); the port is
// taken off the host. False for a port that is empty, not a number or out
// of range, or a host that is nothing but a port.
bool splitPort(std::string& host, uint16_t& port) {
    // The last colon counts. With "farm:8080" the colon is at 4, port becomes 8080 and host
    // shrinks to "farm"; without a colon both arguments stay as they came, so the caller's default
    // port holds.
    const std::size_t colon = host.rfind(':');
    if (colon == std::string::npos) return true;
    const std::string digits = host.substr(colon + 1);
    // Five digits at most keep value at 99999 or below, so the sum can't overflow before the range
    // test.
    if (colon == 0 || digits.empty() || digits.size() > 5) return false;
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    host.resize(colon);
    return true;
}

}  // namespace

bool GFarmProtocol::setHostURL(const char* url) {
    if (!url || !*url) return false;
    const char* hostStart = std::strstr(url, "http://");
    hostStart = hostStart ? hostStart + 7 : url;
    const char* slash = std::strchr(hostStart, '/');
    if (!slash || slash == hostStart) return false;
    std::string host(hostStart, static_cast<std::size_t>(slash - hostStart));
    uint16_t port = kServerPort;
    if (!splitPort(host, port)) {
        logPrint("connect", "bad port in %s\n", url);
        return false;
    }
    // One byte is left for the terminator: the field is zeroed before the copy, and its readers
    // take it as a C string.
    if (host.size() > kHostNameSize - 1) host.resize(kHostNameSize - 1);
    std::string hostText = host.substr(0, kHostTextMax);
    std::string path(slash);
    if (path.size() > kRequestPathMax) path.resize(kRequestPathMax);
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::memset(mHostName, 0, sizeof mHostName);
        std::memcpy(mHostName, host.data(), host.size());
        mServerPort = port;
        // With a proxy set, mPeer is the proxy's address and stays valid whatever the host is.
        // Without one the old address belongs to the old host, so update() must look it up again.
        if (!mProxySet) mNeedResolve = true;
    }
    setRequestTarget(hostText, port, path);
    return true;
}

// Turns the stored host into mPeer when a lookup is pending, otherwise returns true at once. It
// can block on the name lookup, so the host is copied and the lock released first; getters on
// other threads don't wait for it. On failure mNeedResolve stays set and the next call tries
// again.
bool GFarmProtocol::update() {
    std::string host;
    uint16_t port = kServerPort;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mNeedResolve) return true;
        host = mHostName;
        port = mServerPort;
    }
    if (host.empty()) return false;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1) {
        addrinfo hints{};
        // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. The first
        // result is taken, and copied before the list is freed.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            logPrint("connect", "cannot resolve %s\n", host.c_str());
            return false;
        }
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    std::lock_guard<std::mutex> guard(mLock);
    mPeer = sockaddr_in{};
    mPeer.sin_family = AF_INET;
    mPeer.sin_port = htons(port);
    mPeer.sin_addr = address;
    mNeedResolve = false;
    return true;
}

// Sets a proxy by its dotted IPv4 address; names are not looked up. A null or empty ip, or port 0,
// removes the proxy and returns true. A malformed address returns false, yet the former proxy is
// gone by then too, and the next update() goes back to the host.
bool GFarmProtocol::setProxy(const char* ip, uint16_t port) {
    std::lock_guard<std::mutex> guard(mLock);
    mProxySet = false;
    mNeedResolve = true;
    if (!ip || !*ip || port == 0) return true;
    in_addr address{};
    if (inet_pton(AF_INET, ip, &address) != 1) return false;
    mPeer = sockaddr_in{};
    mPeer.sin_family = AF_INET;
    mPeer.sin_port = htons(port);
    mPeer.sin_addr = address;
    mNeedResolve = false;
    mProxySet = true;
    return true;
}

void GFarmProtocol::setUserInfo(uint64_t userId, const char* key) {
    std::lock_guard<std::mutex> guard(mLock);
    mUserId = userId;
    // A null key changes the user id and keeps the session key already stored. Either way the
    // session counts as set, which is what admit() asks for.
    if (key) {
        std::memset(mSessionKey, 0, sizeof mSessionKey);
        std::strncpy(mSessionKey, key, kSessionKeySize);
    }
    mUserInfoSet = true;
}

uint64_t GFarmProtocol::getTime() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mTicks();
}

void GFarmProtocol::setTickSource(TickSource source) {
    std::lock_guard<std::mutex> guard(mLock);
    // An empty function brings back the steady clock. The source is called with mLock held, so it
    // must not call into this object.
    mTicks = source ? std::move(source) : TickSource(systemTicks);
}

bool GFarmProtocol::userInfoSet() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mUserInfoSet;
}

uint64_t GFarmProtocol::userId() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mUserId;
}

std::string GFarmProtocol::sessionKey() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mSessionKey;
}

std::string GFarmProtocol::hostName() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mHostName;
}

bool GFarmProtocol::needResolve() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mNeedResolve;
}

bool GFarmProtocol::peerAddress(sockaddr_in* peer) const {
    std::lock_guard<std::mutex> guard(mLock);
    // While a lookup is pending the answer is false and `peer` is left as it was, so an address of
    // a former host is not handed out.
    if (mNeedResolve || !peer) return false;
    *peer = mPeer;
    return true;
}

// Lets a command through at most once per interval. With an interval of 1000, a send at tick 5000
// refuses a call at 5600 and admits one at 6000. Refused calls don't move the stamp, so repeated
// tries don't lengthen the wait. Commands with the same interval key share one stamp; an interval
// of 0 is not limited.
bool GFarmProtocol::throttle(int command, Counter counter) {
    const SendInterval interval = sendIntervalOf(command);
    if (interval.ms == 0) return true;
    std::lock_guard<std::mutex> guard(mLock);
    const uint64_t now = mTicks();
    auto found = mThrottle.find(interval.key);
    if (found == mThrottle.end()) {
        mThrottle.emplace(interval.key, now);
        return true;
    }
    // The signed difference catches a clock that reads less than the stamp, as a replaced tick
    // source may: that counts as too soon instead of wrapping to a huge elapsed time.
    const int64_t elapsed = static_cast<int64_t>(now - found->second);
    if (elapsed < 0 || static_cast<uint64_t>(elapsed) < interval.ms) {
        // kNoCounter must not be used as an index, hence the test. The count is printed before it
        // grows, so the first refusal shows 0.
        if (counter != kNoCounter) logPrint("FriendsInfo", "too fast...%d", mRefusals[counter]++);
        return false;
    }
    found->second = now;
    return true;
}

// The gate before a request is built. The session test comes first so that a call without a
// session doesn't use up the interval; update() comes last because it may block on a name lookup,
// which a throttled call is spared.
bool GFarmProtocol::admit(bool needSession, int command, Counter counter) {
    if (needSession && !userInfoSet()) return false;
    if (!throttle(command, counter)) return false;
    return update();
}

void GFarmProtocol::fillKey(IKeyParam* param) const {
    std::lock_guard<std::mutex> guard(mLock);
    // Copies raw bytes, as many as the parameter's field holds, with no regard to a terminator;
    // mSessionKey must be at least that long.
    std::memcpy(param->sessionKey, mSessionKey, sizeof param->sessionKey);
}

// buildRequest hands the reply handler only a parameter the request owns.
void GFarmProtocol::send(IParam* param, bool own, bool sync) {
    // A synchronous request runs on the caller's thread with its own socket, yet is counted as
    // pending in the worker like a queued one. The inner block destroys the request and the client
    // before finish() lowers the count, so nothing of them is left when the count drops.
    if (sync) {
        PendingCount& pending = mWorker->pendingCount();
        pending.add();
        {
            GFarmRst request;
            buildRequest(param, &request, own);
            sockaddr_in peer{};
            peerAddress(&peer);
            SocketClient client;
            client.setConnectCheck([this] { CheckNet(); });
            runRequest(client, &request, peer);
            client.closeSocket();
        }
        pending.finish();
        return;
    }
    auto* request = new GFarmRst;
    buildRequest(param, request, own);
    mWorker->addRequest(request);
}

// Asks the current peer for its world id and keeps it for userLogin to compare with. A failed ask
// stores an empty id in place of any former one, and userLogin then refuses to send a password.
// The network wait happens outside the lock.
std::string GFarmProtocol::askLoginWorld(int timeoutMs) {
    sockaddr_in world{};
    std::string id;
    if (update() && peerAddress(&world)) id = askWorldId(world, timeoutMs);
    std::lock_guard<std::mutex> guard(mLock);
    mLoginWorld = id;
    return id;
}

bool GFarmProtocol::userLogin(const char* account, unsigned, unsigned, const char*, const char* loginName,
                              const char* userName, const char*, const char* channelId, const char* password,
                              unsigned char loginFlag, bool sync) {
    // Beyond the throttle, this settles the peer address that the world check below reads.
    if (!admit(false, kCmdUserLogin, kNoCounter)) return false;
    // The world logged in to may have gone and another taken its address
    // (its host closed it; another machine, or another user of the host's,
    // serves there now): that one gets no password. A login that learnt no
    // id (its ask timed out or found no world) knows no world to send it to:
    // whatever answers now may not be the one that took the login.
    std::string loggedIn;
    {
        std::lock_guard<std::mutex> guard(mLock);
        loggedIn = mLoginWorld;
    }
    sockaddr_in world{};
    if (password && loggedIn.empty()) {
        peerAddress(&world);
        logPrint("GFarmProtocol", "the login learnt no world id at %s: the session refresh is not sent",
                 addressText(world).c_str());
        return false;
    }
    if (password && (!peerAddress(&world) || askWorldId(world, kWorldIdWaitMs) != loggedIn)) {
        logPrint("GFarmProtocol", "the world at %s is not the one logged in to: the session refresh is not sent",
                 addressText(world).c_str());
        return false;
    }
    GUserLoginParam param;
    copyTextField(param.account, sizeof param.account, account, sizeof param.account);
    copyTextField(param.loginName, sizeof param.loginName, loginName, sizeof param.loginName);
    if (userName) param.userName = userName;
    if (channelId) param.channelId = channelId;
    if (password) encryptInto(&param.password, password, kLoginKeyText);
    param.loginFlag = loginFlag;
    // The state the program reads after the request tells this attempt only.
    NetToGameInterface::getInstance()->setLoginState(WRONG_ID);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::PcUserLogin(char* password, const std::string& account, const std::string& channelId,
                                bool sync) {
    if (!admit(false, kCmdPcUserLogin, kNoCounter)) return false;
    GPcUserLoginParam param;
    if (password) encryptInto(&param.password, password, kLoginKeyText);
    // Kept as plain text, not as the cipher placed in the parameter. A null password leaves the
    // earlier one in place.
    keepLoginPassword(password);
    param.account = account;
    param.channelId = channelId;
    // Must come before send: a synchronous send has run the request by the time it returns, and a
    // reset after it would wipe out the state its reply left.
    NetToGameInterface::getInstance()->setLoginState(WRONG_ID);
    send(&param, false, sync);
    return true;
}

void GFarmProtocol::keepLoginPassword(const char* password) {
    if (!password) return;
    std::lock_guard<std::mutex> guard(mLock);
    mLoginPassword = password;
}

std::string GFarmProtocol::loginPassword() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mLoginPassword;
}

// Writes the password's cipher under the current session key into a fixed field. The result
// depends on the key at the time of the call, so setUserInfo has to come first. sessionKey()
// returns a copy, so no lock is held while encrypting.
void GFarmProtocol::encryptUnderSession(char* field, std::size_t fieldSize, const char* password,
                                       std::size_t maxChars) const {
    const std::string key = sessionKey();
    char* cipher = EncryptPwd(password, key.c_str());
    copyTextField(field, fieldSize, cipher, maxChars);
    std::free(cipher);
}

// Remembers the purchase that saveBuyPwd will send once the password is given. The three values
// change under one lock, so that method can't pair the id of one purchase with the count of
// another.
void GFarmProtocol::setPendingPurchase(uint32_t goodsId, uint32_t count, float totalPrice) {
    std::lock_guard<std::mutex> guard(mLock);
    mPendingGoodsId = goodsId;
    mPendingCount = count;
    mPendingTotalPrice = totalPrice;
}

uint32_t GFarmProtocol::pendingGoodsId() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mPendingGoodsId;
}

uint32_t GFarmProtocol::pendingCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mPendingCount;
}

float GFarmProtocol::pendingTotalPrice() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mPendingTotalPrice;
}

void GFarmProtocol::saveBuyPwd(const std::string& password) {
    uint32_t goodsId = 0;
    uint32_t count = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        mBuyPassword = password;
        goodsId = mPendingGoodsId;
        count = mPendingCount;
    }
    // buyProduct takes a writable char pointer, so it gets a copy and the caller's string stays
    // untouched. The call is made after the guard's block has closed, since mLock can't be taken
    // again by the thread holding it.
    std::string text = password;
    buyProduct(goodsId, count, &text[0], false);
}

std::string GFarmProtocol::buyPassword() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mBuyPassword;
}

void GFarmProtocol::setExpertBonus(const ExpertBonusTables& tables) {
    std::lock_guard<std::mutex> guard(mLock);
    mExpertBonus = tables;
    // The counts are cut to kMaxEntries so that a reader looping up to them stays inside the
    // tables.
    if (mExpertBonus.firstCount > ExpertBonusTables::kMaxEntries) mExpertBonus.firstCount = ExpertBonusTables::kMaxEntries;
    if (mExpertBonus.secondCount > ExpertBonusTables::kMaxEntries)
        mExpertBonus.secondCount = ExpertBonusTables::kMaxEntries;
}

ExpertBonusTables GFarmProtocol::expertBonus() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mExpertBonus;
}

void GFarmProtocol::addCheckNetListener(bool (*hook)()) {
    std::lock_guard<std::mutex> guard(mLock);
    // There is one hook, not a list: a new one replaces the former, and null turns the check off.
    mCheckNetHook = hook;
}

void GFarmProtocol::addSmsListener(void (*hook)(const std::string&, const std::string&)) {
    std::lock_guard<std::mutex> guard(mLock);
    mSmsHook = hook;
}

void GFarmProtocol::addVisitListener(void (*hook)(const std::string&)) {
    std::lock_guard<std::mutex> guard(mLock);
    mVisitHook = hook;
}

// Copies the hook under the lock and calls it after release, so the hook may itself use this
// object. It runs on the thread that asked for the check. A false answer is only logged; the
// caller is not told and goes on.
void GFarmProtocol::CheckNet() {
    bool (*hook)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        hook = mCheckNetHook;
    }
    if (hook && !hook()) logPrint("connect", "Check Net Return Fail!\n");
}

}  // namespace Korrin
