/*
 * Shows the shop's scene themes one per page, with three ornament cells each, and handles buying
 * and previewing an ornament. The adapter keeps a copy of the shop's theme list and the index of
 * the theme on show; paging moves that index and refreshes the grid. Clicking a cell fills the
 * purchase panel and stores the theme's key and the cell number on the pay and preview buttons,
 * whose listeners look the theme up again instead of holding a pointer. A preview swaps models on
 * the farm and leaves the old ones with the button that ends it, which must be clicked to put them
 * back and reopen the panels.
 */
#include "client/ui/trade/ornament_shop.h"

#include <cstdint>
#include <cstdio>

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/goods_cell.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setText;
using NetToGameViews::setVisible;
using NetToGameViews::showText;

namespace {

using P = G_RelativeLayoutParams;
using SavedSlots = std::list<ORNAMENT_MODELID_INFO*>;

// Local ids inside an ornament cell.
constexpr int kCellPicture = 1;
constexpr int kCellPrice = 2;
constexpr int kCellBothCurrency = 3;
constexpr int kCellRealMoney = 4;
constexpr int kCellState = 5;
constexpr int kCellRealMoneyRow = 6;
// Groups the local ids so that newCell, which creates the price views, and writePrices, which
// fills them, agree on which is which.
constexpr CellPriceIds kPriceLines{kCellPrice, kCellBothCurrency, kCellRealMoney, kCellRealMoneyRow};

// One cell for each of the positions 0, 1 and 2 that themeOrnament maps to blocks.
constexpr int kCellsPerTheme = 3;
// These two are the pay types tested for; any other value is treated as payable both ways, in the
// cells and in the purchase panel alike.
constexpr int kPayCurrencyOnly = 1;
constexpr int kPayRealMoneyOnly = 2;
// The cells of the scene and of the two slot models.
constexpr int kSceneCell = 0;
constexpr int kSecondCell = 1;
constexpr int kThirdCell = 2;

// The camera step's turning words.
constexpr int kTurnLeftWord = 5100;
constexpr int kTurnRightWord = 5099;

// Type in nothing, goods id in the low word, and a mark bit so that a
// parameter of zero (nothing set) never reads as a key.
constexpr uint64_t kThemeMark = uint64_t(1) << 62;

CGameDataOcean* gameData() { return CGameDataOcean::getInstance(); }

PERSONALINFOR* me() { return gameData()->getPersonalInforPool()->getMyPersonalInfor(); }


// The buffer fits the worst case: two ints of up to 11 characters, a slash and the ending zero
// make 24 of the 32 bytes.
std::string pageText(int page, int pages) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", page, pages);
    return text;
}

// Any state other than the two tested gets the "used" text, so a newly added state would also read
// that way until it has its own line.
const char* stateText(int state) {
    if (state == kOrnamentNotBought) return str_ornament_state_not_buy;
    if (state == kOrnamentBought) return str_ornament_state_buy;
    return str_ornament_state_used;
}

G_ABaseTexture* registerOrnamentPicture(G_GUIManager* gui, const SceneThemeItem& o) {
    return gui->registerTexture(o.mPicDir.c_str(), o.mPicFile.c_str(), kTextureTypePng, true, 0);
}

// The farm's entity manager, through which slots change their models; null
// (logged) under a farm without one.
G_DataOceanManager* farmModels(CFarmScriptInterface* farm, const char* tag) {
    // The cast also gives null when the farm's manager is of another type, so callers have one
    // case to check.
    auto* manager = farm ? dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager()) : nullptr;
    if (!manager) logPrint(tag, "no farm entity manager");
    return manager;
}

// A slot named twice by a scene keeps the model it had before the first
// change, so that the end of the preview puts that one back.
void saveSlot(CSceneStatusPool* status, int slot, SavedSlots& saved) {
    for (const ORNAMENT_MODELID_INFO* kept : saved) {
        if (kept->mOrnamentID == slot) return;
    }
    // Stores a copy, made before the model is changed, and the list owns it until restoreSlots
    // frees it. A slot without a record is not saved, so ending the preview leaves that slot
    // alone.
    if (const ORNAMENT_MODELID_INFO* info = status->getOrnamentModelInfo(slot))
        saved.push_back(new ORNAMENT_MODELID_INFO(*info));
}

