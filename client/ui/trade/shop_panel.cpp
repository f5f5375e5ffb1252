/*
 * Shows the shop's goods in a paged grid and moves the player between its tabs and pages.
 * ShopAutoAdapter holds the record pointers and the page number that the grid draws from; the
 * animal tab's listener owns it, and the other goods listeners reach it through the grid. A click
 * first changes the adapter's list or page, then has the grid and page text follow. Opening the
 * shop marks props and themes as not yet fetched, so those tabs send a request before they switch
 * pages. The pointers belong to CShop, so the list must be reloaded once its records are replaced.
 */
#include "client/ui/trade/shop_panel.h"

#include <cstdio>

#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/list_results.h"
#include "client/ui/trade/ornament_shop.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/goods_cell.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/player_panels.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Local ids inside a goods cell.
constexpr int kCellButton = 1;
// These ids tie newCell, which builds the children, to getView and writePrices, which look them up
// again in a recycled cell. They need to be unique only within one cell.
constexpr int kCellPrice = 2;
constexpr int kCellBothCurrency = 3;
constexpr int kCellRealMoney = 4;
constexpr int kCellRealMoneyRow = 5;
constexpr int kCellBadge = 6;
constexpr int kCellLevel = 7;
// Filled by position, so the order must follow the fields of CellPriceIds; a swap would send a
// price to the wrong line.
constexpr CellPriceIds kPriceLines{kCellPrice, kCellBothCurrency, kCellRealMoney, kCellRealMoneyRow};

// Buttons that ShopListener returns to their normal state when it is clicked. The shop's own
// button, 1002, is not among them.
constexpr int kOwnToolButtons[] = {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013};

CShop* shop() { return CGameDataOcean::getInstance()->getShop(); }

}  // namespace

int shopPageCount(int goods) { return listPageCount(goods, kShopPageSize); }

// Leaves out a part that is zero: 150 gives hours and minutes, 120 hours alone, 45 minutes alone.
// A duration of 0 falls to the last branch and shows 0 minutes, so the text is never empty.
std::string shopDurationText(int minutes) {
    const int h = minutes / 60;
    const int r = minutes % 60;
    char text[64];
    if (h != 0 && r != 0)
        std::snprintf(text, sizeof text, "%d%s%d%s", h, str_Hour, r, str_Min);
    else if (h != 0)
        std::snprintf(text, sizeof text, "%d%s", h, str_Hour);
    else
        std::snprintf(text, sizeof text, "%d%s", r, str_Min);
    return text;
}

// --- ShopAutoAdapter --------------------------------------------------------

ShopAutoAdapter::ShopAutoAdapter(G_GUIManager* gui, CFarmScriptInterface* farm)
    : mGUIManager(gui),
      mFarm(farm),
      mMoneyIcon(gui->registerTexture(kUIPackPath, "money.png", kTextureTypePng, true, 0)),
      mSoldOutBadge(gui->registerTexture(kUIPackPath, "maiwan_ch.png", kTextureTypePng, true, 0)),
      mLimitedBadge(gui->registerTexture(kUIPackPath, "xian_ch.png", kTextureTypePng, true, 0)),
      mDiscountBadge(gui->registerTexture(kUIPackPath, "youhui_ch.png", kTextureTypePng, true, 0)) {}

ShopAutoAdapter::~ShopAutoAdapter() = default;

// Cells on the current page: with 14 goods, pages 0 and 1 have 6 and page 2 has 2. The size is
// cast to int before the subtraction to keep the arithmetic signed. mPage must stay within the
// list, which reload and the arrows see to.
int ShopAutoAdapter::getCount() {
    const int n = static_cast<int>(mGoods.size()) - mPage * kShopPageSize;
    return n > kShopPageSize ? kShopPageSize : n;
}

bool ShopAutoAdapter::isEmpty() { return mGoods.empty(); }

// Drops the old pointers before asking CShop for the current ones, and returns to page 0 because
// the new list may be shorter. It draws nothing: the caller still has to update the grid and the
// page text.
void ShopAutoAdapter::reload(bool props) {
    mGoods.clear();
    if (props)
        shop()->getPropShopList(mGoods);
    else
        shop()->getAnimaShoplList(mGoods);
    mPage = 0;
}

