#include "client/ui/social/friend_visit.h"

#include <cstdio>

#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/log_search_manager.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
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

namespace {

constexpr std::size_t kStateTimeBuffer = 50;

void show(G_GUIManager* gui, int id, bool visible) {
    if (G_View* v = gui->getViewById(id)) v->setVisible(visible);
}

bool visible(G_GUIManager* gui, int id) {
    G_View* v = gui->getViewById(id);
    return v != nullptr && v->isVisible();
}

CGameDataOcean* gameData(CFarmScriptInterface* farm) { return farm->getDataOceanManager()->getGameDataOcean(); }

void showOwnFarmBars(G_GUIManager* gui) {
    show(gui, kStorageButtonId, true);
    show(gui, kHomeButtonId, false);
    if (visible(gui, kFriendToolBarId)) show(gui, kFriendToolBarId, false);
    show(gui, kOwnToolBarId, true);
    show(gui, kFoldedToolBarId, false);
    if (NetUIControl* control = NetUIControl::existingInstance()) control->setUpgradeBtnState();
    show(gui, kSetAvatarButtonId, true);
}

void showFriendFarmBars(G_GUIManager* gui) {
    show(gui, kLeaveMessageButtonId, true);
    show(gui, kPresentButtonId, true);
    show(gui, kPrizeIconId, false);
    show(gui, kNewMessageIconId, false);
    show(gui, kStorageButtonId, false);
    show(gui, kHomeButtonId, true);
    if (visible(gui, kOwnToolBarId)) show(gui, kOwnToolBarId, false);
    show(gui, kFriendToolBarId, true);
    show(gui, kFoldedToolBarId, false);
}

}  // namespace

std::string farmStateTime(unsigned long long ownerId) {
    char time[kStateTimeBuffer] = {};
    LogSearchManager::getInstance(CPersonalInforPool::getInstance())
        ->getLastTime(time, static_cast<int>(static_cast<uint32_t>(ownerId)));
    return time;
}

void showVisitedFarm(G_GUIManager* gui, CFarmScriptInterface* farm) {
    G_WinUserInput* input = farmInput(farm);
    CGameDataOcean* data = gameData(farm);
    if (farm->isMyFarm())
        showOwnFarmBars(gui);
    else
        showFriendFarmBars(gui);
    show(gui, kRightBarFoldedId, false);
    show(gui, kRightBarId, true);

    data->mCouchingAnimals.clear();
    removeEveryFarmAnimal(data, dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager()));
    show(gui, kPrizeIconId, false);

    // The targets of the tools and of the camera named the animals just gone.
    input->mLookAtList.clear();
    input->mLookAtIndex = 0;
    input->mToolTargets.clear();
    input->mToolTargetIndex = 0;
    input->mTintedEntities.clear();

    const unsigned long long owner = input->mFarmerID;
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    protocol->getMeadowConfig(owner, false);
    protocol->getPetsInfo(owner, false);
    protocol->getFarmState(owner, farmStateTime(owner).c_str(), false, true);

    const PERSONALINFOR* shown = farm->getPersonalInfor();
    if (auto* manager = dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager()))
        manager->mRefreshWord = kVisitRefreshWord;

    input->mTool = WRONG_ID;
    releaseToolButtons(gui);
    show(gui, kNewsBlinkId, false);

    showAvatar(gui, gui->getViewById(kAvatarViewId), *shown, false);
    showOwnerValues(gui, *shown, hudName(shown->nickname, maskedAccount(shown->account)));
    show(gui, kFriendStripId, false);
}

// ---- FriendItemListener -------------------------------------------------

FriendItemListener::FriendItemListener(G_GUIManager* gui, const FRIEND_FARM_INFOR* record, CFarmScriptInterface* farm)
    : mRecord(record ? *record : FRIEND_FARM_INFOR()), mGUIManager(gui), mFarm(farm) {}

void FriendItemListener::mouseClicked(const G_MouseEvent&) {
    if (mRecord.realEntry == 0) {
        show(mGUIManager, kMoreFriendsEntryId, true);
        return;
    }
    G_WinUserInput* input = farmInput(mFarm);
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
    input->mFarmerID = mRecord.userID;
    gameData(mFarm)->getPersonalInforPool()->putFriendInfor(mRecord.userID, mRecord.level(), mRecord.experience(),
                                                            mRecord.money(), mRecord.accountKey.c_str(),
                                                            mRecord.statueID, mRecord.displayName.c_str());
    input->mVisitPending = true;
    input->mSceneArrived = false;
    input->mAnimalsArrived = false;
    startLoadingEffect(mGUIManager);
    visitFriendFarm();
}

void FriendItemListener::visitFriendFarm() { showVisitedFarm(mGUIManager, mFarm); }

FRIEND_FARM_INFOR* pendingFriendConfirmation() {
    static FRIEND_FARM_INFOR pending;
    return &pending;
}
