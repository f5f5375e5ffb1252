/*
 * Runs the bag window: it lists goods and ornament themes in two grids, pages through them and
 * turns a click on a cell into use, a question or a gift. The goods adapter keeps keys instead of
 * records, so drawing and clicking look the record up again and cope with goods that have left.
 * Its filter fills the list and has to run before pages are counted or drawn. A visible present
 * mark switches item clicks from using to giving. Questions put a choice object and a matching tag
 * into a shared dialog, whose handler takes over from there.
 */
#include "client/ui/trade/bag_panel.h"

#include <algorithm>
#include <cstdio>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/prop_mode.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/list_results.h"
#include "client/ui/trade/add_herbage_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/goods_cell.h"
#include "client/ui/widgets/palette.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setText;
using NetToGameViews::setVisible;

namespace {

using P = G_RelativeLayoutParams;

// Local ids inside the cells.
constexpr int kCellButton = 1;
constexpr int kCellCount = 2;
constexpr int kOrnamentState = 5;
constexpr int kOrnamentDate = 6;

// Room for the questions built from a goods name.
constexpr std::size_t kQuestionSize = 512;

constexpr int kToolButtons[] = {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014};

CGameDataOcean* gameData() { return CGameDataOcean::getInstance(); }

// Gives null for a missing grid as well as for one holding another kind of adapter, so callers
// need a single test.
BagAutoAdapter* goodsAdapterOf(G_GridView* grid) {
    return grid ? dynamic_cast<BagAutoAdapter*>(grid->getAdapter()) : nullptr;
}

// The page label and empty mark of the goods page after a fill.
void showGoodsPageText(G_GUIManager* gui, const BagAutoAdapter& adapter) {
    // The page label and the empty mark stand in for each other, as an empty list has no page to
    // number. The adapter's list and mPage must be settled before this is called, because the
    // label is made from both.
    G_View* empty = gui->getViewById(kBagEmptyTextId);
    if (adapter.itemCount() > 0) {
        if (empty) empty->setVisible(false);
        showPageText(gui, kBagPageTextId, adapter.mPage, adapter.pageCount());
    } else {
        if (G_View* label = gui->getViewById(kBagPageTextId)) label->setVisible(false);
        if (empty) empty->setVisible(true);
    }
}

// The grid that still holds `adapter` is pointed away from it, then the
// adapter is deleted: the bag is built before the tool bars and dies after
// them.
void deleteGridAdapter(int gridId, G_ListAdapter* adapter) {
    // The manager may already be gone when the listeners die; then no grid is left to detach and
    // only the delete remains.
    G_GUIManager* gui = G_GUIManager::existingInstance();
    auto* grid = gui ? dynamic_cast<G_GridView*>(gui->getViewById(gridId)) : nullptr;
    // Two listeners make an adapter for the goods grid, so it may hold the other one by now. Only
    // the adapter about to be deleted is taken out; without this step the grid would keep a
    // dangling pointer.
    if (grid && grid->getAdapter() == adapter) grid->setAdapter(nullptr, false);
    delete adapter;
}

}  // namespace

// Returns null once the goods have left the bag. Use the record within the current call only: a
// bag reply replaces the records, which is why cells and listeners keep a BagKey.
BAGINFOR* findBagItem(const BagKey& key) { return gameData()->getBags()->getBagInfor(key.type, key.id); }

// ---- BagAutoAdapter ---------------------------------------------------------

BagAutoAdapter::BagAutoAdapter(CFarmScriptInterface* farm, G_GUIManager* gui) : mFarm(farm), mGUIManager(gui) {}

BagAutoAdapter::~BagAutoAdapter() = default;

