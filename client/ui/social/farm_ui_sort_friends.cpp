// The friend rankings panel 9000: a title bar, a row of four tabs and a
// body with four pages, one shown at a time: level, money (rows of friends,
// two pages of five), animal experts (one species at a time, with the
// player's own count and rank) and the good-and-evil board (three lists).
// Built once, hidden and modal; the friend strip's rankings button opens it.
#include <algorithm>

#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/friend_sort_adapter.h"
#include "client/ui/social/friend_sort_listeners.h"
#include "client/ui/social/harvest_list.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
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

constexpr int kBold = 4;
constexpr int kTabGroup = 1;
constexpr int kGridGravityLeft = 1;

// The pictures of the panel, registered in this order.
const char* const kPictures[] = {
    "panel_right.png", "panel_right_down.png", "panel_left.png", "panel_left_down.png",
    "infomation.png",  "title.png",            "tab.png",        "button.png",
    "button_down.png", "tab_down.png",         "tab_up.png",     "champion.png",
};
// Each name is an index into kPictures and into the builder's `pictures`, so the two lists must
// keep the same order and length: TabUp is 10, and entry 10 is tab_up.png. Inserting a picture in
// one list alone shifts every later one to the wrong file.
enum Picture { Right, RightDown, Left, LeftDown, Information, Title, Tab, Button, ButtonDown, TabDown, TabUp, Champion };

// Makes a new object at each call. The methods below reuse one variable `p` for several views, but
// assign it a new object first, so rules added for one view do not reach the view before it.
P* params(int width, int height, int x = 0, int y = 0) { return new P(width, height, x, y); }
P* wrap() { return params(P::WRAP_CONTENT, P::WRAP_CONTENT); }

// Shared by the grid's padding and by gridHeight(), which adds it to the height of the rows; the
// two must agree or the last row loses room.
constexpr int kGridTopPadding = 5;

// The ranking rows: one column, left-aligned cells, transparent.
G_GridView* addGrid(G_RelativeLayout* parent, G_GUIManager* gui, int id, P* p) {
    auto* grid = new G_GridView();
    grid->setNumColumns(1);
    grid->setGravity(kGridGravityLeft);
    grid->setAlpha(0.0f);
    grid->setPadding(5, 0, kGridTopPadding, 50);
    grid->setId(id);
    parent->addView(grid, p);
    gui->registerView(id, grid);
    return grid;
}

// Carries what the page methods share while the panel is built. It lives on the stack of
// createUISortFriends() and nothing keeps a pointer to it: the listeners receive `gui` and `farm`
// directly. The picture slots must be filled before a page is added or a size is asked for, since
// textures and sizes are read straight from them.
struct SortPanelBuilder {
    G_GUIManager* gui;
    CFarmScriptInterface* farm;
    G_ABaseTexture* pictures[sizeof kPictures / sizeof kPictures[0]];

    int height(Picture p) const { return pictures[p]->getHeight(); }
    int width(Picture p) const { return pictures[p]->getWidth(); }

    // The rows' grids and the columns beside them: Hi − 105, yet never lower
    // than a page of rows, which the grid would otherwise cut off at its
    // foot, where the buttons under it start.
    int gridHeight() const {
        // With a 240-pixel picture the first value is 135, and it wins only while the padding plus
        // a page of rows comes to 135 or less. Both arguments must have the same type, or std::max
        // does not compile, which matters if kRowHeight changes type.
        return std::max(height(Information) - 105,
                        kGridTopPadding + kSortRowsPerPage * FriendSortAdapter::kRowHeight);
    }

    // A page of the body: fill × (Hi − 40), top-aligned with the body.
    G_RelativeLayout* addPage(G_RelativeLayout* body, int id) {
        // All the pages share the same area at the top of the body, so a page must be hidden while
        // another is shown. The height comes from the picture's own size and not from the laid-out
        // body.
        auto* page = new G_RelativeLayout();
        page->setAlpha(0.0f);
        P* p = params(P::FILL_PARENT, height(Information) - 40);
        p->addRule(P::ALIGN_TOP, body);
        body->addView(page, p);
        gui->registerView(id, page);
        return page;
    }