// Puts each saved slot's model back and frees the records.
void restoreSlots(G_DataOceanManager* models, SavedSlots* saved) {
    for (ORNAMENT_MODELID_INFO* info : *saved) {
        // Without a manager the models stay as they are, but the records are still freed.
        if (models) models->modifyOrnamentModel(info->mOrnamentID, info->mCurModelID);
        delete info;
    }
    saved->clear();
    // The list itself goes too, so a caller that keeps its address in a view parameter must clear
    // that parameter afterwards.
    delete saved;
}

}  // namespace

// --- theme keys ----------------------------------------------------------------

int themeKeyOf(const CBaseSceneTheme& theme) {
    // A theme is identified by the goods id of its type 1 block, the block themeOrnament returns
    // for the scene cell. A theme without such a block yields WRONG_ID.
    for (int i = 0; i < 3; ++i) {
        if (CBaseSceneTheme::kBlockTypes[i] == 1) return theme.mBlocks[i].mGoodsID;
    }
    return WRONG_ID;
}

// Searches the shop's current list on each call, so a key outlives a replaced list while a pointer
// might not. Null entries are skipped, and of two themes with the same key the first wins.
CBaseSceneTheme* findTheme(int key) {
    for (CBaseSceneTheme* theme : gameData()->getShop()->getThemeList()) {
        if (theme && themeKeyOf(*theme) == key) return theme;
    }
    return nullptr;
}

// Key 37 is stored as the mark bit plus 37. Going through uint32_t keeps a negative key in the low
// 32 bits; sign extension would otherwise fill the upper half and themeOfView would reject the
// word.
void setThemeParam(G_View* view, int key) {
    if (view) view->setParam(reinterpret_cast<void*>(static_cast<uintptr_t>(kThemeMark | uint32_t(key))));
}

CBaseSceneTheme* themeOfView(const G_View* view, const char* tag) {
    const uint64_t word = view ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(view->getParam())) : 0;
    // The upper 32 bits must equal the mark exactly, so an unset parameter or a word with other
    // high bits is refused before its low half is taken for a key.
    if ((word & ~uint64_t(0xFFFFFFFFu)) != kThemeMark) {
        logPrint(tag, "no theme on view %d", view ? view->getId() : WRONG_ID);
        return nullptr;
    }
    const int key = static_cast<int>(static_cast<uint32_t>(word));
    CBaseSceneTheme* theme = findTheme(key);
    if (!theme) logPrint(tag, "theme %d is gone", key);
    return theme;
}

// Cell 0 gives block type 1, cell 1 type 2 and any other number type 3. The result is dereferenced
// straight away, so the theme must hold a block of that type.
SceneThemeItem& themeOrnament(CBaseSceneTheme& theme, int cell) {
    const int number = cell == kSceneCell ? 1 : cell == kSecondCell ? 2 : 3;
    return *theme.blockOfType(number);
}

// --- ShopOrnamentAutoAdapter -----------------------------------------------------

ShopOrnamentAutoAdapter::ShopOrnamentAutoAdapter(G_GUIManager* gui, CFarmScriptInterface* farm)
    : mGUIManager(gui), mFarm(farm), mMoneyIcon(gui->registerTexture(kUIPackPath, "money.png", kTextureTypePng, true, 0)) {}

ShopOrnamentAutoAdapter::~ShopOrnamentAutoAdapter() = default;

// Copies the list of pointers, not the themes behind them. The copy does not follow later changes
// in the shop, so code that is about to use it reloads first.
void ShopOrnamentAutoAdapter::reloadThemes() { mThemes = gameData()->getShop()->getThemeList(); }

bool ShopOrnamentAutoAdapter::isEmpty() {
    reloadThemes();
    return mThemes.empty();
}

// Counts the cells of one page, not of the whole list. With 4 themes, index 3 leaves one theme and
// gives 3 cells, while index 4 gives 0.
int ShopOrnamentAutoAdapter::getCount() {
    const int left = static_cast<int>(mThemes.size()) - mThemeIndex;
    return left > 0 ? kCellsPerTheme : 0;
}

// Reloads before checking the range, so the index is tested against the shop's present list;
// outside it the result is null.
CBaseSceneTheme* ShopOrnamentAutoAdapter::getThemeAt(ShopOrnamentAutoAdapter* adapter, int index) {
    if (!adapter) return nullptr;
    adapter->reloadThemes();
    if (index < 0 || index >= static_cast<int>(adapter->mThemes.size())) return nullptr;
    auto it = adapter->mThemes.begin();
    std::advance(it, index);
    return *it;
}