// Rebuilds the list of keys from the bag. Herbage and props give the same joint list, and a type
// other than the three handled leaves it empty. mPage is not touched, so the caller has to reset
// it or bring it back into range.
void BagAutoAdapter::filter(int goodsType) {
    mItems.clear();
    const std::list<BAGINFOR*>& bag = gameData()->getBags()->getList();
    // The grass, whatever its goods type, stands first among the animals it
    // feeds (the shop lists it there too) and never among the props.
    if (goodsType == kGoodsAnimal) {
        for (const BAGINFOR* r : bag)
            if (r && r->mGoodsType == kGoodsAnimal && r->mGoodsID != kBagGrassGoods)
                mItems.push_back({r->mGoodsType, r->mGoodsID});
        // A second pass, run once the animals are in, so that the grass lands in front wherever it
        // stands in the bag: animal A, grass, animal B becomes grass, A, B.
        for (const BAGINFOR* r : bag)
            if (r && r->mGoodsID == kBagGrassGoods) mItems.insert(mItems.begin(), {r->mGoodsType, r->mGoodsID});
    } else if (goodsType == kGoodsHerbage || goodsType == kGoodsProps) {
        for (const BAGINFOR* r : bag) {
            if (!r || (r->mGoodsType != kGoodsHerbage && r->mGoodsType != kGoodsProps)) continue;
            if (r->mGoodsID == kBagGrassGoods) continue;
            // This one goods is moved to the front; the others keep the bag's order.
            if (r->mGoodsID == kBagFirstPropGoods)
                mItems.insert(mItems.begin(), {r->mGoodsType, r->mGoodsID});
            else
                mItems.push_back({r->mGoodsType, r->mGoodsID});
        }
    }
}

int BagAutoAdapter::pageCount() const { return listPageCount(itemCount(), kBagPageSize); }

int BagAutoAdapter::getCount() {
    // Counts what is left from the current page onwards and caps it at one page, so the last page
    // gets the remainder. A page past the end would give zero or less, hence the need to keep
    // mPage below the page count.
    const int n = itemCount() - kBagPageSize * mPage;
    return n > kBagPageSize ? kBagPageSize : n;
}

bool BagAutoAdapter::isEmpty() { return mItems.empty(); }

G_View* BagAutoAdapter::newCell() { return newCountCell(kCellButton, kCellCount); }

G_View* BagAutoAdapter::getView(int position, G_View* convertView, G_GridView*) {
    // The grid counts positions within the page, while mItems and the button's tag count through
    // the whole list.
    const int index = position + kBagPageSize * mPage;
    G_View* cell = convertView ? convertView : newCell();
    if (index < 0 || index >= itemCount()) return cell;
    if (G_View* button = cell->getViewById(kCellButton)) button->setTag(index);
    BAGINFOR* item = findBagItem(mItems[static_cast<std::size_t>(index)]);
    // The list is only as fresh as the last filter, so a key may no longer have a record. The cell
    // then goes back without its picture, listener or count being set here.
    if (item == nullptr) {
        logPrint("BagAutoAdapter", "goods %d left the bag", mItems[static_cast<std::size_t>(index)].id);
        return cell;
    }
    // A reused cell may now stand for other goods, so it gets a listener made for this item. The
    // listener copies the type and id and keeps no pointer to the record.
    dressCellButton(mGUIManager, cell, kCellButton, item->mPicDir, item->mPicFile,
                    new BagItemListener(mGUIManager, *item, mFarm));
    if (auto* count = dynamic_cast<G_TextView*>(cell->getViewById(kCellCount))) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", item->mCount);
        count->setText(text);
        count->setTextColor(kRed);
    }
    return cell;
}

std::string animalCountText(int animals, int capacity) {
    return fillUiText(str_current_animal_number, {animals, capacity}, kQuestionSize);
}

// Tells which list the goods grid should hold by the look of the props tab, as the choice is not
// stored anywhere here. Everything except a pressed props tab counts as animals, including a
// missing tab and a pressed ornament tab. Herbage stands for the props tab because filter lists
// both types together for it.
int pressedBagGoodsType(G_GUIManager* gui) {
    G_View* props = gui->getViewById(kBagPropsTabId);
    if (props == nullptr) return kGoodsAnimal;
    // Under the pointer a tab shows its hover state and keeps its own aside.
    const bool pressed = props->getState() == VIEW_STATE_PRESSED ||
                         (props->getState() == VIEW_STATE_MOUSE_OVER && props->getHoverSavedState() == VIEW_STATE_PRESSED);
    return pressed ? kGoodsHerbage : kGoodsAnimal;
}

