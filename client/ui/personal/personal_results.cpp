// The finished list requests of the personal panel: notices, leave
// messages, the farm log, and the farm-state check's news marks.
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/ui/personal/farm_log_list.h"
#include "client/ui/personal/leave_messages.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/personal/notice_list.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/player_panels.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "protocol/commands.h"

using namespace Korrin;
using namespace personal;

namespace {

// Bits of the status word that LogSearchAct receives; they can be combined, so 6 means a new log
// and a new message.
constexpr uint32_t kNewNotice = 1u;
constexpr uint32_t kNewLog = 2u;
constexpr uint32_t kNewMessage = 4u;

const NetUIControl::Registration kPersonalLists{
    {kCmdGetSysNoty, [](NetUIControl* ui, NET_RET_INFO* r) { ui->dealNotify(r); }},
    {kCmdGetMsg, [](NetUIControl* ui, NET_RET_INFO* r) { ui->dealLeaveMsg(r); }},
    {kCmdGetLogInfo, [](NetUIControl* ui, NET_RET_INFO* r) { ui->loadLogAct(r); }},
    {kCmdGetState, [](NetUIControl* ui, NET_RET_INFO* r) { ui->LogSearchAct(r); }},
};

LogSearchManager* seen(CGameDataOcean* data) { return LogSearchManager::getInstance(data->getPersonalInforPool()); }

// `grid` is filled in even when the adapter is missing or of another type, so a caller can still
// refresh the grid after a null result.
template <typename Adapter>
Adapter* adapterOf(G_GUIManager* gui, int gridId, G_GridView** grid) {
    *grid = dynamic_cast<G_GridView*>(gui->getViewById(gridId));
    return *grid ? dynamic_cast<Adapter*>((*grid)->getAdapter()) : nullptr;
}

// Stops the wait the record names; true when the record asks for no more.
bool waitOnly(G_GUIManager* gui, const NET_RET_INFO* record) {
    // The payload serves only as a flag here: its pointer is tested for null to pick the indicator
    // and is never read.
    stopWait(gui, record->payload != nullptr);
    return record->value != 0;
}

// The bottom buttons and the other counter of a list page just shown.
void hideForList(G_GUIManager* gui, std::initializer_list<int> ids) {
    for (int id : ids) setVisible(gui, id, false);
}

}  // namespace

void NetUIControl::dealNotify(NET_RET_INFO* record) {
    if (waitOnly(mGUIManager, record)) return;
    LogSearchManager* marks = seen(mGameData);
    marks->setNotifyReaded();
    // One blinking icon stands for both notices and logs, so it goes out only when no unread log
    // is left either.
    if (!marks->hasNewLog()) setVisible(mGUIManager, kNewsBlinkId, false);
    hideForList(mGUIManager, {kInviteButtonId, kFeedbackButtonId, kLeaveMsgViewButtonId, kLogCounterId,
                              kHarvestPageTextId});
    selectTab(mGUIManager, kNoticeTabId, kNoticePageId);
    setVisible(mGUIManager, kNoticeCounterId, true);
    if (record->status == 0) {
        showFailure(record);
        return;
    }
    G_GridView* grid = nullptr;
    // The page is set before the refill, because the grid draws whatever page the adapter holds at
    // that moment.
    if (auto* adapter = adapterOf<NoticeAdapter>(mGUIManager, kNoticeGridId, &grid)) adapter->setPage(0);
    if (grid) grid->updateByAdapter();
    const std::vector<NOTICE>& notices = mGameData->getPersonalInforPool()->getNoticeVec();
    if (!notices.empty()) {
        // Each notice is a page of its own, so 7 notices give "1/7".
        setText(mGUIManager, kNoticeCounterId, pageText(1, static_cast<int>(notices.size())));
        setVisible(mGUIManager, kNoticeCounterId, true);
        setVisible(mGUIManager, kNoNoticeTextId, false);
        // Taking the first entry relies on the list having its highest id at the front.
        // FarmInfoListener sends the stored maximum with its next notice request.
        marks->setNoticeMaxID(notices.front().id);
    } else {
        setVisible(mGUIManager, kNoNoticeTextId, true);
        setVisible(mGUIManager, kNoticeCounterId, false);
    }
    showPlayerPanel(mGUIManager, kPersonalPanelId);
}

