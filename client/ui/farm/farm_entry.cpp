// Entering a farm, mine or a friend's: the user information (act 1004)
// switches the shown farm and the HUD, then the scene and animal replies
// (acts 1011 and 1009) arrive in either order and the second of them stops
// the loading effect. A failed scene or animal reply is asked for again,
// twice; the third failure in a row tells the player to quit.
#include <cstdint>
#include <memory>
#include <string>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/farm/farm_animals.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/hud/hud.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_ask_texts.h"
#include "client/ui/ui_ids.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"

using namespace Korrin;
using NetToGameViews::setVisible;

namespace {

constexpr int kPersonalEditId = 159;
constexpr int kFriendSignalFirstId = 2104;
constexpr int kFriendSignalSecondId = 2107;
// The farm step places and updates the animals of a new farm at once.
constexpr int kRefreshNewFarm = 28;
constexpr int kRefreshAnimals = 1;
constexpr int kRetriesBeforeQuit = 3;

void showQuitDialog(G_GUIManager* gui) {
    if (auto* message = dynamic_cast<G_TextView*>(gui->getViewById(kQuitMessageId)))
        message->setText(str_loadscene_data_failed);
    setVisible(gui, kQuitDialogId, true);
}

// The end of a visit: the second of the scene and animal replies stops the
// loading effect; the first marks itself arrived.
void noteArrival(G_GUIManager* gui, G_WinUserInput* input, bool scene) {
    if (!input->mVisitPending) return;
    const bool otherArrived = scene ? input->mAnimalsArrived : input->mSceneArrived;
    if (otherArrived) {
        stopLoadingEffect(gui);
        input->stopAwaitingFarmReplies();
    } else if (scene) {
        input->mSceneArrived = true;
    } else {
        input->mAnimalsArrived = true;
    }
}

}  // namespace

bool NetUIControl::isMyFarm() const {
    return mUserInput->mFarmerID == mGameData->getPersonalInforPool()->getMyPersonalInfor()->userID;
}

void NetUIControl::entityFriendFarm() {
    G_GUIManager* gui = mGUIManager;
    G_WinUserInput* input = mUserInput;
    const bool mine = isMyFarm();
    setVisible(gui, kFriendSignalFirstId, !mine);
    setVisible(gui, kFriendSignalSecondId, !mine);
    setVisible(gui, kStorageButtonId, mine);
    setVisible(gui, kHomeButtonId, !mine);
    const int ownBar = mine ? kOwnToolBarId : kFriendToolBarId;
    const int otherBar = mine ? kFriendToolBarId : kOwnToolBarId;
    if (G_View* other = gui->getViewById(otherBar); other && other->isVisible()) other->setVisible(false);
    setVisible(gui, ownBar, true);
    setVisible(gui, kFoldedToolBarId, false);
    if (mine) {
        setUpgradeBtnState();
        setVisible(gui, kPersonalEditId, true);
    }
    setVisible(gui, kRightBarFoldedId, false);
    setVisible(gui, kRightBarId, true);

    mGameData->mCouchingAnimals.clear();
    removeEveryFarmAnimal(mGameData, G_DataOceanManager::existingInstance());
    input->mLookAtList.clear();
    input->mTintedEntities.clear();
    input->mLookAtIndex = 0;

    const uint64_t owner = input->mFarmerID;
    if (GFarmProtocol* protocol = getProtocol()) {
        protocol->getMeadowConfig(owner, false);
        protocol->getPetsInfo(owner, false);
        char lastTime[32] = {};
        LogSearchManager::getInstance(mGameData->getPersonalInforPool())->getLastTime(lastTime, static_cast<int>(owner));
        protocol->getFarmState(owner, lastTime, false, false);
    }

    if (G_DataOceanManager* manager = G_DataOceanManager::existingInstance()) manager->mRefreshWord = kRefreshNewFarm;
    input->mTool = WRONG_ID;
    releaseToolButtons(gui);

    if (G_View* news = gui->getViewById(kNewsBlinkId)) {
        news->setVisible(false);
        news->setTag(news->getTag() & ~1);
    }

    CPersonalInforPool* people = mGameData->getPersonalInforPool();
    const PERSONALINFOR& shown = mine ? *people->getMyPersonalInfor() : *people->getFriendPersonalInfor();
    showAvatar(gui, gui->getViewById(kAvatarViewId), shown);
    showOwnerValues(gui, shown, hudName(shown.nickname, maskedAccount(shown.account)));
    setVisible(gui, kFriendStripId, false);
}

