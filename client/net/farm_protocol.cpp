// client/net/farm_protocol.cpp
#include "client/net/farm_protocol.h"

#include "client/net/password_cipher.h"
#include "engine/core/log.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Korrin {

namespace {

std::mutex sInstanceLock;
GFarmProtocol* sInstance = nullptr;

uint64_t systemTicks() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Copies an EncryptPwd cipher of `password` under `keyText` into `out`.
void encryptInto(std::string* out, const char* password, const char* keyText) {
    char* cipher = EncryptPwd(password, keyText);
    if (cipher) {
        *out = cipher;
        std::free(cipher);
    }
}

}  // namespace

GFarmProtocol* GFarmProtocol::getInstance() {
    std::lock_guard<std::mutex> guard(sInstanceLock);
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
    delete instance;
}

GFarmProtocol::GFarmProtocol() : mTicks(systemTicks) {
    mWorker = std::make_unique<RequestWorker>([this](sockaddr_in* peer) { return peerAddress(peer); });
}

GFarmProtocol::~GFarmProtocol() {
    if (mWorker) mWorker->stop();
}

bool GFarmProtocol::setHostURL(const char* url) {
    if (!url || !*url) return false;
    const char* hostStart = std::strstr(url, "http://");
    hostStart = hostStart ? hostStart + 7 : url;
    const char* slash = std::strchr(hostStart, '/');
    if (!slash || slash == hostStart) return false;
    std::string host(hostStart, static_cast<std::size_t>(slash - hostStart));
    if (host.size() > kHostNameSize - 1) host.resize(kHostNameSize - 1);
    std::string hostText = host.substr(0, kHostTextMax);
    std::string path(slash);
    if (path.size() > kRequestPathMax) path.resize(kRequestPathMax);
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::memset(mHostName, 0, sizeof mHostName);
        std::memcpy(mHostName, host.data(), host.size());
        if (!mProxySet) mNeedResolve = true;
    }
    setRequestTarget(hostText, kServerPort, path);
    return true;
}

bool GFarmProtocol::update() {
    std::string host;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mNeedResolve) return true;
        host = mHostName;
    }
    if (host.empty()) return false;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1) {
        addrinfo hints{};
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
    mPeer.sin_port = htons(kServerPort);
    mPeer.sin_addr = address;
    mNeedResolve = false;
    return true;
}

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
    if (mNeedResolve || !peer) return false;
    *peer = mPeer;
    return true;
}

bool GFarmProtocol::throttle(int key, uint64_t intervalMs, Counter counter) {
    std::lock_guard<std::mutex> guard(mLock);
    const uint64_t now = mTicks();
    auto found = mThrottle.find(key);
    if (found == mThrottle.end()) {
        mThrottle.emplace(key, now);
        return true;
    }
    const int64_t elapsed = static_cast<int64_t>(now - found->second);
    if (elapsed < 0 || static_cast<uint64_t>(elapsed) < intervalMs) {
        if (counter != kNoCounter) logPrint("FriendsInfo", "too fast...%d", mRefusals[counter]++);
        return false;
    }
    found->second = now;
    return true;
}

bool GFarmProtocol::admit(bool needSession, int key, uint64_t intervalMs, Counter counter) {
    if (needSession && !userInfoSet()) return false;
    if (intervalMs > 0 && !throttle(key, intervalMs, counter)) return false;
    return update();
}

void GFarmProtocol::fillKey(IKeyParam* param) const {
    std::lock_guard<std::mutex> guard(mLock);
    std::memcpy(param->sessionKey, mSessionKey, sizeof param->sessionKey);
}

// buildRequest hands the reply handler only a parameter the request owns.
void GFarmProtocol::send(IParam* param, bool own, bool sync) {
    if (sync) {
        GFarmRst request;
        buildRequest(param, &request, own);
        sockaddr_in peer{};
        peerAddress(&peer);
        SocketClient client;
        runRequest(client, &request, peer);
        client.closeSocket();
        return;
    }
    auto* request = new GFarmRst;
    buildRequest(param, request, own);
    mWorker->addRequest(request);
}

