/*
 * Lets the player page through the stored products and sell one of them or everything at once. The
 * adapter reads the storehouse list live and keeps just a page number, while cells and the sale
 * dialog keep a product's key and look the record up again at the click. A cell click fills the
 * dialog, the quantity arrows recompute its total, and OK queues the sale. The listeners don't
 * change the storehouse list themselves; the reply handlers bring the views in step. The tool word
 * mTool in the farm's input is set on opening and reset on closing or selling all.
 */
#include "client/ui/trade/storage_panel.h"

#include <cstdio>
#include <iterator>

#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/scene_control.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/list_results.h"
#include "client/ui/trade/goods_key.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/goods_cell.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setText;

namespace {

using P = G_RelativeLayoutParams;

// Local ids inside a product cell.
constexpr int kCellButton = 1;
constexpr int kCellCount = 2;

// Opening the storehouse puts just these back to normal. Id 1005 and those from 1009 up, which
// releaseToolButtons also covers, keep their state.
constexpr int kOwnToolButtons[] = {1004, 1006, 1007, 1008};

// The amount is 64 bits wide because totals pass through here as well as unit prices. A line
// longer than 95 characters would be cut by snprintf, not overrun the buffer.
std::string currencyLine(long long amount) {
    char text[96];
    std::snprintf(text, sizeof text, "%lld %s", amount, str_money_tip);
    return text;
}

}  // namespace

CStoreHouse* storeHouse() { return CGameDataOcean::getInstance()->getStoreHouse(); }

int storedProductCount() { return static_cast<int>(storeHouse()->getStorageList().size()); }

long long storageValue() {
    long long sum = 0;
    // The count is widened before the multiplication: 50,000 pieces at 50,000 make 2,500,000,000,
    // more than a 32-bit int holds.
    for (const STOREINFOR* r : storeHouse()->getStorageList())
        sum += static_cast<long long>(r->mCount) * r->mValue;
    return sum;
}

STOREINFOR* findStoredProduct(int goodsType, int goodsId) { return storeHouse()->getStorageInfor(goodsType, goodsId); }

void setProductParam(G_View* view, const STOREINFOR& product) {
    GoodsKey key;
    key.type = product.mGoodsType;
    key.id = product.mGoodsID;
    setGoodsKeyParam(view, key);
}

// The lookup runs on each call, so the pointer is for immediate use; a later reply may remove the
// record behind it.
STOREINFOR* productOfView(const G_View* view, const char* tag) {
    return recordOfView(view, tag, [](const GoodsKey& key) { return findStoredProduct(key.type, key.id); });
}

// A dynamic_cast of null gives null, so a missing grid, a view of another type and a grid without
// this adapter all end in the same null.
StorageAutoAdapter* storageAdapter(G_GUIManager* gui) {
    auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kStorageGridId));
    return grid ? dynamic_cast<StorageAutoAdapter*>(grid->getAdapter()) : nullptr;
}

// --- StorageAutoAdapter ---------------------------------------------------------

StorageAutoAdapter::StorageAutoAdapter(G_GUIManager* gui, CFarmScriptInterface* farm, int page)
    : mGUIManager(gui), mFarm(farm), mPage(page) {}

StorageAutoAdapter::~StorageAutoAdapter() = default;

// What is left after the earlier pages, capped at one page. With 14 products, page 0 has 14 left
// and gives 6; page 2 has 14 - 12 = 2.
int StorageAutoAdapter::getCount() {
    const int n = storedProductCount() - mPage * kStorePageSize;
    return n > kStorePageSize ? kStorePageSize : n;
}

// Asks about the whole list, not the page shown: a page past the end has no cells, yet this still
// returns false.
bool StorageAutoAdapter::isEmpty() { return storeHouse()->getStorageList().empty(); }

G_View* StorageAutoAdapter::newCell() { return newCountCell(kCellButton, kCellCount); }