// Builds the views without any data; getView fills them, which allows the grid to hand a used cell
// back. The box holds the lines for every way of paying, and showCellPrices is told which to use.
G_View* ShopOrnamentAutoAdapter::newCell() {
    G_RelativeLayout* cell = newGoodsCell(90, 120);
    auto* picture = new G_Button();
    addCellButton(cell, picture, kCellPicture, 58, 58);

    G_RelativeLayout* box = addPriceBox(cell, picture);
    addSinglePrice(box, kCellPrice);

    G_TextView* both = newPriceText(kCellBothCurrency);
    P* p = new P(-2, -2, 0, 0);
    p->addRule(P::ALIGN_TOP, box);
    p->addRule(P::CENTER_HORIZONTAL, box);
    box->addView(both, p);

    // The row lines up with the top of the text above and is pushed down by 15, which makes it the
    // second line when both prices are shown.
    auto* row = new G_RelativeLayout();
    row->setId(kCellRealMoneyRow);
    row->setAlpha(0.0f);
    p = new P(100, 16, 0, 0);
    p->addRule(P::ALIGN_TOP, both);
    p->addRule(P::CENTER_HORIZONTAL, box);
    p->mTopMargin = 15;
    box->addView(row, p);

    G_View* icon = addMoneyIcon(row, box, mMoneyIcon);
    addMoneyLine(box, kCellRealMoney, icon, row, 25);

    G_TextView* state = newPriceText(kCellState);
    p = new P(-2, -2, 0, 0);
    p->addRule(P::BELOW, box);
    p->addRule(P::CENTER_HORIZONTAL, cell);
    cell->addView(state, p);
    return cell;
}

// Passes an empty string for the price that does not apply, so a reused cell does not keep a
// number from its previous ornament.
void ShopOrnamentAutoAdapter::writePrices(G_View* cell, const SceneThemeItem& o) {
    switch (ornamentPayType(o)) {
    case kPayRealMoneyOnly:
        // The cell's price keeps a blank after the number.
        showCellPrices(cell, kPriceLines, CellPrice::RealMoney, std::string(),
                       realMoneyPriceText(ornamentMoneyPrice(o)) + " ");
        break;
    case kPayCurrencyOnly:
        showCellPrices(cell, kPriceLines, CellPrice::Currency, currencyPriceText(ornamentCurrencyPrice(o)),
                       std::string());
        break;
    default:
        showCellPrices(cell, kPriceLines, CellPrice::Both, currencyPriceText(ornamentCurrencyPrice(o)),
                       realMoneyPriceText(ornamentMoneyPrice(o)));
        break;
    }
}

// The position picks an ornament within the current theme; the theme itself comes from
// mThemeIndex. Works on the copied list without reloading, so showOrnamentPage and the page
// listener reload before they update the grid.
G_View* ShopOrnamentAutoAdapter::getView(int position, G_View* convertView, G_GridView*) {
    G_View* cell = convertView ? convertView : newCell();
    CBaseSceneTheme* theme = nullptr;
    if (mThemeIndex >= 0 && mThemeIndex < static_cast<int>(mThemes.size())) {
        auto it = mThemes.begin();
        std::advance(it, mThemeIndex);
        theme = *it;
    }
    // With no theme at the index the cell goes back undressed, since the grid still needs a view.
    if (!theme) return cell;
    const SceneThemeItem& o = themeOrnament(*theme, position);

    // The listener receives the theme's key rather than its address, and looks the theme up when
    // clicked.
    dressCellButton(mGUIManager, cell, kCellPicture, o.mPicDir, o.mPicFile,
                    new OrnamentItemListener(themeKeyOf(*theme), mGUIManager, mFarm, position));
    writePrices(cell, o);
    setCellText(cell, kCellState, stateText(ornamentState(o)));
    // Runs for each cell of the page, writing the same name each time.
    setText(mGUIManager, kShopThemeNameId, theme->mName);
    return cell;
}

