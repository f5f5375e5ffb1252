// client/net/farm_protocol_init.cpp
// The start-of-game loading of GFarmProtocol: gameInit's farm, animal, shop
// and talk requests on the caller's thread, and the login-load thread with
// the farm state, invitations, notices, logs and account requests. Each
// sequence keeps one connection and one request object, reset between
// requests; the request owns each parameter, so every reply handler gets
// its parameter. Both count their requests on the worker's pending count.
#include "client/net/farm_protocol.h"
#include "client/net/request_build.h"

#include "client/game/config_file.h"
#include "protocol/goods_types.h"
#include "protocol/list_limits.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "protocol/commands.h"

#include <iterator>
#include <memory>

namespace Korrin {

namespace {

// Product types of the shop lists loaded at the start: animals, herbage, props.
constexpr uint32_t kStartProductTypes[] = {kGoodsAnimal, kGoodsHerbage, kGoodsProps};
// What the login-load thread sends, in this order. The balance goes only
// for a bound account, and is counted finished unsent otherwise. The asks
// to be friends that wait on either side are counted at once, so a player
// asked while away is told as the farm comes up, not minutes later.
enum class LoginLoad {
    FarmState,
    InvitedFriends,
    UserNotices,
    SystemNotices,
    FloatingLogs,
    AccountCheck,
    Balance,
    WaitingAsks,
    Askers
};
constexpr LoginLoad kLoginLoad[] = {LoginLoad::FarmState,     LoginLoad::InvitedFriends, LoginLoad::UserNotices,
                                    LoginLoad::SystemNotices, LoginLoad::FloatingLogs,   LoginLoad::AccountCheck,
                                    LoginLoad::Balance,       LoginLoad::WaitingAsks,    LoginLoad::Askers};
// gameInit counts them before the thread starts.
constexpr std::size_t kLoginLoadRequests = std::size(kLoginLoad);

// Builds `param` into the request (which takes it), runs the exchange, then
// frees the parameter, resets the request for the next one and counts the
// request finished. The dispatch's answer: the result's success.
bool exchange(SocketClient& client, GFarmRst* request, IParam* param, const sockaddr_in& peer,
              PendingCount& pending) {
    buildRequest(param, request, true);
    const bool ok = runRequest(client, request, peer);
    request->releaseParamAndReset();
    pending.finish();
    return ok;
}

}  // namespace

uint64_t GFarmProtocol::farmerId() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mFarmerId;
}

void GFarmProtocol::joinLoginLoad() {
    std::lock_guard<std::mutex> guard(mLoadLock);
    if (mLoadThread.joinable()) mLoadThread.join();
}

void GFarmProtocol::runAside(std::function<void(GFarmProtocol*)> work) {
    joinAside(true);
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard<std::mutex> guard(mAsideLock);
    mAsideThreads.push_back({std::thread([this, work = std::move(work), done] {
                                 work(this);
                                 done->store(true);
                             }),
                             done});
}

void GFarmProtocol::joinAside(bool finishedOnly) {
    std::list<AsideThread> ending;
    {
        std::lock_guard<std::mutex> guard(mAsideLock);
        for (auto it = mAsideThreads.begin(); it != mAsideThreads.end();) {
            auto next = std::next(it);
            if (!finishedOnly || it->done->load()) ending.splice(ending.end(), mAsideThreads, it);
            it = next;
        }
    }
    for (AsideThread& t : ending) t.thread.join();
}

bool GFarmProtocol::gameInit(uint64_t farmerId) {
    if (!userInfoSet() || !update()) return false;
    if (!mLoadDone.load()) {
        // Waiting here could hold the caller's engine lock against the thread.
        logPrint("GFarmProtocol", "the farm is still loading\n");
        return false;
    }
    joinLoginLoad();
    {
        std::lock_guard<std::mutex> guard(mLock);
        mFarmerId = farmerId;
    }
    CFileDecode::getInstance()->loadAnimalTalk();

    std::vector<IParam*> params;
    auto* config = keyed<GFarmConfigParam>();
    config->id = farmerId;
    params.push_back(config);
    auto* pets = keyed<GPetsInfoParam>();
    pets->id = farmerId;
    params.push_back(pets);
    for (uint32_t type : kStartProductTypes) {
        auto* details = keyed<GProductDetailsParam>();
        details->value = type;
        params.push_back(details);
    }
    auto* talk = keyed<AnimalTalkParam>();
    talk->value = 1;
    params.push_back(talk);

    // The login load's requests are counted with these, so the count does
    // not touch 0 between the two.
    PendingCount& pending = mWorker->pendingCount();
    pending.add(params.size() + kLoginLoadRequests);
    sockaddr_in peer{};
    peerAddress(&peer);
    SocketClient client;
    client.setConnectCheck([this] { CheckNet(); });
    auto request = std::make_unique<GFarmRst>();
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (!exchange(client, request.get(), params[i], peer, pending)) {
            for (std::size_t rest = i + 1; rest < params.size(); ++rest) delete params[rest];
            pending.finish(params.size() - i - 1 + kLoginLoadRequests);
            client.closeSocket();
            return false;
        }
    }
    request.reset();
    {
        std::lock_guard<std::mutex> guard(mLoadLock);
        mLoadDone.store(false);
        mLoadThread = std::thread([this] { runLoginLoad(); });
    }
    client.closeSocket();
    return true;
}

