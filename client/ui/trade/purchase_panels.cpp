/*
 * Prices a chosen goods for a quantity and starts its purchase by currency or real money. Arrows
 * and quick buttons find the goods through the quantity field, work out a rate and have
 * writePriceLines redraw the panel. The herbage and feed handlers also leave that rate in the
 * shared user input, where the real-money button picks it up, so a repricing has to come before
 * the payment. The currency button sends its request itself, while number entry is only handed to
 * the user input.
 */
#include "client/ui/trade/purchase_panels.h"

#include <cstdio>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/goods_cell.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::showText;

// The values follow the field order of BuyPanelIds, so a field inserted there shifts everything
// after it in all three tables. Listeners keep a reference to their table, not a copy.
const BuyPanelIds kBuyAnimalIds = {40, 67, 5146, 69, 5073, 5074, 5075, 5119, 0, 78, 5065, 70, 0, false};
const BuyPanelIds kBuyHerbageIds = {81, 84, 5144, 86, 5076, 5077, 5078, 5120, 5128, 5066, 5067, 87, 80, true};
const BuyPanelIds kBuyFeedIds = {5139, 5138, 5145, 5133, 5137, 5136, 5135, 5141, 5134, 5143, 5142, 5132, 5131, true};

namespace {

constexpr int kHerbageGoods = CShop::kGrassGoodsID;
constexpr int kLargeHerbageGoods = CShop::kFirstHerbageGoodsID;
constexpr int kSmallEntryLimit = 100;
constexpr int kLargeEntryLimit = 1050;

PERSONALINFOR* me() { return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor(); }

G_WinUserInput* userInput(CFarmScriptInterface* farm) {
    // Falls back to the singleton when there is no farm or the farm has no input.
    auto* input = farm ? static_cast<G_WinUserInput*>(farm->getUserInput()) : nullptr;
    return input ? input : G_WinUserInput::getInstance();
}

// Id 0 stands for a view the panel does not have.
void show(G_GUIManager* gui, int id, bool visible) {
    if (id != 0) NetToGameViews::setVisible(gui, id, visible);
}

}  // namespace

float purchaseDiscountRate(const SHOPINFOR& r, int n) {
    if (r.mShopListType != kGoodsHerbage || r.mGoodsID == kHerbageGoods || r.mGoodsID == kLargeHerbageGoods)
        return 1.0f;
    // Tested from the highest threshold down: 60 misses 100 and stops at 50 with 0.7. In the
    // reverse order 60 would already stop at 10 with 0.9.
    if (n >= 100) return 0.5f;
    if (n >= 50) return 0.7f;
    if (n >= 10) return 0.9f;
    return 1.0f;
}

void writePriceLines(G_GUIManager* gui, const BuyPanelIds& ids, SHOPINFOR& r, int n, float d, int soldOutLine,
                     bool hideGroupWhenSoldOut, bool warn) {
    if (r.nSaleState == kSaleSoldOut) {
        showText(gui, soldOutLine, str_yishuowan_tip);
        // The caller chooses which of the two lines carries the sold-out text; the other one is
        // hidden so no old price stays beside it.
        show(gui, soldOutLine == ids.singleLine ? ids.doubleLine : ids.singleLine, false);
        show(gui, ids.moneyLine, false);
        if (hideGroupWhenSoldOut) show(gui, ids.moneyGroup, false);
        return;
    }
    // The cast drops the fraction: 15 units at 3 and rate 0.9 make 40.5, shown as 40. The
    // real-money total keeps its fraction.
    const int currency = static_cast<int>(static_cast<float>(r.mYuanBao) * static_cast<float>(n) * d);
    const float money = r.mRmb * static_cast<float>(n) * d;
    switch (goodsPayType(r)) {
    case kPayRealMoney:
        showText(gui, ids.moneyLine, realMoneyPriceText(money));
        show(gui, ids.singleLine, false);
        show(gui, ids.doubleLine, false);
        show(gui, ids.moneyGroup, true);
        break;
    case kPayCurrency:
        showText(gui, ids.singleLine, currencyPriceText(currency));
        show(gui, ids.doubleLine, false);
        show(gui, ids.moneyLine, false);
        show(gui, ids.moneyGroup, false);
        // The product is formed in 64 bits, so a high price times a large count does not overflow.
        if (warn && static_cast<long long>(r.mYuanBao) * n > me()->money) showMessageToast(gui, str_shop_error_tip);
        break;
    default:
        goodsPayType(r) = kPayBoth;
        show(gui, ids.singleLine, false);
        showText(gui, ids.doubleLine, currencyPriceText(currency));
        showText(gui, ids.moneyLine, realMoneyPriceText(money));
        show(gui, ids.moneyGroup, true);
        break;
    }
}