// Refills the grid after the bag has changed while keeping the user's page if it still exists. The
// page is corrected before the label and the grid are updated, because both read mPage.
void refreshBagGoods(G_GUIManager* gui, int goodsType) {
    auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kBagGoodsGridId));
    BagAutoAdapter* adapter = goodsAdapterOf(grid);
    if (adapter == nullptr) return;
    adapter->filter(goodsType);
    // An item that left may take the last page with it.
    if (adapter->mPage >= adapter->pageCount()) adapter->mPage = adapter->pageCount() - 1;
    // With no pages at all the line above yields -1, which would shift each index in getView below
    // zero.
    if (adapter->mPage < 0) adapter->mPage = 0;
    showGoodsPageText(gui, *adapter);
    grid->updateByAdapter();
}

// ---- Bag_OrnamentAutoAdapter --------------------------------------------------

constexpr int Bag_OrnamentAutoAdapter::kSlotCodes[3];

Bag_OrnamentAutoAdapter::Bag_OrnamentAutoAdapter(G_GUIManager* gui, CFarmScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm) {}

Bag_OrnamentAutoAdapter::~Bag_OrnamentAutoAdapter() = default;

int Bag_OrnamentAutoAdapter::themeCount() const { return static_cast<int>(gameData()->getShop()->getThemeList().size()); }

// Walks the list to the index and gives null outside it. Being callable without an adapter, it
// also lets a cell's listener find its theme again from a stored index.
CBaseSceneTheme* Bag_OrnamentAutoAdapter::themeAt(int index) {
    const std::list<CBaseSceneTheme*>& themes = gameData()->getShop()->getThemeList();
    if (index < 0 || index >= static_cast<int>(themes.size())) return nullptr;
    auto it = themes.begin();
    std::advance(it, index);
    return *it;
}

CBaseSceneTheme* Bag_OrnamentAutoAdapter::currentTheme() const { return themeAt(mThemeIndex); }

int Bag_OrnamentAutoAdapter::getCount() {
    // One page shows one theme with its three slots, so the count is 3 or 0, however many themes
    // follow.
    const int left = themeCount() - mThemeIndex;
    return left > 0 ? 3 : 0;
}

bool Bag_OrnamentAutoAdapter::isEmpty() { return themeCount() == 0; }

// Maps a cell to the entry it shows, so that cells 0, 1 and 2 stand for the slots 60003, 60004 and
// 60005. The result points into the theme itself and lives no longer than the theme does.
SceneThemeItem* themeSlotEntry(CBaseSceneTheme* theme, int cell) {
    if (theme == nullptr) return nullptr;
    // The theme keeps its entries as the slots 60004, 60005, 60003.
    switch (cell) {
    case 0: return &theme->mBlocks[2];
    case 1: return &theme->mBlocks[0];
    case 2: return &theme->mBlocks[1];
    default: return nullptr;
    }
}

std::string ornamentDateText(const SceneThemeItem& entry) {
    // The text may fill its array without a closing zero, so the copy is bounded by the array's
    // size.
    const std::string date(entry.mShortText, strnlen(entry.mShortText, sizeof entry.mShortText));
    // Parts that sscanf does not reach keep their 0, so an empty text comes out as 0.0.0. Leading
    // zeros are lost: a month written 07 prints as 7. The time is read but not shown.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::sscanf(date.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d", year, month, day);
    return text;
}

G_View* Bag_OrnamentAutoAdapter::newCell() {
    G_RelativeLayout* cell = newGoodsCell(100, 110);
    auto* button = new G_Button();
    addCellButton(cell, button, kCellButton, 58, 58);
    addPriceBox(cell, button);

    // Each text hangs below the one before through `above`: the state 5 under the button, the date
    // directly under the state.
    G_View* above = button;
    for (int id : {kOrnamentState, kOrnamentDate}) {
        G_TextView* text = newPriceText(id);
        P* p = new P(-2, -2, 0, 0);
        p->addRule(P::BELOW, above);
        p->addRule(P::CENTER_HORIZONTAL, cell);
        if (id == kOrnamentState) p->mTopMargin = 5;
        cell->addView(text, p);
        above = text;
    }
    return cell;
}