void GFarmProtocol::runLoginLoad() {
    const uint64_t farmer = farmerId();
    char lastTime[32] = {};
    {
        EngineLockGuard lock(G_ThreadSynchronizer::existingInstance());
        LogSearchManager::getInstance(CPersonalInforPool::getInstance())
            ->getLastTime(lastTime, static_cast<int>(farmer));
    }
    sockaddr_in peer{};
    peerAddress(&peer);
    auto request = std::make_unique<GFarmRst>();
    PendingCount& pending = mWorker->pendingCount();

    // The parameter of `what`; null when it is not sent this time.
    const auto paramOf = [&](LoginLoad what) -> IParam* {
        switch (what) {
        case LoginLoad::FarmState: {
            auto* state = keyed<GGetStateParam>();
            state->ownerId = farmer;
            copyTextField(state->time, sizeof state->time, lastTime, sizeof state->time - 1);
            state->flag = true;
            return state;
        }
        case LoginLoad::InvitedFriends:
            return keyed<GFetchAllInvitedFriendsParam>();
        case LoginLoad::UserNotices: {
            auto* notify = keyed<GGetUserNotifyInfoParam>();
            notify->first = farmer;
            notify->second = 0;
            return notify;
        }
        case LoginLoad::SystemNotices: {
            auto* notices = keyed<GGetSysNotyParam>();
            notices->first = 0;
            {
                EngineLockGuard lock(G_ThreadSynchronizer::existingInstance());
                notices->noticeId = LogSearchManager::getInstance(CPersonalInforPool::getInstance())->getNoticeMaxID();
            }
            notices->third = 1;
            notices->fourth = kListReplyLimit;
            notices->fixedWord = 1;
            notices->firstFlag = true;
            notices->secondFlag = false;
            return notices;
        }
        case LoginLoad::FloatingLogs: {
            // Its reply feeds the floating log line instead of the log list.
            auto* logs = keyed<GLogsParam>();
            logs->ownerId = farmer;
            logs->first = 31;
            copyTextField(logs->time, sizeof logs->time, lastTime, sizeof logs->time - 1);
            logs->count = kListReplyLimit;
            logs->firstFlag = true;
            logs->secondFlag = false;
            logs->purposeTag = kCmdCheckAccount;
            return logs;
        }
        case LoginLoad::AccountCheck:
            return keyed<GCheckAccountParam>();
        case LoginLoad::Balance: {
            // The account check's reply has just set the flag.
            bool bound = false;
            {
                EngineLockGuard lock(G_ThreadSynchronizer::existingInstance());
                bound = CPersonalInforPool::getInstance()->getMyPersonalInfor()->hasBind == 1;
            }
            return bound ? keyed<GGetBalanceParam>() : nullptr;
        }
        case LoginLoad::WaitingAsks: {
            // The newest alone: 我的好友's free row names it.
            auto* waiting = keyed<GGetMyWaitingAsksParam>();
            waiting->first = 1;
            waiting->second = 1;
            return waiting;
        }
        case LoginLoad::Askers: {
            auto* askers = keyed<GGetSomeOneKnowMeParam>();
            askers->first = 1;
            askers->second = 1;
            askers->countOnly = true;
            return askers;
        }
        }
        return nullptr;
    };
    for (LoginLoad what : kLoginLoad) {
        if (IParam* param = paramOf(what))
            exchange(mLoadClient, request.get(), param, peer, pending);
        else
            pending.finish();
    }

    request.reset();
    mLoadClient.closeSocket();
    mLoadDone.store(true);
}

}  // namespace Korrin
