// Finished friend-list requests: a page of the friend strip (act 5001, for
// both of its lists), a friend asked or added (act 5018), and the asks
// that wait on either side counted (5025, kActAskersCounted).
#include <cstdio>
#include <utility>

#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/list_results.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_ask_texts.h"
#include "client/ui/social/friend_finding.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"

using namespace Korrin;

namespace {

// The sixth word of a 5018 record when the friend-finding lists show the
// added player.
constexpr int kAddedFromFindingLists = 1;

// 认识我的人, with how many wait to be added back when any do.
void showAskersOnTab(G_GUIManager* gui, int count) {
    auto* tab = dynamic_cast<G_TextView*>(gui->getViewById(kKnowMeTabId));
    if (tab == nullptr) return;
    if (count <= 0) {
        tab->setText(str_know_me);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, friend_ask_texts::kKnowMeTabFormat, str_know_me, count);
    tab->setText(text);
}

}  // namespace

void NetUIControl::loadFriendList(NET_RET_INFO* record) {
    // Replies come in the order asked: the strip's own refresh is the
    // oldest one on its way.
    const bool refresh = std::exchange(mUserInput->mFriendStripRefreshing, false);
    if (record->status != kStatusSuccess) {
        // The friend button folds the bars as it asks for the first page: a
        // page that never comes would leave them folded over a farm without
        // the strip. They unfold as they were.
        if (mUserInput->mTool == kFriendButtonId && !NetToGameViews::isVisible(mGUIManager, kFriendStripId))
            closeFriendStrip(mGUIManager, mUserInput, isMyFarm());
        failListLoad(this, record);
        return;
    }
    stopLoadingEffect(mGUIManager);
    // The total rides in the value word.
    NetToGameInterface::getInstance()->setFriendNum(record->value);
    if (!mUserInput->mFriendStripMode) {
        CPersonalInforPool::getInstance()->askers().count = record->value;
        showAskersOnTab(mGUIManager, record->value);
    }
    // A strip closed while its refresh was on the way stays closed.
    if (refresh) return;
    if (G_View* strip = mGUIManager->getViewById(kFriendStripId)) strip->setVisible(true);
}

void NetUIControl::addFriend(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess) return;
    mUserInput->awaitFarmReplies();
    mUserInput->mFriendStripStale = true;
    // An ask alone opens nothing: the player is told that the other must
    // ask back, or that the two are friends now.
    const bool friendsNow = record->value != 0;
    showMessageToast(mGUIManager, friendsNow ? friend_ask_texts::kFriendsNowText : friend_ask_texts::kAskSentText,
                     friend_ask_texts::kToastMs);
    // The user id rides in the payload word itself.
    const uint64_t added = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record->payload));
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    // 我的好友's free row names the new ask at once; the timed count of the
    // asks that wait corrects it later.
    if (!friendsNow && added != 0) {
        CPersonalInforPool::PendingAsks& waiting = pool->waitingAsks();
        ++waiting.count;
        waiting.newestId = added;
        waiting.newestName.clear();
        for (const FRIEND_FARM_INFOR* found : pool->getMoreFriends())
            if (found->userID == added) waiting.newestName = found->displayName;
        if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kFriendGridId))) grid->updateByAdapter();
    }
    if (record->reserved != kAddedFromFindingLists) return;
    for (FRIEND_FARM_INFOR* found : pool->getMoreFriends())
        if (found->userID == added) found->addedFlag = friendsNow ? FRIEND_FARM_INFOR::kFriends : FRIEND_FARM_INFOR::kAsked;
    G_View* panel = mGUIManager->getViewById(kFindFriendsResultId);
    if (panel == nullptr || !panel->isVisible()) panel = mGUIManager->getViewById(kPotentialFriendsId);
    if (panel == nullptr) return;
    if (auto* grid = dynamic_cast<G_GridView*>(panel->getViewById(kFindingGridId))) grid->updateByAdapter();
}

void NetUIControl::waitingAsksCounted(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess) return;
    // The free row of 我的好友 names them.
    if (auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kFriendGridId))) grid->updateByAdapter();
}

void NetUIControl::askersCounted(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess) return;
    CPersonalInforPool::PendingAsks& askers = CPersonalInforPool::getInstance()->askers();
    showAskersOnTab(mGUIManager, askers.count);
    // Each new ask is told once, by its asker's name.
    if (askers.count <= 0 || askers.newestId == 0 || askers.newestId == askers.toldId) return;
    askers.toldId = askers.newestId;
    char text[256];
    std::snprintf(text, sizeof text, friend_ask_texts::kAskedNoticeFormat, askers.newestName.c_str());
    showMessageToast(mGUIManager, text, friend_ask_texts::kToastMs);
}

namespace {

const NetUIControl::Registration kFriendListResults{
    {kCmdFetchFriendsInfo, [](NetUIControl* ui, NET_RET_INFO* record) { ui->loadFriendList(record); }},
    {kCmdInviteFriends, [](NetUIControl* ui, NET_RET_INFO* record) { ui->addFriend(record); }},
    {kCmdGetMyWaitingAsks, [](NetUIControl* ui, NET_RET_INFO* record) { ui->waitingAsksCounted(record); }},
    {kActAskersCounted, [](NetUIControl* ui, NET_RET_INFO* record) { ui->askersCounted(record); }},
};

}  // namespace
