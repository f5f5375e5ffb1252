/*
 * Carries out the pending action of a confirmation dialog or list row, chosen by the tag of the
 * clicked button's parent. mouseClicked hides that holder, reads its untyped parameter as the
 * record the tag implies, checks it and then sends a request or sets the run code. Choices made
 * with new are released here, while friend, player and contact records belong to the pool and are
 * borrowed. When an imported player or a contact leaves the pool, the hooks installed through
 * setHooks refresh the panel showing them.
 */
#include "client/ui/dialogs/dialog_enter_listener.h"

#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/social/friend_visit.h"
#include "client/ui/ui_ids.h"
#include "engine/core/log.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

constexpr int kRowAddButtonId = 4;
constexpr int kRowStatusTextId = 5;
constexpr int kToastMs = 1000;

// The one set of hooks, created empty at first use, so a click before setHooks finds empty
// functions and logs instead of calling them.
DialogEnterHooks& hooks() {
    static DialogEnterHooks installed;
    return installed;
}

CGameDataOcean* gameData(CFarmScriptInterface* farm) { return farm->getDataOceanManager()->getGameDataOcean(); }

// mFarmerID names the owner of the farm on screen. Without a record of the player the answer is
// false, so the farm counts as someone else's.
bool isOwnFarm(CFarmScriptInterface* farm) {
    PERSONALINFOR* me = gameData(farm)->getPersonalInforPool()->getMyPersonalInfor();
    return me != nullptr && farmInput(farm)->mFarmerID == me->userID;
}

void logMissingParameter(int tag) { logPrint("DialogEnterListener", "tag %d has no record", tag); }

// A row's record is the pool's; a reply may have replaced the list after the
// row was filled and before it is refilled. Only a record still in the list
// is read.
template <class Record>
bool stillListed(const std::vector<Record*>& list, const void* record) {
    // Addresses are compared and the record itself is not read, since it may be gone already. The
    // cost grows with the list's length.
    for (const Record* held : list) {
        if (held == record) return true;
    }
    return false;
}

}  // namespace

// Replaces both hooks together: installing a struct with one function left empty drops the one
// installed before.
void DialogEnterListener::setHooks(const DialogEnterHooks& installed) { hooks() = installed; }

