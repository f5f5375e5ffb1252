// client/net/applier_support.h
// What the NetToGameInterface appliers (net_to_game_*.cpp) share: the
// status that marks a finished request as a success, the game records they
// write, and the finished-request record they hand to the frame.
// Callers hold the engine lock (the appliers run under it).
#pragma once

#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "protocol/statuses.h"

namespace Appliers {

inline CGameDataOcean* data() { return CGameDataOcean::getInstance(); }
inline G_WinUserInput* input() { return G_WinUserInput::getInstance(); }
inline G_DataOceanManager* manager() { return G_DataOceanManager::getInstance(); }
inline PERSONALINFOR* mine() { return data()->getPersonalInforPool()->getMyPersonalInfor(); }

// Whether the farm on screen is my own.
inline bool showingMyFarm() {
    PERSONALINFOR* me = mine();
    return me && me->userID == input()->mFarmerID;
}

// A finished-request record for the frame's panels, queued last, or first
// when `front`.
inline void postInfo(int act, int status, int value, void* payload, void* extra = nullptr, bool front = false,
                     int reserved = 0) {
    NET_RET_INFO info;
    info.act = act;
    info.status = status;
    info.value = value;
    info.payload = payload;
    info.extra = extra;
    info.reserved = reserved;
    if (front)
        input()->mNetRetInfos.push_front(info);
    else
        input()->mNetRetInfos.push_back(info);
}

}  // namespace Appliers
