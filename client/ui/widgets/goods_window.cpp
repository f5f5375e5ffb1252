/*
 * Assembles the frame of a goods window from its pictures. The pictures come first, since the
 * page, grid and arrow sizes are computed from their measurements. addGoodsWindow then makes the
 * window, addGoodsPage hangs pages in it, and the remaining functions fill a page with its text,
 * arrows, close button and grids. What a panel needs later it reaches through the returned
 * pointers or, for pages and the theme's views, through the registered ids.
 */
#include "client/ui/widgets/goods_window.h"

#include "client/game/ui_texts.h"
#include "client/ui/widgets/panel_frames.h"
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

P* wrap() { return new P(-2, -2, 0, 0); }

G_Button* addArrow(G_RelativeLayout* page, G_ABaseTexture* face, G_ABaseTexture* pressed, int width, int edge,
                   G_MouseListener* listener) {
    auto* arrow = new G_Button();
    arrow->setTexture(face);
    arrow->setTexMouseDown(pressed);
    arrow->addMouseListener(listener);
    P* p = new P(width + 10, -2, 0, 0);
    p->addRule(edge, page);
    p->addRule(P::CENTER_VERTICAL, page);
    page->addView(arrow, p);
    return arrow;
}

// The grid is returned without a parent or size; addGoodsGrid and addThemeGrid supply both.
G_GridView* newGrid(int top, int spacing) {
    auto* grid = new G_GridView();
    grid->setNumColumns(3);
    grid->setAlpha(0.0f);
    grid->setPadding(1, 1, top, 0);
    grid->setVerticalSpace(spacing);
    return grid;
}

}  // namespace

// The files are matched to the fields of GoodsWindowPictures by position alone. All fields have
// the same type, so a swapped pair would still compile and show the wrong picture.
GoodsWindowPictures registerGoodsWindowPictures(G_GUIManager* gui) {
    const auto picture = [gui](const char* file) {
        return gui->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0);
    };
    // A braced list runs its initialisers in order.
    return {picture("infomation.png"), picture("title.png"), picture("tab.png"),
            picture("panel_right.png"), picture("panel_right_down.png"), picture("panel_left.png"),
            picture("panel_left_down.png"), picture("tab_up.png"), picture("tab_down.png")};
}

GoodsWindow addGoodsWindow(G_GUIManager* gui, G_RelativeLayout* root, int id, const GoodsWindowPictures& pictures,
                           const char* caption) {
    GoodsWindow w{};
    // This call also fills w.bar, which the caption on the next line needs as its parent.
    w.window = addTitledWindow(gui, root, id, pictures.title, &w.bar);
    w.caption = addPanelTitle(gui, w.bar, 0, caption);
    return w;
}

G_RelativeLayout* addGoodsPage(G_GUIManager* gui, G_RelativeLayout* window, const GoodsWindowPictures& pictures,
                               int id) {
    auto* page = new G_RelativeLayout();
    page->setTexture(pictures.information);
    // The window is 300 high and its title bar 5 less than the title picture, hence 305. With a
    // title of 40 and a tab strip of 30 the bar takes 35 and the page 305 - 40 - 30 = 235, which
    // together make 300. A change to the bar's height in addTitledWindow must be repeated here.
    P* p = new P(-1, 305 - pictures.title->getHeight() - pictures.tab->getHeight(), 0, 0);
    p->addRule(P::ALIGN_BOTTOM, window);
    window->addView(page, p);
    // Pages share one place and none is hidden here, so the caller decides which one shows.
    gui->registerView(id, page);
    return page;
}

G_TextView* addEmptyText(G_RelativeLayout* page, const char* text) {
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, page);
    p->addRule(P::ALIGN_TOP, page);
    p->mTopMargin = 90;
    return addPanelText(page, text, kPanelGrey, p);
}

PageArrows addPageArrows(G_RelativeLayout* page, const GoodsWindowPictures& pictures, G_MouseListener* next,
                         G_MouseListener* previous) {
    return addPageArrows(page, pictures.right, pictures.rightDown, pictures.left, pictures.leftDown, next, previous);
}

PageArrows addPageArrows(G_RelativeLayout* page, G_ABaseTexture* right, G_ABaseTexture* rightDown,
                         G_ABaseTexture* left, G_ABaseTexture* leftDown, G_MouseListener* next,
                         G_MouseListener* previous) {
    PageArrows arrows{};
    // The widths are read from right and leftDown, so these two pictures must not be null.
    arrows.next = addArrow(page, right, rightDown, right->getWidth(), P::ALIGN_RIGHT, next);
    arrows.previous = addArrow(page, left, leftDown, leftDown->getWidth(), P::ALIGN_LEFT, previous);
    return arrows;
}

G_JButton* addCloseButton(G_RelativeLayout* page, G_MouseListener* listener) {
    // The button registers its own pictures, so none are passed in.
    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(listener);
    P* p = wrap();
    p->addRule(P::CENTER_HORIZONTAL, page);
    p->addRule(P::ALIGN_BOTTOM, page);
    p->mBottomMargin = 18;
    page->addView(close, p);
    return close;
}

G_GridView* addGoodsGrid(G_RelativeLayout* page, const GoodsWindowPictures& pictures, int top, int spacing) {
    G_GridView* grid = newGrid(top, spacing);
    // The height follows the picture, not the page's own height. A picture 240 high gives a grid
    // of 175, keeping the strip at the foot clear for the close button.
    P* p = new P(310, pictures.information->getHeight() - 65, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, page);
    p->addRule(P::ALIGN_TOP, page);
    page->addView(grid, p);
    return grid;
}

G_GridView* addThemeGrid(G_GUIManager* gui, G_RelativeLayout* page, int nameId, int gridId) {
    P* p = wrap();
    p->addRule(P::ALIGN_LEFT, page);
    p->addRule(P::ALIGN_TOP, page);
    p->mLeftMargin = 30;
    p->mTopMargin = 20;
    G_TextView* name = addPanelText(page, "\xB1\xF9\xCC\xEC\xD1\xA9\xB5\xD8", kPanelGrey, p);  // 冰天雪地
    gui->registerView(nameId, name);
    // The padding of 10 adds to the margin of 30 set below, so the first row starts 40 under the
    // name.
    G_GridView* grid = newGrid(10, 2);
    // The first parameters went to the name's view, so the grid needs an object of its own.
    p = new P(310, 120, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, page);
    p->addRule(P::BELOW, name);
    p->mTopMargin = 30;
    page->addView(grid, p);
    gui->registerView(gridId, grid);
    return grid;
}
