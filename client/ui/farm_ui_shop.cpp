// The shop window 2013: a title bar, a tab strip and two pages in the same
// place (goods 5093, decorations 5092). The grids are registered before the
// tab strip, whose listeners install the adapters on them.
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ornament_shop.h"
#include "client/ui/shop_panel.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

const Rgb kDarkGrey(0.3f, 0.3f, 0.3f);
const Rgb kRed(1.0f, 0.0f, 0.0f);

// The text is already attached when it is returned, so the caller can register it or use it as an
// anchor at once, as the decoration page does with its theme name.
G_TextView* addText(G_ViewGroup* parent, const char* text, const Rgb& colour, P* params) {
    auto* t = new G_TextView();
    t->setText(text);
    t->setTextColor(colour);
    parent->addView(t, params);
    return t;
}

// Both sizes are -2, so they come from the view's content and not from fixed pixels. Each call
// makes a new object, because callers then add rules and margins that hold for one view only.
P* wrap() { return new P(-2, -2, 0, 0); }

// A page arrow: face and pressed pictures, on one edge, centred vertically.
G_Button* addArrow(G_RelativeLayout* page, G_ABaseTexture* face, G_ABaseTexture* pressed, int width, int edge,
                   G_MouseListener* listener) {
    auto* arrow = new G_Button();
    arrow->setTexture(face);
    arrow->setTexMouseDown(pressed);
    arrow->addMouseListener(listener);
    // The arrow is laid out 10 wider than the width passed in: a width of 20 gives 30. Only the
    // height is left to the picture.
    P* p = new P(width + 10, -2, 0, 0);
    p->addRule(edge, page);
    p->addRule(P::CENTER_VERTICAL, page);
    page->addView(arrow, p);
    return arrow;
}

// Both pages take their grid from here and so share columns and spacing. The grid has no adapter
// yet and no size; the caller gives the size when it adds the grid to its page.
G_GridView* newGrid() {
    auto* grid = new G_GridView();
    grid->setNumColumns(3);
    grid->setAlpha(0.0f);
    grid->setPadding(1, 1, 10, 0);
    grid->setVerticalSpace(2);
    return grid;
}

// The close button at the page's foot and the page text beside it.
G_TextView* addCloseAndPageText(G_RelativeLayout* page, G_GUIManager* gui, CFarmScriptInterface* farm,
                                const char* placeholder) {
    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new ShopCloseListener(gui, farm));
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, page);
    p->addRule(P::ALIGN_BOTTOM, page);
    p->mBottomMargin = 18;
    page->addView(close, p);

    // The first params now belong to the close button, so p must point to a new object; changing
    // the old one would move the button.
    p = wrap();
    p->addRule(P::ALIGN_RIGHT, page);
    // Anchored to the button and not to the page, so the text follows when the button's margin
    // changes. The button must therefore be added first.
    p->addRule(P::ALIGN_BOTTOM, close);
    p->mRightMargin = 50;
    p->mBottomMargin = 5;
    return addText(page, placeholder, kRed, p);
}

}  // namespace