// Brings the page in line with the shop's list: either the empty text, or the name and page
// number. Index 0 of 4 themes reads "1/4".
void showOrnamentPage(G_GUIManager* gui, ShopOrnamentAutoAdapter* adapter) {
    if (!adapter) return;
    adapter->reloadThemes();
    if (adapter->mThemes.empty()) {
        setVisible(gui, kShopThemeNameId, false);
        setVisible(gui, kShopOrnamentPageTextId, false);
        setVisible(gui, kShopOrnamentEmptyTextId, true);
    } else {
        setVisible(gui, kShopOrnamentEmptyTextId, false);
        showText(gui, kShopOrnamentPageTextId,
                 pageText(adapter->mThemeIndex + 1, static_cast<int>(adapter->mThemes.size())));
        if (CBaseSceneTheme* theme = ShopOrnamentAutoAdapter::getThemeAt(adapter, adapter->mThemeIndex))
            setText(gui, kShopThemeNameId, theme->mName);
        setVisible(gui, kShopThemeNameId, true);
    }
    // Also done for an empty list, where getCount returns 0 and the grid has no cells to ask for.
    if (auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kShopOrnamentGridId))) grid->updateByAdapter();
}

// --- paging ------------------------------------------------------------------------

void OrnamentPageListener::mouseClicked(const G_MouseEvent& e) {
    // Finds the adapter by going from the clicked arrow to its page, then to the grid and its
    // adapter; if a link is missing the click is ignored.
    G_View* page = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    auto* grid = page ? dynamic_cast<G_GridView*>(page->getViewById(kShopOrnamentGridId)) : nullptr;
    auto* adapter = grid ? dynamic_cast<ShopOrnamentAutoAdapter*>(grid->getAdapter()) : nullptr;
    if (!adapter) return;
    adapter->reloadThemes();
    const int themes = static_cast<int>(adapter->mThemes.size());
    // At least one page, so an empty list reads "1/1" and stepping back lands on index 0 instead
    // of -1.
    const int pages = themes > 0 ? themes : 1;
    const auto showName = [&] {
        if (CBaseSceneTheme* theme = ShopOrnamentAutoAdapter::getThemeAt(adapter, adapter->mThemeIndex))
            setText(mGUIManager, kShopThemeNameId, theme->mName);
        setVisible(mGUIManager, kShopThemeNameId, true);
    };
    if (mNext) {
        // Wraps at both ends: with 4 themes, next from index 3 goes to 0, and previous from 0 goes
        // to 3, shown as "4/4". The index must change before the grid is updated, because getView
        // reads it.
        adapter->mThemeIndex = adapter->mThemeIndex + 1 < themes ? adapter->mThemeIndex + 1 : 0;
        grid->updateByAdapter();
        showName();
        setText(mGUIManager, kShopOrnamentPageTextId, pageText(adapter->mThemeIndex + 1, pages));
    } else {
        adapter->mThemeIndex = adapter->mThemeIndex > 0 ? adapter->mThemeIndex - 1 : pages - 1;
        setText(mGUIManager, kShopOrnamentPageTextId, pageText(adapter->mThemeIndex + 1, pages));
        grid->updateByAdapter();
        showName();
    }
}

// --- choosing and buying ----------------------------------------------------------