bool GFarmProtocol::userLogin(const char* account, unsigned, unsigned, const char*, const char* loginName,
                              const char* userName, const char*, const char* channelId, const char* password,
                              unsigned char loginFlag, bool sync) {
    if (!admit(false, 1008, 0, kNoCounter)) return false;
    GUserLoginParam param;
    copyTextField(param.account, sizeof param.account, account, sizeof param.account);
    copyTextField(param.loginName, sizeof param.loginName, loginName, sizeof param.loginName);
    if (userName) param.userName = userName;
    if (channelId) param.channelId = channelId;
    if (password) encryptInto(&param.password, password, kLoginKeyText);
    param.loginFlag = loginFlag;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::PcUserLogin(char* password, const std::string& account, const std::string& channelId,
                                bool sync) {
    if (!admit(false, 1006, 0, kNoCounter)) return false;
    GPcUserLoginParam param;
    if (password) encryptInto(&param.password, password, kLoginKeyText);
    param.account = account;
    param.channelId = channelId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::modifyImage(uint32_t imageId, bool sync) {
    if (!admit(true, 1007, 800, kNoCounter)) return false;
    auto* param = new GModyImageParam;
    fillKey(param);
    param->value = imageId;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::modifyNickName(const char* nickname, bool sync) {
    // Shares its send time with the image change.
    if (!admit(true, 1007, 800, kNoCounter)) return false;
    auto* param = new GModyNickNameParam;
    fillKey(param);
    copyTextField(param->nickname, sizeof param->nickname, nickname, GModyNickNameParam::kMaxNicknameBytes);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getFriendsInfo(uint32_t page, uint32_t pageSize, bool sync) {
    if (!admit(true, 5001, 300, kFriendsInfoCounter)) return false;
    GFetchFriendsInfoParam param;
    fillKey(&param);
    param.first = page;
    param.second = pageSize;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::makeFriends(uint64_t userId, bool sync, int tag) {
    // Shares its send time with the friend list, under its own interval.
    if (!admit(true, 5001, 800, kNoCounter)) return false;
    auto* param = new GMakeFriendParam;
    fillKey(param);
    param->id = userId;
    param->tag = tag;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::stealProduct(uint64_t friendId, uint32_t productId, bool sync) {
    if (!admit(true, 5003, 800, kNoCounter)) return false;
    auto* param = new GStealProductParam;
    fillKey(param);
    param->friendId = friendId;
    param->productId = productId;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getSomeOneKnowMe(uint32_t page, uint32_t pageSize, bool sync) {
    if (!admit(true, 5017, 300, kNoCounter)) return false;
    GGetSomeOneKnowMeParam param;
    fillKey(&param);
    param.first = page;
    param.second = pageSize;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getFriendsSortInfo(uint32_t first, uint32_t second, bool sync) {
    if (!admit(false, 5021, 0, kNoCounter)) return false;
    auto* param = new GGetRankParam;
    fillKey(param);
    param->first = first;
    param->second = second;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::matchFile(bool sync) {
    if (!admit(false, 7015, 0, kNoCounter)) return false;
    auto* param = new GMatchFilesParam;
    param->number = 8;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getPetsInfo(uint64_t ownerId, bool sync) {
    if (!admit(true, 1009, 0, kNoCounter)) return false;
    GPetsInfoParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getMeadowConfig(uint64_t ownerId, bool sync) {
    if (!admit(true, 1011, 0, kNoCounter)) return false;
    GFarmConfigParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getBucketInfo(uint64_t ownerId, bool sync) {
    if (!admit(true, 1013, 0, kNoCounter)) return false;
    GFetchBucketInfoParam param;
    fillKey(&param);
    param.id = ownerId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::reapProduct(uint32_t productId, bool sync) {
    if (!admit(true, 1012, 800, kNoCounter)) return false;
    GReapProductParam param;
    fillKey(&param);
    param.value = productId;
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getBalance(bool sync) {
    if (!admit(true, 1018, 0, kNoCounter)) return false;
    auto* param = new GGetBalanceParam;
    fillKey(param);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::getStorageInfo(bool sync) {
    if (!admit(true, 6001, 800, kNoCounter)) return false;
    GFetchStorageInfoParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::fetchProductDetails(uint32_t productType, bool sync) {
    if (!admit(true, 6003, 0, kNoCounter)) return false;
    auto* param = new GProductDetailsParam;
    fillKey(param);
    param->value = productType;
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::checkAccount(bool sync) {
    if (!admit(true, 7010, 0, kNoCounter)) return false;
    GCheckAccountParam param;
    fillKey(&param);
    send(&param, false, sync);
    return true;
}

bool GFarmProtocol::getAnimaltalk(int value, bool sync) {
    if (!admit(true, 7017, 0, kNoCounter)) return false;
    auto* param = new AnimalTalkParam;
    fillKey(param);
    param->value = static_cast<uint32_t>(value);
    send(param, true, sync);
    return true;
}

bool GFarmProtocol::findFriendsByKey(CMoreFriendsParam::GET_MORE_TYPE kind, const std::string& key) {
    if (!admit(true, 7004, 800, kFindByKeyCounter)) return false;
    auto* param = new CMoreFriendsParam;
    fillKey(param);
    param->kind = kind;
    param->key = key;
    send(param, true, false);
    return true;
}

bool GFarmProtocol::getMorePotentialFriends(CMoreFriendsParam::GET_MORE_TYPE kind) {
    if (!admit(true, 7004, 800, kPotentialCounter)) return false;
    auto* param = new CMoreFriendsParam;
    fillKey(param);
    param->kind = kind;
    send(param, true, false);
    return true;
}

void GFarmProtocol::addCheckNetListener(bool (*hook)()) {
    std::lock_guard<std::mutex> guard(mLock);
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

void GFarmProtocol::CheckNet() {
    bool (*hook)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        hook = mCheckNetHook;
    }
    if (hook && !hook()) logPrint("connect", "Check Net Return Fail!\n");
}

}  // namespace Korrin