// --- shared -------------------------------------------------------------------

G_SpinView* PurchasePanelListener::quantityField() const {
    return dynamic_cast<G_SpinView*>(mGUIManager->getViewById(mIds.quantity));
}

int PurchasePanelListener::quantity() const {
    G_SpinView* field = quantityField();
    return field ? static_cast<int>(field->getValue()) : 0;
}

// --- buy buttons ----------------------------------------------------------------

void BuyWithCurrencyListener::mouseClicked(const G_MouseEvent&) {
    SHOPINFOR* r = goodsOfView(mGUIManager->getViewById(mIds.currencyButton), "BuyWithCurrency");
    if (!r) return;
    const int count = quantity();
    PERSONALINFOR* mine = me();
    // The first failing check picks the toast, and each refusal returns before the request,
    // leaving the panel open with the player's quantity.
    if (r->nSaleState == kSaleSoldOut) {
        showMessageToast(mGUIManager, str_limit_buy_error_tip);
        return;
    }
    if (mIds.checksCount && count <= 0) {
        showMessageToast(mGUIManager, str_buy_num_error_tip);
        return;
    }
    if (static_cast<long long>(r->mYuanBao) * count > mine->money) {
        showMessageToast(mGUIManager, str_shop_error_tip);
        return;
    }
    if (mine->level < r->mGrade) {
        showMessageToast(mGUIManager, str_buy_level_error);
        return;
    }
    GFarmProtocol::getInstance()->purchase(static_cast<uint32_t>(r->mShopListType), static_cast<uint32_t>(r->mGoodsID),
                                           static_cast<uint32_t>(count), 1, false);
    show(mGUIManager, mIds.panel, false);
}

void BuyWithMoneyListener::mouseClicked(const G_MouseEvent&) {
    SHOPINFOR* r = goodsOfView(mGUIManager->getViewById(mIds.moneyButton), "BuyWithMoney");
    if (!r) return;
    if (r->nSaleState == kSaleSoldOut) {
        showMessageToast(mGUIManager, str_limit_buy_error_tip);
        return;
    }
    const int count = quantity();
    // The animal panel has no volume discount.
    const float rate = mIds.checksCount ? userInput(mFarm)->mBuyQuantity : 1.0f;
    // Despite its name, mBuyQuantity holds the discount rate last stored by the herbage or feed
    // handlers, not a count. With 20 units at 1.5 and a stored 0.9 the total is 27.
    const float total = static_cast<float>(count) * r->mRmb * rate;
    GFarmProtocol::getInstance()->setPendingPurchase(static_cast<uint32_t>(r->mGoodsID), static_cast<uint32_t>(count),
                                                     total);
    // No goods is passed here, so the pending purchase has to be set first.
    NetToGameInterface::getInstance()->buyProduct(nullptr);
}

// --- quantity fields ----------------------------------------------------------------

void SpinAddListener::mouseClicked(const G_MouseEvent&) {
    SHOPINFOR* r = goodsOfView(quantityField(), "SpinAddListener");
    if (!r) return;
    writePriceLines(mGUIManager, mIds, *r, quantity(), 1.0f, mIds.singleLine, true, true);
}

