/*
 * Shows the player's harvest history as a paged grid of icons with two counts. The records stay in
 * the personal information pool; the adapter holds just the index of the first record on the page,
 * and the grid pulls its cells through getCount and getView. The reply handler sets that index to
 * 0 and refreshes the grid, the arrows move it by whole pages, and the close button hides the
 * panel and releases the records. The panel must be built first, since the handlers find the grid
 * and texts by their registered ids and skip those they cannot find.
 */
#include "client/ui/social/harvest_list.h"

#include <iterator>
#include <string>

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "client/ui/list_results.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/palette.h"
#include "client/ui/widgets/panel_frames.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;

namespace {

using P = G_RelativeLayoutParams;

// Records of this kind keep their total in another field and show no stolen count; getView makes
// the choice.
constexpr int kAnimalRecord = 54;
// These ids repeat in each cell, so they must be looked up through the cell and not through the
// GUI manager.
constexpr int kIconChild = 1;
constexpr int kTotalChild = 2;
constexpr int kStolenChild = 3;

// Gives the pool's own list, not a copy, so a new reply or a release is seen at the next call.
std::list<MY_HARVEST_INFOR*>& harvest(CFarmScriptInterface* farm) {
    return farm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool()->getMyHarvestInfo();
}

// Rounds up, so a part-filled last page counts: if a page held 6, 13 records would give (13 + 5) /
// 6 = 3 pages, and no records give 0.
int harvestPages(int records) { return (records + kHarvestPageSize - 1) / kHarvestPageSize; }

// The page is counted from 1 here, so callers add one to an index before passing it.
void setPageText(G_GUIManager* gui, int page, int pages) {
    if (auto* text = dynamic_cast<G_TextView*>(gui->getViewById(kHarvestPageTextId)))
        text->setText(formatText("%d/%d", page, pages));
}

G_TextView* cellText(G_RelativeLayout* cell, int id, P* params) {
    auto* text = new G_TextView();
    text->setId(id);
    text->setTextColor(kGrey);
    cell->addView(text, params);
    return text;
}

// Builds the empty frame of a cell: the icon on the left, the total beside it at the top and the
// stolen count beside it at the bottom. getView fills in the contents. The icon has to be made
// first because both texts are placed relative to it.
G_RelativeLayout* newCell(int position) {
    auto* cell = new G_RelativeLayout();
    cell->setLayoutParams(new G_GridViewLayoutParams(106, 65));
    cell->setAlpha(0.0f);
    auto* icon = new G_View();
    icon->setId(kIconChild);
    // Written once, when the cell is made; getView does not change it when the cell is reused.
    icon->setTag(position);
    P* params = new P(50, 50, 0, 0);
    params->addRule(P::ALIGN_LEFT, cell);
    params->addRule(P::ALIGN_TOP, cell);
    params->mLeftMargin = 1;
    params->mTopMargin = 15;
    cell->addView(icon, params);

    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_TOP, cell);
    params->addRule(P::RIGHT_OF, icon);
    params->mTopMargin = 16;
    params->mRightMargin = 2;
    cellText(cell, kTotalChild, params);

    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_BOTTOM, cell);
    params->addRule(P::RIGHT_OF, icon);
    params->mRightMargin = 2;
    params->mBottomMargin = 2;
    cellText(cell, kStolenChild, params);
    return cell;
}

// The history reply: the list from its first page, or the no-harvest text.
void loadMyHistoryProductList(NetUIControl* ui, NET_RET_INFO* record) { ui->loadMyHistoryProductList(record); }

// Ties the history act to the function above, which passes the reply on to the NetUIControl method
// below.
const NetUIControl::Registration kHarvestActs{{kActHarvestHistory, &loadMyHistoryProductList}};

}  // namespace

// Counts the cells of the current page, not the whole list. If a page held 6, 13 records would
// give 6 cells at first = 0, 1 cell at first = 12 and none at first = 18.
int MyHarvestAdapter::getCount() {
    const int left = static_cast<int>(harvest(mFarm).size()) - first;
    if (left <= 0) return 0;
    return left < kHarvestPageSize ? left : kHarvestPageSize;
}

// Looks at the whole list, whatever page is shown.
bool MyHarvestAdapter::isEmpty() { return harvest(mFarm).empty(); }

