// ShopItemListener: the filler of the three purchase panels.
#include <cstdio>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/ui/trade/shop_panel.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setText;
using NetToGameViews::setVisible;

namespace {

constexpr int kProductUnitKind = 53;


// The arguments pass through snprintf's variable argument list, so a std::string must be handed
// over as c_str(). The result is cut at 255 characters plus the terminator.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

// The pay type any type but 1 and 2 becomes, written into the record.
void settlePayType(SHOPINFOR& r) {
    // The change stays in CShop's record: a pay type of 0 or 7 reads as 3 from here on, for every
    // later reader of that record.
    if (goodsPayType(r) != kPayCurrency && goodsPayType(r) != kPayRealMoney) goodsPayType(r) = kPayBoth;
}

// The buy buttons the pay type offers, each naming the goods.
void showButtons(G_GUIManager* gui, const BuyPanelIds& ids, const SHOPINFOR& r) {
    // Each test excludes the other way of paying: type 1 gives the currency button alone, 2 the
    // money button alone, and 3 or an unsettled type gives both.
    const bool money = goodsPayType(r) != kPayCurrency;
    const bool currency = goodsPayType(r) != kPayRealMoney;
    G_View* moneyButton = gui->getViewById(ids.moneyButton);
    G_View* currencyButton = gui->getViewById(ids.currencyButton);
    if (moneyButton) {
        moneyButton->setVisible(money);
        // A hidden button keeps whatever key it had; the key is renewed before the button can be
        // used again.
        if (money) setGoodsParam(moneyButton, r);
    }
    if (currencyButton) {
        currencyButton->setVisible(currency);
        if (currency) setGoodsParam(currencyButton, r);
    }
}

// The panel's own registration of the goods picture, the previous one
// released: a cell's picture dies when the grid refills the cell, which a
// posted tab click can do while the panel is open.
void setPicture(G_GUIManager* gui, int id, const SHOPINFOR& r) {
    G_View* view = gui->getViewById(id);
    if (!view) return;
    // The old texture is read before setTexture replaces it and released last, so the view never
    // points at a released picture.
    G_ABaseTexture* old = view->getTexture();
    view->setTexture(gui->registerTexture(r.mPicDir.c_str(), r.mPicFile.c_str(), kTextureTypePng, true, 0));
    if (old) gui->unregisterTexture(old, true, true);
}

}  // namespace

// Copies only type and id out of the record. The adapter is borrowed for its badge pictures and
// must outlive any click on the cell.
ShopItemListener::ShopItemListener(const SHOPINFOR& goods, G_GUIManager* gui, CFarmScriptInterface* farm,
                                   ShopAutoAdapter* adapter)
    : mGoods{goods.mShopListType, goods.mGoodsID}, mGUIManager(gui), mFarm(farm), mAdapter(adapter) {}

// Finds the record afresh from the key, then picks the panel by goods type and, for herbage, by
// pay type. The pay type is read unsettled here: herbage with type 1 goes to fillHerbage, while
// herbage with 0 goes to fillFeed, which turns the 0 into 3.
void ShopItemListener::mouseClicked(const G_MouseEvent&) {
    PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    const int balance = me->money;
    SHOPINFOR* r = findGoods(mGoods);
    if (!r) {
        logPrint("ShopItemListener", "goods %d of type %d is gone", mGoods.id, mGoods.type);
        return;
    }
    if (r->mShopListType == kGoodsAnimal)
        fillAnimal(*r);
    else if (r->mShopListType == kGoodsProps || (r->mShopListType == kGoodsHerbage && goodsPayType(*r) == kPayCurrency))
        fillHerbage(*r, balance);
    else if (r->mShopListType == kGoodsHerbage)
        fillFeed(*r);
    else
        logPrint("Unknow or ShopAutoAdapter Error in line 326", "%s", "");
}

void ShopItemListener::fillAnimal(SHOPINFOR& r) {
    const BuyPanelIds& ids = kBuyAnimalIds;
    // Starts as an empty string, so the output line simply has no unit if getProductUnit writes
    // nothing.
    char unit[64] = "";
    CGameDataOcean::getInstance()->getPersonalInforPool()->getProductUnit(unit, r.mGoodsID, kProductUnitKind);
    setText(mGUIManager, ids.name, r.mName);
    setText(mGUIManager, 71, format("%d%s", goodsSeasons(r), str_animal_seaon));
    setText(mGUIManager, 73, format("%d %s", goodsByProductPrice(r), str_money_tip));
    // Total output over the animal's life: 12 a season for 3 seasons shows 36, followed by the
    // unit and the record's short text.
    setText(mGUIManager, 74,
            format("%d%s%s", goodsOutputPerSeason(r) * goodsSeasons(r), unit, r.mShortText.c_str()));
    setText(mGUIManager, 75, format("%d %s", goodsIncome(r), str_money_tip));
    setText(mGUIManager, 76, format("%d", goodsExperience(r)));
    setText(mGUIManager, 77, format("%d %s", r.mGrade, str_grade_tip));
    setText(mGUIManager, 2038, shopDurationText(r.mFirstDuration));
    setText(mGUIManager, 2039, shopDurationText(r.mSecondDuration));
    if (auto* field = dynamic_cast<G_SpinView*>(mGUIManager->getViewById(ids.quantity))) {
        // The key goes in before the value, so anything that reacts to the new value already finds
        // these goods.
        setGoodsParam(field, r);
        field->setValue(1.0f);
    }
    setPicture(mGUIManager, ids.picture, r);
    mAdapter->setLimitIcon(mGUIManager->getViewById(ids.badge), r.nSaleState);
    // Settled before the prices are written, so writePriceLines meets only pay types 1, 2 and 3.
    // The panel is shown last, once its contents are complete.
    settlePayType(r);
    writePriceLines(mGUIManager, ids, r, 1, 1.0f, ids.singleLine, true, false);
    showButtons(mGUIManager, ids, r);
    setVisible(mGUIManager, ids.panel, true);
}