    // The page's next and previous buttons, centred vertically on its edges;
    // the previous one is returned.
    G_Button* addArrows(G_RelativeLayout* page, G_MouseListener* next, G_MouseListener* previous) {
        // The left button is returned because the column pages place their column to the right of
        // it; the row pages centre their grid and ignore it. Each button is 10 pixels wider than
        // its picture, so a 20-pixel arrow gives a 30-pixel button.
        auto* right = new G_Button();
        right->setTexture(pictures[Right]);
        right->setTexMouseDown(pictures[RightDown]);
        right->addMouseListener(next);
        P* p = params(width(Right) + 10, P::WRAP_CONTENT);
        p->addRule(P::ALIGN_RIGHT, page);
        p->addRule(P::CENTER_VERTICAL, page);
        page->addView(right, p);

        auto* left = new G_Button();
        left->setTexture(pictures[Left]);
        left->setTexMouseDown(pictures[LeftDown]);
        left->addMouseListener(previous);
        p = params(width(Left) + 10, P::WRAP_CONTENT);
        p->addRule(P::ALIGN_LEFT, page);
        p->addRule(P::CENTER_VERTICAL, page);
        page->addView(left, p);
        return left;
    }

    G_JButton* addClose(G_RelativeLayout* page, P* p) {
        auto* close = new G_JButton(str_btn_close);
        // Every page has a close button of its own, each with a new listener. The caller decides
        // the place, and gets the button back as an anchor for other views.
        close->addMouseListener(new SortCloseListener(gui, farm));
        page->addView(close, p);
        return close;
    }

    // The level and money pages.
    void addRowsPage(G_RelativeLayout* body, const int ids[4], G_MouseListener* next, G_MouseListener* previous,
                     const char* pageText) {
        // `ids` is read by position: page, own rank, grid, page text. The parameter is really a
        // pointer, so the compiler does not check that four values arrive.
        G_RelativeLayout* page = addPage(body, ids[0]);
        P* p = wrap();
        p->addRule(P::CENTER_HORIZONTAL, body);
        p->addRule(P::ALIGN_TOP, body);
        p->mTopMargin = 3;
        G_TextView* ownRank = addPanelText(page, " ", kGrey, p);
        gui->registerView(ids[1], ownRank);

        addArrows(page, next, previous);

        // In the 400-pixel panel this leaves 40 pixels on each side for the arrows, which are
        // their picture's width plus 10; pictures wider than 30 would reach into the grid.
        p = params(320, gridHeight());
        p->addRule(P::CENTER_HORIZONTAL, page);
        p->addRule(P::BELOW, ownRank);
        G_GridView* grid = addGrid(page, gui, ids[2], p);

        p = wrap();
        p->addRule(P::CENTER_HORIZONTAL, page);
        p->addRule(P::BELOW, grid);
        addClose(page, p);

        p = wrap();
        p->addRule(P::ALIGN_RIGHT, page);
        p->addRule(P::ALIGN_BOTTOM, page);
        p->mRightMargin = 20;
        p->mBottomMargin = 15;
        gui->registerView(ids[3], addPanelText(page, pageText, kRed, p));
    }

    // The left column of the animal and good-and-evil pages.
    G_RelativeLayout* addColumn(G_RelativeLayout* page, G_View* notice, G_View* previous) {
        // Hangs on two siblings, so the notice and the previous arrow must already be on the page.
        // The height equals that of the grid beside it, which puts whatever is placed below either
        // of them at the same level.
        auto* column = new G_RelativeLayout();
        column->setAlpha(0.0f);
        P* p = params(120, gridHeight());
        p->addRule(P::BELOW, notice);
        p->addRule(P::RIGHT_OF, previous);
        page->addView(column, p);
        return column;
    }

    G_TextView* addNotice(G_RelativeLayout* page, int id, const char* text) {
        P* p = wrap();
        p->addRule(P::CENTER_HORIZONTAL, page);
        p->addRule(P::ALIGN_TOP, page);
        p->mTopMargin = 3;
        G_TextView* notice = addPanelText(page, text, kGrey, p);
        gui->registerView(id, notice);
        return notice;
    }

