/*
 * Builds the rows of the fetched message page, fills the detail view and answers the clicks on
 * both. Rows and listeners keep a position and look the message up in the pool's list when it is
 * needed. A page click stores the new page in the adapter and then sends the request, which the
 * refusal path undoes only as far as the wait indicator. The detail view's position lives in its
 * counter text, which the detail arrows read back, and filling that view also moves the reply
 * target.
 */
#include "client/ui/personal/leave_messages.h"

#include <cstdlib>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using namespace personal;

namespace {

using P = G_RelativeLayoutParams;

// These ids repeat in every row, so they are looked up through the row and not through the GUI
// manager.
constexpr int kButtonId = 1;
constexpr int kHeadingId = 2;
constexpr int kTextId = 3;
constexpr int kContentBudget = 36;
constexpr int kNameBudget = 8;

// The list can change between building a row and clicking it, so callers test for nullptr and use
// the pointer only within the same call.
tag_LeaveMsgInfo* messageAt(CFarmScriptInterface* farm, int index) {
    std::vector<tag_LeaveMsgInfo*>& list = listPool(farm)->getLeaveMsgList();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

bool isSystem(const tag_LeaveMsgInfo& m) { return m.value1 == kSystemSenderId; }

// The stripe colour is picked from the parity of the position at creation. The heading has to
// exist before the text, whose BELOW rule points at it.
G_RelativeLayout* newRow(int position) {
    auto* row = new G_RelativeLayout();
    row->setLayoutParams(new G_GridViewLayoutParams(320, 32));
    row->setAlpha(0.5f);
    row->setColor(position % 2 ? Rgb(230, 207, 85) : Rgb(230, 207, 120));
    auto* heading = new G_TextView();
    heading->setId(kHeadingId);
    heading->setTextColor(kGrey);
    P* params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_TOP, row);
    params->addRule(P::ALIGN_LEFT, row);
    row->addView(heading, params);
    auto* text = new G_TextView();
    text->setId(kTextId);
    text->setTextColor(kGrey);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::BELOW, heading);
    params->addRule(P::ALIGN_LEFT, row);
    params->mLeftMargin = 16;
    row->addView(text, params);
    auto* button = new G_Button();
    button->setId(kButtonId);
    // Alpha 0 at rest leaves the row's text readable under the button; pressing it lays
    // half-transparent white over the row.
    button->setColorMouseUp(Rgba(255, 255, 255, 0));
    button->setColorMouseDown(Rgba(255, 255, 255, 128));
    row->addView(button, new P(-1, -1, 0, 0));
    return row;
}

// Gives nullptr when the grid is absent or holds another kind of adapter, so callers must test the
// result.
LeaveMsgAdapter* adapterOf(G_GUIManager* gui) {
    auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kLeaveMsgGridId));
    return grid ? dynamic_cast<LeaveMsgAdapter*>(grid->getAdapter()) : nullptr;
}

// Asks for `page` behind the panel's indicator; a refused request stops it.
void requestPage(G_GUIManager* gui, CFarmScriptInterface* farm, int page) {
    // The wait starts before the request so that a refusal has something to stop. The same false
    // goes to all three calls, because it names the indicator that the reply will stop.
    startWait(gui, false);
    if (!requestLeaveMessages(farm, page, false)) stopWait(gui, false);
}

// The position counter 2092 shows before its "/".
int shownPosition(G_GUIManager* gui) {
    // For "3/5" the slash is at index 1, the text is cut to "3" and the result is 3. A missing
    // counter or text without a leading number gives 0, which the arrows treat as outside the
    // list.
    auto* counter = dynamic_cast<G_TextView*>(gui->getViewById(kDetailPositionId));
    if (!counter) return 0;
    std::string text = counter->getText();
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) text.resize(slash);
    return std::atoi(text.c_str());
}