G_View* StorageAutoAdapter::getView(int position, G_View* convertView, G_GridView*) {
    G_View* cell = convertView ? convertView : newCell();
    std::list<STOREINFOR*>& products = storeHouse()->getStorageList();
    // Position counts within the page, index within the whole list: position 2 on page 1 is
    // product 2 + 6 = 8, counted from 0.
    const int index = position + mPage * kStorePageSize;
    if (index < 0 || index >= static_cast<int>(products.size())) return cell;
    // A std::list has no random access, so this walks from the front for each cell.
    const STOREINFOR& r = **std::next(products.begin(), index);

    // A recycled cell may have stood for another product, so it gets a new listener with each
    // dressing. The listener copies the key out of r and keeps no reference to it.
    dressCellButton(mGUIManager, cell, kCellButton, r.mPicDir, r.mPicFile, new StorageItemListener(r, mGUIManager));
    if (auto* count = dynamic_cast<G_TextView*>(cell->getViewById(kCellCount))) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", r.mCount);
        count->setText(text);
    }
    return cell;
}

// --- StorageListener --------------------------------------------------------------

StorageListener::StorageListener(CFarmScriptInterface* farm, G_GUIManager* gui)
    : mFarm(farm), mGUIManager(gui), mAdapter(new StorageAutoAdapter(gui, farm, 0)) {
    // The grid is looked up just this once, so it has to be built before this listener; otherwise
    // the adapter stays unattached and the paging arrows find none.
    if (auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(kStorageGridId)))
        grid->setAdapter(mAdapter, false);
    else
        logPrint("StorageListener", "no storehouse grid %d", kStorageGridId);
}

// The storehouse is built before the HUD, so grid 2027 dies before this
// listener and never reads the adapter afterwards.
StorageListener::~StorageListener() {
    delete mAdapter;
    mAdapter = nullptr;
}

void StorageListener::mouseClicked(const G_MouseEvent&) {
    // The effect runs until the reply: on success loadStorage stops it, refreshes the grid and
    // shows the panel.
    startLoadingEffect(mGUIManager);
    GFarmProtocol::getInstance()->getStorageInfo(false);
    if (G_Messenger* messenger = mFarm ? mFarm->getMessenger() : nullptr) {
        messenger->mNearestEntityId = WRONG_ID;
        if (messenger->pickEntityIdIInterPointMap) messenger->pickEntityIdIInterPointMap->clear();
    }
    for (int id : kOwnToolButtons) {
        if (G_View* tool = mGUIManager->getViewById(id)) tool->setState(VIEW_STATE_NORMAL);
    }
    farmInput(mFarm)->mTool = kStorageTool;
}

// --- StorageItemListener ------------------------------------------------------------

StorageItemListener::StorageItemListener(const STOREINFOR& product, G_GUIManager* gui)
    : mGoodsType(product.mGoodsType), mGoodsId(product.mGoodsID), mGUIManager(gui) {}

void StorageItemListener::mouseClicked(const G_MouseEvent&) {
    STOREINFOR* r = findStoredProduct(mGoodsType, mGoodsId);
    if (!r) {
        logPrint("StorageItemListener", "product %d of type %d is gone", mGoodsId, mGoodsType);
        return;
    }
    if (G_View* picture = mGUIManager->getViewById(kSalePictureId)) {
        // Each click registers a picture for the dialog, so the one from the previous click is
        // given back before it is replaced.
        if (G_ABaseTexture* old = picture->getTexture()) mGUIManager->unregisterTexture(old, true, true);
        picture->setTexture(
            mGUIManager->registerTexture(r->mPicDir.c_str(), r->mPicFile.c_str(), kTextureTypePng, false, 0));
    }
    if (auto* field = dynamic_cast<G_SpinView*>(mGUIManager->getViewById(kSaleQuantityId))) {
        // The tag carries the unit price to Spin_Product_AddListener, which has no record at hand.
        // The field starts at the whole stack, which is also its upper limit.
        field->setTag(r->mValue);
        field->setMaxValue(static_cast<float>(r->mCount));
        field->setValue(static_cast<float>(r->mCount));
    }
    setText(mGUIManager, kSaleNameId, r->mName);
    char count[32];
    std::snprintf(count, sizeof count, "%d)", r->mCount);
    setText(mGUIManager, kSaleCountTextId, count);
    setText(mGUIManager, kSaleUnitPriceId, currencyLine(r->mValue));
    // Matches the field's starting value, the whole stack, so the total is right before an arrow
    // is touched.
    setText(mGUIManager, kSaleTotalId, currencyLine(static_cast<long long>(r->mCount) * r->mValue));
    if (G_View* dialog = mGUIManager->getViewById(kSaleDialogId)) {
        dialog->setVisible(true);
        // SellOKListener reads this key back from its button's parent, so the OK button must be a
        // direct child of the dialog.
        setProductParam(dialog, *r);
    }
}