void OrnamentItemListener::mouseClicked(const G_MouseEvent&) {
    // Ornaments can be chosen only while the farm on show belongs to the player; elsewhere a
    // message appears and the panel stays as it was.
    if (farmInput(mFarm)->mFarmerID != me()->userID) {
        showMessageToast(mGUIManager, str_ornament_buy_error);
        return;
    }
    CBaseSceneTheme* theme = findTheme(mThemeKey);
    if (!theme) {
        logPrint("OrnamentItemListener", "theme %d is gone", mThemeKey);
        return;
    }
    const SceneThemeItem& o = themeOrnament(*theme, mCell);

    // The old texture is released after the new one is set, so the view never points at a picture
    // that has been given up.
    if (G_View* picture = mGUIManager->getViewById(kBuyOrnamentPictureId)) {
        G_ABaseTexture* old = picture->getTexture();
        picture->setTexture(registerOrnamentPicture(mGUIManager, o));
        if (old) mGUIManager->unregisterTexture(old, true, true);
    }
    const struct {
        int id;
        bool shown;
    } byPayType[3][6] = {
        // currency only
        {{kBuyOrnamentSingleLineId, true}, {kBuyOrnamentDoubleLineId, false}, {kBuyOrnamentMoneyLineId, false},
         {kBuyOrnamentMoneyGroupId, false}, {kBuyOrnamentMoneyButtonId, false}, {kBuyOrnamentCurrencyButtonId, true}},
        // real money only
        {{kBuyOrnamentSingleLineId, false}, {kBuyOrnamentDoubleLineId, false}, {kBuyOrnamentMoneyLineId, true},
         {kBuyOrnamentMoneyGroupId, true}, {kBuyOrnamentMoneyButtonId, true}, {kBuyOrnamentCurrencyButtonId, false}},
        // both
        {{kBuyOrnamentSingleLineId, false}, {kBuyOrnamentDoubleLineId, true}, {kBuyOrnamentMoneyLineId, true},
         {kBuyOrnamentMoneyGroupId, true}, {kBuyOrnamentMoneyButtonId, true}, {kBuyOrnamentCurrencyButtonId, true}},
    };
    // Pay type 1 picks row 0, type 2 row 1 and anything else row 2. Each row names the same six
    // views, so whatever the previous ornament showed or hid is set afresh.
    const int row = ornamentPayType(o) == kPayCurrencyOnly ? 0 : ornamentPayType(o) == kPayRealMoneyOnly ? 1 : 2;
    // The price lines are filled whatever the pay type; the table row decides afterwards which are
    // visible.
    setText(mGUIManager, kBuyOrnamentSingleLineId, currencyPriceText(ornamentCurrencyPrice(o)));
    setText(mGUIManager, kBuyOrnamentDoubleLineId, currencyPriceText(ornamentCurrencyPrice(o)));
    setText(mGUIManager, kBuyOrnamentMoneyLineId, realMoneyPriceText(ornamentMoneyPrice(o)));
    for (const auto& v : byPayType[row]) setVisible(mGUIManager, v.id, v.shown);

    // The format comes from the language file: filled, never printf'd.
    showText(mGUIManager, kBuyOrnamentValidityId, fillUiText(str_validate_time_format, {ornamentDays(o)}, 128));
    setText(mGUIManager, kBuyOrnamentNameId, ornamentName(o));
    setText(mGUIManager, kBuyOrnamentDescriptionId, ornamentDescription(o));
    // These buttons carry the choice to the next step: the parameter holds the theme key and the
    // tag holds the cell, and both are needed to find the ornament again.
    for (int id : {kBuyOrnamentCurrencyButtonId, kBuyOrnamentMoneyButtonId, kBuyOrnamentPreviewButtonId}) {
        if (G_View* button = mGUIManager->getViewById(id)) {
            setThemeParam(button, mThemeKey);
            button->setTag(mCell);
        }
    }
    setVisible(mGUIManager, kBuyOrnamentPanelId, true);
}

namespace {

// The ornament a pay button names; null when it names none or it is gone.
SceneThemeItem* ornamentOfButton(G_GUIManager* gui, int id, const char* tag) {
    // A missing button makes themeOfView return null, so the tag is read only from a button that
    // exists.
    G_View* button = gui->getViewById(id);
    CBaseSceneTheme* theme = themeOfView(button, tag);
    return theme ? &themeOrnament(*theme, button->getTag()) : nullptr;
}

}  // namespace

void Buy_Ornament_YuanBao_Enter_Listener::mouseClicked(const G_MouseEvent&) {
    SceneThemeItem* o = ornamentOfButton(mGUIManager, kBuyOrnamentCurrencyButtonId, "Buy_Ornament_YuanBao");
    if (!o) return;
    // The state is read again at the click, as it may have changed since the panel was filled; an
    // ornament already bought or in use is not ordered twice.
    if (ornamentState(*o) != kOrnamentNotBought) {
        showMessageToast(mGUIManager, str_use_ornament_buy_error);
        return;
    }
    GFarmProtocol::getInstance()->purchase(kGoodsOrnament, static_cast<uint32_t>(o->mGoodsID), 1, 1, false);
}

void Buy_Ornament_RMB_Enter_Listener::mouseClicked(const G_MouseEvent&) {
    SceneThemeItem* o = ornamentOfButton(mGUIManager, kBuyOrnamentMoneyButtonId, "Buy_Ornament_RMB");
    if (!o) return;
    if (ornamentState(*o) != kOrnamentNotBought) {
        showMessageToast(mGUIManager, str_use_ornament_buy_error);
        return;
    }
    // Must come before buyProduct, which is passed no goods id or price: the pending purchase is
    // where they are recorded.
    GFarmProtocol::getInstance()->setPendingPurchase(static_cast<uint32_t>(o->mGoodsID), 1, ornamentMoneyPrice(*o));
    NetToGameInterface::getInstance()->buyProduct(nullptr);
}