// Opens message `index` in place of the panel.
void openDetail(G_GUIManager* gui, CFarmScriptInterface* farm, int index) {
    // Checked before the panel is hidden; otherwise a vanished message would leave neither the
    // panel nor the detail view on screen.
    if (!messageAt(farm, index)) return;
    setVisible(gui, kPersonalPanelId, false);
    // Replying is offered only while the player's own farm is shown.
    setVisible(gui, kDetailReplyId, onOwnFarm(farm));
    showLeaveMessage(gui, farm, index);
    setVisible(gui, kLeaveMsgDetailId, true);
}

}  // namespace

namespace personal {

bool requestLeaveMessages(CFarmScriptInterface* farm, int page, bool loadingView) {
    // The owner is read at sending time, so the request follows the farm shown at that moment.
    const uint64_t owner = farmInput(farm)->mFarmerID;
    return GFarmProtocol::getInstance()->getMsg(owner, 1, 0, static_cast<uint32_t>(page), LeaveMsgAdapter::kPageSize,
                                                false, true, false, loadingView);
}

bool showLeaveMessage(G_GUIManager* gui, CFarmScriptInterface* farm, int index) {
    tag_LeaveMsgInfo* m = messageAt(farm, index);
    if (!m) return false;
    const bool system = isSystem(*m);
    if (auto* name = dynamic_cast<G_TextView*>(gui->getViewById(kDetailNameId))) {
        name->setTextColor(system ? kDarkRed : kGrey);
        // A system message has its line shown uncut where other messages show a shortened author
        // name.
        name->setText(system ? m->line : cutText(m->authorName, kNameBudget, ".."));
    }
    friend_rows::setHeadPicture(gui, gui->getViewById(kDetailHeadId), system ? 0 : static_cast<int>(m->value2));
    setText(gui, kDetailTimeId, m->timeText);
    setText(gui, kDetailTextId, m->text);
    // The index counts from 0 and the counter from 1: index 2 of 5 messages shows position 3.
    // shownPosition relies on this offset.
    setText(gui, kDetailPositionId, pageText(index + 1, static_cast<int>(listPool(farm)->getLeaveMsgList().size())));
    // Set on every fill, so stepping with the arrows also moves the reply to the message now on
    // screen.
    listPool(farm)->setLeaveMsgTarget(m->value1, m->msgID);
    return true;
}

}  // namespace personal

int LeaveMsgAdapter::pageCount() {
    const uint32_t total = listPool(mFarm)->getTotalNum();
    // Adding kPageSize - 1 rounds the division up: with five a page, 11 messages give 15 / 5 = 3
    // pages and 10 give 14 / 5 = 2. The total covers all server pages, not just the fetched list.
    return static_cast<int>((total + kPageSize - 1) / kPageSize);
}

int LeaveMsgAdapter::getCount() { return static_cast<int>(listPool(mFarm)->getLeaveMsgList().size()); }

bool LeaveMsgAdapter::isEmpty() { return listPool(mFarm)->getLeaveMsgList().empty(); }

G_View* LeaveMsgAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse ? reuse : newRow(position);
    tag_LeaveMsgInfo* m = messageAt(mFarm, position);
    // A position past the list still returns a row, with its contents left as they were.
    if (!m) return row;
    const bool system = isSystem(*m);
    if (auto* heading = dynamic_cast<G_TextView*>(row->getViewById(kHeadingId))) {
        heading->setTextColor(system ? kDarkRed : kGrey);
        heading->setText(m->timeText + " " + (system ? m->line : m->authorName) + ":");
    }
    if (auto* text = dynamic_cast<G_TextView*>(row->getViewById(kTextId)))
        text->setText(cutText(m->text, kContentBudget, "..."));
    if (G_View* button = row->getViewById(kButtonId)) {
        // A reused row still carries the listener for its former position; without clearing it, a
        // click would open that message too.
        button->clearMouseListener();
        button->addMouseListener(new LeaveMsgDetailListener(mGUIManager, mFarm, position));
    }
    return row;
}

// The adapter created here passes to PersonalListTab, whose destructor deletes it.
TabLeaveMsgListener::TabLeaveMsgListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PersonalListTab(gui, farm, new LeaveMsgAdapter(gui, farm, 1), kLeaveMsgGridId, kLeaveMsgPageId) {}