// Position counts within the page, so the record is found at first + position. For an index out of
// range the result is `reuse` unchanged, which may be null.
G_View* MyHarvestAdapter::getView(int position, G_View* reuse, G_GridView*) {
    std::list<MY_HARVEST_INFOR*>& records = harvest(mFarm);
    const int index = first + position;
    // A cell asked for past the records stays as it is.
    if (index < 0 || index >= static_cast<int>(records.size())) return reuse;
    G_View* cell = reuse ? reuse : newCell(position);
    G_View* icon = cell->getViewById(kIconChild);
    auto* total = dynamic_cast<G_TextView*>(cell->getViewById(kTotalChild));
    auto* stolen = dynamic_cast<G_TextView*>(cell->getViewById(kStolenChild));
    if (icon == nullptr || total == nullptr || stolen == nullptr) return cell;
    for (G_View* child : {icon, static_cast<G_View*>(total), static_cast<G_View*>(stolen)}) child->setVisible(true);

    // A list has no random access, so this walks from the front; the range check above keeps the
    // step inside the list.
    const MY_HARVEST_INFOR* row = *std::next(records.begin(), index);
    if (row == nullptr) return cell;
    if (const Storage_Icon_INFOR* info = CGoodsConfigPool::getInstance()->getStorageIconInfor(row->kind, row->goodsID)) {
        // The old picture is given up before the new one is set, so a cell reused across pages
        // does not pile up registrations.
        mGUIManager->unregisterTexture(icon->getTexture(), true, true);
        icon->setTexture(mGUIManager->registerTexture(info->picDir, info->picFile, kTextureTypePng, true, 0));
    }
    // The kind decides which fields are read: an animal with value1 = 7 shows 7 and 0, while
    // another record with value3 = 12 and value2 = 3 shows 12 and 3.
    const bool animal = row->kind == kAnimalRecord;
    total->setText(formatText("\xB9\xB2:%d", animal ? row->value1 : row->value3));  // 共:
    stolen->setText(formatText("\xCD\xB5:%d", animal ? 0 : row->value2));         // 偷:
    return cell;
}

// Moves one page and wraps at both ends; a positive step goes forward, any other goes back. If a
// page held 6, 13 records would make 3 pages: forward from first = 12 is page 4 > 3, so first
// becomes 0, and back from page 1 gives 6 * 3 - 6 = 12. Starting from 0, `first` thus stays a
// multiple of the page size, which the page number relies on.
void HarvestListener::turn(int step) {
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kHarvestGridId));
    auto* adapter = grid ? dynamic_cast<MyHarvestAdapter*>(grid->getAdapter()) : nullptr;
    if (adapter == nullptr) return;
    const int pages = harvestPages(static_cast<int>(harvest(mFarm).size()));
    // An empty list has no page to go to; its first index stays 0.
    if (pages == 0) return;
    const int page = adapter->first / kHarvestPageSize + 1;
    if (step > 0)
        adapter->first = page + 1 > pages ? 0 : adapter->first + kHarvestPageSize;
    else
        adapter->first = page <= 1 ? kHarvestPageSize * pages - kHarvestPageSize : adapter->first - kHarvestPageSize;
    // The index must be changed before this, because the refresh reads the cells through the
    // adapter.
    grid->updateByAdapter();
    setPageText(mGUIManager, adapter->first / kHarvestPageSize + 1, pages);
}

// The panel is hidden before its records are released. The cells hold formatted texts and no
// pointers to the records.
void MyHarvestCloseListener::mouseClicked(const G_MouseEvent&) {
    if (G_View* panel = mGUIManager->getViewById(kMyHarvestPanelId)) panel->setVisible(false);
    mFarm->getDataOceanManager()->getGameDataOcean()->getPersonalInforPool()->releaseMyHarvestInfor();
}

// Just sends the request; neither the panel nor the list changes here.
void MyHarvestListener::mouseClicked(const G_MouseEvent&) { GFarmProtocol::getInstance()->getExpertBonus(true); }

// The records are read from the pool, not from the reply passed in, so the pool must have been
// filled before this runs. The loading effect ends and the page index returns to 0 before the
// status is checked, so both also happen for a failed reply.
void NetUIControl::loadMyHistoryProductList(NET_RET_INFO* record) {
    stopLoadingEffect(mGUIManager);
    auto* grid = dynamic_cast<G_GridView*>(mGUIManager->getViewById(kHarvestGridId));
    if (auto* adapter = grid ? dynamic_cast<MyHarvestAdapter*>(grid->getAdapter()) : nullptr) adapter->first = 0;
    if (record->status != kStatusSuccess) {
        failListLoad(this, record);
        return;
    }
    const int records = static_cast<int>(mGameData->getPersonalInforPool()->getMyHarvestInfo().size());
    // Refreshed either way, so no cell of an earlier reply stays shown.
    if (grid) grid->updateByAdapter();
    if (records > 0) {
        // Takes the page as an index from 0, unlike setPageText above.
        showPageText(mGUIManager, kHarvestPageTextId, 0, harvestPages(records));
    } else if (G_View* empty = mGUIManager->getViewById(kHarvestEmptyId)) {
        empty->setVisible(true);
    }
}