G_View* Bag_OrnamentAutoAdapter::getView(int position, G_View* convertView, G_GridView*) {
    G_View* cell = convertView ? convertView : newCell();
    if (G_View* button = cell->getViewById(kCellButton)) button->setTag(position);
    CBaseSceneTheme* theme = currentTheme();
    SceneThemeItem* entry = themeSlotEntry(theme, position % 3);
    // The entry is null whenever the theme is, so past this test the theme can be used without a
    // check of its own.
    if (entry == nullptr) return cell;
    dressCellButton(mGUIManager, cell, kCellButton, entry->mPicDir, entry->mPicFile,
                    new Bag_OrnamentItemListener(mThemeIndex, position % 3, entry->mGoodsID, mGUIManager, mFarm));
    G_View* date = cell->getViewById(kOrnamentDate);
    // -1 is not bought, 0 is bought but not worn, and the rest is shown as in use. The date's
    // visibility is set in each case because a reused cell may still carry the one left by another
    // entry.
    switch (entry->mUsedState) {
    case -1:
        setCellText(cell, kOrnamentState, str_ornament_state_not_buy);
        if (date) date->setVisible(false);
        break;
    case 0:
        setCellText(cell, kOrnamentState, str_ornament_state_buy);
        setCellText(cell, kOrnamentDate, ornamentDateText(*entry));
        if (date) date->setVisible(true);
        break;
    default:
        setCellText(cell, kOrnamentDate, ornamentDateText(*entry));
        if (date) date->setVisible(true);
        setCellText(cell, kOrnamentState, str_ornament_state_used);
        break;
    }
    if (auto* name = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kBagThemeNameId))) name->setText(theme->mName);
    return cell;
}

// ---- listeners ---------------------------------------------------------------

G_View* BagPanelListener::viewById(int id) const { return mGUIManager->getViewById(id); }

void BagPanelListener::setState(int id, int state) const {
    if (G_View* v = viewById(id)) v->setState(static_cast<eViewState>(state));
}

// While the player's own record is missing this answers false, so actions reserved for the own
// farm are refused.
bool BagPanelListener::onMyFarm() const {
    PERSONALINFOR* me = gameData()->getPersonalInforPool()->getMyPersonalInfor();
    return me != nullptr && farmInput(mFarm)->mFarmerID == me->userID;
}

void BagPanelListener::toast(const char* text) const { showMessageToast(mGUIManager, text); }

BagListener::BagListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : BagPanelListener(gui, farm), mAdapter(new BagAutoAdapter(farm, gui)) {
    // The grid only borrows the adapter. This listener keeps the pointer and deletes it through
    // deleteGridAdapter.
    if (auto* grid = dynamic_cast<G_GridView*>(viewById(kBagGoodsGridId))) grid->setAdapter(mAdapter, false);
}

BagListener::~BagListener() { deleteGridAdapter(kBagGoodsGridId, mAdapter); }

void BagListener::mouseClicked(const G_MouseEvent&) {
    CShop* shop = gameData()->getShop();
    // While this is set, a click on the ornament tab asks for the themes instead of showing the
    // list at hand.
    shop->mThemeLoading = 1;
    shop->mThemeType = kThemeRequesterBag;
    startLoadingEffect(mGUIManager);
    GFarmProtocol::getInstance()->getPackageInfo(false);
    // The bag becomes the current tool below, so what the messenger had picked before is dropped.
    // The messenger and its map may each be missing.
    if (G_Messenger* messenger = mFarm ? mFarm->getMessenger() : nullptr) {
        messenger->mNearestEntityId = WRONG_ID;
        if (messenger->pickEntityIdIInterPointMap) messenger->pickEntityIdIInterPointMap->clear();
    }
    for (int id : kToolButtons) setState(id, VIEW_STATE_NORMAL);
    setVisible(mGUIManager, kFriendStripId, false);
    // With both present marks hidden, clicks on goods and ornaments use them; opening the bag with
    // this button therefore leaves the giving mode.
    setVisible(mGUIManager, kBagPresentMarkId, false);
    setVisible(mGUIManager, kBagOrnamentPresentMarkId, false);
    farmInput(mFarm)->mTool = kBagControlId;
}