    // A text of a left column, centred under `above`.
    G_TextView* addColumnText(G_RelativeLayout* column, G_View* above, int id) {
        P* p = wrap();
        p->addRule(P::CENTER_HORIZONTAL, column);
        p->addRule(P::BELOW, above);
        p->mTopMargin = 3;
        G_TextView* text = addPanelText(column, "", kGrey, p);
        gui->registerView(id, text);
        return text;
    }

    G_TextView* addColumnTitle(G_RelativeLayout* column, int id, P* p) {
        // Completes the parameters the caller made, so they must be new and free of rules that
        // conflict with these. Passing them in lets the good-and-evil page use
        // G_JRelativeLayoutParams while the animal page uses the plain kind.
        p->addRule(P::CENTER_HORIZONTAL, column);
        p->addRule(P::ALIGN_TOP, column);
        p->mTopMargin = 3;
        G_TextView* title = addPanelText(column, " ", kGrey, p);
        title->setFontStyle(kBold);
        gui->registerView(id, title);
        return title;
    }

    G_View* addPicture(G_RelativeLayout* column, G_View* title, int id) {
        // No texture is set here; the view is registered so that one can be given to it by id. The
        // fixed 80 by 80 keeps the texts below it in place whatever picture comes.
        auto* picture = new G_View();
        P* p = params(80, 80);
        p->addRule(P::CENTER_HORIZONTAL, column);
        p->addRule(P::BELOW, title);
        p->mTopMargin = 3;
        column->addView(picture, p);
        gui->registerView(id, picture);
        return picture;
    }

    // The rows of the two column pages: right of the column, under the notice.
    G_GridView* addColumnGrid(G_RelativeLayout* page, G_View* column, G_View* notice, int id) {
        P* p = params(190, gridHeight());
        p->addRule(P::CENTER_HORIZONTAL, page);
        p->addRule(P::RIGHT_OF, column);
        p->addRule(P::BELOW, notice);
        return addGrid(page, gui, id, p);
    }

    // Close at the page's lower right corner, under the grid.
    G_JButton* addColumnClose(G_RelativeLayout* page, G_View* grid) {
        P* p = wrap();
        p->addRule(P::ALIGN_BOTTOM, page);
        p->addRule(P::ALIGN_RIGHT, page);
        p->addRule(P::BELOW, grid);
        p->mRightMargin = 15;
        return addClose(page, p);
    }

    void addAnimalPage(G_RelativeLayout* body) {
        // The order follows the anchors: the column needs the notice and the left arrow, the icon
        // and badge need the title, the texts need the icon, and the close button needs the grid.
        // Moving a call ahead of its anchor leaves it nothing to attach to.
        G_RelativeLayout* page = addPage(body, kSortAnimalPageId);
        G_Button* previous = addArrows(page, new AnimSortNextPageListener(gui, farm),
                                       new AnimSortPrePageListener(gui, farm));
        G_TextView* notice = addNotice(page, kSortAnimalNoticeId, str_update_notice_info);
        G_RelativeLayout* column = addColumn(page, notice, previous);
        G_TextView* title = addColumnTitle(column, kSortAnimalTitleId, wrap());
        G_View* icon = addPicture(column, title, kSortAnimalIconId);
        icon->setClickable(false);

        auto* badge = new G_View();
        badge->setTexture(pictures[Champion]);
        badge->setClickable(false);
        // Places the badge over the lower right corner of the icon. In the 120-pixel column the
        // centred icon covers 20 to 100 across and 3 to 83 below the title; the badge covers 60 to
        // 100 and 45 to 85. Changing the icon's size or margin means recomputing both margins
        // here.
        P* p = params(40, 40);
        p->addRule(P::ALIGN_LEFT, column);
        p->addRule(P::BELOW, title);
        p->mLeftMargin = 60;
        p->mTopMargin = 45;
        column->addView(badge, p);

        G_TextView* count = addColumnText(column, icon, kSortAnimalOwnCountId);
        addColumnText(column, count, kSortAnimalOwnRankId);
        G_GridView* grid = addColumnGrid(page, column, notice, kSortAnimalGridId);

        p = wrap();
        p->addRule(P::CENTER_HORIZONTAL, page);
        p->addRule(P::ALIGN_BOTTOM, page);
        p->mBottomMargin = 15;
        gui->registerView(kSortAnimalNumberId, addPanelText(page, "", kRed, p));
        addColumnClose(page, grid);

        // The expert privileges open only from here, so the button sits on
        // the page, under the species column at its lower left.
        auto* expert = new G_JButton(str_expert_title);
        expert->addMouseListener(new MyHarvestListener(gui, farm));
        p = new G_JRelativeLayoutParams(100, P::WRAP_CONTENT, 0, 0);
        p->addRule(P::ALIGN_BOTTOM, page);
        p->addRule(P::ALIGN_LEFT, page);
        p->addRule(P::BELOW, column);
        p->mLeftMargin = 15;
        page->addView(expert, p);
        page->setVisible(false);
    }

