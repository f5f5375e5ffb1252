// The bag window 2028: a title bar, a tab strip and two pages in the same
// place (goods 5102, ornaments 5106). The grids are registered before the
// tab strip, whose listeners install the adapters on them.
#include "client/game/ui_texts.h"
#include "client/ui/bag_panel.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

const Rgb kDarkGrey(0.3f, 0.3f, 0.3f);
const Rgb kDarkRed(0.8f, 0.0f, 0.0f);

P* wrap() { return new P(-2, -2, 0, 0); }

// Registers nothing itself; callers that need the text by id register the returned pointer. The
// parent is a plain view group, so the parameters must suit the layout that is passed in.
G_TextView* addText(G_ViewGroup* parent, const std::string& text, const Rgb& colour, P* params) {
    auto* t = new G_TextView();
    t->setText(text);
    t->setTextColor(colour);
    parent->addView(t, params);
    return t;
}

// The edge is an alignment rule such as ALIGN_LEFT, applied against the page. The button is 10
// wider than the width given, so 30 becomes 40, while its height follows the content. A null
// listener leaves an arrow that still has its pressed picture but does nothing of its own.
G_Button* addArrow(G_RelativeLayout* page, G_ABaseTexture* face, G_ABaseTexture* pressed, int width, int edge,
                   G_MouseListener* listener) {
    auto* arrow = new G_Button();
    arrow->setTexture(face);
    arrow->setTexMouseDown(pressed);
    if (listener) arrow->addMouseListener(listener);
    P* p = new P(width + 10, -2, 0, 0);
    p->addRule(edge, page);
    p->addRule(P::CENTER_VERTICAL, page);
    page->addView(arrow, p);
    return arrow;
}

// The close button at the page's foot.
G_JButton* addClose(G_RelativeLayout* page, CFarmScriptInterface* farm) {
    // Returned because the foot texts are placed relative to it, so each page needs its close
    // button before any addFootText call.
    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new BagCloseListener(farm));
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, page);
    p->addRule(P::ALIGN_BOTTOM, page);
    p->mBottomMargin = 18;
    page->addView(close, p);
    return close;
}

// A dark red line beside the close button: left of it (`leftGap`) or right
// of it (`rightGap`), 24 above the page's foot.
G_TextView* addFootText(G_RelativeLayout* page, G_View* close, const std::string& text, int leftGap, int rightGap) {
    // The sign of leftGap picks the side, and 0 still counts as left. With (20, -1) the text ends
    // 20 before the button; with (-1, 52) it starts 52 after it. The gap for the other side is
    // ignored.
    P* p = wrap();
    if (leftGap >= 0) {
        p->addRule(P::LEFT_OF, close);
        p->mRightMargin = leftGap;
    } else {
        p->addRule(P::RIGHT_OF, close);
        p->mLeftMargin = rightGap;
    }
    p->addRule(P::ALIGN_BOTTOM, page);
    p->mBottomMargin = 24;
    return addText(page, text, kDarkRed, p);
}

// Both grids have three columns and no background of their own; only the space above the first row
// and between rows differs. The size and place are left to the caller's parameters.
G_GridView* newGrid(int top, int spacing) {
    auto* grid = new G_GridView();
    grid->setNumColumns(3);
    grid->setAlpha(0.0f);
    grid->setPadding(1, 1, top, 0);
    grid->setVerticalSpace(spacing);
    return grid;
}

}  // namespace