// Builds an empty cell with a child for each kind of content; getView fills them and decides which
// are seen. The badge and the level are laid out in the cell against the button's corners and are
// also added to the button as child views.
G_View* ShopAutoAdapter::newCell() {
    G_RelativeLayout* cell = newGoodsCell(100, 90);
    auto* button = new G_ButtonEx();
    addCellButton(cell, button, kCellButton, 58, 58);

    auto* badge = new G_RelativeLayout();
    badge->setId(kCellBadge);
    // Only a starting picture, as is the "5" of the level below: getView replaces or hides it for
    // the goods shown. The texture is the adapter's, shared by its cells.
    badge->setTexture(mSoldOutBadge);
    badge->setClickable(false);
    P* p = new P(26, 26, 0, 0);
    p->addRule(P::ALIGN_BOTTOM, button);
    p->addRule(P::ALIGN_RIGHT, button);
    cell->addView(badge, p);
    button->addChildView(badge);

    auto* level = new G_TextView();
    level->setId(kCellLevel);
    level->setText("5");
    level->setFontSize(11);
    level->setTextColor(kBlack);
    p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_BOTTOM, button);
    p->addRule(P::ALIGN_LEFT, button);
    p->mLeftMargin = 5;
    p->mBottomMargin = 3;
    cell->addView(level, p);
    button->addChildView(level);

    G_RelativeLayout* box = addPriceBox(cell, button);
    addSinglePrice(box, kCellPrice);

    G_TextView* both = newPriceText(kCellBothCurrency);
    p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_TOP, box);
    p->addRule(P::CENTER_HORIZONTAL, box);
    // The money row below sits at the top of the same box and is 16 high, so starting at 15 puts
    // the currency price beneath it when goods offer both ways to pay.
    p->mTopMargin = 15;
    box->addView(both, p);

    auto* row = new G_RelativeLayout();
    row->setId(kCellRealMoneyRow);
    row->setAlpha(0.0f);
    p = new P(100, 16, 0, 0);
    p->addRule(P::ALIGN_TOP, box);
    p->addRule(P::ALIGN_LEFT, box);
    box->addView(row, p);

    G_View* icon = addMoneyIcon(row, box, mMoneyIcon);
    addMoneyLine(row, kCellRealMoney, icon, row, 26);
    return cell;
}

// Sold out is tested first and wins over the pay type: the notice takes the place of the currency
// price and no price is shown. A pay type outside 1 to 3 is logged and leaves the price lines
// untouched.
void ShopAutoAdapter::writePrices(G_View* cell, SHOPINFOR& r) {
    if (r.nSaleState == kSaleSoldOut) {
        showCellPrices(cell, kPriceLines, CellPrice::Currency, str_yishuowan_tip, std::string());
        return;
    }
    switch (goodsPayType(r)) {
    case kPayCurrency:
        showCellPrices(cell, kPriceLines, CellPrice::Currency, currencyPriceText(r.mYuanBao), std::string());
        break;
    case kPayRealMoney:
        showCellPrices(cell, kPriceLines, CellPrice::RealMoney, std::string(), realMoneyPriceText(r.mRmb));
        break;
    case kPayBoth:
        showCellPrices(cell, kPriceLines, CellPrice::Both, currencyPriceText(r.mYuanBao), realMoneyPriceText(r.mRmb));
        break;
    default:
        logPrint("ShopAutoAdapter Error ", "nPayTyte = %d", goodsPayType(r));
        break;
    }
}