    void addGoodAndEvilPage(G_RelativeLayout* body) {
        G_RelativeLayout* page = addPage(body, kSortFriendPageId);
        G_Button* previous = addArrows(page, new FriendSortNextPageListener(gui, farm),
                                       new FriendSortPrePageListener(gui, farm));
        G_TextView* notice = addNotice(page, kSortFriendNoticeId, str_goodness_notice_info);
        G_RelativeLayout* column = addColumn(page, notice, previous);
        G_TextView* title = addColumnTitle(column, kSortFriendTitleId,
                                           new G_JRelativeLayoutParams(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 0));
        G_View* statue = addPicture(column, title, kSortFriendStatueId);
        addColumnText(column, statue, kSortFriendOwnRankId);
        G_GridView* grid = addColumnGrid(page, column, notice, kSortFriendGridId);

        const struct {
            const char* text;
            G_MouseListener* listener;
        } lists[] = {
            {str_panel_sort_goodness, new GoodnessSortListener(gui, farm)},
            {str_panel_sort_evil, new EvilSortListener(gui, farm)},
            {str_panel_sort_friendness, new FriendnessSortListener(gui, farm)},
        };
        // Null marks the first button, which is set against the page's left edge; the others
        // follow the one before. With a width of 80 and a gap of 5 the buttons cover 15 to 95, 100
        // to 180 and 185 to 265.
        G_View* before = nullptr;
        for (const auto& l : lists) {
            auto* button = new G_JButton(l.text);
            button->addMouseListener(l.listener);
            P* p = params(80, P::WRAP_CONTENT);
            p->addRule(P::ALIGN_BOTTOM, page);
            if (before) {
                p->addRule(P::RIGHT_OF, before);
                p->mLeftMargin = 5;
            } else {
                p->addRule(P::ALIGN_LEFT, page);
                p->mLeftMargin = 15;
            }
            p->addRule(P::BELOW, column);
            page->addView(button, p);
            before = button;
        }

        // Kept because the page text is placed to the left of this button, so the button has to be
        // added first.
        G_JButton* close = addColumnClose(page, grid);
        P* p = wrap();
        p->addRule(P::ALIGN_BOTTOM, page);
        p->addRule(P::LEFT_OF, close);
        p->mRightMargin = 10;
        p->mBottomMargin = 15;
        gui->registerView(kSortFriendPageTextId, addPanelText(page, "", kRed, p));
        page->setVisible(false);
    }

    void addTabs(G_RelativeLayout* tabBar) {
        // These listeners take `farm` before `gui`, the reverse of the others in this builder.
        const struct {
            int id;
            const char* text;
            G_MouseListener* listener;
        } tabs[] = {
            {kSortLevelTabId, str_panel_sort_friends_level, new TabSortLevelListener(farm, gui)},
            {kSortMoneyTabId, str_panel_sort_friends_money, new TabSortMoneyListener(farm, gui)},
            {kSortAnimalTabId, str_panel_sort_friends_animal, new TabSortAnimalListener(farm, gui)},
            {kSortFriendnessTabId, str_panel_sort_friends_ten_friendness, new TabSortFriendnessListener(farm, gui)},
        };
        G_View* before = nullptr;
        for (const auto& t : tabs) {
            auto* tab = new G_Toggle();
            tab->setText(t.text);
            tab->setFontStyle(kBold);
            tab->setTextColor(kGrey);
            tab->setTexture(pictures[TabUp]);
            tab->setTexMouseDown(pictures[TabDown]);
            tab->setGroupId(kTabGroup);
            tab->addMouseListener(t.listener);
            // Two pixels less than the picture, matched by the bottom margin of 2: with a 30-pixel
            // picture the tab is 28 high and its top still sits 30 above the foot of the bar. Four
            // tabs of 80 starting at 17 end at 337, inside the 400-pixel panel.
            P* p = new G_JRelativeLayoutParams(80, height(TabUp) - 2, 0, 0);
            if (before) {
                p->addRule(P::RIGHT_OF, before);
            } else {
                p->addRule(P::ALIGN_LEFT, tabBar);
                p->mLeftMargin = 17;
            }
            p->addRule(P::ALIGN_BOTTOM, tabBar);
            p->mBottomMargin = 2;
            tabBar->addView(tab, p);
            gui->registerView(t.id, tab);
            before = tab;
        }
    }
};

}  // namespace

