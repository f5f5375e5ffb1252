// tests/tools/dev/demo_session.h
// The game state a login to the demo world leaves, for the offscreen tests
// that drive the game's own frames against the demo world in-process: the
// demo player's record and level table, and the protocol signed in to the
// world's server on 127.0.0.1.
#pragma once

#include <cstdint>

#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "platform/text/gbk_text.h"
#include "tools/demo_world/demo_world.h"

namespace DemoSession {

constexpr char kSession[] = "K0123456789abcdefghijklmnopqrstu";

// The player as the login leaves the record, and the demo's level table.
inline void enterAsPlayer(const DemoWorld::Farmer& demo) {
    PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    me->userID = demo.id;
    me->level = static_cast<int>(demo.level);
    me->totalExp = static_cast<int>(demo.experience);
    me->money = static_cast<int>(demo.money);
    Platform::utf8ToGbkText(demo.nickname, me->nickname);
    me->account = demo.account;
    me->statueDir = "./resource/TUIRes.vxt";
    me->statueIcon = "1.png";
    me->landSlots = 6;
    G_WinUserInput::getInstance()->mFarmerID = demo.id;
    LevelExpPool* levels = CGameDataOcean::getInstance()->getLevelExpPool();
    for (GRADE_EXP row : {GRADE_EXP{1, 0, 0}, GRADE_EXP{2, 200, 0}, GRADE_EXP{3, 600, 0}, GRADE_EXP{4, 1200, 0},
                          GRADE_EXP{5, 2000, 0}})
        levels->putGradeExp(row);
}

// The protocol aimed at the world's server on `port`, signed in as the demo
// player, its clock stepping `now` by a second per reading. Null when the
// protocol refuses the address.
inline Korrin::GFarmProtocol* connect(int port, uint64_t& now) {
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    if (!protocol->setHostURL("http://127.0.0.1/farm/api") || !protocol->setProxy("127.0.0.1", port)) return nullptr;
    protocol->setTickSource([&now] { return now += 1000; });
    protocol->setUserInfo(DemoWorld::kPlayerId, kSession);
    return protocol;
}

}  // namespace DemoSession