// Position counts within the page, so position 1 on page 2 is goods 13. A recycled cell still
// carries its former goods, which is why picture, listener, prices, badge and label are all
// written again on each call.
G_View* ShopAutoAdapter::getView(int position, G_View* convertView, G_GridView*) {
    const int index = mPage * kShopPageSize + position;
    G_View* cell = convertView ? convertView : newCell();
    // Must come before the list is walked: advancing past the end of a std::list is undefined. The
    // cell is returned undressed.
    if (index < 0 || index >= static_cast<int>(mGoods.size())) return cell;
    auto it = mGoods.begin();
    std::advance(it, index);
    SHOPINFOR& r = **it;

    // A new listener for each filling, since it keeps the key of the goods the cell now shows and
    // not that of the earlier ones.
    dressCellButton(mGUIManager, cell, kCellButton, r.mPicDir, r.mPicFile,
                    new ShopItemListener(r, mGUIManager, mFarm, this));
    writePrices(cell, r);
    setLimitIcon(cell->getViewById(kCellBadge), r.nSaleState);
    // An animal's picture shows what it is, and its cell its level; a
    // prop's picture alone does not say what it is, so its cell names it.
    if (r.mShopListType == kGoodsAnimal) {
        char text[64];
        std::snprintf(text, sizeof text, "%d%s", r.mGrade, str_level_tip);
        setCellText(cell, kCellLevel, text);
    } else {
        setCellText(cell, kCellLevel, r.mName.c_str());
    }
    setCellVisible(cell, kCellLevel, true);
    return cell;
}

// Used for the grid cells and for the purchase panels, where the badge view may be missing. Each
// shown state sets both picture and visibility, because the badge may still be hidden or carry the
// picture of the goods shown before.
void ShopAutoAdapter::setLimitIcon(G_View* badge, int saleState) {
    if (!badge) return;
    switch (saleState) {
    case kSaleNormal:
        badge->setVisible(false);
        break;
    case kSaleDiscount:
        badge->setTexture(mDiscountBadge);
        badge->setVisible(true);
        break;
    case kSaleSoldOut:
        badge->setTexture(mSoldOutBadge);
        badge->setVisible(true);
        break;
    case kSaleLimited:
        badge->setTexture(mLimitedBadge);
        badge->setVisible(true);
        break;
    default:
        logPrint("setLimitIcon ", "Unkonw Type %d", saleState);
        break;
    }
}

// --- the shop's listeners -----------------------------------------------------

G_View* ShopPanelListener::viewById(int id) const { return mGUIManager->getViewById(id); }

void ShopPanelListener::setVisible(int id, bool visible) const {
    // The qualified name is needed: plain setVisible would find this member instead.
    NetToGameViews::setVisible(viewById(id), visible);
}

void ShopPanelListener::setState(int id, int state) const {
    if (G_View* v = viewById(id)) v->setState(static_cast<eViewState>(state));
}

// The static_cast relies on the grid with this id being given no adapter but a ShopAutoAdapter.
// The result is null when the grid is not found or has no adapter.
ShopAutoAdapter* ShopPanelListener::goodsAdapter() const {
    auto* grid = dynamic_cast<G_GridView*>(viewById(kShopGridId));
    return grid ? static_cast<ShopAutoAdapter*>(grid->getAdapter()) : nullptr;
}

// Shows either the page text or the empty text, never both. It writes page 1 without reading
// mPage, so it belongs right after reload.
void ShopPanelListener::showFirstPageText(const ShopAutoAdapter& adapter) const {
    if (adapter.mGoods.empty()) {
        setVisible(kShopPageTextId, false);
        setVisible(kShopEmptyTextId, true);
        return;
    }
    setVisible(kShopEmptyTextId, false);
    showPageText(1, shopPageCount(static_cast<int>(adapter.mGoods.size())));
}

// Callers count pages from 1 and the free function from 0: page 1 of 3 is passed on as 0 and 3.
// The leading :: keeps this from calling itself.
void ShopPanelListener::showPageText(int page, int pages) const {
    ::showPageText(mGUIManager, kShopPageTextId, page - 1, pages);
}

void ShopPanelListener::updateGrid() const {
    if (auto* grid = dynamic_cast<G_GridView*>(viewById(kShopGridId))) grid->updateByAdapter();
}

