/*
 * Fills the farm log grid from the log list held by the pool, one page at a time, and sends the
 * two requests tied to it: a fresh log when the tab asks for one, and the author's user info when
 * a row is clicked. The adapter keeps a page number and no entries, so counts and rows are worked
 * out from the list as it stands at each call. A row is built once by newRow and later refilled
 * through its child ids, which must stay the same in both places.
 */
#include "client/ui/personal/farm_log_list.h"

#include <cstring>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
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

constexpr int kTimeId = 1;
constexpr int kAuthorId = 2;
constexpr int kActionId = 3;
constexpr int kRowButtonId = 4;
constexpr int kRowWidth = 320;
constexpr int kRowHeight = 19;
constexpr int kLogKinds = 31;
constexpr int kListCount = 48;

G_RelativeLayout* newRow() {
    auto* row = new G_RelativeLayout();
    row->setLayoutParams(new G_GridViewLayoutParams(kRowWidth, kRowHeight));
    row->setAlpha(0.0f);
    // The first text has no left neighbour; each later one is placed right of the one before, so
    // the order of the ids in the loop is the order on screen.
    G_View* previous = nullptr;
    for (int id : {kTimeId, kAuthorId, kActionId}) {
        auto* text = new G_TextView();
        text->setId(id);
        text->setTextColor(kGrey);
        P* params = new P(-2, -2, 0, 0);
        if (previous) params->addRule(P::RIGHT_OF, previous);
        params->addRule(P::ALIGN_TOP, row);
        params->mTopMargin = 2;
        row->addView(text, params);
        previous = text;
    }
    // Covers the row so that a click anywhere on it counts. Its colour is clear until pressed,
    // which leaves the texts readable.
    auto* button = new G_Button();
    button->setId(kRowButtonId);
    button->setColorMouseUp(Rgba(255, 255, 255, 0));
    button->setColorMouseDown(Rgba(229, 148, 43, 120));
    row->addView(button, new P(-1, -1, 0, 0));
    return row;
}

// A null text empties the label, so a reused row does not keep old words. A missing child, or one
// that is not a text view, is skipped.
void setChildText(G_View* row, int id, const char* text) {
    if (auto* view = dynamic_cast<G_TextView*>(row->getViewById(id))) view->setText(text ? text : "");
}

}  // namespace

int MessageAdapter::pageCount() {
    return listPageCount(static_cast<int>(listPool(mFarm)->getLogVec().size()), kPageSize);
}

int MessageAdapter::getCount() {
    // Signed 64-bit on purpose: with 19 entries and eight a page, page 2 has 19 - 16 = 3 left,
    // while page 3 gives -5 and so no rows. Unsigned arithmetic would wrap that to a huge count.
    const long long left =
        static_cast<long long>(listPool(mFarm)->getLogVec().size()) - static_cast<long long>(mPage) * kPageSize;
    if (mPage < 0 || left <= 0) return 0;
    return left < kPageSize ? static_cast<int>(left) : kPageSize;
}

bool MessageAdapter::isEmpty() { return listPool(mFarm)->getLogVec().empty(); }

G_View* MessageAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse ? reuse : newRow();
    std::vector<LOG_MSG>& logs = listPool(mFarm)->getLogVec();
    const std::size_t index = static_cast<std::size_t>(mPage) * kPageSize + static_cast<std::size_t>(position);
    // The sign is tested apart from the index because on page 1 position -1 would wrap to the
    // valid index 7. A row refused here goes back unfilled, or with its former contents if it was
    // reused.
    if (position < 0 || index >= logs.size()) return row;
    const LOG_MSG& log = logs[index];
    char text[256] = {};
    setChildText(row, kTimeId, listPool(mFarm)->decodeLogTimeContext(text, log));
    setChildText(row, kAuthorId, log.displayName.c_str());
    // Cleared again: an unknown kind leaves the buffer as it was.
    std::memset(text, 0, sizeof text);
    setChildText(row, kActionId, listPool(mFarm)->decodeLogActionContext(text, log));
    if (G_View* button = row->getViewById(kRowButtonId)) {
        if (onOwnFarm(mFarm)) {
            button->setVisible(true);
            // A reused button still carries the listener of its former entry; without the
            // clearing, one click would answer for both authors.
            button->clearMouseListener();
            button->addMouseListener(new MessageItemListener(mGUIManager, mFarm, log.actorID));
        } else {
            button->setVisible(false);
        }
    }
    return row;
}

TabMessageListener::TabMessageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PersonalListTab(gui, farm, new MessageAdapter(gui, farm, 0), kLogGridId, kLogPageId) {}

void TabMessageListener::requestList() {
    startWait(mGUIManager, false);
    // Read at the moment of asking, so the request and the last read time both belong to the farm
    // now shown.
    const uint64_t owner = farmInput(mFarm)->mFarmerID;
    GFarmProtocol::getInstance()->getLogInfo(owner, kLogKinds, lastReadTime(owner).c_str(), kListCount, false, false);
}

MessageNextPageListener::MessageNextPageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PagedListArrow(gui, farm, kLogGridId, kLogCounterId, 1) {}

MessagePrePageListener::MessagePrePageListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : PagedListArrow(gui, farm, kLogGridId, kLogCounterId, -1) {}

void MessageItemListener::mouseClicked(const G_MouseEvent&) {
    if (mAuthorId != listPool(mFarm)->getMyPersonalInfor()->userID)
        GFarmProtocol::getInstance()->getUserInfo(mAuthorId, false, false);
}