// Builds the panel once from nested views: the window, a page inside its body, and on that page
// the arrows, grid, texts and close button. Views that are needed later are registered under their
// ids.
void CFarmUI::createUIMyHarvest() {
    G_ABaseTexture* right = registerPicture("panel_right.png");
    G_ABaseTexture* rightDown = registerPicture("panel_right_down.png");
    G_ABaseTexture* left = registerPicture("panel_left.png");
    G_ABaseTexture* leftDown = registerPicture("panel_left_down.png");
    G_ABaseTexture* information = registerPicture("infomation.png");
    G_ABaseTexture* title = registerPicture("title.png");
    // Registered with the panel's pictures, shown on none of its views.
    for (const char* unused : {"tab.png", "button.png", "button_down.png", "tab_down.png", "tab_up.png"})
        registerPicture(unused);
    // Sets the heights below: with a picture 300 high the page is 300 and the grid 245, which
    // leaves 55 for the close button and the page text.
    const int informationHeight = information ? information->getHeight() : 0;

    const InformationWindow window =
        addInformationWindow(mGUIManager, mRootView, kMyHarvestPanelId, title, information);
    auto* caption = new G_TextView();
    caption->setText(str_panel_sort_friends_my_harvest);
    caption->setFontStyle(4);
    caption->setTextColor(kGrey);
    P* params = new P(-2, -2, 0, 5);
    params->addRule(P::CENTER_HORIZONTAL, window.titleBar);
    params->mTopMargin = 3;
    window.titleBar->addView(caption, params);

    auto* page = new G_RelativeLayout();
    page->setAlpha(0.0f);
    params = new P(-1, informationHeight, 0, 0);
    params->addRule(P::ALIGN_TOP, window.body);
    window.body->addView(page, params);
    mGUIManager->registerView(kHarvestPageId, page);

    // The listeners are made in the table itself, and the loop hands each to its own arrow.
    const struct {
        G_ABaseTexture* face;
        G_ABaseTexture* pressed;
        int edge;
        G_MouseListener* listener;
    } arrows[] = {
        {right, rightDown, P::ALIGN_RIGHT, new MyHarvestNextPageListener(mGUIManager, mFarm)},
        {left, leftDown, P::ALIGN_LEFT, new MyHarvestPrePageListener(mGUIManager, mFarm)},
    };
    for (const auto& a : arrows) {
        auto* arrow = new G_Button();
        arrow->setTexture(a.face);
        arrow->setTexMouseDown(a.pressed);
        arrow->addMouseListener(a.listener);
        // Ten wider than the picture: a face 20 wide gives 30, and a missing one gives 10.
        params = new P((a.face ? a.face->getWidth() : 0) + 10, -2, 0, 0);
        params->addRule(a.edge, page);
        params->addRule(P::CENTER_VERTICAL, page);
        page->addView(arrow, params);
    }

    auto* grid = new G_GridView();
    // Three cells of width 106 take 318, which fits the grid's width of 320.
    grid->setNumColumns(3);
    grid->setGravity(1);
    grid->setAlpha(0.0f);
    grid->setPadding(1, 0, 2, 50);
    grid->setId(kHarvestGridId);
    params = new P(320, informationHeight - 55, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, page);
    page->addView(grid, params);
    // The arrows and the reply handler reach the adapter through this registration.
    mGUIManager->registerView(kHarvestGridId, grid);

    auto* empty = new G_TextView();
    empty->setText(str_panel_sort_friends_no_harvest);
    empty->setTextColor(kRed);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_VERTICAL, page);
    params->addRule(P::CENTER_HORIZONTAL, page);
    page->addView(empty, params);
    mGUIManager->registerView(kHarvestEmptyId, empty);

    auto* close = new G_JButton(str_btn_close);
    close->addMouseListener(new MyHarvestCloseListener(mGUIManager, mFarm));
    params = new P(-2, -2, 0, 0);
    params->addRule(P::CENTER_HORIZONTAL, page);
    // Placed relative to the grid, so the grid must already exist.
    params->addRule(P::BELOW, grid);
    page->addView(close, params);

    auto* pageText = new G_TextView();
    // Stands until a reply with records or a page turn writes the real numbers.
    pageText->setText("1/1");
    pageText->setTextColor(kRed);
    params = new P(-2, -2, 0, 0);
    params->addRule(P::ALIGN_RIGHT, page);
    params->addRule(P::ALIGN_BOTTOM, page);
    params->mRightMargin = 20;
    params->mBottomMargin = 22;
    page->addView(pageText, params);
    mGUIManager->registerView(kHarvestPageTextId, pageText);

}
