// client/ui/trade/purchase_panels.h
// The listeners of the animal (40), herbage (81) and feed (5139) purchase
// panels: the currency and real-money buttons, the cancel button, the
// quantity fields' arrows and number entry, and the feed panel's quick
// buttons; and the price lines they and the shop's filler write.
// The goods come from the view parameters the filler set (a goods key,
// looked up in CShop at click time); a goods that is gone does nothing.
// Window thread, inside the frame's engine lock; requests are queued.
#pragma once

#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/trade/shop_goods.h"
#include "engine/gui/event.h"

namespace Korrin {
class G_GUIManager;
class G_SpinView;
}  // namespace Korrin

class CFarmScriptInterface;

// The views one purchase panel is made of.
struct BuyPanelIds {
    int panel;
    int picture;
    int badge;
    int quantity;     // the spin view
    int singleLine;   // the price line shown alone
    int doubleLine;   // the currency part of the two-price lines
    int moneyLine;    // the real-money price
    int moneyGroup;   // the group holding the real-money label and price
    int savingLine;   // the hint under the prices (0: none)
    int currencyButton;
    int moneyButton;
    int name;
    int description;  // 0: none
    bool checksCount; // the currency button refuses a quantity of 0
};

extern const BuyPanelIds kBuyAnimalIds;
extern const BuyPanelIds kBuyHerbageIds;
extern const BuyPanelIds kBuyFeedIds;

// The volume discount of n units: 0.9 from 10, 0.7 from 50, 0.5 from 100,
// for props other than the two herbage goods; 1.0 otherwise.
float purchaseDiscountRate(const SHOPINFOR& r, int n);

// The price lines of a panel for n units at rate d, by the goods' pay type
// (any type but 1 and 2 is written back as 3). A sold-out goods shows
// "已售完" in `soldOutLine` instead; `hideGroupWhenSoldOut` also hides the
// real-money group then. `warn` toasts a currency-only total above the
// player's currency.
void writePriceLines(Korrin::G_GUIManager* gui, const BuyPanelIds& ids, SHOPINFOR& r, int n, float d,
                     int soldOutLine, bool hideGroupWhenSoldOut, bool warn);

class PurchasePanelListener : public Korrin::G_MouseListener {
public:
    PurchasePanelListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, const BuyPanelIds& ids)
        : mGUIManager(gui), mFarm(farm), mIds(ids) {}

protected:
    Korrin::G_SpinView* quantityField() const;
    int quantity() const;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    const BuyPanelIds& mIds;
};

// The currency button: sold out, (count,) currency, level; then 4002 queued
// and the panel hidden.
class BuyWithCurrencyListener : public PurchasePanelListener {
public:
    using PurchasePanelListener::PurchasePanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The real-money button: sold out; then the pending purchase noted and,
// for an account bound to the payment service, the payment confirmation.
class BuyWithMoneyListener : public PurchasePanelListener {
public:
    using PurchasePanelListener::PurchasePanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class BuyAnimal_YuanBao_EnterListener : public BuyWithCurrencyListener {
public:
    BuyAnimal_YuanBao_EnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : BuyWithCurrencyListener(gui, farm, kBuyAnimalIds) {}
};
class Buy_Herbage_YuanBao_Enter_Listener : public BuyWithCurrencyListener {
public:
    Buy_Herbage_YuanBao_Enter_Listener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : BuyWithCurrencyListener(gui, farm, kBuyHerbageIds) {}
};
class Buy_SiLiao_YuanBao_Enter_Listener : public BuyWithCurrencyListener {
public:
    Buy_SiLiao_YuanBao_Enter_Listener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : BuyWithCurrencyListener(gui, farm, kBuyFeedIds) {}
};
class BuyAnimal_RMB_EnterListener : public BuyWithMoneyListener {
public:
    BuyAnimal_RMB_EnterListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : BuyWithMoneyListener(gui, farm, kBuyAnimalIds) {}
};
class Buy_Herbage_RMB_Enter_Listener : public BuyWithMoneyListener {
public:
    Buy_Herbage_RMB_Enter_Listener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : BuyWithMoneyListener(gui, farm, kBuyHerbageIds) {}
};
class Buy_SiLiao_RMB_Enter_Listener : public BuyWithMoneyListener {
public:
    Buy_SiLiao_RMB_Enter_Listener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : BuyWithMoneyListener(gui, farm, kBuyFeedIds) {}
};

// The animal field's arrows: the price lines for the new count.
class SpinAddListener : public PurchasePanelListener {
public:
    SpinAddListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : PurchasePanelListener(gui, farm, kBuyAnimalIds) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
class SpinSubListener : public SpinAddListener {
public:
    using SpinAddListener::SpinAddListener;
};

// The herbage field's arrows: the discount, the herbage's own steps, the
// price lines. `up` tells the plus arrow from the minus arrow.
class HerbageSpinListener : public PurchasePanelListener {
public:
    HerbageSpinListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, bool up)
        : PurchasePanelListener(gui, farm, kBuyHerbageIds), mUp(up) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    bool mUp;
};
class Spin_Herbage_AddListener : public HerbageSpinListener {
public:
    Spin_Herbage_AddListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : HerbageSpinListener(gui, farm, true) {}
};
class Spin_Herbage_SubListener : public HerbageSpinListener {
public:
    Spin_Herbage_SubListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : HerbageSpinListener(gui, farm, false) {}
};

// The feed field's arrows and quick buttons: the discount, the saving line,
// the price lines.
class Spin_SiLiao_AddListener : public PurchasePanelListener {
public:
    Spin_SiLiao_AddListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : PurchasePanelListener(gui, farm, kBuyFeedIds) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

protected:
    void reprice(int n);
};
class Spin_SiLiao_SubListener : public Spin_SiLiao_AddListener {
public:
    using Spin_SiLiao_AddListener::Spin_SiLiao_AddListener;
};
class Quick_Select_Num : public Spin_SiLiao_AddListener {
public:
    Quick_Select_Num(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int count)
        : Spin_SiLiao_AddListener(gui, farm), mCount(count) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    int mCount;
};

// A click on a quantity field's number: queues a number entry for it.
class SpinEnterNumListener : public Korrin::G_MouseListener {
public:
    SpinEnterNumListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int viewID, int limit)
        : mGUIManager(gui), mFarm(farm), mViewID(viewID), mLimit(limit) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int mViewID;
    int mLimit;
};
