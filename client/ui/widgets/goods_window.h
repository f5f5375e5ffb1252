// client/ui/widgets/goods_window.h
// The frame the shop's and the bag's windows share: the pictures, the
// titled window with its caption, the pages stacked in one place, and on a
// page its empty mark, paging arrows, close button, goods grid and theme
// grid. Each panel adds its own ids, listeners and foot texts.
// Ownership follows the view tree. Window thread only, under the engine lock.
#pragma once

namespace Korrin {
class G_ABaseTexture;
class G_Button;
class G_GridView;
class G_GUIManager;
class G_JButton;
class G_MouseListener;
class G_RelativeLayout;
class G_TextView;
}  // namespace Korrin

// The window's pictures of the interface pack, registered in this order.
struct GoodsWindowPictures {
    Korrin::G_ABaseTexture* information;
    Korrin::G_ABaseTexture* title;
    Korrin::G_ABaseTexture* tab;
    Korrin::G_ABaseTexture* right;
    Korrin::G_ABaseTexture* rightDown;
    Korrin::G_ABaseTexture* left;
    Korrin::G_ABaseTexture* leftDown;
    Korrin::G_ABaseTexture* tabUp;
    Korrin::G_ABaseTexture* tabDown;
};

GoodsWindowPictures registerGoodsWindowPictures(Korrin::G_GUIManager* gui);

struct GoodsWindow {
    Korrin::G_RelativeLayout* window;
    Korrin::G_RelativeLayout* bar;
    Korrin::G_TextView* caption;
};

// The titled window (see addTitledWindow) under `id`, with `caption` as
// the panel title of its title bar (see addPanelTitle; not registered).
GoodsWindow addGoodsWindow(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, int id,
                           const GoodsWindowPictures& pictures, const char* caption);

// A page of the window, registered under `id`: the information picture, full
// width, along the window's bottom, as high as the window leaves below its
// title bar and tab strip.
Korrin::G_RelativeLayout* addGoodsPage(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* window,
                                       const GoodsWindowPictures& pictures, int id);

// The mark of an empty page: `text` in the panel grey, centred, 90 below
// the top.
Korrin::G_TextView* addEmptyText(Korrin::G_RelativeLayout* page, const char* text);

struct PageArrows {
    Korrin::G_Button* next;
    Korrin::G_Button* previous;
};

// The page's arrows, next against its right edge, then previous against its
// left, centred vertically, each 10 wider than its picture (the previous
// arrow measured by its pressed picture). A null listener leaves an arrow
// without one.
PageArrows addPageArrows(Korrin::G_RelativeLayout* page, const GoodsWindowPictures& pictures,
                         Korrin::G_MouseListener* next, Korrin::G_MouseListener* previous);
// The same arrows from their four pictures alone, for a panel that
// registers its pictures itself.
PageArrows addPageArrows(Korrin::G_RelativeLayout* page, Korrin::G_ABaseTexture* right,
                         Korrin::G_ABaseTexture* rightDown, Korrin::G_ABaseTexture* left,
                         Korrin::G_ABaseTexture* leftDown, Korrin::G_MouseListener* next,
                         Korrin::G_MouseListener* previous);

// The close button at the page's foot: centred, 18 above the bottom.
Korrin::G_JButton* addCloseButton(Korrin::G_RelativeLayout* page, Korrin::G_MouseListener* listener);

// The goods grid of a page: three transparent columns, `top` padding above
// the first row and `spacing` between rows, 310 wide and 65 less high than
// the page's picture, centred along the page's top.
Korrin::G_GridView* addGoodsGrid(Korrin::G_RelativeLayout* page, const GoodsWindowPictures& pictures, int top,
                                 int spacing);

// The theme's name (panel grey, 30 in and 20 down) and 30 below it the grid
// of its ornaments, 310 x 120, registered under `nameId` and `gridId`.
Korrin::G_GridView* addThemeGrid(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* page, int nameId, int gridId);