void DialogEnterListener::mouseClicked(const G_MouseEvent& e) {
    G_View* holder = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    if (holder == nullptr) return;
    // Hidden before the action runs, so an early exit below leaves it hidden, except in the two
    // add cases, which show it again.
    holder->setVisible(false);
    const int tag = holder->getTag();
    GFarmProtocol* protocol = nullptr;
    // Fetched just for the tags whose case uses it; for the rest the pointer stays null. A new
    // case that sends through protocol has to be added to this condition. AddFriendAndVisit is
    // absent because addFriendBack gets the instance itself.
    if (tag == SellProduct || tag == BagItem || tag == Present || tag == AddSearchedFriend ||
        tag == AddImportedPlayer || tag == InviteContact)
        protocol = GFarmProtocol::getInstance();
    switch (tag) {
    case Close:
    case Nothing:
        break;
    case SellProduct: {
        // The parameter is read as an array of 32-bit words; words 0, 1 and 3 are used, so it must
        // hold at least four.
        const auto* words = static_cast<const uint32_t*>(holder->getParam());
        if (words == nullptr) {
            logMissingParameter(tag);
            break;
        }
        protocol->sellProduct(words[0], words[1], words[3], false);
        break;
    }
    case BagItem: {
        auto* choice = static_cast<BagItemChoice*>(holder->getParam());
        if (choice == nullptr) {
            logMissingParameter(tag);
            break;
        }
        // The key is copied first because the release deletes the choice and clears the parameter.
        // The exits from here on need no further cleanup, and the bag lookup uses the copy.
        const BagItemChoice key = *choice;
        releaseHolderChoice(holder);
        BAGINFOR* item = gameData(mFarm)->getBags()->getBagInfor(key.goodsType, key.goodsId);
        if (item == nullptr) {
            logPrint("BagItemListener", "goods %d of type %d is no longer in the bag", key.goodsId, key.goodsType);
            break;
        }
        switch (item->mGoodsType) {
        case 10:
            protocol->splitpresent(static_cast<uint32_t>(item->mGoodsID), false);
            break;
        case 50:
            break;
        case 51:
            if (isOwnFarm(mFarm)) {
                const int land = gameData(mFarm)->getAnimalPool()->getEmptyLandID();
                protocol->addPet(static_cast<uint32_t>(item->mGoodsID), static_cast<uint32_t>(land), false);
            } else {
                logPrint("is in friend farm", "Operator error");
            }
            break;
        case 52:
            logPrint("shop list ornament not ", "suport");
            break;
        default:
            logPrint("BagItemListener", "mouseClicked mBagInforPtr->nType wrong, must be a bug");
            break;
        }
        break;
    }
    case QuitGameTag:
        // Only sets the run code; nothing is shut down inside the click.
        farmInput(mFarm)->mGameRunCode = QuitGame;
        break;
    case AddFriendAndVisit: {
        auto* person = static_cast<FRIEND_FARM_INFOR*>(holder->getParam());
        if (person == nullptr) {
            logMissingParameter(tag);
            break;
        }
        addFriendBack(person);
        break;
    }
    case Present: {
        auto* choice = static_cast<PresentChoice*>(holder->getParam());
        if (choice == nullptr) {
            logMissingParameter(tag);
            break;
        }
        logPrint("case PRESENT", "begin");
        // The fields are read here, so the release that deletes the choice has to come after this
        // call.
        protocol->present(static_cast<uint32_t>(choice->goodsId), static_cast<uint32_t>(choice->amount),
                          farmInput(mFarm)->mFarmerID, nullptr, false);
        releaseHolderChoice(holder);
        logPrint("case PRESENT", "end");
        break;
    }
    case LogOut:
        farmInput(mFarm)->mGameRunCode = Relogin;
        break;
    case AddSearchedFriend: {
        auto* person = static_cast<FRIEND_FARM_INFOR*>(holder->getParam());
        // A search row stays in view even when its record is gone, because the feedback goes into
        // the row itself.
        holder->setVisible(true);
        if (person == nullptr || !stillListed(gameData(mFarm)->getPersonalInforPool()->getMoreFriends(), person)) {
            logMissingParameter(tag);
            break;
        }
        // When the call returns true, the row's add button gives way to the status text, so the
        // row cannot ask twice. On false the row is left as it was, ready for another click.
        if (protocol->makeFriends(person->userID, false, 1)) {
            if (G_View* add = holder->getViewById(kRowAddButtonId)) add->setVisible(false);
            if (auto* status = dynamic_cast<G_TextView*>(holder->getViewById(kRowStatusTextId))) {
                status->setText(str_friend_adding);
                status->setVisible(true);
            }
        }
        break;
    }
    case AddImportedPlayer: {
        auto* player = static_cast<FRIEND_IMPORTING_RSP_INFO*>(holder->getParam());
        holder->setVisible(true);
        if (player == nullptr ||
            !stillListed(gameData(mFarm)->getPersonalInforPool()->getFriendImportingRspInfos(), player)) {
            logMissingParameter(tag);
            break;
        }
        // userID is read before the removal takes the player out of the list, and the refresh
        // comes after it so that it sees the shortened list.
        if (protocol->makeFriends(player->userID, false, 0)) {
            gameData(mFarm)->getPersonalInforPool()->removeZorvoRanchPlayerFromImportingResult(player);
            if (hooks().updateAddableView)
                hooks().updateAddableView();
            else
                logPrint("DialogEnterListener", "no importing-result panel to refresh");
        } else {
            showMessageToast(mGUIManager, str_friend_adding_failed, kToastMs);
        }
        break;
    }
    case InviteContact: {
        auto* contact = static_cast<ADDR_BOOK_ENTRY*>(holder->getParam());
        if (contact == nullptr || !stillListed(gameData(mFarm)->getPersonalInforPool()->getAddrBookEntries(), contact)) {
            logMissingParameter(tag);
            break;
        }
        // The call takes a list of contacts, so the single one is wrapped; the vector holds a
        // borrowed pointer and deletes nothing.
        std::vector<ADDR_BOOK_ENTRY*> one{contact};
        if (protocol->inviteFriendsByEmail(one)) {
            gameData(mFarm)->getPersonalInforPool()->removeNotZorvoRanchPlayerFromAddrBook(contact);
            if (hooks().updateNeedInviteView)
                hooks().updateNeedInviteView();
            else
                logPrint("DialogEnterListener", "no importing-result panel to refresh");
        } else {
            showMessageToast(mGUIManager, str_invitation_failed, kToastMs);
        }
        break;
    }
    default:  // BadTag and every value outside the table
        logPrint("wrong in e.mSourceViewPtr->getParent()->getTag()", " %d", tag);
        break;
    }
}

// Adding back one who asked makes the two friends. The player stays on the
// farm shown: the reply says that the other's farm may be visited now.
void DialogEnterListener::addFriendBack(FRIEND_FARM_INFOR* person) {
    G_WinUserInput* input = farmInput(mFarm);
    GFarmProtocol::getInstance()->makeFriends(person->userID, false, 0);
    // The person just added leaves the know-me list: a page that held only
    // them would show nobody.
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kFriendGridId));
    G_ListAdapter* adapter = grid ? grid->getAdapter() : nullptr;
    // Acts when the page on view holds one person: page 2 goes back to 1, while page 0 would give
    // -1 and is held at 0. With mFriendStripMode set, the page number is left alone.
    if (adapter != nullptr && adapter->getCount() == 1 && !input->mFriendStripMode) {
        input->mKnowMePage = input->mKnowMePage - 1 < 0 ? 0 : input->mKnowMePage - 1;
        // mKnowMePage has changed even when the adapter lacks the paging interface; then just the
        // adapter is not told.
        if (auto* paging = dynamic_cast<CFriendStripPaging*>(adapter)) paging->setPage(input->mKnowMePage);
    }
}