void NetUIControl::getSceneInfo(NET_RET_INFO* record) {
    if (record->status == kStatusSuccess) {
        sceneRetryCount = 0;
    } else if (dispatchingUnanswered()) {
        // A world that is away answers no retry either; the outage has been
        // told, and the timed requests fetch the farm when it is back.
    } else if (++sceneRetryCount < kRetriesBeforeQuit) {
        // Synchronous: its record joins this walk.
        if (GFarmProtocol* protocol = getProtocol()) protocol->getMeadowConfig(mUserInput->mFarmerID, true);
    } else {
        showQuitDialog(mGUIManager);
        sceneRetryCount = 0;
    }
    noteArrival(mGUIManager, mUserInput, true);
}

void NetUIControl::getAnimalInfo(NET_RET_INFO* record) {
    if (record->status == kStatusSuccess) {
        animalRetryCount = 0;
        setUpgradeBtnState();
    } else if (dispatchingUnanswered()) {
        // As for the scene: no retry and no quit while the world is away.
    } else if (++animalRetryCount < kRetriesBeforeQuit) {
        if (GFarmProtocol* protocol = getProtocol()) protocol->getPetsInfo(mUserInput->mFarmerID, false);
    } else {
        showQuitDialog(mGUIManager);
        animalRetryCount = 0;
    }
    noteArrival(mGUIManager, mUserInput, false);
    if (G_DataOceanManager* manager = G_DataOceanManager::existingInstance()) manager->mRefreshWord = kRefreshAnimals;
}

namespace {

// The user information of a farm to enter: its owner's 64-bit id.
void enterFarm(NetUIControl* ui, NET_RET_INFO* record) {
    std::unique_ptr<uint64_t> owner;
    if (record->status == kStatusSuccess) owner.reset(static_cast<uint64_t*>(record->payload));
    else if (record->status == kStatusServerText) delete static_cast<std::string*>(record->payload);
    record->payload = nullptr;
    // A farm reached from a log line or a found player opens to its owner's
    // friends only: the player is told why it stays shut.
    if (record->status == kStatusPropRefused) showMessageToast(ui->getGUIManager(), friend_ask_texts::kNotAFriendText,
                                                                   friend_ask_texts::kToastMs);
    if (!owner) return;
    G_WinUserInput* input = ui->getUserInput();
    input->awaitFarmReplies();
    startLoadingEffect(ui->getGUIManager());
    input->mFarmerID = *owner;
    setVisible(ui->getGUIManager(), kPersonalPanelId, false);
    ui->entityFriendFarm();
}

// Failed replies of 10090 carry the server's text, which nothing shows here.
void dropServerText(NET_RET_INFO* record) {
    if (record->status != kStatusServerText) return;
    delete static_cast<std::string*>(record->payload);
    record->payload = nullptr;
}

const NetUIControl::Registration kFarmEntry{
    {kCmdGetUserInfo, enterFarm},
    {kCmdPetsInfo, [](NetUIControl* ui, NET_RET_INFO* r) { dropServerText(r); ui->getAnimalInfo(r); }},
    {kCmdFarmConfig, [](NetUIControl* ui, NET_RET_INFO* r) { dropServerText(r); ui->getSceneInfo(r); }},
};

}  // namespace
