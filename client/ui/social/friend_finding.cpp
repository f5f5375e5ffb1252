/*
 * Builds three hidden panels for finding players and carries their clicks and replies. A clicked
 * text button reaches CMoreFriendsUIListener, which shows or hides a panel or sends a request;
 * replies come back through kFindingActs to the NetUIControl methods. A recommendation or page
 * request starts the loading effect only once it has been sent, and shows a message when it was
 * refused. The title of the potential-friends panel is also state: it holds the kind that the next
 * batch asks for. Clicks and replies find the panels by the ids under which the builders
 * registered them.
 */
#include "client/ui/social/friend_finding.h"

#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/contacts/more_friends_adapter.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/finding_panels.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/social/grid_page_turn.h"
#include "client/ui/list_results.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"

using namespace Korrin;
using namespace finding_panels;

namespace {

using P = G_RelativeLayoutParams;

constexpr int kRefusedMessageMs = 1000;

// Stands in for the loading effect when a request could not be sent: no reply is due that would
// stop the effect again.
void showRefused() { NetToGameInterface::getInstance()->ShowMessage(str_fail_to_request, kRefusedMessageMs); }

// Gives null for a missing panel, a missing view or a view of another type, so callers test one
// pointer. The lookup starts at the panel because local ids such as kFindingMessageId are used in
// more than one of them.
G_TextView* textIn(G_View* panel, int id) { return panel ? dynamic_cast<G_TextView*>(panel->getViewById(id)) : nullptr; }

// A search result of more than one page shows its arrows and page text,
// so that every player found can be reached.
void showSearchPaging(G_GUIManager* gui) {
    G_View* panel = gui->getViewById(kFindFriendsResultId);
    auto* group = dynamic_cast<G_ViewGroup*>(panel);
    auto* grid = panel ? dynamic_cast<G_GridView*>(panel->getViewById(kFindingGridId)) : nullptr;
    auto* adapter = grid ? dynamic_cast<CMoreFriendsAdapter*>(grid->getAdapter()) : nullptr;
    // A null from any lookup above passes through the casts to here, so a missing panel, grid or
    // adapter leaves everything as it was.
    if (group == nullptr || adapter == nullptr) return;
    const bool paged = adapter->getPageCount() > 1;
    for (G_View* child : group->getInsertionOrder()) {
        // The arrows are told from the other buttons by their empty text. Return and close carry a
        // text and stay visible; an arrow given a caption would no longer be switched here.
        auto* arrow = dynamic_cast<G_Button*>(child);
        if (arrow && arrow->getText().empty()) arrow->setVisible(paged);
    }
    if (G_TextView* text = textIn(panel, kFindingPageTextId)) {
        // The fixed 1 holds only for a result that has just arrived: with three pages the text
        // reads "1/3". It is written before the view is shown, so the builder's filler text never
        // appears.
        text->setText(formatText("%d/%d", 1, adapter->getPageCount()));
        text->setVisible(paged);
    }
}

// The 7004 reply: the search result or the potential friends shown.
void loadMoreFriendsResult(NetUIControl* ui, NET_RET_INFO* record) { ui->loadMoreFriendsResult(record); }
void addMultiFriends(NetUIControl* ui, NET_RET_INFO* record) { ui->addMultiFriends(record); }

// Ties each command to a plain function that passes the record on to the NetUIControl member of
// the same name.
const NetUIControl::Registration kFindingActs{{kCmdMoreFriends, &loadMoreFriendsResult}, {kCmdAddMultiFriends, &addMultiFriends}};

}  // namespace

void NetUIControl::loadMoreFriendsResult(NET_RET_INFO* record) {
    // Comes before the status check, so that a failed request also ends the effect started by
    // requestPotentialFriends.
    stopLoadingEffect(mGUIManager);
    if (record->status == kStatusSuccess) {
        NetToGameInterface::getInstance()->ShowMoreFriends(0, static_cast<unsigned>(record->reserved));
        // The reserved word holds the query kind. Only a search by key has arrows to switch, and
        // the step follows ShowMoreFriends because it counts the pages of what the adapter holds
        // by then.
        if (record->reserved == CMoreFriendsParam::BY_KEY) showSearchPaging(mGUIManager);
    } else
        NetToGameInterface::getInstance()->ShowMessage(
            record->status == kStatusServerBusy ? str_server_busy : str_network_error, kRefusedMessageMs);
}