BAG_TabAnimalListener::BAG_TabAnimalListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : BagPanelListener(gui, farm), mAdapter(new BagAutoAdapter(farm, gui)) {
    // Takes the goods grid over from the adapter BagListener put there. The click handlers ask the
    // grid for its adapter instead of using mAdapter, so they work on whichever one is in place.
    if (auto* grid = dynamic_cast<G_GridView*>(viewById(kBagGoodsGridId))) grid->setAdapter(mAdapter, true);
}

BAG_TabAnimalListener::~BAG_TabAnimalListener() { deleteGridAdapter(kBagGoodsGridId, mAdapter); }

void BAG_TabAnimalListener::mouseClicked(const G_MouseEvent&) {
    auto* grid = dynamic_cast<G_GridView*>(viewById(kBagGoodsGridId));
    BagAutoAdapter* adapter = goodsAdapterOf(grid);
    if (adapter == nullptr) return;
    // The page goes back to the start before the refill, as the label and the grid both read it
    // and the new list may be shorter.
    adapter->mPage = 0;
    adapter->filter(kGoodsAnimal);
    showGoodsPageText(mGUIManager, *adapter);
    setVisible(mGUIManager, kBagOrnamentPageId, false);
    grid->updateByAdapter();
    setVisible(mGUIManager, kBagGoodsPageId, true);
    setVisible(mGUIManager, kBagAnimalCountId, onMyFarm());
}

void BAG_TabToolsListener::mouseClicked(const G_MouseEvent& e) {
    setVisible(mGUIManager, kBagOrnamentPageId, false);
    auto* grid = dynamic_cast<G_GridView*>(viewById(kBagGoodsGridId));
    BagAutoAdapter* adapter = goodsAdapterOf(grid);
    if (adapter == nullptr) return;
    adapter->mPage = 0;
    adapter->filter(kGoodsHerbage);
    // Sets the three tab states by hand. They matter beyond their look: pressedBagGoodsType later
    // reads this tab's state to decide which list a refresh has to load.
    if (e.mSourceViewPtr) e.mSourceViewPtr->setState(VIEW_STATE_PRESSED);
    setState(kBagAnimalTabId, VIEW_STATE_NORMAL);
    setState(kBagOrnamentTabId, VIEW_STATE_NORMAL);
    showGoodsPageText(mGUIManager, *adapter);
    grid->updateByAdapter();
    setVisible(mGUIManager, kBagGoodsPageId, true);
    setVisible(mGUIManager, kBagAnimalCountId, false);
}

// Brings the label, theme name, empty mark and grid in line with mThemeIndex, which is the page
// number and the index of the theme alike. It is called after a page step as well as on opening
// the tab. The grid is updated in both cases, since without themes its count drops to 0 and old
// cells have to go.
void showBagThemePage(G_GUIManager* gui, Bag_OrnamentAutoAdapter& adapter) {
    const int themes = adapter.themeCount();
    G_View* empty = gui->getViewById(kBagOrnamentEmptyTextId);
    G_View* name = gui->getViewById(kBagThemeNameId);
    if (themes > 0) {
        if (empty) empty->setVisible(false);
        showPageText(gui, kBagThemePageTextId, adapter.mThemeIndex, themes);
        CBaseSceneTheme* theme = adapter.currentTheme();
        if (auto* text = dynamic_cast<G_TextView*>(name); text && theme) text->setText(theme->mName);
        if (name) name->setVisible(true);
    } else {
        if (name) name->setVisible(false);
        if (G_View* label = gui->getViewById(kBagThemePageTextId)) label->setVisible(false);
        if (empty) empty->setVisible(true);
    }
    if (auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kBagOrnamentGridId))) grid->updateByAdapter();
}