// Builds the window and its bar, then the goods page, the ornament page and finally the tabs. The
// variables p, close and hint are reused along the way, so a block moved elsewhere may pick up
// another page's view.
void CFarmUI::createUIBag() {
    G_ABaseTexture* information = registerPicture("infomation.png");
    G_ABaseTexture* title = registerPicture("title.png");
    G_ABaseTexture* tab = registerPicture("tab.png");
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");
    G_ABaseTexture* tabUp = registerPicture("tab_up.png");
    G_ABaseTexture* tabDown = registerPicture("tab_down.png");

    G_RelativeLayout* bar = nullptr;
    // The title bar comes back through the last argument. The title text and the tab strip both
    // need it, so this call has to come first.
    G_RelativeLayout* window = addTitledWindow(mGUIManager, mRootView, kBagPanelId, title, &bar);
    P* p = wrap();
    p->setY(5);
    p->addRule(P::CENTER_HORIZONTAL, bar);
    addText(bar, str_bag, kDarkGrey, p);

    // Title, tabs and page together always make 305. With a title of 35 and tabs of 30, the page
    // gets 240, so a taller tab picture shortens both pages.
    const int pageHeight = 305 - title->getHeight() - tab->getHeight();
    // Both pages get the same height and the same bottom edge, so they cover each other. Neither
    // is hidden here; their ids let the shown page be switched later.
    const auto newPage = [&](int id) {
        auto* page = new G_RelativeLayout();
        page->setTexture(information);
        P* params = new P(-1, pageHeight, 0, 0);
        params->addRule(P::ALIGN_BOTTOM, window);
        window->addView(page, params);
        mGUIManager->registerView(id, page);
        return page;
    };

    G_RelativeLayout* goods = newPage(kBagGoodsPageId);
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, goods);
    p->addRule(P::ALIGN_TOP, goods);
    p->mTopMargin = 90;
    mGUIManager->registerView(kBagEmptyTextId, addText(goods, str_bag_empty_text, kDarkGrey, p));
    mGUIManager->registerView(kBagNextPageId, addArrow(goods, right, rightDown, right->getWidth(), P::ALIGN_RIGHT,
                                                       new BagNextPageListener(mGUIManager, mFarm)));
    mGUIManager->registerView(kBagPrevPageId, addArrow(goods, left, leftDown, leftDown->getWidth(), P::ALIGN_LEFT,
                                                       new BagPrePageListener(mGUIManager, mFarm)));
    G_GridView* grid = newGrid(20, 8);
    // The height comes from the page picture, not from pageHeight. A picture 240 high gives a grid
    // of 175, and the 65 left over keeps the row with the close button free.
    p = new P(310, information->getHeight() - 65, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, goods);
    p->addRule(P::ALIGN_TOP, goods);
    goods->addView(grid, p);
    mGUIManager->registerView(kBagGoodsGridId, grid);
    G_JButton* close = addClose(goods, mFarm);
    mGUIManager->registerView(kBagAnimalCountId, addFootText(goods, close, animalCountText(0, 0), 20, -1));
    // The text is a placeholder that also shows the expected form, page over page count. It stays
    // until it is replaced by id.
    mGUIManager->registerView(kBagPageTextId, addFootText(goods, close, "12/13", -1, 52));
    // Stands left of the close button, where the animal count already is, so it starts hidden.
    // Whoever shows it should hide the count, or the two texts overlap.
    G_TextView* hint = addFootText(goods, close, str_present_chose_present, 12, -1);
    hint->setVisible(false);
    mGUIManager->registerView(kBagPresentMarkId, hint);

    G_RelativeLayout* ornaments = newPage(kBagOrnamentPageId);
    // The ornament page's arrows only decorate: one theme fills the page.
    addArrow(ornaments, right, rightDown, right->getWidth(), P::ALIGN_RIGHT, nullptr);
    addArrow(ornaments, left, leftDown, leftDown->getWidth(), P::ALIGN_LEFT, nullptr);
    p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, ornaments);
    p->addRule(P::ALIGN_TOP, ornaments);
    p->mTopMargin = 90;
    mGUIManager->registerView(kBagOrnamentEmptyTextId, addText(ornaments, str_bag_empty_text, kDarkGrey, p));
    // From here on close means the ornament page's button. The foot texts below must follow this
    // line, or they would be anchored to a view on the goods page.
    close = addClose(ornaments, mFarm);
    hint = addFootText(ornaments, close, str_present_chose_present, 12, -1);
    hint->setVisible(false);
    mGUIManager->registerView(kBagOrnamentPresentMarkId, hint);
    mGUIManager->registerView(kBagThemePageTextId, addFootText(ornaments, close, "12/14", -1, 52));
    p = wrap();
    p->addRule(P::ALIGN_LEFT, ornaments);
    p->addRule(P::ALIGN_TOP, ornaments);
    p->mLeftMargin = 30;
    p->mTopMargin = 20;
    // Kept in a local because the ornament grid hangs below it. The name is a start text,
    // replaceable through its id.
    G_TextView* themeName = addText(ornaments, "\xB1\xF9\xCC\xEC\xD1\xA9\xB5\xD8", kDarkGrey, p);  // 冰天雪地
    mGUIManager->registerView(kBagThemeNameId, themeName);
    G_GridView* ornamentGrid = newGrid(10, 2);
    // Starts 30 below the theme name and has a fixed height of 120, unlike the goods grid, which
    // follows the page picture.
    p = new P(310, 120, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, ornaments);
    p->addRule(P::BELOW, themeName);
    p->mTopMargin = 30;
    ornaments->addView(ornamentGrid, p);
    mGUIManager->registerView(kBagOrnamentGridId, ornamentGrid);

    // The listeners' constructors differ in argument order: the animal and ornament tabs take the
    // farm first, the props tab the GUI manager first.
    addTabStrip(mGUIManager, window, bar, tab, tabUp, tabDown,
                {{kBagAnimalTabId, str_animal, new BAG_TabAnimalListener(mFarm, mGUIManager)},
                 {kBagPropsTabId, str_prop, new BAG_TabToolsListener(mGUIManager, mFarm)},
                 {kBagOrnamentTabId, str_decorate, new BAG_TabOrnamentListener(mFarm, mGUIManager)}});
}
