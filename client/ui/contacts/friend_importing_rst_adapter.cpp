/*
 * Turns a position on the current page into a record of the list the mode selects, and fills a new
 * or reused grid row from it. The row is first switched to the mode's layout, then its texts and
 * button state are set. For a record that can still be acted on, the row also gets a tag naming
 * the action and a pointer to the pool's own record. Counting and filling must read the same list,
 * so both choose it by the mode.
 */
#include "client/ui/contacts/friend_importing_rst_adapter.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_parts.h"
#include "client/game/ui_texts.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"

using namespace Korrin;

namespace {

// In RowShape's order: head size, button height, button top margin.
constexpr friend_rows::RowShape kRowShape{26, 20, 4};
// How far the name moves when the head picture comes and goes.
constexpr int kNameShift = 10;

// Shows or hides the head picture, moving the name beside it and naming the
// button for the mode; a row already in the wanted layout is left alone.
void switchLayout(G_View* row, bool players) {
    G_View* head = row->getViewById(friend_rows::kHeadId);
    // The head's visibility is the only record of which layout the row has. The name moves
    // relative to where it stands, so without this return a row reused in the same mode would
    // shift by another 10 each time.
    if (head == nullptr || head->isVisible() == players) return;
    head->setVisible(players);
    if (G_View* name = row->getViewById(friend_rows::kNameId)) {
        if (G_LayoutParams* params = name->getLayoutParams())
            params->setX(params->getX() + (players ? kNameShift : -kNameShift));
    }
    if (auto* button = dynamic_cast<G_Button*>(row->getViewById(friend_rows::kButtonId)))
        button->setText(players ? str_add_friend : str_invite_friend2);
    // Comes after the move and the new button text, so that the layout takes in both.
    row->requestLayout();
}

}  // namespace

int CFriendImportingRstAdapter::listSize() {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    return static_cast<int>(mode ? pool->getZorvoRanchPlayerFromImportingResult().size()
                                 : pool->getIsNotZorvoRanchPlayerFromAddrBook().size());
}

G_View* CFriendImportingRstAdapter::getView(int position, G_View* reuse, G_GridView*) {
    G_View* row = reuse != nullptr ? reuse : createRowView();
    // With five rows a page, position 3 on page 2 is record 13.
    const std::size_t index = static_cast<std::size_t>(pageSize) * currentPage + position;
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    // A reused row may come from the other mode, and the fill methods below do not touch the
    // head's visibility or the button's text.
    switchLayout(row, mode);
    if (mode) {
        const std::vector<FRIEND_IMPORTING_RSP_INFO*> players = pool->getZorvoRanchPlayerFromImportingResult();
        // The index alone is not enough of a check: position -1 on page 2 would wrap round to the
        // valid index 9. A position outside the list leaves the row's contents as they were.
        if (position >= 0 && index < players.size()) fillPlayerRow(row, players[index]);
    } else {
        const std::vector<ADDR_BOOK_ENTRY*> contacts = pool->getIsNotZorvoRanchPlayerFromAddrBook();
        if (position >= 0 && index < contacts.size()) fillContactRow(row, contacts[index]);
    }
    return row;
}

G_View* CFriendImportingRstAdapter::createRowView() { return friend_rows::createRow(kRowShape, mGUIManager, mFarm); }

void CFriendImportingRstAdapter::fillPlayerRow(G_View* row, FRIEND_IMPORTING_RSP_INFO* player) {
    friend_rows::showPlayer(mGUIManager, row, *player);
    G_View* button = row->getViewById(friend_rows::kButtonId);
    if (player->added()) {
        if (button) button->setEnable(false);
        return;
    }
    // A reused row's button may still be disabled from the record it showed before.
    if (button) button->setEnable(true);
    // Tag and record go on the row, not on the button. The pointer is borrowed from the pool, so
    // it is good only as long as the pool keeps that record.
    row->setTag(AddImportedPlayer);
    row->setParam(player);
}

void CFriendImportingRstAdapter::fillContactRow(G_View* row, ADDR_BOOK_ENTRY* contact) {
    if (auto* name = dynamic_cast<G_TextView*>(row->getViewById(friend_rows::kNameId)))
        name->setText(contact->name.empty() ? std::string(str_unknown_friend_name) : friend_rows::shortName(contact->name));
    // Cut where the button begins; the record keeps the whole address.
    friend_rows::setSecondText(row, contact->email);
    G_View* button = row->getViewById(friend_rows::kButtonId);
    // Someone already invited stays listed, with the button disabled.
    if (contact->invited) {
        if (button) button->setEnable(false);
        return;
    }
    if (button) button->setEnable(true);
    row->setTag(InviteContact);
    row->setParam(contact);
}