// Tells the outcome and changes no view: the add-all listener has already hidden its panel and
// started no loading effect that would need stopping.
void NetUIControl::addMultiFriends(NET_RET_INFO* record) {
    NetToGameInterface::getInstance()->ShowMessage(
        record->status == kStatusSuccess ? str_friend_adding_done : str_friend_adding_failed, kRefusedMessageMs);
}

// --- the one text-dispatch listener -------------------------------------------

CMoreFriendsUIListener::~CMoreFriendsUIListener() = default;

// Takes ownership, so the adapter must come from new and be given to one listener only. A second
// call deletes the adapter kept before.
void CMoreFriendsUIListener::keepAdapter(G_ListAdapter* adapter) { mAdapter.reset(adapter); }

void CMoreFriendsUIListener::mouseClicked(const G_MouseEvent& e) {
    auto* button = dynamic_cast<G_TextView*>(e.mSourceViewPtr);
    // The caption alone selects the action, so a click from a view without text is dropped.
    // Changing a button's caption changes what it does.
    if (button == nullptr) return;
    const std::string text = button->getText();
    G_View* entry = mGUIManager->getViewById(kFindFriendsEntryId);
    if (text == str_friend_mgr) {
        if (entry) entry->setVisible(true);
    } else if (text == str_search_friend || text == str_return) {
        // Search and return share this path: either one hides an earlier result and sets the run
        // code to FindFriend.
        if (G_View* result = mGUIManager->getViewById(kFindFriendsResultId)) result->setVisible(false);
        farmInput(mFarm)->mGameRunCode = FindFriend;
    } else if (text == str_intracity_friend || text == str_random_friend || text == str_next_batch) {
        requestPotentialFriends(text);
    } else if (text == str_invite_friend2) {
        // Inviting is not offered here.
    } else if (text == str_addr_book_importing) {
        if (G_View* import = mFarm->getGUIManager()->getViewById(kImportAddressBookId)) import->setVisible(true);
    } else if (text == str_btn_close) {
        // Hiding the parent lets one branch serve every panel's close button, provided the button
        // is a direct child of its panel.
        if (G_View* parent = button->getParent()) parent->setVisible(false);
    } else if (text == str_first_page_of_friend || text == str_last_page_of_friend) {
        jumpFriendPage(text);
    }
}

void CMoreFriendsUIListener::requestPotentialFriends(const std::string& text) {
    G_View* panel = mGUIManager->getViewById(kPotentialFriendsId);
    G_TextView* title = textIn(panel, kPotentialTitleId);
    std::string kind;
    // The title carries the kind from one request to the next. A click on str_intracity_friend
    // writes that text into it, and a later str_next_batch reads it back and so asks for
    // POTENTIAL_FIRST again.
    if (text == str_next_batch) {
        if (panel) panel->setVisible(false);
        if (title) kind = title->getText();
    } else if (text == str_intracity_friend || text == str_random_friend) {
        if (title) title->setText(text);
        kind = text;
    }
    // Anything but the same-city text gives POTENTIAL_SECOND, including the empty string left when
    // the title view is missing.
    const auto query = kind == str_intracity_friend ? CMoreFriendsParam::POTENTIAL_FIRST : CMoreFriendsParam::POTENTIAL_SECOND;
    if (GFarmProtocol::getInstance()->getMorePotentialFriends(query))
        startLoadingEffect(G_GUIManager::getInstance());
    else
        showRefused();
}

void CMoreFriendsUIListener::jumpFriendPage(const std::string& text) {
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kFriendGridId));
    auto* paging = grid ? dynamic_cast<CFriendStripPaging*>(grid->getAdapter()) : nullptr;
    G_WinUserInput* input = farmInput(mFarm);
    const bool last = text == str_last_page_of_friend;
    const int page = last ? personalInfor(mFarm)->getFriendPage() : 1;
    // The request goes first. When it is refused, the adapter and the stored page keep their old
    // values and still agree with each other.
    if (!requestFriendStripPage(input, page)) {
        showRefused();
        return;
    }
    // Requests count pages from 1, the strip from 0: a last page of 4 is asked for as 4 and kept
    // as index 3. A page of 0 gives index 0 instead of -1.
    const int index = last && page != 0 ? page - 1 : 0;
    if (paging) paging->setPage(index);
    friendStripPage(input) = index;
    startLoadingEffect(mGUIManager);
}

void CFriendFindingRstTurnPageListener::mouseClicked(const G_MouseEvent& e) {
    // The panel is passed along with the local ids because the potential-friends panel has a grid
    // with the same kFindingGridId.
    turnGridPage<CMoreFriendsAdapter>(mGUIManager->getViewById(kFindFriendsResultId), kFindingGridId,
                                      kFindingPageTextId, e.mSourceViewPtr);
}