void CFarmUI::createUISortFriends() {
    // The braces leave all the picture slots null; the loop fills them by index before a page or a
    // height is asked for.
    SortPanelBuilder b{mGUIManager, mFarm, {}};
    for (std::size_t i = 0; i < sizeof kPictures / sizeof kPictures[0]; ++i) b.pictures[i] = registerPicture(kPictures[i]);

    auto* panel = new G_RelativeLayout();
    panel->setAlpha(0.0f);
    P* p = new G_JRelativeLayoutParams(400, 280, 0, 0);
    p->addRule(P::CENTER_HORIZONTAL, mRootView);
    p->addRule(P::CENTER_VERTICAL, mRootView);
    mRootView->addView(panel, p);
    mGUIManager->registerView(kSortPanelId, panel);

    auto* titleBar = new G_RelativeLayout();
    titleBar->setTexture(b.pictures[Title]);
    p = params(P::FILL_PARENT, P::WRAP_CONTENT);
    p->addRule(P::ALIGN_TOP, panel);
    panel->addView(titleBar, p);
    p = params(P::WRAP_CONTENT, P::WRAP_CONTENT, 0, 5);
    p->addRule(P::CENTER_HORIZONTAL, titleBar);
    p->mTopMargin = 3;
    G_TextView* title = addPanelText(titleBar, str_panel_sort_friends, kGrey, p);
    title->setFontStyle(kBold);
    mGUIManager->registerView(kSortTitleId, title);

    auto* body = new G_RelativeLayout();
    body->setTexture(b.pictures[Information]);
    // The body takes what the title and tab bars leave: pictures 30 and 35 high give 215. The 280
    // repeats the panel's height above, so both must change together. The page and grid heights
    // follow the information picture instead and do not react to this number.
    p = params(P::FILL_PARENT, 280 - b.height(Title) - b.height(Tab));
    p->addRule(P::ALIGN_BOTTOM, panel);
    panel->addView(body, p);

    auto* tabBar = new G_RelativeLayout();
    tabBar->setTexture(b.pictures[Tab]);
    p = params(P::FILL_PARENT, P::WRAP_CONTENT);
    p->addRule(P::BELOW, titleBar);
    panel->addView(tabBar, p);

    const int levelIds[4] = {kSortLevelPageId, kSortLevelOwnRankId, kSortLevelGridId, kSortLevelPageTextId};
    b.addRowsPage(body, levelIds, new LevelSortNextPageListener(mGUIManager, mFarm),
                  new LevelSortPrePageListener(mGUIManager, mFarm), "1/2");
    const int moneyIds[4] = {kSortMoneyPageId, kSortMoneyOwnRankId, kSortMoneyGridId, kSortMoneyPageTextId};
    // The money page uses the same layout as the level page; only the ids, the listeners and the
    // starting page text differ.
    b.addRowsPage(body, moneyIds, new MoneySortNextPageListener(mGUIManager, mFarm),
                  new MoneySortPrePageListener(mGUIManager, mFarm), "");
    b.addAnimalPage(body);
    b.addGoodAndEvilPage(body);
    // Last: each tab binds its adapter to a grid built above.
    b.addTabs(tabBar);

    panel->setModal(true);
    panel->setVisible(false);
}