// --- preview -------------------------------------------------------------------------

void ShopOrnamentPreView::mouseClicked(const G_MouseEvent& e) {
    CBaseSceneTheme* theme = themeOfView(e.mSourceViewPtr, "ShopOrnamentPreView");
    G_View* endButton = mGUIManager->getViewById(kPreviewEndButtonId);
    if (!theme || !endButton) return;
    G_View* previewButton = mGUIManager->getViewById(kBuyOrnamentPreviewButtonId);
    // The cell comes from the purchase panel's preview button when that is registered, otherwise
    // from the clicked view, which cannot be null here because a theme was read from it.
    const int cell = previewButton ? previewButton->getTag() : e.mSourceViewPtr->getTag();
    G_DataOceanManager* models = farmModels(mFarm, "ShopOrnamentPreView");
    // A preview still running (its bar is modal, so only code gets here)
    // first puts its own saved models back.
    if (auto* running = static_cast<SavedSlots*>(endButton->getParam())) {
        restoreSlots(models, running);
        // restoreSlots has deleted the list, so the parameter is cleared before anything can read
        // the old address.
        endButton->setParam(nullptr);
    }

    // Filled after the running preview has been undone; otherwise the models saved here could be
    // that preview's instead of the farm's own.
    auto* saved = new SavedSlots();
    CGameDataOcean* data = models ? models->getGameDataOcean() : gameData();
    CSceneStatusPool* status = data->getSceneStatusPool();
    const SceneThemeItem& o = themeOrnament(*theme, cell);
    // Saves first, then changes, so the record holds the model from before the preview.
    const auto preview = [&](int slot, int model) {
        saveSlot(status, slot, *saved);
        if (models) models->modifyOrnamentModel(slot, model);
    };
    if (cell == kSceneCell) {
        // For the scene cell the value names a scene, whose table pairs slots with models; for the
        // other two cells it is the model itself. An unknown scene changes no slot, yet the
        // preview bar still opens.
        if (const Env_ModelID* scene = data->getSceneConfigPool()->getEnvInfo(ornamentSceneOrModel(o))) {
            for (int i = 0; i < Env_ModelID::kSlots; ++i) preview(scene->ornamentIDs[i], scene->modelIDs[i]);
        }
    } else if (cell == kSecondCell) {
        preview(kSecondOrnamentSlot, ornamentSceneOrModel(o));
    } else if (cell == kThirdCell) {
        preview(kThirdOrnamentSlot, ornamentSceneOrModel(o));
    }
    setVisible(mGUIManager, kShopPanelId, false);
    setVisible(mGUIManager, kBuyOrnamentPanelId, false);
    // Hands the list to the end button, which holds it until its own click or the next preview
    // passes it to restoreSlots.
    endButton->setParam(saved);
    endButton->setTag(cell);
    setVisible(mGUIManager, kPreviewBarId, true);
}

// Without a saved list there is no preview to end, so a second click does nothing. Otherwise the
// models go back first, then the shop and purchase panels return and the bar is hidden.
void ShopOrnamentPreView_Close::mouseClicked(const G_MouseEvent& e) {
    auto* saved = e.mSourceViewPtr ? static_cast<SavedSlots*>(e.mSourceViewPtr->getParam()) : nullptr;
    if (!saved) return;
    restoreSlots(farmModels(mFarm, "ShopOrnamentPreView_Close"), saved);
    e.mSourceViewPtr->setParam(nullptr);
    setVisible(mGUIManager, kShopPanelId, true);
    setVisible(mGUIManager, kBuyOrnamentPanelId, true);
    setVisible(mGUIManager, kPreviewBarId, false);
}

// Places the turning word in the farm input's tool field and moves nothing itself; the saved
// models are untouched, so the preview goes on.
void ShopOrnamentPreView_Left::mouseClicked(const G_MouseEvent&) { farmInput(mFarm)->mTool = kTurnLeftWord; }

void ShopOrnamentPreView_Right::mouseClicked(const G_MouseEvent&) { farmInput(mFarm)->mTool = kTurnRightWord; }
