/*
 * Fills the panel that moves herbage from the bag into a pen's trough, and answers the clicks in
 * it. The filler chooses between four layouts: no herbage, trough full, own farm and another's
 * farm. It leaves the goods id in the amount field's parameter as a marked number, which the add
 * button and the minus arrow read back later. Both look the bag up again at the click, because its
 * contents may have changed since the panel was filled.
 */
#include "client/ui/trade/add_herbage_panel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/ui_ids.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setText;
using NetToGameViews::setVisible;

namespace {

// Goods id in the low word and a mark bit, so that a parameter of zero
// (no herbage) never reads as goods.
constexpr uint64_t kHerbageMark = uint64_t(1) << 61;

CGameDataOcean* gameData() { return CGameDataOcean::getInstance(); }

void showGroup(G_GUIManager* gui, std::initializer_list<int> ids, bool visible) {
    for (int id : ids) setVisible(gui, id, visible);
}

// The herbage the field names, or the herbage goods when it names none (an
// opener that keeps no key still gets the bag's herbage at click time).
int fieldGoods(const G_View* field) {
    const int goods = addHerbageGoodsOf(field);
    return goods != 0 ? goods : kHerbageGoodsId;
}

}  // namespace

int addHerbageGoodsOf(const G_View* field) {
    // A missing field and an empty parameter both give 0 here, which lacks the mark and so ends as
    // "no goods".
    const uint64_t word = field ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(field->getParam())) : 0;
    // The whole upper half has to equal the mark, so a parameter with other high bits is not taken
    // for an id. Goods 40006 is stored as 0x2000000000009C46 and comes back as 40006.
    if ((word & ~uint64_t(0xFFFFFFFFu)) != kHerbageMark) return 0;
    return static_cast<int>(static_cast<uint32_t>(word));
}

bool showAddHerbagePanel(G_GUIManager* gui, CFarmScriptInterface* farm, const BAGINFOR* herbage) {
    // The pen is looked up before any view is touched, so a false return leaves the panel as it
    // was.
    CBaseCrib* pen = gameData()->getSceneStatusPool()->getBaseCrib(kHerbagePenKey);
    if (!pen) {
        logPrint("showAddHerbagePanel", "no pen %d", kHerbagePenKey);
        return false;
    }
    // Null when the view is missing or is no spin view. The texts and hints are still set then,
    // which is why each use of the field tests it.
    auto* field = dynamic_cast<G_SpinView*>(gui->getViewById(kAddHerbageFieldId));
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", pen->mGrassNum, pen->mCapacity);
    setText(gui, kAddHerbageTroughId, text);

    if (!herbage) {
        showGroup(gui, {kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId}, true);
        showGroup(gui, {kAddHerbageFullHintId, kAddHerbageFieldId, kAddHerbageCountLabelId, kAddHerbageBonusHintId},
                  false);
        setText(gui, kAddHerbageBagCountId, "0");
        // Drops the id an earlier opening may have left, so that addHerbageGoodsOf gives 0 instead
        // of the old goods.
        if (field) field->setParam(nullptr);
        setVisible(gui, kAddHerbagePanelId, true);
        return true;
    }

    std::snprintf(text, sizeof text, "%d", herbage->mCount);
    setText(gui, kAddHerbageBagCountId, text);
    // The limit is what the bag holds; the free room in the trough only shapes the starting amount
    // on the own farm.
    if (field) field->setMaxValue(static_cast<float>(herbage->mCount));
    const bool ownFarm =
        farmInput(farm)->mFarmerID == gameData()->getPersonalInforPool()->getMyPersonalInfor()->userID;
    // Fullness is tested before whose farm it is, so the own-farm branch has room for at least 1.
    // With 95 of 100 in the trough and 20 in the bag, the amount starts at 5.
    if (pen->mCapacity <= pen->mGrassNum) {
        showGroup(gui, {kAddHerbageCountLabelId, kAddHerbageFieldId}, false);
        setVisible(gui, kAddHerbageFullHintId, true);
        showGroup(gui,
                  {kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId, kAddHerbageBonusHintId},
                  false);
    } else if (ownFarm) {
        showGroup(gui, {kAddHerbageCountLabelId, kAddHerbageFieldId}, true);
        showGroup(gui,
                  {kAddHerbageFullHintId, kAddHerbageBonusHintId, kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId,
                   kAddHerbageShopButtonId},
                  false);
        if (field) field->setValue(static_cast<float>(std::min(herbage->mCount, pen->mCapacity - pen->mGrassNum)));
    } else {
        showGroup(gui, {kAddHerbageCountLabelId, kAddHerbageFieldId, kAddHerbageBonusHintId}, true);
        showGroup(gui,
                  {kAddHerbageFullHintId, kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId},
                  false);
        // With 25 in the bag the amount starts at 10, with 4 it starts at 4.
        if (field) field->setValue(static_cast<float>(std::min(herbage->mCount, kFriendFarmHerbage)));
    }
    // The id passes through uint32_t so that widening fills the upper half with zeros and only the
    // mark stands there, which is the form addHerbageGoodsOf expects.
    if (field)
        field->setParam(reinterpret_cast<void*>(static_cast<uintptr_t>(kHerbageMark | uint32_t(herbage->mGoodsID))));
    setVisible(gui, kAddHerbagePanelId, true);
    return true;
}

void ADD_Herbage_OKListener::mouseClicked(const G_MouseEvent&) {
    CGameDataOcean* data = gameData();
    const BAGINFOR* herbage = data->getBags()->getBagInfor(kGoodsHerbage, kHerbageGoodsId);
    const CBaseCrib* pen = data->getSceneStatusPool()->getBaseCrib(kHerbagePenKey);
    G_SpinView* amount = field();
    // Each condition can have changed since the panel was filled. When one fails no request is
    // queued, but the panel still closes.
    if (herbage && pen && pen->mGrassNum < pen->mCapacity && amount) {
        GFarmProtocol::getInstance()->feed(farmInput(mFarm)->mFarmerID, static_cast<uint32_t>(fieldGoods(amount)),
                                           static_cast<uint32_t>(static_cast<int>(amount->getValue())),
                                           static_cast<uint32_t>(pen->mCribID), false);
    }
    setVisible(mGUIManager, kAddHerbagePanelId, false);
}

void ADD_Herbage_CANCEL_Listener::mouseClicked(const G_MouseEvent&) {
    setVisible(mGUIManager, kAddHerbagePanelId, false);
}

void _Sub_Herbage_SpinSubListener::mouseClicked(const G_MouseEvent&) {
    G_SpinView* amount = field();
    if (!amount) return;
    const int goods = fieldGoods(amount);
    const BAGINFOR* herbage = gameData()->getBags()->getBagInfor(kGoodsHerbage, goods);
    if (!herbage) {
        logPrint("_Sub_Herbage_SpinSubListener", "no herbage %d in the bag", goods);
        return;
    }
    // Only lowers the amount: 12 in the field with 8 left in the bag becomes 8, while 5 stays 5.
    if (amount->getValue() > static_cast<float>(herbage->mCount)) amount->setValue(static_cast<float>(herbage->mCount));
}
