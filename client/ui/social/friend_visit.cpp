/*
 * Reacts to a click on a head of the friend strip and moves the HUD and the scene to the farm
 * chosen. A click ends in one of three ways: a more-friends entry, a question in the confirmation
 * dialog, or a visit. A visit first writes the owner's id and puts the friend's record in the
 * pool, then calls showVisitedFarm, which reads both back instead of taking them as arguments.
 * That function clears what belonged to the farm shown before, sends the requests for the new one
 * and fills the HUD from the record at hand.
 */
#include "client/ui/social/friend_visit.h"

#include <cstdio>

#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/log_search_manager.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/farm_animals.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/hud/hud.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::isVisible;
using NetToGameViews::setVisible;

namespace {

// The time text takes 23 characters and a terminator, so 50 bytes leave room to spare.
constexpr std::size_t kStateTimeBuffer = 50;


CGameDataOcean* gameData(CFarmScriptInterface* farm) { return farm->getDataOceanManager()->getGameDataOcean(); }

void showOwnFarmBars(G_GUIManager* gui) {
    setVisible(gui, kStorageButtonId, true);
    setVisible(gui, kHomeButtonId, false);
    if (isVisible(gui, kFriendToolBarId)) setVisible(gui, kFriendToolBarId, false);
    setVisible(gui, kOwnToolBarId, true);
    setVisible(gui, kFoldedToolBarId, false);
    // Without an existing control the upgrade button keeps its state; this path does not create
    // one.
    if (NetUIControl* control = NetUIControl::existingInstance()) control->setUpgradeBtnState();
    setVisible(gui, kSetAvatarButtonId, true);
}

void showFriendFarmBars(G_GUIManager* gui) {
    setVisible(gui, kLeaveMessageButtonId, true);
    setVisible(gui, kPresentButtonId, true);
    setVisible(gui, kPrizeIconId, false);
    setVisible(gui, kNewMessageIconId, false);
    setVisible(gui, kStorageButtonId, false);
    setVisible(gui, kHomeButtonId, true);
    if (isVisible(gui, kOwnToolBarId)) setVisible(gui, kOwnToolBarId, false);
    setVisible(gui, kFriendToolBarId, true);
    setVisible(gui, kFoldedToolBarId, false);
}

}  // namespace

// The id is cut to 32 bits for the lookup, so owner 4294967301 (2^32 + 5) is looked up as 5.
std::string farmStateTime(unsigned long long ownerId) {
    // Zero-filled, so the result is an empty string if nothing gets written.
    char time[kStateTimeBuffer] = {};
    LogSearchManager::getInstance(CPersonalInforPool::getInstance())
        ->getLastTime(time, static_cast<int>(static_cast<uint32_t>(ownerId)));
    return time;
}

// The caller must have set mFarmerID and the shown farm's record first, because the bars, the
// requests and the HUD values are all taken from them.
void showVisitedFarm(G_GUIManager* gui, CFarmScriptInterface* farm) {
    G_WinUserInput* input = farmInput(farm);
    CGameDataOcean* data = gameData(farm);
    if (farm->isMyFarm())
        showOwnFarmBars(gui);
    else
        showFriendFarmBars(gui);
    setVisible(gui, kRightBarFoldedId, false);
    setVisible(gui, kRightBarId, true);

    data->mCouchingAnimals.clear();
    removeEveryFarmAnimal(data, dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager()));
    setVisible(gui, kPrizeIconId, false);

    // The targets of the tools and of the camera named the animals just gone.
    input->mLookAtList.clear();
    // The indexes go back to 0 together with their lists, so neither can point past the end of an
    // emptied one.
    input->mLookAtIndex = 0;
    input->mToolTargets.clear();
    input->mToolTargetIndex = 0;
    input->mTintedEntities.clear();

    const unsigned long long owner = input->mFarmerID;
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    protocol->getMeadowConfig(owner, false);
    protocol->getPetsInfo(owner, false);
    // The temporary string lives until this call returns, so its pointer is good for the length of
    // the call.
    protocol->getFarmState(owner, farmStateTime(owner).c_str(), false, true);

    const PERSONALINFOR* shown = farm->getPersonalInfor();
    if (auto* manager = dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager()))
        manager->mRefreshWord = kVisitRefreshWord;

    // The tool is dropped in the input state and on the buttons together, so no button stays
    // pressed for a tool that is no longer held.
    input->mTool = WRONG_ID;
    releaseToolButtons(gui);
    setVisible(gui, kNewsBlinkId, false);

    showAvatar(gui, gui->getViewById(kAvatarViewId), *shown, false);
    showOwnerValues(gui, *shown, hudName(shown->nickname, maskedAccount(shown->account)));
    setVisible(gui, kFriendStripId, false);
}

// ---- FriendItemListener -------------------------------------------------

FriendItemListener::FriendItemListener(G_GUIManager* gui, const FRIEND_FARM_INFOR* record, CFarmScriptInterface* farm)
    : mRecord(record ? *record : FRIEND_FARM_INFOR()), mGUIManager(gui), mFarm(farm) {}

void FriendItemListener::mouseClicked(const G_MouseEvent&) {
    // A zero realEntry marks the placeholder, which has no farm to visit, so the click ends here.
    if (mRecord.realEntry == 0) {
        setVisible(mGUIManager, kMoreFriendsEntryId, true);
        return;
    }
    G_WinUserInput* input = farmInput(mFarm);
    // A false mode means the know-me list: the person is not visited yet, and the record is parked
    // for the dialog to use.
    if (!input->mFriendStripMode) {
        *pendingFriendConfirmation() = mRecord;
        if (auto* question = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kConfirmQuestionId)))
            question->setText(str_add_friend_tips);
        if (G_View* dialog = mGUIManager->getViewById(kConfirmDialogId)) {
            // The dialog may still own a choice of an earlier question.
            releaseHolderChoice(dialog);
            dialog->setTag(AddFriendAndVisit);
            dialog->setParam(pendingFriendConfirmation());
            dialog->setVisible(true);
        }
        return;
    }
    // The owner must be written before visitFriendFarm, which sends its requests for whatever id
    // stands here.
    input->mFarmerID = mRecord.userID;
    gameData(mFarm)->getPersonalInforPool()->putFriendInfor(mRecord.userID, mRecord.level(), mRecord.experience(),
                                                            mRecord.money(), mRecord.accountKey.c_str(),
                                                            mRecord.statueID, mRecord.displayName.c_str());
    // Called before visitFriendFarm sends the requests, so the waiting state is in place before a
    // reply can be handled.
    input->awaitFarmReplies();
    startLoadingEffect(mGUIManager);
    visitFriendFarm();
}

void FriendItemListener::visitFriendFarm() { showVisitedFarm(mGUIManager, mFarm); }

// Returns the same address on each call; a later question overwrites the record of the one before.
FRIEND_FARM_INFOR* pendingFriendConfirmation() {
    static FRIEND_FARM_INFOR pending;
    return &pending;
}