// Builds from the outside in: window and title bar, then the two pages with their contents, then
// the tabs. Views that are needed later are registered under ids, which is how code outside this
// method reaches them. The pictures whose sizes are read below must have loaded, since their
// pointers are used directly.
void CFarmUI::createUIShop() {
    G_ABaseTexture* information = registerPicture("infomation.png");
    G_ABaseTexture* title = registerPicture("title.png");
    G_ABaseTexture* tab = registerPicture("tab.png");
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");
    G_ABaseTexture* tabUp = registerPicture("tab_up.png");
    G_ABaseTexture* tabDown = registerPicture("tab_down.png");

    // Filled in by addTitledWindow; the title text below and the tab strip at the end both need
    // it.
    G_RelativeLayout* bar = nullptr;
    G_RelativeLayout* window = addTitledWindow(mGUIManager, mRootView, kShopPanelId, title, &bar);
    P* p = wrap();
    p->setY(5);
    p->addRule(P::CENTER_HORIZONTAL, bar);
    mGUIManager->registerView(kShopTitleId, addText(bar, str_shop, kDarkGrey, p));

    // The page gets what the title and tab pictures leave of 305. With a title 30 high and a tab
    // 35 high, it is 240.
    const int pageHeight = 305 - title->getHeight() - tab->getHeight();
    // Both pages get the same size and the same bottom edge, so they cover each other. Neither is
    // hidden here. The captures are by reference, which holds because the lambda is used only
    // inside this method.
    const auto newPage = [&](int id) {
        auto* page = new G_RelativeLayout();
        page->setTexture(information);
        P* params = new P(-1, pageHeight, 0, 0);
        params->addRule(P::ALIGN_BOTTOM, window);
        window->addView(page, params);
        mGUIManager->registerView(id, page);
        return page;
    };

    G_RelativeLayout* goods = newPage(kShopGoodsPageId);
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, goods);
    p->addRule(P::ALIGN_TOP, goods);
    p->mTopMargin = 90;
    mGUIManager->registerView(kShopEmptyTextId, addText(goods, str_no_relevant_goods, kDarkGrey, p));
    mGUIManager->registerView(kShopNextPageId, addArrow(goods, right, rightDown, right->getWidth(), P::ALIGN_RIGHT,
                                                        new ShopNextPageListener(mGUIManager, mFarm)));
    // The width comes from the pressed picture here, but from the face picture for the next arrow,
    // so replacing either file can change the layout.
    mGUIManager->registerView(kShopPrevPageId, addArrow(goods, left, leftDown, leftDown->getWidth(), P::ALIGN_LEFT,
                                                        new ShopPrePageListener(mGUIManager, mFarm)));
    G_GridView* grid = newGrid();
    // The height follows the picture and not pageHeight: a picture 240 high gives a grid of 175,
    // with the other 65 left for the page's foot.
    p = new P(310, information->getHeight() - 65, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, goods);
    p->addRule(P::ALIGN_TOP, goods);
    goods->addView(grid, p);
    mGUIManager->registerView(kShopGridId, grid);
    // The page count is only a starting text; the real one has to be set through the registered
    // id.
    mGUIManager->registerView(kShopPageTextId, addCloseAndPageText(goods, mGUIManager, mFarm, "1/3"));

    G_RelativeLayout* ornaments = newPage(kShopOrnamentPageId);
    mGUIManager->registerView(kShopOrnamentNextId, addArrow(ornaments, right, rightDown, right->getWidth(),
                                                            P::ALIGN_RIGHT, new OrnamentNextPageListener(mGUIManager, mFarm)));
    mGUIManager->registerView(kShopOrnamentPrevId, addArrow(ornaments, left, leftDown, leftDown->getWidth(),
                                                            P::ALIGN_LEFT, new OrnamentPrePageListener(mGUIManager, mFarm)));
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, ornaments);
    p->addRule(P::ALIGN_TOP, ornaments);
    p->mTopMargin = 90;
    mGUIManager->registerView(kShopOrnamentEmptyTextId, addText(ornaments, str_no_relevant_goods, kDarkGrey, p));
    mGUIManager->registerView(kShopOrnamentPageTextId, addCloseAndPageText(ornaments, mGUIManager, mFarm, "1/4"));
    p = wrap();
    p->addRule(P::ALIGN_LEFT, ornaments);
    p->addRule(P::ALIGN_TOP, ornaments);
    p->mLeftMargin = 30;
    p->mTopMargin = 20;
    // Starting text, written as escaped bytes so that the encoding of the source file cannot alter
    // it. The pointer is kept because the grid below is placed under this view.
    G_TextView* themeName = addText(ornaments, "\xB1\xF9\xCC\xEC\xD1\xA9\xB5\xD8", kDarkGrey, p);  // 冰天雪地
    mGUIManager->registerView(kShopThemeNameId, themeName);
    G_GridView* ornamentGrid = newGrid();
    p = new P(310, 120, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, ornaments);
    p->addRule(P::BELOW, themeName);
    p->mTopMargin = 30;
    ornaments->addView(ornamentGrid, p);
    mGUIManager->registerView(kShopOrnamentGridId, ornamentGrid);

    // Three tabs stand over two pages, so tabs and pages do not pair one to one. The tab picture
    // passed here is the one whose height went into pageHeight, so a new picture changes both.
    addTabStrip(mGUIManager, window, bar, tab, tabUp, tabDown,
                {{kShopAnimalTabId, str_animal, new TabAnimalListener(mGUIManager, mFarm)},
                 {kShopPropsTabId, str_prop, new TabToolsListener(mGUIManager, mFarm)},
                 {kShopOrnamentTabId, str_decorate, new TabOrnamentListener(mGUIManager, mFarm)}});
}