void CPotentialFriendsUIMultiAddListener::mouseClicked(const G_MouseEvent& e) {
    const std::vector<FRIEND_FARM_INFOR*>& players = personalInfor(mFarm)->getMoreFriends();
    // With no players the method ends here, and the panel stays open.
    if (players.empty()) return;
    std::vector<uint64_t> ids;
    ids.reserve(players.size());
    for (const FRIEND_FARM_INFOR* player : players) {
        if (player) ids.push_back(player->userID);
    }
    // The panel is hidden without waiting for the answer, which arrives later in
    // NetUIControl::addMultiFriends.
    GFarmProtocol::getInstance()->addMultiFriends(ids);
    if (e.mSourceViewPtr && e.mSourceViewPtr->getParent()) e.mSourceViewPtr->getParent()->setVisible(false);
}

// --- builders -------------------------------------------------------------------

namespace {

// A font size of 0 keeps the size the view got from addPanelText. The view is returned so that the
// builders can give it an id or a style.
G_TextView* addText(G_RelativeLayout* panel, const char* text, const Rgb& colour, int fontSize, P* params) {
    G_TextView* view = addPanelText(panel, text, colour, params);
    if (fontSize > 0) view->setFontSize(fontSize);
    return view;
}

}  // namespace

void CFarmUI::createUIMoreFriendsEntry() {
    G_ABaseTexture* background = panelPicture(mGUIManager, "panel.png");
    G_ABaseTexture* button = panelPicture(mGUIManager, "button.png");
    G_ABaseTexture* buttonDown = panelPicture(mGUIManager, "button_down.png");

    G_RelativeLayout* panel = addPanel(mRootView, background, 0);
    mGUIManager->registerView(kFindFriendsEntryId, panel);

    // Makes a new listener for each button, as a listener belongs to one button only; a row that
    // does not listen gets null.
    const auto textButton = [&](const char* text, P* params, bool listens) {
        G_MouseListener* listener = listens ? new CMoreFriendsUIListener(mGUIManager, mFarm) : nullptr;
        return addTextButton(panel, text, button, buttonDown, listener, params);
    };
    addText(panel, str_friend_mgr, kBlack, 0, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 5, 0, 0));
    // The buttons stand 33 apart, at 35, 68, 101, 134 and 167. The hidden row takes the last
    // place, so it leaves no gap between the shown ones. A button ends at 25 + 90 = 115, and its
    // description starts at 125.
    const struct {
        const char* button;
        const char* description;
        int buttonTop;
        int textTop;
        bool listens;
        bool shown;
        bool wraps;
    } rows[] = {
        {str_search_friend, str_search_friend_desc, 35, 37, true, true, false},
        {str_intracity_friend, str_intracity_friend_desc, 68, 70, true, true, false},
        {str_random_friend, str_random_friend_desc, 101, 103, true, true, false},
        // Inviting has no action behind its button, so its row stays hidden.
        {str_invite_friend2, str_invite_friend_desc2, 167, 165, false, false, true},
        // The address-book import panel opens only from this row.
        {str_addr_book_importing, str_addr_book_importing_desc, 134, 134, true, true, true},
    };
    for (const auto& row : rows) {
        G_Button* b =
            textButton(row.button, placed(panel, 90, 28, {P::ALIGN_LEFT, P::ALIGN_TOP}, 25, row.buttonTop, 0, 0), row.listens);
        G_TextView* description = addText(panel, row.description, kBlack, 11, placed(panel, -2, -2, {}, 125, row.textTop, 0, 0));
        if (row.wraps) description->setStyle(TEXT_STYLE_AUTO_RETURN);
        if (!row.shown) {
            b->setVisible(false);
            description->setVisible(false);
        }
    }
    textButton(str_btn_close, placed(panel, -2, -2, {P::ALIGN_BOTTOM, P::CENTER_HORIZONTAL}, 0, 0, 0, 20), true);
    // Stays hidden until a button with the text str_friend_mgr is clicked.
    panel->setVisible(false);
}

