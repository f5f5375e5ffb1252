// Finished friend-list requests: a page of the friend strip (act 5001, for
// both of its lists) and a friend added (act 5018).
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/list_results.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_finding.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "protocol/commands.h"

using namespace Korrin;

namespace {

// The sixth word of a 5018 record when the friend-finding lists show the
// added player.
constexpr int kAddedFromFindingLists = 1;

}  // namespace

void NetUIControl::loadFriendList(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess) {
        failListLoad(this, record);
        return;
    }
    stopLoadingEffect(mGUIManager);
    // The total rides in the value word.
    NetToGameInterface::getInstance()->setFriendNum(record->value);
    if (G_View* strip = mGUIManager->getViewById(kFriendStripId)) strip->setVisible(true);
}

void NetUIControl::addFriend(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess) return;
    mUserInput->awaitFarmReplies();
    mUserInput->mFriendStripStale = true;
    if (record->reserved != kAddedFromFindingLists) return;
    // The user id rides in the payload word itself.
    const uint64_t added = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record->payload));
    for (FRIEND_FARM_INFOR* found : CPersonalInforPool::getInstance()->getMoreFriends())
        if (found->userID == added) found->addedFlag = 1;
    G_View* panel = mGUIManager->getViewById(kFindFriendsResultId);
    if (panel == nullptr || !panel->isVisible()) panel = mGUIManager->getViewById(kPotentialFriendsId);
    if (panel == nullptr) return;
    if (auto* grid = dynamic_cast<G_GridView*>(panel->getViewById(kFindingGridId))) grid->updateByAdapter();
}

namespace {

const NetUIControl::Registration kFriendListResults{
    {kCmdFetchFriendsInfo, [](NetUIControl* ui, NET_RET_INFO* record) { ui->loadFriendList(record); }},
    {kCmdInviteFriends, [](NetUIControl* ui, NET_RET_INFO* record) { ui->addFriend(record); }},
};

}  // namespace
