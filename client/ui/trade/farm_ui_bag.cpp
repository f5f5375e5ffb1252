// The bag window 2028: a title bar, a tab strip and two pages in the same
// place (goods 5102, ornaments 5106). The grids are registered before the
// tab strip, whose listeners install the adapters on them.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/goods_window.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// A dark red line beside the close button: left of it (`leftGap`) or right
// of it (`rightGap`), 24 above the page's foot.
G_TextView* addFootText(G_RelativeLayout* page, G_View* close, const std::string& text, int leftGap, int rightGap) {
    // Shared by both pages, so that the texts at either side of the close button stand on one
    // height.
    P* p = new P(-2, -2, 0, 0);
    // The sign of leftGap picks the side, and the other gap is then not read. Callers pass -1 for
    // the unused one: (20, -1) puts the text 20 left of the button, (-1, 52) puts it 52 right of
    // it. A gap of 0 still counts as left.
    if (leftGap >= 0) {
        p->addRule(P::LEFT_OF, close);
        p->mRightMargin = leftGap;
    } else {
        p->addRule(P::RIGHT_OF, close);
        p->mLeftMargin = rightGap;
    }
    p->addRule(P::ALIGN_BOTTOM, page);
    p->mBottomMargin = 24;
    return addPanelText(page, text.c_str(), kDarkRed, p);
}

}  // namespace

// Builds the window first and then each page in turn. Both pages are given the same w.window as
// parent, and each has its own arrows, close button and foot texts.
void CFarmUI::createUIBag() {
    const GoodsWindowPictures pictures = registerGoodsWindowPictures(mGUIManager);
    const GoodsWindow w = addGoodsWindow(mGUIManager, mRootView, kBagPanelId, pictures, str_bag);

    G_RelativeLayout* goods = addGoodsPage(mGUIManager, w.window, pictures, kBagGoodsPageId);
    mGUIManager->registerView(kBagEmptyTextId, addEmptyText(goods, str_bag_empty_text));
    const PageArrows arrows = addPageArrows(goods, pictures, new BagNextPageListener(mGUIManager, mFarm),
                                            new BagPrePageListener(mGUIManager, mFarm));
    // The goods arrows get ids, so they can be looked up later. Those of the ornament page do not:
    // the result of that call is dropped.
    mGUIManager->registerView(kBagNextPageId, arrows.next);
    mGUIManager->registerView(kBagPrevPageId, arrows.previous);
    mGUIManager->registerView(kBagGoodsGridId, addGoodsGrid(goods, pictures, 20, 8));
    // Must come before the foot texts, which are anchored to it.
    G_JButton* close = addCloseButton(goods, new BagCloseListener(mFarm));
    mGUIManager->registerView(kBagAnimalCountId, addFootText(goods, close, animalCountText(0, 0), 20, -1));
    mGUIManager->registerView(kBagPageTextId, addFootText(goods, close, "12/13", -1, 52));
    // Stands left of the close button on the same height as the animal count, 12 away instead of
    // 20. It starts hidden because the two would cover each other.
    G_TextView* hint = addFootText(goods, close, str_present_chose_present, 12, -1);
    hint->setVisible(false);
    mGUIManager->registerView(kBagPresentMarkId, hint);

    G_RelativeLayout* ornaments = addGoodsPage(mGUIManager, w.window, pictures, kBagOrnamentPageId);
    // One theme fills the ornament page; its arrows step through the themes.
    addPageArrows(ornaments, pictures, new BagOrnamentPageListener(mGUIManager, mFarm, true),
                  new BagOrnamentPageListener(mGUIManager, mFarm, false));
    mGUIManager->registerView(kBagOrnamentEmptyTextId, addEmptyText(ornaments, str_bag_empty_text));
    // The variable now means the ornament page's button. The foot texts made from here on must
    // belong to this page, since they are placed by this button.
    close = addCloseButton(ornaments, new BagCloseListener(mFarm));
    hint = addFootText(ornaments, close, str_present_chose_present, 12, -1);
    hint->setVisible(false);
    mGUIManager->registerView(kBagOrnamentPresentMarkId, hint);
    mGUIManager->registerView(kBagThemePageTextId, addFootText(ornaments, close, "12/14", -1, 52));
    addThemeGrid(mGUIManager, ornaments, kBagThemeNameId, kBagOrnamentGridId);

    // Three tabs stand over two pages. Watch the listeners' arguments: the animal and ornament
    // tabs take the farm first, the props tab takes the GUI manager first.
    addTabStrip(mGUIManager, w.window, w.bar, pictures.tab, pictures.tabUp, pictures.tabDown,
                {{kBagAnimalTabId, str_animal, new BAG_TabAnimalListener(mFarm, mGUIManager)},
                 {kBagPropsTabId, str_prop, new BAG_TabToolsListener(mGUIManager, mFarm)},
                 {kBagOrnamentTabId, str_decorate, new BAG_TabOrnamentListener(mFarm, mGUIManager)}});
}