BAG_TabOrnamentListener::BAG_TabOrnamentListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : BagPanelListener(gui, farm), mAdapter(new Bag_OrnamentAutoAdapter(gui, farm)) {
    if (auto* grid = dynamic_cast<G_GridView*>(viewById(kBagOrnamentGridId))) grid->setAdapter(mAdapter, true);
}

BAG_TabOrnamentListener::~BAG_TabOrnamentListener() { deleteGridAdapter(kBagOrnamentGridId, mAdapter); }

void BAG_TabOrnamentListener::mouseClicked(const G_MouseEvent&) {
    // Until the themes are in, the click only requests them and leaves the current page showing;
    // the switch below is not reached.
    if (gameData()->getShop()->mThemeLoading) {
        startLoadingEffect(mGUIManager);
        GFarmProtocol::getInstance()->getThemeInfo(false);
        return;
    }
    showBagThemePage(mGUIManager, *mAdapter);
    setVisible(mGUIManager, kBagGoodsPageId, false);
    setVisible(mGUIManager, kBagOrnamentPageId, true);
    setVisible(mGUIManager, kBagAnimalCountId, false);
}

namespace {

// The goods grid under the clicked arrow's page, and its adapter.
BagAutoAdapter* adapterUnder(const G_MouseEvent& e, G_GridView** grid) {
    // The grid is searched from the arrow's own parent, so the arrow has to stay a direct child of
    // the page that holds the grid. The output is written on either path and is null when nothing
    // is found.
    G_View* page = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    *grid = page ? dynamic_cast<G_GridView*>(page->getViewById(kBagGoodsGridId)) : nullptr;
    return goodsAdapterOf(*grid);
}

}  // namespace

void BagPrePageListener::mouseClicked(const G_MouseEvent& e) {
    G_GridView* grid = nullptr;
    BagAutoAdapter* adapter = adapterUnder(e, &grid);
    if (adapter == nullptr) return;
    const int pages = adapter->pageCount();
    // Wraps from the first page to the last: with 3 pages the steps go 2, 1, 0, 2.
    adapter->mPage = adapter->mPage > 0 ? adapter->mPage - 1 : pages - 1;
    grid->updateByAdapter();
    showPageText(mGUIManager, kBagPageTextId, adapter->mPage, pages);
}

void BagNextPageListener::mouseClicked(const G_MouseEvent& e) {
    G_GridView* grid = nullptr;
    BagAutoAdapter* adapter = adapterUnder(e, &grid);
    if (adapter == nullptr) return;
    const int pages = adapter->pageCount();
    // Moves on only if an item lies beyond the end of this page, otherwise returns to page 0. The
    // comparison is strict, so a last page that is exactly full wraps as well.
    adapter->mPage = kBagPageSize * adapter->mPage + kBagPageSize < adapter->itemCount() ? adapter->mPage + 1 : 0;
    grid->updateByAdapter();
    showPageText(mGUIManager, kBagPageTextId, adapter->mPage, pages);
}

void BagOrnamentPageListener::mouseClicked(const G_MouseEvent& e) {
    G_View* page = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    auto* grid = page ? dynamic_cast<G_GridView*>(page->getViewById(kBagOrnamentGridId)) : nullptr;
    auto* adapter = grid ? dynamic_cast<Bag_OrnamentAutoAdapter*>(grid->getAdapter()) : nullptr;
    if (adapter == nullptr || adapter->themeCount() == 0) return;
    // One listener class serves both arrows, and mNext gives the direction. The test above keeps
    // an empty theme list from being stepped.
    adapter->mThemeIndex = steppedPage(adapter->mThemeIndex, adapter->themeCount(), mNext);
    showBagThemePage(mGUIManager, *adapter);
}

void BagCloseListener::mouseClicked(const G_MouseEvent& e) {
    G_View* page = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    // The window is taken to be two levels above the clicked button. Moving the button to another
    // depth would hide a different view.
    if (G_View* window = page ? page->getParent() : nullptr) window->setVisible(false);
    farmInput(mFarm)->mTool = WRONG_ID;
}

