// client/net/net_to_game_panels.cpp
// The friend panels that the in-game interface asks NetToGameInterface to
// refresh: the friend strip's page count and empty text, the friend search
// and potential-friends panel, and the two pages of the import-result panel.
// They run inside the frame, which holds the engine lock.
#include "client/net/net_to_game_interface.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/contacts/friend_importing_rst_adapter.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/contacts/more_friends_adapter.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_types.h"

using NetToGameViews::child;
using NetToGameViews::setText;
using NetToGameViews::setVisible;
using NetToGameViews::view;

namespace {

constexpr int kStripPageSize = 6;
constexpr int kFriendGrid = 34;
constexpr int kFriendPageText = 35;
constexpr int kFriendEmptyText = 36;

constexpr int kSearchPanel = 65537;
constexpr int kPotentialPanel = 65538;
constexpr int kImportPanel = 65540;
constexpr int kSearchTitle = 9999;
// Child ids repeat between panels: 10000 is the empty text here and the tip in the import panel.
// They must therefore be looked up with child() under their own panel, not with view().
constexpr int kEmptyText = 10000;
constexpr int kMoreFriendsGrid = 20000;
constexpr int kImportTip = 10000;
constexpr int kImportGrid = 10001;
constexpr int kImportAction = 10002;
constexpr int kImportPageText = 10003;
constexpr int kImportStep = 10004;

constexpr unsigned kSearchMode = 1;

int pagesFor(std::size_t count, int pageSize) { return friend_rows::pageCountFor(static_cast<int>(count), pageSize); }

// Null when the view is missing or is not a grid. A null argument is fine too, so the result of a
// child lookup can be passed straight in.
Korrin::G_GridView* gridOf(Korrin::G_View* grid) { return dynamic_cast<Korrin::G_GridView*>(grid); }

void setEnabled(Korrin::G_View* target, bool enabled) {
    if (target) target->setEnable(enabled);
}

// The import-result panel on one of its two lists.
struct ImportPage {
    bool players;
    std::size_t count;
    const char* actionText;
    const char* stepText;
    const char* noneTip;
    const char* const* countTip;  // a UI text with one %d
};

// Both lists share one set of views, so a call overwrites what the other page left there. The
// adapter gets its mode, page and page count before the grid is refreshed, so that the rows are
// rebuilt from settled values. Without an adapter the texts are still set, using the adapter
// class's default page size.
void showImportPage(const ImportPage& page) {
    Korrin::G_View* panel = view(kImportPanel);
    Korrin::G_GridView* grid = gridOf(child(panel, kImportGrid));
    auto* adapter = grid ? dynamic_cast<CFriendImportingRstAdapter*>(grid->getAdapter()) : nullptr;
    if (adapter) {
        adapter->setMode(page.players);
        adapter->setCurrentPage(0);
    }
    Korrin::G_View* action = child(panel, kImportAction);
    Korrin::G_View* step = child(panel, kImportStep);
    setText(action, page.actionText);
    setText(step, page.stepText);
    // An empty list needs its own text: the current page is shown plus one, so the other branch
    // would start with 1 instead of "0/0". The action is disabled because there is nobody to apply
    // it to.
    if (page.count == 0) {
        setEnabled(action, false);
        setText(child(panel, kImportTip), page.noneTip);
        if (adapter) adapter->setPageCount(0);
        setText(child(panel, kImportPageText), "0/0");
    } else {
        setEnabled(action, true);
        const int pages = pagesFor(page.count, adapter ? adapter->getPageSize() : CFriendImportingRstAdapter::kPageSize);
        if (adapter) adapter->setPageCount(pages);
        setText(child(panel, kImportTip), formatText(uiFormat(page.countTip), static_cast<int>(page.count)));
        // Pages are kept from 0 and shown from 1, so page 0 of 3 reads "1/3".
        setText(child(panel, kImportPageText), formatText("%d/%d", (adapter ? adapter->getCurrentPage() : 0) + 1, pages));
    }
    if (grid) grid->updateByAdapter();
    // The step button is enabled on the players page even with an empty list, so that the user can
    // still move on while the action is disabled.
    if (page.players) {
        setEnabled(step, true);
    } else if (auto* button = dynamic_cast<Korrin::G_TextView*>(action)) {
        button->setTextColor(Korrin::Rgb(1.0f, 0.0f, 0.0f));
    }
}

}  // namespace

