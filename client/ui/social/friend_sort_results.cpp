// The rankings' finished request (5021): the reply was stored under the
// kind current when it was decoded; the page of that kind shows it.
#include "client/game/user_input.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_sort_listeners.h"
#include "client/ui/ui_ids.h"
#include "protocol/commands.h"

void NetUIControl::loadFriendSortList(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess)
        showFailure(record);
    else
        friend_sort::showRanking(mGUIManager, mGameData, mUserInput, mUserInput->mRankingType);
    stopLoadingEffect(mGUIManager);
}

namespace {

const NetUIControl::Registration kFriendSortResults{
    {kCmdGetRank, [](NetUIControl* ui, NET_RET_INFO* record) { ui->loadFriendSortList(record); }},
};

}  // namespace