// ---- goods cells --------------------------------------------------------------

BagItemListener::BagItemListener(G_GUIManager* gui, const BAGINFOR& item, CFarmScriptInterface* farm)
    : BagPanelListener(gui, farm) {
    mGoods.type = item.mGoodsType;
    mGoods.id = item.mGoodsID;
}

void BagItemListener::mouseClicked(const G_MouseEvent&) {
    BAGINFOR* item = findBagItem(mGoods);
    if (item == nullptr) {
        logPrint("BagItemListener", "goods %d of type %d is no longer in the bag", mGoods.id, mGoods.type);
        return;
    }
    // The visible mark is the only sign of the giving mode; it is read at the click, so the same
    // cell listener serves both uses.
    G_View* presentMark = viewById(kBagPresentMarkId);
    if (presentMark && presentMark->isVisible())
        choosePresent(*item);
    else
        act(*item);
}

// Leaves the pending action in the dialog and returns; nothing is used until the dialog is
// answered. The choice holds the key and not the record, which may be replaced while the question
// is open.
void BagItemListener::askConfirmation(const std::string& question) {
    G_View* dialog = viewById(kConfirmDialogId);
    if (dialog == nullptr) return;
    // Has to come before setParam and setTag, as it works on the choice the dialog still holds
    // from an earlier question.
    releaseHolderChoice(dialog);
    dialog->setParam(new BagItemChoice{mGoods.type, mGoods.id});
    // The parameter carries no type of its own, so the tag says what it points to: BagItem goes
    // with BagItemChoice, Present with PresentChoice. Change the two together.
    dialog->setTag(BagItem);
    setText(mGUIManager, kConfirmQuestionId, question);
    dialog->setVisible(true);
}

void BagItemListener::act(BAGINFOR& item) {
    switch (item.mGoodsType) {
    case kGoodsAnimal:
        if (!onMyFarm()) {
            toast(str_feed_animal_error_tip);
        } else if (gameData()->getAnimalPool()->getEmptyLandID() == -1) {
            toast(str_feed_animal_failed_tip);
        } else {
            askConfirmation(fillUiText(str_tips_breed_animal, {item.mName}, kQuestionSize));
        }
        break;
    case kGoodsHerbage: {
        // The kind of a prop is worked out from its shop record, so without one the click cannot
        // be sorted and is only logged. Kind 0 is fodder and opens the add-herbage panel; other
        // kinds go to useProp.
        SHOPINFOR* prop = gameData()->getShop()->getShopInfor(kGoodsHerbage, item.mGoodsID);
        if (prop == nullptr) {
            logPrint("BagItemListener", "prop %d has no shop record", item.mGoodsID);
            break;
        }
        if (goodsPropKind(*prop) != 0)
            useProp(prop);
        else
            fillGrassDialog(item);
        break;
    }
    case kGoodsProps:
        askConfirmation(fillUiText(str_open_box, {item.mName}, kQuestionSize));
        break;
    default:
        logPrint("BagItemListener", "mouseClicked mBagInforPtr->nType wrong, must be a bug");
        break;
    }
}

void BagItemListener::fillGrassDialog(BAGINFOR& item) { showAddHerbagePanel(mGUIManager, mFarm, &item); }

void BagItemListener::choosePresent(BAGINFOR& item) {
    // The amount appears in the question and travels in the choice, so both must come from this
    // variable. Only the grass changes it, to at most 10: 25 in the bag offers 10, and 4 offers 4.
    int amount = 1;
    std::string question;
    switch (item.mGoodsType) {
    case kGoodsAnimal:
        question = fillUiText(str_presnet_tip1, {1, str_use_ornament_buy_error_measure, item.mName}, kQuestionSize);
        break;
    case kGoodsHerbage:
        if (item.mGoodsID == kBagGrassGoods) {
            amount = std::min(item.mCount, 10);
            question = fillUiText(str_presnet_tip1, {amount, str_present_cao_measure, item.mName}, kQuestionSize);
        } else {
            question = fillUiText(str_presnet_tip1, {1, str_present_shi_liao_measure, item.mName}, kQuestionSize);
        }
        break;
    case kGoodsProps:
        question = fillUiText(str_presnet_tip1, {1, str_unit_tip, item.mName}, kQuestionSize);
        break;
    default:
        logPrint("BagItemListener", "mouseClicked mBagInforPtr->nType wrong, must be a bug");
        break;
    }
    G_View* dialog = viewById(kConfirmDialogId);
    if (dialog == nullptr) return;
    releaseHolderChoice(dialog);
    dialog->setParam(new PresentChoice{item.mGoodsID, amount});
    dialog->setTag(Present);
    setText(mGUIManager, kConfirmQuestionId, question);
    dialog->setVisible(true);
}