// Resets the shop to its animal tab and then toggles the panel. The reset runs on every click,
// also on one that ends up closing the shop.
void ShopListener::mouseClicked(const G_MouseEvent&) {
    CShop* s = shop();
    // These flags make the next click on the ornament and props tabs fetch again instead of
    // showing what an earlier visit loaded.
    s->mThemeLoading = 1;
    s->mThemeType = kThemeRequesterShop;
    s->mPropsPending = true;

    setVisible(kShopGoodsPageId, true);
    setVisible(kShopOrnamentPageId, false);
    setVisible(kAddHerbagePanelId, false);

    if (G_Messenger* messenger = mFarm ? mFarm->getMessenger() : nullptr) {
        // Forgets the entities picked on the farm, so that an earlier selection does not carry
        // over into the shop.
        messenger->mNearestEntityId = WRONG_ID;
        if (messenger->pickEntityIdIInterPointMap) messenger->pickEntityIdIInterPointMap->clear();
    }
    if (G_View* friends = viewById(kFriendListPanelId)) {
        if (friends->isVisible()) friends->setVisible(false);
    }
    for (int id : kOwnToolButtons) setState(id, VIEW_STATE_NORMAL);
    setState(kShopAnimalTabId, VIEW_STATE_PRESSED);
    setState(kShopPropsTabId, VIEW_STATE_NORMAL);
    setState(kShopOrnamentTabId, VIEW_STATE_NORMAL);
    // Marks the shop as the current tool; ShopCloseListener sets it back to WRONG_ID.
    farmInput(mFarm)->mTool = kShopButtonId;

    ShopAutoAdapter* adapter = goodsAdapter();
    if (!adapter) {
        logPrint("ShopListener", "goods grid %d has no adapter", kShopGridId);
        return;
    }
    adapter->reload(false);
    showFirstPageText(*adapter);

    G_View* panel = viewById(kShopPanelId);
    if (!panel) return;
    // A click while the shop is open closes it and returns before the grid is redrawn.
    if (panel->isVisible()) {
        panel->setVisible(false);
        return;
    }
    updateGrid();
    showPlayerPanel(mGUIManager, kShopPanelId);
}

// The grid has to exist by now. If it is not found, the adapter is still made and owned here, but
// no grid draws from it.
TabAnimalListener::TabAnimalListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : ShopPanelListener(gui, farm), mAdapter(new ShopAutoAdapter(gui, farm)) {
    if (auto* grid = dynamic_cast<G_GridView*>(viewById(kShopGridId))) grid->setAdapter(mAdapter, true);
}

// The grid is laid out before the tab strip and dies before it; it never
// reads its adapter while it dies.
TabAnimalListener::~TabAnimalListener() {
    delete mAdapter;
    mAdapter = nullptr;
}

void TabAnimalListener::mouseClicked(const G_MouseEvent& e) {
    setVisible(kShopGoodsPageId, true);
    setVisible(kShopOrnamentPageId, false);
    // Sets the page back to 0, which the page text and the grid update below depend on. No request
    // is sent, unlike on the other two tabs.
    mAdapter->reload(false);
    setState(kShopPropsTabId, VIEW_STATE_NORMAL);
    setState(kShopOrnamentTabId, VIEW_STATE_NORMAL);
    if (e.mSourceViewPtr) e.mSourceViewPtr->setState(VIEW_STATE_PRESSED);
    showFirstPageText(*mAdapter);
    updateGrid();
}

void TabToolsListener::mouseClicked(const G_MouseEvent& e) {
    // While the flag is set, a click only asks for the goods and leaves the visible page as it is.
    // The flag is not cleared here; it has to be down before the tab is clicked again, or that
    // click would fetch once more.
    if (shop()->mPropsPending) {
        startLoadingEffect(mGUIManager);
        // The lambda captures nothing and works only on the protocol it is given, so the other
        // thread touches neither this listener nor the views.
        GFarmProtocol::getInstance()->runAside([](GFarmProtocol* protocol) {
            protocol->fetchProductDetails(kGoodsProps, true);
            protocol->fetchProductDetails(kGoodsHerbage, true);
        });
        return;
    }
    setVisible(kShopGoodsPageId, true);
    setVisible(kShopOrnamentPageId, false);
    ShopAutoAdapter* adapter = goodsAdapter();
    if (!adapter) return;
    adapter->reload(true);
    if (e.mSourceViewPtr) e.mSourceViewPtr->setState(VIEW_STATE_PRESSED);
    setState(kShopAnimalTabId, VIEW_STATE_NORMAL);
    setState(kShopOrnamentTabId, VIEW_STATE_NORMAL);
    showFirstPageText(*adapter);
    updateGrid();
}