// Serves props as well as herbage sold for currency. It also works without a quantity field: the
// start value computed here then stands in for the field's.
void ShopItemListener::fillHerbage(SHOPINFOR& r, int balance) {
    const BuyPanelIds& ids = kBuyHerbageIds;
    auto* field = dynamic_cast<G_SpinView*>(mGUIManager->getViewById(ids.quantity));
    if (field) field->setMinValue(1.0f);
    setVisible(mGUIManager, ids.savingLine, false);
    setVisible(mGUIManager, kBuyAnimalPanelId, false);
    setText(mGUIManager, ids.name, r.mName);
    if (field) setGoodsParam(field, r);
    setPicture(mGUIManager, ids.picture, r);
    mAdapter->setLimitIcon(mGUIManager->getViewById(ids.badge), r.nSaleState);

    // How many the balance pays for; a price of 0 gives the field's minimum.
    const bool priced = r.mYuanBao > 0;
    // Whole units only: a balance of 100 at a price of 30 gives 3. The priced test also keeps the
    // division away from a price of 0.
    const int n = priced ? balance / r.mYuanBao : 1;
    int value = 1;
    int step = 1;
    if (r.mGoodsID == CShop::kGrassGoodsID) {
        // Grass starts at as many as the balance buys, held between 1 and 50: n of 100 gives 50, n
        // of 20 stays 20, n of 0 gives 1.
        value = !priced ? 1 : n > 50 ? 50 : n > 1 ? n : 1;
        step = 0;
    } else if (r.mShopListType == kGoodsProps && goodsPayType(r) != kPayRealMoney && goodsPayType(r) != kPayBoth) {
        // Props start at 1, or at 0 when the balance does not cover one: 20 at a price of 30 gives
        // n = 0. The branch test reads the pay type before settlePayType, so an unsettled type
        // enters here; settling earlier would shut it out.
        value = priced && n <= 1 ? n : 1;
    }
    if (field) {
        field->setValue(static_cast<float>(value));
        field->setInterval(static_cast<float>(step));
    }
    farmInput(mFarm)->mBuyQuantity = 1.0f;
    setText(mGUIManager, ids.description, r.mDescription);
    setVisible(mGUIManager, ids.description, true);
    // Read back from the field, not taken from value, so that the prices match the quantity the
    // field really holds after its own limits.
    const int q = field ? static_cast<int>(field->getValue()) : value;
    settlePayType(r);
    writePriceLines(mGUIManager, ids, r, q, 1.0f, ids.singleLine, true, false);
    showButtons(mGUIManager, ids, r);
    setVisible(mGUIManager, ids.panel, true);
}

// Reached only by herbage whose pay type is not 1, so after settling it is 2 or 3 and the money
// button is always offered.
void ShopItemListener::fillFeed(SHOPINFOR& r) {
    const BuyPanelIds& ids = kBuyFeedIds;
    auto* field = dynamic_cast<G_SpinView*>(mGUIManager->getViewById(ids.quantity));
    if (field) field->setMinValue(1.0f);
    setVisible(mGUIManager, ids.savingLine, false);
    farmInput(mFarm)->mBuyQuantity = 1.0f;
    setText(mGUIManager, ids.name, r.mName);
    if (field) {
        setGoodsParam(field, r);
        field->setValue(1.0f);
    }
    setPicture(mGUIManager, ids.picture, r);
    mAdapter->setLimitIcon(mGUIManager->getViewById(ids.badge), r.nSaleState);
    if (field) field->setInterval(1.0f);
    setText(mGUIManager, ids.description, r.mDescription);
    setVisible(mGUIManager, ids.description, true);
    const int q = field ? static_cast<int>(field->getValue()) : 1;
    settlePayType(r);
    // Unlike the other two fillers, this one writes into the double line and hides the single one.
    writePriceLines(mGUIManager, ids, r, q, 1.0f, ids.doubleLine, true, false);
    setVisible(mGUIManager, ids.singleLine, false);
    showButtons(mGUIManager, ids, r);
    setVisible(mGUIManager, ids.panel, true);
}
