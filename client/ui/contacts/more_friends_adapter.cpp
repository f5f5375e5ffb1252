/*
 * Turns the pool's list of found players into grid rows, one page at a time. getView maps a cell
 * position and the current page to a list index, builds a row only when the grid offers none to
 * reuse, and hands row and record to fillRow. Since rows are reused, fillRow has to set again
 * everything that depends on the record.
 */
#include "client/ui/contacts/more_friends_adapter.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_parts.h"
#include "client/game/ui_texts.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/social/friend_ask_texts.h"
#include "client/ui/widgets/palette.h"
#include "engine/core/log.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

constexpr friend_rows::RowShape kRowShape{24, 22, 7};
constexpr int kStatusFontSize = 11;

}  // namespace

int CMoreFriendsAdapter::listSize() { return static_cast<int>(CPersonalInforPool::getInstance()->getMoreFriends().size()); }

G_View* CMoreFriendsAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse != nullptr ? reuse : createRowView();
    const std::vector<FRIEND_FARM_INFOR*>& list = CPersonalInforPool::getInstance()->getMoreFriends();
    // With five rows a page, position 3 on page 2 is index 13. The sign of position is tested
    // apart: -1 on page 1 would come out as 4, a valid index of the page before.
    const std::size_t index = static_cast<std::size_t>(pageSize) * currentPage + position;
    if (position < 0 || index >= list.size()) {
        logPrint("CMoreFriendsAdapter", "row %d of page %d is past the list (%zu)", position, currentPage, list.size());
        return row;
    }
    fillRow(row, list[index]);
    return row;
}

G_View* CMoreFriendsAdapter::createRowView() {
    using P = G_RelativeLayoutParams;
    G_RelativeLayout* row = friend_rows::createRow(kRowShape, mGUIManager, mFarm);
    auto* status = new G_TextView();
    status->setId(friend_rows::kStatusTextId);
    status->setText(str_friend_added);
    status->setTextColor(kGrey);
    status->setFontSize(kStatusFontSize);
    auto* params = new P(96, 20, 0, 0);
    params->addRule(P::ALIGN_RIGHT, row);
    params->addRule(P::ALIGN_TOP, row);
    params->mTopMargin = 7;
    params->mRightMargin = 15;
    row->addView(status, params);
    // Starts hidden; fillRow decides between this text and the add button.
    status->setVisible(false);
    return row;
}

void CMoreFriendsAdapter::fillRow(G_View* row, FRIEND_FARM_INFOR* record) {
    friend_rows::showPlayer(mGUIManager, row, *record);
    G_View* button = row->getViewById(friend_rows::kButtonId);
    auto* status = dynamic_cast<G_TextView*>(row->getViewById(friend_rows::kStatusTextId));
    // Both branches set both views, because a reused row may come from a record in the other
    // state.
    if (record->added()) {
        if (status) {
            status->setText(record->addedFlag == FRIEND_FARM_INFOR::kAsked ? friend_ask_texts::kAskWaitingStatus
                                                                           : str_friend_added);
            status->setVisible(true);
        }
        if (button) button->setVisible(false);
    } else {
        if (status) status->setVisible(false);
        if (button) button->setVisible(true);
    }
    // Done on each fill, so a disabled button does not carry over with a reused row.
    if (button) button->setEnable(true);
    row->setTag(AddSearchedFriend);
    // The row holds the pool's own pointer, so the record must outlive the row's use of it.
    row->setParam(record);
}
