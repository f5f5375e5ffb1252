// client/ui/trade/shop_panel.h
// The shop's behaviour: opening it from the HUD (ShopListener), its three
// tabs, the goods grid's adapter (six goods a page, three columns), the
// paging arrows and the close buttons, and ShopItemListener, the listener
// of one goods cell, which fills the purchase panel that fits the goods and
// shows it.
// Cells and panels keep the goods key, never a record's address: the
// product-details replies replace CShop's records while the shop is open.
// The props tab's first click after an opening fetches the props on a
// short thread of the protocol client; the reply's applier posts a click on
// the tab, which then shows the fresh list.
// Window thread, inside the frame's engine lock.
#pragma once

#include <list>
#include <string>

#include "client/game/shop.h"
#include "client/ui/trade/shop_goods.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class ShopOrnamentAutoAdapter;

// Views of the shop.
constexpr int kShopButtonId = 1002;
constexpr int kShopPanelId = 2013;
constexpr int kShopTitleId = 2014;
constexpr int kShopPageTextId = 2015;
constexpr int kShopGridId = 2016;
constexpr int kShopAnimalTabId = 2017;
constexpr int kShopOrnamentTabId = 2018;
constexpr int kShopPropsTabId = 2019;
constexpr int kShopNextPageId = 2020;
constexpr int kShopPrevPageId = 2021;
constexpr int kShopEmptyTextId = 2040;
constexpr int kShopGoodsPageId = 5093;
constexpr int kShopOrnamentPageId = 5092;
constexpr int kShopOrnamentPageTextId = 5094;
constexpr int kShopOrnamentEmptyTextId = 5095;
constexpr int kShopOrnamentGridId = 5096;
constexpr int kShopThemeNameId = 5097;
constexpr int kShopOrnamentNextId = 5091;
constexpr int kShopOrnamentPrevId = 5090;
constexpr int kFriendListPanelId = 9;
// The opening panel CShop notes for the theme reply: the shop.
constexpr int kThemeRequesterShop = 2;
constexpr int kShopPageSize = 6;

// Views of the three purchase panels the cells open.
constexpr int kBuyAnimalPanelId = 40;
constexpr int kBuyHerbagePanelId = 81;
constexpr int kBuyFeedPanelId = 5139;

// Pages of n goods: six a page, at least one.
int shopPageCount(int goods);

class ShopAutoAdapter : public Korrin::G_ListAdapter {
public:
    ShopAutoAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~ShopAutoAdapter() override;

    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* convertView, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // Badge for a sale state: hidden for 0, the discount, sold-out or
    // limited picture for 1 to 3; any other state leaves it and logs.
    void setLimitIcon(Korrin::G_View* badge, int saleState);

    // Reloads the list (page 0) from the animal or props shop.
    void reload(bool props);

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    // The goods in shop order; the records stay CShop's.
    std::list<SHOPINFOR*> mGoods;
    Korrin::G_ABaseTexture* mMoneyIcon;
    Korrin::G_ABaseTexture* mSoldOutBadge;
    Korrin::G_ABaseTexture* mLimitedBadge;
    Korrin::G_ABaseTexture* mDiscountBadge;
    int mPage = 0;

private:
    Korrin::G_View* newCell();
    void writePrices(Korrin::G_View* cell, SHOPINFOR& r);
};

// Base of the shop's listeners: what they are given and the page work they
// share.
class ShopPanelListener : public Korrin::G_MouseListener {
public:
    ShopPanelListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    Korrin::G_View* viewById(int id) const;
    void setVisible(int id, bool visible) const;
    void setState(int id, int state) const;
    ShopAutoAdapter* goodsAdapter() const;
    // The page text "%d/%d" for page 1, or the empty text for no goods.
    void showFirstPageText(const ShopAutoAdapter& adapter) const;
    // The page text "%d/%d", shown.
    void showPageText(int page, int pages) const;
    void updateGrid() const;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// HUD button 1002 and the add-herbage panel's shop button 2035.
class ShopListener : public ShopPanelListener {
public:
    using ShopPanelListener::ShopPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Tab 2017; makes and owns the goods grid's adapter.
class TabAnimalListener : public ShopPanelListener {
public:
    TabAnimalListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~TabAnimalListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    ShopAutoAdapter* mAdapter;
};

// Tab 2019: the first click after an opening fetches the props.
class TabToolsListener : public ShopPanelListener {
public:
    using ShopPanelListener::ShopPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Tab 2018: the first click after an opening asks for the themes; later
// clicks switch to the decoration page. Makes and owns the ornament grid's
// adapter.
class TabOrnamentListener : public ShopPanelListener {
public:
    TabOrnamentListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~TabOrnamentListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    ShopOrnamentAutoAdapter* mAdapter;
};

class ShopPrePageListener : public ShopPanelListener {
public:
    using ShopPanelListener::ShopPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

class ShopNextPageListener : public ShopPanelListener {
public:
    using ShopPanelListener::ShopPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The close buttons of both pages: hides the shop and resets the tool word.
class ShopCloseListener : public ShopPanelListener {
public:
    using ShopPanelListener::ShopPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// One goods cell's button: fills and shows the purchase panel of its goods.
// A goods that is gone by the click does nothing.
class ShopItemListener : public Korrin::G_MouseListener {
public:
    ShopItemListener(const SHOPINFOR& goods, Korrin::G_GUIManager* gui, CFarmScriptInterface* farm,
                     ShopAutoAdapter* adapter);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

    const GoodsKey& getGoods() const { return mGoods; }

private:
    void fillAnimal(SHOPINFOR& r);
    void fillHerbage(SHOPINFOR& r, int balance);
    void fillFeed(SHOPINFOR& r);

    GoodsKey mGoods;
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    ShopAutoAdapter* mAdapter;
};

// "2小时30分钟", "2小时", "45分钟": a duration in minutes as the panels show it.
std::string shopDurationText(int minutes);