TabOrnamentListener::TabOrnamentListener(G_GUIManager* gui, CFarmScriptInterface* farm)
    : ShopPanelListener(gui, farm), mAdapter(new ShopOrnamentAutoAdapter(gui, farm)) {
    if (auto* grid = dynamic_cast<G_GridView*>(viewById(kShopOrnamentGridId))) grid->setAdapter(mAdapter, true);
}

// Like the goods grid, the ornament grid never reads its adapter as it dies.
TabOrnamentListener::~TabOrnamentListener() {
    delete mAdapter;
    mAdapter = nullptr;
}

void TabOrnamentListener::mouseClicked(const G_MouseEvent& e) {
    // The same pattern as the props tab, with the flag ShopListener sets: until it is cleared,
    // each click requests the themes and the page does not change.
    if (shop()->mThemeLoading) {
        startLoadingEffect(mGUIManager);
        GFarmProtocol::getInstance()->getThemeInfo(false);
        return;
    }
    setVisible(kShopGoodsPageId, false);
    setVisible(kShopOrnamentPageId, true);
    if (e.mSourceViewPtr) e.mSourceViewPtr->setState(VIEW_STATE_PRESSED);
    setState(kShopAnimalTabId, VIEW_STATE_NORMAL);
    setState(kShopPropsTabId, VIEW_STATE_NORMAL);
    showOrnamentPage(mGUIManager, mAdapter);
}

namespace {

// The goods grid under the clicked arrow's page, and its adapter.
ShopAutoAdapter* adapterUnder(const G_MouseEvent& e, G_GridView** grid) {
    // Both results are settled on every path, and the adapter is non-null only if the grid is, so
    // the arrows need to test the adapter alone.
    G_View* page = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    *grid = page ? dynamic_cast<G_GridView*>(page->getViewById(kShopGridId)) : nullptr;
    return *grid ? static_cast<ShopAutoAdapter*>((*grid)->getAdapter()) : nullptr;
}

}  // namespace

void ShopPrePageListener::mouseClicked(const G_MouseEvent& e) {
    G_GridView* grid = nullptr;
    ShopAutoAdapter* adapter = adapterUnder(e, &grid);
    if (!adapter) return;
    const int pages = shopPageCount(static_cast<int>(adapter->mGoods.size()));
    // Wraps backwards: of 3 pages, page 0 leads to 2 and page 2 to 1. As an empty shop counts as
    // one page, pages - 1 is then 0 and not negative.
    adapter->mPage = adapter->mPage > 0 ? adapter->mPage - 1 : pages - 1;
    // Comes after the change of mPage, because getCount and getView read it while the grid
    // updates.
    grid->updateByAdapter();
    showPageText(adapter->mPage + 1, pages);
}

void ShopNextPageListener::mouseClicked(const G_MouseEvent& e) {
    G_GridView* grid = nullptr;
    ShopAutoAdapter* adapter = adapterUnder(e, &grid);
    if (!adapter) return;
    const int goods = static_cast<int>(adapter->mGoods.size());
    const int pages = shopPageCount(goods);
    // Goes on only if the next page would have goods. With 14 goods page 1 leads to 2, since 12 <
    // 14, and page 2 back to 0; with exactly 12, page 1 already wraps, so no empty page appears.
    adapter->mPage = (adapter->mPage + 1) * kShopPageSize < goods ? adapter->mPage + 1 : 0;
    grid->updateByAdapter();
    showPageText(adapter->mPage + 1, pages);
}

// Climbs from the button to its page and from there to the panel, so one listener serves both
// pages. The close button must therefore be a direct child of the page, and the page of the panel.
void ShopCloseListener::mouseClicked(const G_MouseEvent& e) {
    G_View* page = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    if (G_View* panel = page ? page->getParent() : nullptr) panel->setVisible(false);
    farmInput(mFarm)->mTool = WRONG_ID;
}
