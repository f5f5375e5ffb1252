/*
 * Imports contacts and lets the player add or invite the people found. A click on a source reads
 * the entries through an importer, stores them in the personal pool and sends them to the server;
 * the reply refreshes and opens the result panel. There, one pair of buttons steps through adding
 * players and inviting the remaining contacts by mail, working from the lists in the pool. Those
 * lists hold raw pointers, so they are released only after the request that reads them has been
 * accepted or when new entries replace them.
 */
#include "client/ui/social/address_book_import.h"

#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/contacts/contacts_importer.h"
#include "client/ui/contacts/friend_importing_rst_adapter.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/finding_panels.h"
#include "client/ui/social/friend_finding.h"
#include "client/ui/social/grid_page_turn.h"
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
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"

using namespace Korrin;
using namespace finding_panels;

namespace {

using P = G_RelativeLayoutParams;

constexpr unsigned kBackupServiceImporter = 5;
constexpr unsigned kMailClientImporter = 0;
// Display times of the messages, in milliseconds.
constexpr int kImportFailedMs = 2000;
constexpr int kImportingMs = 10000;
constexpr int kResultMessageMs = 1000;

void message(const char* text, int ms) { NetToGameInterface::getInstance()->ShowMessage(text, ms); }

void loadFriendImportResult(NetUIControl* ui, NET_RET_INFO* record) { ui->loadFriendImportResult(record); }
void handleEmailInvitation(NetUIControl* ui, NET_RET_INFO* record) { ui->handleEmailInvitation(record); }

const NetUIControl::Registration kImportActs{{kCmdFriendImporting, &loadFriendImportResult}, {kCmdEMailInvitation, &handleEmailInvitation}};

}  // namespace

void NetUIControl::loadFriendImportResult(NET_RET_INFO* record) {
    // The "importing" message of the click gives way to the answer.
    if (auto* toast = dynamic_cast<G_Toast*>(mGUIManager->getViewById(kMessageToastId))) toast->cancel();
    if (record->status != kStatusSuccess) {
        // A busy server gets its own text; every other failure is reported as a network error.
        message(record->status == kStatusServerBusy ? str_server_busy : str_network_error, kResultMessageMs);
        return;
    }
    // The contents are updated while the panel is still hidden, so it does not open with the
    // previous result.
    NetToGameInterface::getInstance()->UpdateAddableView();
    if (G_View* panel = mGUIManager->getViewById(kImportingResultId)) panel->setVisible(true);
}

void NetUIControl::handleEmailInvitation(NET_RET_INFO* record) {
    // Only reports the outcome. The contacts were already released when the request was accepted,
    // so a failure here has no list to send again.
    message(record->status == kStatusSuccess ? str_invitation_done : str_invitation_failed, kResultMessageMs);
}

// Serves all three source buttons and tells them apart by their caption. The captions compared
// here must therefore stay the same constants that createUIImportAddressBook puts on the buttons.
void CFriendImportingListener::mouseClicked(const G_MouseEvent& e) {
    auto* button = dynamic_cast<G_TextView*>(e.mSourceViewPtr);
    if (button == nullptr) return;
    const std::string text = button->getText();
    unsigned code = 0;
    if (text == str_Zorvopassport_importing) {
        code = kBackupServiceImporter;
    } else if (text == str_outlook_importing) {
        code = kMailClientImporter;
    } else {
        // Importing from a file needs no importer here: the run code is left in the user input and
        // the click ends. An unknown caption does nothing.
        if (text == str_file_importing) farmInput(mFarm)->mGameRunCode = ImportContacts;
        return;
    }
    CContactsImporter* importer = nullptr;
    if (CreateContactsImporter(&importer, code) == nullptr) return;
    if (!importer->import()) {
        message(str_fail_to_import, kImportFailedMs);
    } else {
        // The entries are taken out of the importer because they must outlive it: the pool keeps
        // them for the later invitations.
        const std::vector<ADDR_BOOK_ENTRY*> entries = importer->takeEntries();
        CPersonalInforPool* contacts = personalInfor(mFarm);
        // The old entries have to be released before the new ones are set, while the pool still
        // holds their pointers.
        contacts->releaseAddrBookEntries();
        contacts->setAddrBookEntries(entries);
        if (GFarmProtocol::getInstance()->doFriendImportingReq(entries))
            message(str_importing, kImportingMs);
        else
            message(str_fail_to_import, kImportFailedMs);
    }
    // Reached after success and failure alike, so every importer that was created is given back.
    ReleaseContactsImporter(&importer);
}