void HerbageSpinListener::mouseClicked(const G_MouseEvent&) {
    G_SpinView* field = quantityField();
    SHOPINFOR* r = goodsOfView(field, "Spin_Herbage");
    if (!r) return;
    show(mGUIManager, mIds.savingLine, false);
    int n = quantity();
    const float d = purchaseDiscountRate(*r, n);
    // Only this goods has its own steps. A count off the fives goes to the neighbouring multiple:
    // 12 becomes 15 or 10. Otherwise it moves by 5, or by 50 when going up from 50 or more or down
    // from above 50: 50 becomes 100 or 45, and 100 goes down to 50. The rate taken before the step
    // stays right, because this goods has 1.0 at any count.
    if (r->mGoodsID == kHerbageGoods) {
        if (mUp)
            n = n % 5 ? (n / 5 + 1) * 5 : n + (n >= 50 ? 50 : 5);
        else
            n = n % 5 ? (n / 5) * 5 : n - (n > 50 ? 50 : 5);
        // A price of 0 sets no cap.
        if (r->mYuanBao > 0 && n > me()->money / r->mYuanBao) n = me()->money / r->mYuanBao;
        // Comes after the currency cap, so the minus arrow ends on at least 1 even if the player
        // can afford none: 5 steps to 0 and is raised to 1. The plus arrow can end on 0.
        if (!mUp && n <= 0) n = 1;
        field->setValue(static_cast<float>(n));
    }
    userInput(mFarm)->mBuyQuantity = d;
    writePriceLines(mGUIManager, mIds, *r, n, d, mIds.singleLine, false, true);
}

void Spin_SiLiao_AddListener::reprice(int n) {
    SHOPINFOR* r = goodsOfView(quantityField(), "Spin_SiLiao");
    if (!r) return;
    const float d = purchaseDiscountRate(*r, n);
    // Returns before the rate is stored; the real-money button refuses a sold-out goods before it
    // would read the rate.
    if (r->nSaleState == kSaleSoldOut) {
        writePriceLines(mGUIManager, mIds, *r, n, d, mIds.singleLine, false, false);
        return;
    }
    userInput(mFarm)->mBuyQuantity = d;
    // Below 10 the rate is 1.0 and there is no saving to tell. Ten units at 2 with rate 0.9 save
    // about 2.
    if (n >= 10) {
        char text[64];
        std::snprintf(text, sizeof text, str_favorable_format_text, r->mRmb * static_cast<float>(n) * (1.0f - d));
        showText(mGUIManager, mIds.savingLine, text);
    }
    writePriceLines(mGUIManager, mIds, *r, n, d, mIds.singleLine, false, true);
}

void Spin_SiLiao_AddListener::mouseClicked(const G_MouseEvent&) {
    // Hidden first because reprice only ever shows this line; the hint of a larger count would
    // otherwise stay when the count drops below 10.
    show(mGUIManager, mIds.savingLine, false);
    reprice(quantity());
}

void Quick_Select_Num::mouseClicked(const G_MouseEvent&) {
    show(mGUIManager, mIds.savingLine, false);
    if (G_SpinView* field = quantityField()) field->setValue(static_cast<float>(mCount));
    // The count is passed on directly, so the prices do not depend on reading the field back.
    reprice(mCount);
}

void SpinEnterNumListener::mouseClicked(const G_MouseEvent&) {
    int code = EnterNumber;
    int limit = kSmallEntryLimit;
    if (mViewID == G_WinUserInput::kFiveStepSpinViewID) {
        code = EnterLargeNumber;
        limit = kLargeEntryLimit;
    } else if (mViewID == kBuyHerbageIds.quantity) {
        // The herbage field serves several goods, so the limit is worked out at each click. A
        // goods that is gone keeps the small limit.
        const SHOPINFOR* r = goodsOfView(mGUIManager->getViewById(mViewID), "SpinEnterNumListener");
        if (r && (r->mGoodsID == kHerbageGoods || r->mGoodsID == kLargeHerbageGoods)) {
            code = EnterLargeNumber;
            limit = kLargeEntryLimit;
        }
    }
    mLimit = limit;
    G_WinUserInput* input = userInput(mFarm);
    // The view and its limit are handed over before the run code is set, so they are in place when
    // the code is acted on.
    input->PutIDEnterNum({mViewID, mLimit});
    input->mGameRunCode = code;
}