void CFarmUI::createUIFindFriendsResult() {
    G_ABaseTexture* background = panelPicture(mGUIManager, "panel.png");
    G_ABaseTexture* button = panelPicture(mGUIManager, "button.png");
    G_ABaseTexture* buttonDown = panelPicture(mGUIManager, "button_down.png");
    G_ABaseTexture* right = panelPicture(mGUIManager, "panel_right.png", 0);
    G_ABaseTexture* rightDown = panelPicture(mGUIManager, "panel_right_down.png", 0);
    G_ABaseTexture* left = panelPicture(mGUIManager, "panel_left.png", 0);
    G_ABaseTexture* leftDown = panelPicture(mGUIManager, "panel_left_down.png", 0);

    G_RelativeLayout* panel = addPanel(mRootView, background, 80);
    panel->setVisible(false);
    mGUIManager->registerView(kFindFriendsResultId, panel);

    addText(panel, str_search_result_fmt, kBlack, 0, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 5, 0, 0))
        ->setId(kFindingTitleId);
    addText(panel, "test", kRed, 11, placed(panel, -2, -2, {P::ALIGN_LEFT, P::ALIGN_TOP}, 25, 35, 0, 0))->setId(kFindingMessageId);

    // Shown only by a result of more than one page.
    addTaggedArrows<CFriendFindingRstTurnPageListener>(mGUIManager, mFarm, panel, left, leftDown, right, rightDown,
                                                       false);

    G_GridView* grid =
        addPlayerGrid(panel, kFindingGridId, 150, 52, new CMoreFriendsAdapter(mGUIManager, mFarm));

    // Hands back the listener, so that the one of the close button can be given the adapter below.
    const auto textButton = [&](const char* text, P* params) {
        auto* listener = new CMoreFriendsUIListener(mGUIManager, mFarm);
        addTextButton(panel, text, button, buttonDown, listener, params);
        return listener;
    };
    textButton(str_return, placed(panel, 80, -2, {P::ALIGN_LEFT, P::ALIGN_BOTTOM}, 30, 0, 0, 15));
    G_TextView* pageText = addText(panel, "1/2", kRed, 0, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_BOTTOM}, 0, 0, 0, 15));
    pageText->setId(kFindingPageTextId);
    pageText->setVisible(false);
    // The adapter now lives as long as this button's listener. Removing the button while the grid
    // is in use would leave the grid with a deleted adapter.
    textButton(str_btn_close, placed(panel, -2, -2, {P::ALIGN_RIGHT, P::ALIGN_BOTTOM}, 0, 0, 30, 15))
        ->keepAdapter(grid->getAdapter());
}

void CFarmUI::createUIPotentialFriends() {
    G_ABaseTexture* background = panelPicture(mGUIManager, "panel.png");
    G_ABaseTexture* button = panelPicture(mGUIManager, "button.png");
    G_ABaseTexture* buttonDown = panelPicture(mGUIManager, "button_down.png");

    G_RelativeLayout* panel = addPanel(mRootView, background, 80);
    panel->setVisible(false);
    mGUIManager->registerView(kPotentialFriendsId, panel);

    // The title reads "none" until requestPotentialFriends writes the chosen kind into it.
    addText(panel, "none", kBlack, 0, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 5, 0, 0))
        ->setId(kPotentialTitleId);
    G_TextView* message = addText(panel, str_intra_friend_limit_tip, kRed, 11,
                                  placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 35, 0, 0));
    message->setId(kFindingMessageId);
    message->setVisible(false);

    G_GridView* grid =
        addPlayerGrid(panel, kFindingGridId, 155, 40, new CMoreFriendsAdapter(mGUIManager, mFarm));

    const struct {
        const char* text;
        // The array behind each list lives as long as the table itself, so the loop below can
        // still read the rules.
        std::initializer_list<int> rules;
        int left;
        int right;
        G_MouseListener* listener;
    } buttons[] = {
        {str_add_all, {P::ALIGN_LEFT, P::ALIGN_BOTTOM}, 30, 0, new CPotentialFriendsUIMultiAddListener(mGUIManager, mFarm)},
        {str_next_batch, {P::CENTER_HORIZONTAL, P::ALIGN_BOTTOM}, 0, 0, new CMoreFriendsUIListener(mGUIManager, mFarm)},
        {str_btn_close, {P::ALIGN_RIGHT, P::ALIGN_BOTTOM}, 0, 30, new CMoreFriendsUIListener(mGUIManager, mFarm)},
    };
    // The cast is unchecked and relies on the close button being the third entry. Anyone who
    // reorders the table must change this index too.
    static_cast<CMoreFriendsUIListener*>(buttons[2].listener)
        ->keepAdapter(grid->getAdapter());
    for (const auto& b : buttons)
        addTextButton(panel, b.text, button, buttonDown, b.listener, placed(panel, 80, -2, b.rules, b.left, 0, b.right, 15));
}