void NetUIControl::dealLeaveMsg(NET_RET_INFO* record) {
    if (waitOnly(mGUIManager, record)) return;
    // A failed reply leaves before the read mark, the icon and the tabs are touched, so the
    // messages still count as new.
    if (record->status != kStatusSuccess) {
        showFailure(record);
        return;
    }
    seen(mGameData)->setMsgReaded();
    setVisible(mGUIManager, kNewMessageIconId, false);
    hideForList(mGUIManager, {kInviteButtonId, kFeedbackButtonId, kLogCounterId, kNoticeCounterId,
                              kHarvestPageTextId});
    selectTab(mGUIManager, kLeaveMsgTabId, kLeaveMsgPageId);
    G_GridView* grid = nullptr;
    LeaveMsgAdapter* adapter = adapterOf<LeaveMsgAdapter>(mGUIManager, kLeaveMsgGridId, &grid);
    // The adapter's page is left alone here, unlike in the notice and log handlers, so a repeated
    // reply keeps the reader's place.
    if (grid) grid->updateByAdapter();
    const bool empty = mGameData->getPersonalInforPool()->getLeaveMsgList().empty();
    setVisible(mGUIManager, kNoLeaveMsgTextId, empty);
    setVisible(mGUIManager, kLeaveMsgViewButtonId, !empty);
    if (!empty && adapter) setText(mGUIManager, kLogCounterId, pageText(adapter->getPage(), adapter->pageCount()));
    // The messages borrow the log's counter view. It was hidden with the other views above and
    // comes back only when there is something to count.
    setVisible(mGUIManager, kLogCounterId, !empty);
    showPlayerPanel(mGUIManager, kPersonalPanelId);
}

void NetUIControl::loadLogAct(NET_RET_INFO* record) {
    if (waitOnly(mGUIManager, record)) return;
    if (record->status != kStatusSuccess) {
        showFailure(record);
        return;
    }
    LogSearchManager* marks = seen(mGameData);
    marks->setLogReaded();
    // The counterpart of the test in dealNotify: unread notices keep the shared icon blinking.
    if (!marks->hasNewNotify()) setVisible(mGUIManager, kNewsBlinkId, false);
    hideForList(mGUIManager, {kInviteButtonId, kFeedbackButtonId, kLeaveMsgViewButtonId, kNoticeCounterId,
                              kHarvestPageTextId});
    selectTab(mGUIManager, kLogTabId, kLogPageId);
    G_GridView* grid = nullptr;
    MessageAdapter* adapter = adapterOf<MessageAdapter>(mGUIManager, kLogGridId, &grid);
    if (adapter) adapter->setPage(0);
    if (grid) grid->updateByAdapter();
    const bool empty = mGameData->getPersonalInforPool()->getLogVec().empty();
    // The number of pages comes from the adapter, not from the size of the log, since the adapter
    // decides how much a page holds.
    if (!empty && adapter) setText(mGUIManager, kLogCounterId, pageText(1, adapter->pageCount()));
    setVisible(mGUIManager, kLogCounterId, !empty);
    showPlayerPanel(mGUIManager, kPersonalPanelId);
}

// Stores the new status and turns its bits into marks and icons. Without a payload the new bits
// act at once: a value of 6 on the own farm marks a message and a log, but no notice. With a
// payload the log and notice marks follow the previously stored status instead.
void NetUIControl::LogSearchAct(NET_RET_INFO* record) {
    LogSearchManager* marks = seen(mGameData);
    const uint32_t fresh = static_cast<uint32_t>(record->value);
    // The previous status has to be read before the next line overwrites it.
    const uint32_t old = record->payload != nullptr ? marks->getCurrentStatus() : fresh;
    marks->setCurrentStatus(fresh);
    // Messages count from either status, but only while the player's own farm is shown.
    if (isMyFarm() && ((old | fresh) & kNewMessage)) {
        marks->setHasNewMsg();
        setVisible(mGUIManager, kNewMessageIconId, true);
    }
    if (old & kNewLog) {
        marks->setHasNewLog();
        if (old & kNewNotice) marks->setHasNewNotify();
        setVisible(mGUIManager, kNewsBlinkId, true);
    } else if (old & kNewNotice) {
        marks->setHasNewNotify();
        setVisible(mGUIManager, kNewsBlinkId, true);
    } else {
        // Reached when the older status has neither bit. With a payload, a stored 0 and a new 2,
        // no mark is set, yet the icon blinks because the status just stored has the log bit.
        setVisible(mGUIManager, kNewsBlinkId, (marks->getCurrentStatus() & (kNewNotice | kNewLog)) != 0);
    }
}
