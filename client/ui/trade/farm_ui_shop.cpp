// The shop window 2013: a title bar, a tab strip and two pages in the same
// place (goods 5093, decorations 5092). The grids are registered before the
// tab strip, whose listeners install the adapters on them.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/ornament_shop.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/widgets/goods_window.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// The close button at the page's foot and the page text beside it.
G_TextView* addCloseAndPageText(G_RelativeLayout* page, G_GUIManager* gui, CFarmScriptInterface* farm,
                                const char* placeholder) {
    // The close button has to exist first, because the page text takes it as its anchor: both
    // share a bottom edge rule, with the text 5 higher and 50 in from the page's right side.
    G_JButton* close = addCloseButton(page, new ShopCloseListener(gui, farm));
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_RIGHT, page);
    p->addRule(P::ALIGN_BOTTOM, close);
    p->mRightMargin = 50;
    p->mBottomMargin = 5;
    return addPanelText(page, placeholder, kRed, p);
}

}  // namespace

// Builds from the outside in: the window, then the goods page, then the ornament page, both hung
// on w.window, and the tab strip at the end. Views that are changed later are registered under an
// id as they are made, since listeners are given the manager and the farm but no view pointers.
void CFarmUI::createUIShop() {
    const GoodsWindowPictures pictures = registerGoodsWindowPictures(mGUIManager);
    const GoodsWindow w = addGoodsWindow(mGUIManager, mRootView, kShopPanelId, pictures, str_shop);
    mGUIManager->registerView(kShopTitleId, w.caption);

    G_RelativeLayout* goods = addGoodsPage(mGUIManager, w.window, pictures, kShopGoodsPageId);
    mGUIManager->registerView(kShopEmptyTextId, addEmptyText(goods, str_no_relevant_goods));
    PageArrows arrows = addPageArrows(goods, pictures, new ShopNextPageListener(mGUIManager, mFarm),
                                      new ShopPrePageListener(mGUIManager, mFarm));
    mGUIManager->registerView(kShopNextPageId, arrows.next);
    mGUIManager->registerView(kShopPrevPageId, arrows.previous);
    mGUIManager->registerView(kShopGridId, addGoodsGrid(goods, pictures, 10, 2));
    // "1/3" is placeholder text; the real page numbers are written later through the registered
    // id.
    mGUIManager->registerView(kShopPageTextId, addCloseAndPageText(goods, mGUIManager, mFarm, "1/3"));

    G_RelativeLayout* ornaments = addGoodsPage(mGUIManager, w.window, pictures, kShopOrnamentPageId);
    // The variable is reused, so the goods page's arrows must already be registered before this
    // assignment overwrites them.
    arrows = addPageArrows(ornaments, pictures, new OrnamentNextPageListener(mGUIManager, mFarm),
                           new OrnamentPrePageListener(mGUIManager, mFarm));
    mGUIManager->registerView(kShopOrnamentNextId, arrows.next);
    mGUIManager->registerView(kShopOrnamentPrevId, arrows.previous);
    mGUIManager->registerView(kShopOrnamentEmptyTextId, addEmptyText(ornaments, str_no_relevant_goods));
    mGUIManager->registerView(kShopOrnamentPageTextId, addCloseAndPageText(ornaments, mGUIManager, mFarm, "1/4"));
    // The grid goes on the same page as the arrows because OrnamentPageListener looks for
    // kShopOrnamentGridId under the parent of the clicked view. Moved to another page, it would
    // not be found and paging would do nothing.
    addThemeGrid(mGUIManager, ornaments, kShopThemeNameId, kShopOrnamentGridId);

    // Each entry gives a tab its view id, its caption and its own listener.
    addTabStrip(mGUIManager, w.window, w.bar, pictures.tab, pictures.tabUp, pictures.tabDown,
                {{kShopAnimalTabId, str_animal, new TabAnimalListener(mGUIManager, mFarm)},
                 {kShopPropsTabId, str_prop, new TabToolsListener(mGUIManager, mFarm)},
                 {kShopOrnamentTabId, str_decorate, new TabOrnamentListener(mGUIManager, mFarm)}});
}
