/*
 * Brings the player back from a friend's farm and opens the log-out question. The home click first
 * points the input at the player's own id and switches the bars, then empties the shown farm, asks
 * the server for the player's own, and finally writes the own values into the HUD. The requests
 * come after the clearing, so nothing of the old farm mixes with what they bring. Logging out here
 * goes no further than preparing and showing the shared dialog.
 */
#include "client/ui/hud/hud_navigation.h"

#include <cstdio>
#include <cstdlib>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/farm_animals.h"
#include "client/ui/hud/hud.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/personal/personal_panel.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using namespace personal;

void HomeListener::mouseClicked(const G_MouseEvent&) {
    G_GUIManager* gui = mGUIManager;
    CGameDataOcean* data = mFarm->getDataOceanManager()->getGameDataOcean();
    // Used without a null check throughout, so the player's own record must exist before this
    // button can be clicked.
    PERSONALINFOR* me = data->getPersonalInforPool()->getMyPersonalInfor();
    G_WinUserInput* input = farmInput(mFarm);
    // Set first, so that whatever is called below and reads the shown farmer already finds the
    // player.
    input->mFarmerID = me->userID;

    setVisible(gui, kLeaveMessageButtonId, false);
    setVisible(gui, kPresentButtonId, false);
    setVisible(gui, kStorageButtonId, true);
    setVisible(gui, kHomeButtonId, false);
    setVisible(gui, kRightBarFoldedId, false);
    setVisible(gui, kRightBarId, true);
    if (isVisible(gui, kFriendToolBarId)) setVisible(gui, kFriendToolBarId, false);
    setVisible(gui, kOwnToolBarId, true);
    if (isVisible(gui, kFoldedToolBarId)) setVisible(gui, kFoldedToolBarId, false);
    NetUIControl::getInstance()->setUpgradeBtnState();

    // Called before the three requests go out, so the wait is in place by the time a reply can
    // arrive.
    input->awaitFarmReplies();
    startLoadingEffect(gui);
    if (isVisible(gui, kFriendToolBarId)) {
        setVisible(gui, kFriendToolBarId, false);
        setVisible(gui, kOwnToolBarId, true);
    }
    // Holds the home button's id while the farm is emptied and requested; WRONG_ID replaces it
    // below once the requests are out.
    input->mTool = kHomeButtonId;

    // Not deferred: the picture is decoded now and not at its first draw.
    if (G_View* head = gui->getViewById(kAvatarViewId)) showAvatar(gui, head, *me, false);
    data->mCouchingAnimals.clear();
    removeEveryFarmAnimal(data, dynamic_cast<G_DataOceanManager*>(mFarm->getDataOceanManager()));
    for (int id : {kStealPanelId, kHarvestPanelId, kHurryPanelId, kDrugPanelId, kCurePanelId, kPropPanelId})
        if (isVisible(gui, id)) setVisible(gui, id, false);
    // The lists and the index are reset together, since an old index could point past the end of
    // an emptied list.
    input->mLookAtList.clear();
    input->mToolTargets.clear();
    input->mLookAtIndex = 0;
    setVisible(gui, kPrizeIconId, data->getPersonalInforPool()->mLoginByte != 0);

    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    protocol->getMeadowConfig(me->userID, false);
    protocol->getPetsInfo(me->userID, false);
    protocol->getFarmState(me->userID, lastReadTime(me->userID).c_str(), false, false);

    // Written again after the requests, so the own id stands whatever the calls in between did to
    // it.
    input->mFarmerID = me->userID;
    if (auto* manager = dynamic_cast<G_DataOceanManager*>(mFarm->getDataOceanManager()))
        manager->mRefreshWord = G_DataOceanManager::kRefreshOnEnter;
    input->mTool = WRONG_ID;

    releaseToolButtons(gui);
    setVisible(gui, kNewsBlinkId, false);
    // The shown owner is the player again: experience bar, money, name, level.
    showOwnerValues(gui, *mFarm->getPersonalInfor(), hudName(me->nickname, str_mine_name_tip));
    setVisible(gui, kFriendStripId, false);
    setVisible(gui, kSetHeadButtonId, true);

    // This text view doubles as storage for a theme number. atoi gives 0 for empty or non-numeric
    // text, so those skip the block just as "0" does; "12" would undo theme 12.
    if (auto* tried = dynamic_cast<G_TextView*>(gui->getViewById(kPresentGivenOrnamentId))) {
        const int theme = std::atoi(tried->getText().c_str());
        if (theme > 0) {
            data->getShop()->setThemeUsedState(theme, -1);
            if (auto* manager = dynamic_cast<G_DataOceanManager*>(mFarm->getDataOceanManager()))
                manager->modifyOrnamentModel(theme);
            // Marks the theme as dealt with, so the next click home does not undo it a second
            // time.
            tried->setText("0");
        }
    }
}

void LogOutListener::mouseClicked(const G_MouseEvent&) {
    // The dialog is shared, so its tag and question are set before it is shown; otherwise it could
    // appear with those of its previous use.
    if (G_View* dialog = mGUIManager->getViewById(kConfirmDialogId)) dialog->setTag(kLogOutTag);
    setText(mGUIManager, kConfirmQuestionId, str_logout);
    setVisible(mGUIManager, kConfirmDialogId, true);
}