void CFriendImportingRstTurnPageListener::mouseClicked(const G_MouseEvent& e) {
    // Both arrows use this listener type, so the clicked view is passed along to tell which one it
    // was.
    turnGridPage<CFriendImportingRstAdapter>(mGUIManager->getViewById(kImportingResultId), kImportingGridId,
                                             kImportingPageTextId, e.mSourceViewPtr);
}

// The caption decides the action, not the button's id. The buttons are created with the caption
// "none", which matches no branch, so they do nothing until a real caption is set.
void CFriendImportingRstUIBtnListener::mouseClicked(const G_MouseEvent& e) {
    auto* button = dynamic_cast<G_TextView*>(e.mSourceViewPtr);
    if (button == nullptr) return;
    const std::string text = button->getText();
    G_View* panel = mGUIManager->getViewById(kImportingResultId);
    CPersonalInforPool* lists = personalInfor(mFarm);
    NetToGameInterface* views = NetToGameInterface::getInstance();
    if (text == str_next_step) {
        views->UpdateNeedInviteView();
    } else if (text == str_add_all) {
        const std::vector<FRIEND_IMPORTING_RSP_INFO*> players = lists->getZorvoRanchPlayerFromImportingResult();
        // With nobody to add, no request is sent and the panel stays as it is.
        if (players.empty()) return;
        std::vector<uint64_t> ids;
        for (const FRIEND_IMPORTING_RSP_INFO* player : players) {
            // The ids are copied out, so the request does not depend on the records that are
            // released further down.
            if (player) ids.push_back(player->userID);
        }
        // A refused request keeps the players for another try.
        if (!GFarmProtocol::getInstance()->addMultiFriends(ids)) {
            message(str_friend_adding_failed, kResultMessageMs);
            return;
        }
        lists->releaseFriendImportingRspInfos();
        // Comes after the release, so the view is rebuilt without the players just added.
        views->UpdateAddableView();
    } else if (text == str_invite_all) {
        const std::vector<ADDR_BOOK_ENTRY*> contacts = lists->getIsNotZorvoRanchPlayerFromAddrBook();
        // A refused request returns before the release below, which keeps the contacts for another
        // attempt.
        if (!GFarmProtocol::getInstance()->inviteFriendsByEmail(contacts)) {
            message(str_invitation_failed, kResultMessageMs);
            return;
        }
        // The pointers in `contacts` come from these entries and must not be used after this line.
        lists->releaseAddrBookEntries();
        if (panel) panel->setVisible(false);
        // Prevents a second click from sending the invitations again; the server's outcome arrives
        // later in handleEmailInvitation.
        button->setEnable(false);
    } else if (text == str_importing_done) {
        if (panel) panel->setVisible(false);
    }
}