// --- paging, closing, selling everything ---------------------------------------------------

void StoragePageListener::mouseClicked(const G_MouseEvent& e) {
    G_View* panel = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    auto* grid = panel ? dynamic_cast<G_GridView*>(panel->getViewById(kStorageGridId)) : nullptr;
    auto* adapter = grid ? dynamic_cast<StorageAutoAdapter*>(grid->getAdapter()) : nullptr;
    if (!adapter) {
        logPrint("StoragePageListener", "storehouse grid %d has no adapter", kStorageGridId);
        return;
    }
    const int records = storedProductCount();
    const int shownPages = listPageCount(records, kStorePageSize);
    int page = adapter->mPage;
    // With 14 products at six a page, forward from page 1 tests 12 < 14 and goes to page 2; from
    // page 2 it tests 18 < 14, fails and wraps to 0. Back from page 0 goes to the last page.
    if (mDirection < 0)
        page = page > 0 ? page - 1 : shownPages - 1;
    else
        page = (page + 1) * kStorePageSize < records ? page + 1 : 0;
    // The page must be set before the update, because getCount and getView work out their products
    // from mPage.
    adapter->mPage = page;
    grid->updateByAdapter();
    showPageText(mGUIManager, kStoragePageTextId, page, shownPages);
}

void StorageCloseListener::mouseClicked(const G_MouseEvent& e) {
    if (G_View* panel = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr) panel->setVisible(false);
    // Reset even when the button has no parent to hide.
    farmInput(mFarm)->mTool = WRONG_ID;
}

void StorageSellAllListener::mouseClicked(const G_MouseEvent&) {
    // The flag routes the result to the animation; it is set only for a
    // request that really went out, so a later single sale shows its text
    // at once.
    if (!storeHouse()->getStorageList().empty() && GFarmProtocol::getInstance()->sellAllProduct(false))
        farmInput(mFarm)->mSellAllPending = true;
    // The panel closes without waiting for the reply; sellProductAct later refreshes the total,
    // page text and grid.
    if (G_View* panel = mGUIManager->getViewById(kStoragePanelId)) panel->setVisible(false);
    farmInput(mFarm)->mTool = WRONG_ID;
}

// --- the sale dialog ------------------------------------------------------------------------

void SellOKListener::mouseClicked(const G_MouseEvent& e) {
    G_View* dialog = e.mSourceViewPtr ? e.mSourceViewPtr->getParent() : nullptr;
    if (!dialog) return;
    // A product sold meanwhile (its whole stack, by an earlier OK) closes
    // the dialog without a request.
    if (const STOREINFOR* r = productOfView(dialog, "SellOKListener")) {
        G_SpinView* quantity = field();
        // The field holds a float; the cast drops any fraction, so 3.7 would sell 3.
        const int count = quantity ? static_cast<int>(quantity->getValue()) : 0;
        GFarmProtocol::getInstance()->sellProduct(static_cast<uint32_t>(r->mGoodsType),
                                                  static_cast<uint32_t>(r->mGoodsID), static_cast<uint32_t>(count),
                                                  false);
    }
    dialog->setVisible(false);
}

// Serves both arrows, since the Sub listener inherits it unchanged: it works from the field's
// current value, not from a direction.
void Spin_Product_AddListener::mouseClicked(const G_MouseEvent&) {
    G_SpinView* quantity = field();
    if (!quantity) return;
    // A long long count keeps the product in 64 bits: 3 pieces with a tag of 120 show a total of
    // 360.
    const long long n = static_cast<int>(quantity->getValue());
    setText(mGUIManager, kSaleTotalId, currencyLine(n * quantity->getTag()));
}

// A sale result without a text shows none.
void Sell_ALL_AnimateListener::onAnimationEnd(G_Animation*) {
    if (!mText.empty()) showMessageToast(mGUIManager, mText.c_str());
}