void TabLeaveMsgListener::requestList() {
    // Moves the adapter back to the page being requested, so the page arrows continue from 1.
    mAdapter->setPage(1);
    requestPage(mGUIManager, mFarm, 1);
}

void LeaveMsgRightListener::mouseClicked(const G_MouseEvent&) {
    LeaveMsgAdapter* adapter = adapterOf(mGUIManager);
    if (!adapter) return;
    // Pages count from 1: on page 2 of 3 this asks for 3, and on page 3 it returns to 1.
    adapter->setPage(adapter->getPage() < adapter->pageCount() ? adapter->getPage() + 1 : 1);
    requestPage(mGUIManager, mFarm, adapter->getPage());
}

void LeaveMsgLeftListener::mouseClicked(const G_MouseEvent&) {
    LeaveMsgAdapter* adapter = adapterOf(mGUIManager);
    if (!adapter) return;
    // On page 3 this asks for 2, and on page 1 it jumps to the last page.
    adapter->setPage(adapter->getPage() > 1 ? adapter->getPage() - 1 : adapter->pageCount());
    requestPage(mGUIManager, mFarm, adapter->getPage());
}

void LeaveMsgDetailListener::mouseClicked(const G_MouseEvent&) { openDetail(mGUIManager, mFarm, mPosition); }

// With an empty list openDetail returns early and the panel stays open.
void msgShowListener::mouseClicked(const G_MouseEvent&) { openDetail(mGUIManager, mFarm, 0); }

void LeaveMsgDetailRightListener::mouseClicked(const G_MouseEvent&) {
    const int count = static_cast<int>(listPool(mFarm)->getLeaveMsgList().size());
    if (count == 0) return;
    const int n = shownPosition(mGUIManager);
    // The position counts from 1, hence the - 1 in the call below. With 5 messages, 2 leads to 3,
    // while 5 and an unreadable 0 both lead to 1.
    const int next = n >= 1 && n < count ? n + 1 : 1;
    showLeaveMessage(mGUIManager, mFarm, next - 1);
}

void LeaveMsgDetailLeftListener::mouseClicked(const G_MouseEvent&) {
    const int count = static_cast<int>(listPool(mFarm)->getLeaveMsgList().size());
    if (count == 0) return;
    const int n = shownPosition(mGUIManager);
    // With 5 messages, 3 leads to 2 and 1 leads to 5. A counter of 7 left from a longer list also
    // leads to 5.
    const int previous = n > 1 && n <= count ? n - 1 : count;
    showLeaveMessage(mGUIManager, mFarm, previous - 1);
}

void LeaveMsgDetaiCloseListener::mouseClicked(const G_MouseEvent&) {
    setVisible(mGUIManager, kLeaveMsgDetailId, false);
    setVisible(mGUIManager, kPersonalPanelId, true);
}

// Sets only the run code; the target is the one showLeaveMessage stored for the message on screen.
void SendbackListener::mouseClicked(const G_MouseEvent&) { farmInput(mFarm)->mGameRunCode = OpenLeaveMessage; }

void LeaveMsgSendMsgListener::mouseClicked(const G_MouseEvent&) {
    G_WinUserInput* input = farmInput(mFarm);
    input->mGameRunCode = OpenLeaveMessage;
    // Message id 0 goes with the farm's owner because no message is being answered. This replaces
    // a target left by the detail view.
    listPool(mFarm)->setLeaveMsgTarget(input->mFarmerID, 0);
}

void LeaveMsgBlinkListener::mouseClicked(const G_MouseEvent&) {
    if (isVisible(mGUIManager, kPersonalPanelId)) {
        setVisible(mGUIManager, kPersonalPanelId, false);
        return;
    }
    leaveToolMode(mGUIManager, farmInput(mFarm));
    // Start, request and stop all use true here, the loading view, and must stay in step.
    startWait(mGUIManager, true);
    // The grid's adapter may be absent; page 1 is requested all the same.
    if (LeaveMsgAdapter* adapter = adapterOf(mGUIManager)) adapter->setPage(1);
    if (!requestLeaveMessages(mFarm, 1, true)) stopWait(mGUIManager, true);
    hudForShownFarm(mGUIManager, mFarm);
}