// Rounds up to whole pages: 13 friends at 6 a page give (13 + 5) / 6 = 3, and zero or a negative
// total gives 0. The count is kept in the pool as well as shown.
void NetToGameInterface::setFriendNum(int total) {
    const int pages = total > 0 ? (total + kStripPageSize - 1) / kStripPageSize : 0;
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->setFriendPage(pages);
    G_WinUserInput* input = userInput();
    // The strip's page as its listeners keep it.
    const int page = input->mFriendStripMode ? input->mFriendPage : input->mKnowMePage;
    Korrin::G_View* pageText = view(kFriendPageText);
    if (pages != 0) setText(pageText, formatText("%d/%d", page + 1, pages));
    setVisible(pageText, pages != 0);

    Korrin::G_GridView* grid = gridOf(view(kFriendGrid));
    Korrin::G_ListAdapter* adapter = grid ? grid->getAdapter() : nullptr;
    if (adapter) grid->updateByAdapter();
    // Asked after the refresh. Emptiness follows the rows actually held, not the total passed in;
    // without an adapter the pool's friend list decides.
    const bool empty = adapter ? adapter->isEmpty() : pool->getFriendList().empty();
    Korrin::G_View* emptyText = view(kFriendEmptyText);
    if (empty) {
        setText(emptyText, input->mFriendStripMode ? str_no_friends : str_know_me_friend_emptye);
        setVisible(emptyText, true);
        // The page text may just have been filled from the total, so it is blanked here. Otherwise
        // a total of 7 with no rows held would show a page number over an empty strip.
        setText(pageText, "");
    } else {
        setVisible(emptyText, false);
    }
}

// Fills one of two panels that use the same child ids: mode 1 is the search panel, and any other
// mode the potential-friends panel. The panel becomes visible last, once its texts and rows are in
// place.
void NetToGameInterface::ShowMoreFriends(int, unsigned mode) {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    const bool search = mode == kSearchMode;
    Korrin::G_View* panel = view(search ? kSearchPanel : kPotentialPanel);
    if (search) setText(child(panel, kSearchTitle), formatText(uiFormat(&str_search_result_fmt), pool->mSearchKey.c_str()));
    Korrin::G_View* emptyText = child(panel, kEmptyText);
    Korrin::G_GridView* grid = gridOf(child(panel, kMoreFriendsGrid));
    auto* adapter = grid ? dynamic_cast<CMoreFriendsAdapter*>(grid->getAdapter()) : nullptr;
    const std::size_t count = pool->getMoreFriends().size();
    if (adapter) adapter->setCurrentPage(0);
    int pages = 0;
    if (search) {
        pages = pagesFor(count, adapter ? adapter->getPageSize() : CMoreFriendsAdapter::kPageSize);
        setText(emptyText, str_no_record_of_searching_result);
        setVisible(emptyText, pages == 0);
    } else {
        // Potential friends are treated as a single page however many there are, while search
        // results are split by the page size.
        pages = count > 0 ? 1 : 0;
        setText(emptyText, str_intra_friend_limit_tip);
        setVisible(emptyText, count == 0);
    }
    // Set before the grid update, so that the rebuild already works with the new count.
    if (adapter) adapter->setPageCount(pages);
    if (grid) grid->updateByAdapter();
    setVisible(panel, true);
}

// The first import page, with the players found by the import, who can be added. It reads the pool
// as it stands and sends nothing.
void NetToGameInterface::UpdateAddableView() {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    showImportPage({true, pool->getZorvoRanchPlayerFromImportingResult().size(), str_add_all, str_next_step,
                    str_importing_nothing_tip_info, &str_Zorvoplayer_count_tip_info_fmt});
}

// The second import page, with the address-book people to invite. It takes over the same views
// that UpdateAddableView fills.
void NetToGameInterface::UpdateNeedInviteView() {
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    showImportPage({false, pool->getIsNotZorvoRanchPlayerFromAddrBook().size(), str_invite_all, str_importing_done,
                    str_nobody_need_invite, &str_invitation_tipinfo_fmt});
}

// The page is filled before the panel is shown, so the contents of an earlier import do not appear
// first.
void NetToGameInterface::ShowFriendImportingResult() {
    UpdateAddableView();
    setVisible(view(kImportPanel), true);
}