void CFarmUI::createUIImportAddressBook() {
    G_ABaseTexture* background = panelPicture(mGUIManager, "panel.png");
    G_ABaseTexture* button = panelPicture(mGUIManager, "button.png");
    G_ABaseTexture* buttonDown = panelPicture(mGUIManager, "button_down.png");

    G_RelativeLayout* panel = addPanel(mRootView, background, 0);
    mGUIManager->registerView(kImportAddressBookId, panel);
    // Built once and kept hidden; other code finds the panel by its registered id and shows it.
    panel->setVisible(false);

    addPanelText(panel, str_addr_book_importing, kBlack,
                 placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 5, 0, 0));

    // The rows are 45 apart. A button starts at 25 and is 115 wide, so it ends at 140, and its
    // description begins at 150, 2 lower than the button's top.
    const struct {
        const char* button;
        const char* description;
        int top;
    } sources[] = {
        {str_Zorvopassport_importing, str_Zorvopassport_importing_desc, 40},
        {str_outlook_importing, str_outlook_importing_desc, 85},
        {str_file_importing, str_file_importing_desc, 130},
    };
    for (const auto& source : sources) {
        // Each button gets a listener of its own, since a listener belongs to the one view it is
        // added to.
        addTextButton(panel, source.button, button, buttonDown, new CFriendImportingListener(mGUIManager, mFarm),
                      placed(panel, 115, -2, {P::ALIGN_LEFT, P::ALIGN_TOP}, 25, source.top, 0, 0));
        auto* description = new G_TextView();
        description->setFontSize(11);
        description->setStyle(TEXT_STYLE_AUTO_RETURN);
        description->setText(source.description);
        description->setTextColor(kBlack);
        panel->addView(description, placed(panel, -2, -2, {}, 150, source.top + 2, 0, 0));
    }

    addTextButton(panel, str_btn_close, button, buttonDown, new CMoreFriendsUIListener(mGUIManager, mFarm),
                  placed(panel, -2, -2, {P::ALIGN_BOTTOM, P::CENTER_HORIZONTAL}, 0, 0, 0, 20));
}

void CFarmUI::createUIFriendImportingResult() {
    G_ABaseTexture* background = mGUIManager->registerTexture(kUIPackPath, "panel.png", kTextureTypePng, false, 1);
    G_ABaseTexture* button = panelPicture(mGUIManager, "button.png");
    G_ABaseTexture* buttonDown = panelPicture(mGUIManager, "button_down.png");
    G_ABaseTexture* right = panelPicture(mGUIManager, "panel_right.png");
    G_ABaseTexture* rightDown = panelPicture(mGUIManager, "panel_right_down.png");
    G_ABaseTexture* left = panelPicture(mGUIManager, "panel_left.png");
    G_ABaseTexture* leftDown = panelPicture(mGUIManager, "panel_left_down.png");

    G_RelativeLayout* panel = addPanel(mRootView, background, 80);
    mGUIManager->registerView(kImportingResultId, panel);
    panel->setVisible(false);

    // An id of 0 means the text is fixed and is never looked up. The info line and the page text
    // get real ids because their "none" is only a starting value.
    const auto text = [&](const char* content, int id, const Rgb& colour, P* params) {
        G_TextView* view = addPanelText(panel, content, colour, params);
        if (id != 0) view->setId(id);
    };
    text(str_friend_mgr, 0, kBlack, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 5, 0, 0));
    text("none", kImportingInfoId, kBlack, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_TOP}, 0, 33, 0, 0));

    addTaggedArrows<CFriendImportingRstTurnPageListener>(mGUIManager, mFarm, panel, left, leftDown, right, rightDown,
                                                         true);

    // The same adapter object serves the grid here and the left button's listener below.
    auto* adapter = new CFriendImportingRstAdapter(mGUIManager, mFarm);
    addPlayerGrid(panel, kImportingGridId, 155, 50, adapter);

    // Inside this lambda `left` and `right` are margins and hide the arrow textures of the same
    // names. The listener is returned so that the caller can go on configuring it.
    const auto action = [&](int id, std::initializer_list<int> rules, int left, int right) {
        auto* listener = new CFriendImportingRstUIBtnListener(mGUIManager, mFarm);
        addTextButton(panel, "none", button, buttonDown, listener, placed(panel, 80, -2, rules, left, 0, right, 15))
            ->setId(id);
        return listener;
    };
    // Only this listener is handed the adapter; the right button's listener works without it.
    action(kImportingLeftButtonId, {P::ALIGN_LEFT, P::ALIGN_BOTTOM}, 30, 0)->keepAdapter(adapter);
    text("none", kImportingPageTextId, kRed, placed(panel, -2, -2, {P::CENTER_HORIZONTAL, P::ALIGN_BOTTOM}, 0, 0, 0, 20));
    action(kImportingRightButtonId, {P::ALIGN_RIGHT, P::ALIGN_BOTTOM}, 0, 30);
}