// ---- ornament cells -------------------------------------------------------------

Bag_OrnamentItemListener::Bag_OrnamentItemListener(int themeIndex, int cell, int ornamentId, G_GUIManager* gui,
                                                   CFarmScriptInterface* farm)
    : BagPanelListener(gui, farm), mThemeIndex(themeIndex), mCell(cell), mOrnamentId(ornamentId) {}

void Bag_OrnamentItemListener::mouseClicked(const G_MouseEvent&) {
    SceneThemeItem* entry = themeSlotEntry(Bag_OrnamentAutoAdapter::themeAt(mThemeIndex), mCell);
    // The listener remembers numbers, and the theme list may have changed since the cell was
    // drawn. The entry found must still carry the same ornament, or the click would act on another
    // one.
    if (entry == nullptr || entry->mGoodsID != mOrnamentId) {
        logPrint("Bag_OrnamentItemListener", "ornament %d of theme %d, cell %d is gone", mOrnamentId, mThemeIndex + 1,
                 mCell);
        return;
    }
    // A cell outside 0 to 2 gives no entry and has already returned, so the index fits the three
    // slot codes.
    const int slot = Bag_OrnamentAutoAdapter::kSlotCodes[mCell];
    const int state = entry->mUsedState;
    G_View* presentMark = viewById(kBagOrnamentPresentMarkId);
    if (presentMark == nullptr || !presentMark->isVisible()) {
        if (!onMyFarm()) {
            toast(str_ornament_buy_error);
        } else if (state == 1) {
            // The slot code takes the slot's decoration off.
            GFarmProtocol::getInstance()->useOrnament(static_cast<uint32_t>(slot), false);
            // Marks the ornament as taken off at once, without waiting for a reply, so a second
            // click would ask to put it on. Putting one on, below, leaves the state unchanged
            // here.
            entry->mUsedState = 0;
        } else if (state == 0) {
            GFarmProtocol::getInstance()->useOrnament(static_cast<uint32_t>(mOrnamentId), false);
        } else if (state == -1) {
            toast(str_ornament_usestate_not_buy);
        }
        return;
    }
    switch (state) {
    case 1: {
        // Giving away an ornament in use goes through a dialog of its own instead of the confirm
        // dialog. It gets the same kind of choice, with amount 1.
        G_View* inUse = viewById(kPresentInUseDialogId);
        if (inUse == nullptr) return;
        releaseHolderChoice(inUse);
        inUse->setParam(new PresentChoice{mOrnamentId, 1});
        inUse->setVisible(true);
        char id[16];
        // The id is also written as text into a view of its own, in addition to the choice held by
        // the dialog.
        std::snprintf(id, sizeof id, "%d", mOrnamentId);
        setText(mGUIManager, kPresentPendingOrnamentId, id);
        break;
    }
    case -1:
        toast(str_present_buy_first);
        break;
    case 0: {
        G_View* dialog = viewById(kConfirmDialogId);
        if (dialog == nullptr) return;
        releaseHolderChoice(dialog);
        dialog->setParam(new PresentChoice{mOrnamentId, 1});
        dialog->setTag(Present);
        setText(mGUIManager, kConfirmQuestionId, fillUiText(str_presnet_tip2, {entry->mText1}, kQuestionSize));
        dialog->setVisible(true);
        break;
    }
    default:
        logPrint("OrnamentItemListener", "state error");
        break;
    }
}
