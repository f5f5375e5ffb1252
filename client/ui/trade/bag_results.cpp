// The bag reply (act 3001): the bag window on its animals tab, or, when
// the player clicked a trough, the add-herbage dialog for the pen.
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/animal_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/trade/add_herbage_panel.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/list_results.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/player_panels.h"
#include "engine/core/log.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"

using namespace Korrin;
using NetToGameViews::setVisible;

namespace {

// Fills `me` even when it returns false, and it may then be null; callers may use the record only
// after a true result.
bool onMyFarm(NetUIControl* ui, PERSONALINFOR** me) {
    *me = ui->getGameData()->getPersonalInforPool()->getMyPersonalInfor();
    return *me != nullptr && ui->getUserInput()->mFarmerID == (*me)->userID;
}

// A farm without a pen has nothing to feed: the dialog stays closed.
void openFeeding(NetUIControl* ui) {
    showAddHerbagePanel(ui->getGUIManager(), nullptr, ui->getGameData()->getBags()->getBagInfor(kGoodsHerbage, kBagGrassGoods));
}

void openBag(NetUIControl* ui) {
    G_GUIManager* gui = ui->getGUIManager();
    setVisible(gui, kBagGoodsPageId, true);
    setVisible(gui, kBagOrnamentPageId, false);
    showPlayerPanel(gui, kBagPanelId);
    if (G_View* tab = gui->getViewById(kBagAnimalTabId)) tab->setState(VIEW_STATE_PRESSED);
    // Exactly one of the three tabs may stay pressed, since pressedBagGoodsType reads the goods
    // type back from the tab states.
    for (int id : {kBagPropsTabId, kBagOrnamentTabId})
        if (G_View* tab = gui->getViewById(id)) tab->setState(VIEW_STATE_NORMAL);
    auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kBagGoodsGridId));
    if (auto* adapter = grid ? dynamic_cast<BagAutoAdapter*>(grid->getAdapter()) : nullptr) {
        // The reset must come before the refresh: filter leaves the page alone and refreshBagGoods
        // only steps back from a page past the end, so a bag left on its second page would reopen
        // there.
        adapter->mPage = 0;
        refreshBagGoods(gui, kGoodsAnimal);
    }
    PERSONALINFOR* me = nullptr;
    if (onMyFarm(ui, &me)) {
        const int animals = static_cast<int>(ui->getGameData()->getAnimalPool()->getAnimalMap().size());
        if (auto* line = dynamic_cast<G_TextView*>(gui->getViewById(kBagAnimalCountId)))
            line->setText(animalCountText(animals, me->landSlots));
        setVisible(gui, kBagAnimalCountId, true);
    } else {
        // The line is hidden explicitly because the view keeps its visibility from an earlier
        // opening on the player's own farm.
        setVisible(gui, kBagAnimalCountId, false);
    }
}

void loadBag(NetUIControl* ui, NET_RET_INFO* record) {
    // Runs before the status test so that a failed reply also ends the loading effect.
    stopLoadingEffect(ui->getGUIManager());
    if (record->status != kStatusSuccess) {
        ui->showFailure(record);
        return;
    }
    G_WinUserInput* input = ui->getUserInput();
    if (input->mCribPicked) {
        // The mark serves one reply: left set, it would send the next ordinary bag reply to the
        // feeding dialog too.
        input->mCribPicked = false;
        openFeeding(ui);
    } else {
        openBag(ui);
    }
}

// The feeding, magic-box and grass results refill the goods grid through here.
void refreshBagOf(NetUIControl* ui, int goodsType) { refreshBagGoods(ui->getGUIManager(), goodsType); }

const NetUIControl::Registration kBagResults{{kCmdFetchPackage, loadBag}};
// The comma expression installs refreshBagOf while statics are initialised and then yields true;
// the constant exists only to make that call run.
const bool kBagRefreshInstalled = (NetUIControl::setBagRefresh(refreshBagOf), true);

}  // namespace
