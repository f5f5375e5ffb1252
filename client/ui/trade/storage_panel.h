// client/ui/trade/storage_panel.h
// The storehouse's behaviour: opening it from the HUD (StorageListener),
// the product grid's adapter (six products a page, three columns), the
// paging arrows, the close and sell-all buttons, the cell listener that
// fills the sale dialog 2041, the sale dialog's buttons and quantity field,
// and the listener that shows the sell-all result when its animation ends.
// Cells and the sale dialog keep a product's key (goods type and id), never
// a record's address: a sale or storehouse reply removes or replaces the
// records while the panel is open. A product gone by the click does nothing
// (the sale dialog closes and sends nothing).
// Window thread, inside the frame's engine lock; requests are queued.
#pragma once

#include <string>

#include "client/ui/ui_ids.h"
#include "client/ui/widgets/quantity_field.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;
class CStoreHouse;
struct STOREINFOR;

// Views of the storehouse (its HUD button is kStorageButtonId).
constexpr int kStoragePanelId = 2022;
constexpr int kStorageTitleId = 2023;
constexpr int kStorageSellAllId = 2024;
constexpr int kStorageMoneyIconId = 2025;
constexpr int kStorageValueId = 2026;
constexpr int kStorageGridId = 2027;
constexpr int kStoragePageTextId = 2031;
constexpr int kStorageEmptyTextId = 5044;
// The tool word while the storehouse is open: its HUD button's id.
constexpr int kStorageTool = kStorageButtonId;

// Views of the sale dialog and the sell-all animation.
constexpr int kSaleDialogId = 2041;
constexpr int kSalePictureId = 2042;
constexpr int kSaleQuantityId = 2043;
constexpr int kSaleCountTextId = 2044;
constexpr int kSaleNameId = 2045;
constexpr int kSaleUnitPriceId = 2046;
constexpr int kSaleTotalId = 2047;
constexpr int kSellAllAnimationId = 5031;

// The storehouse's products in reply order.
CStoreHouse* storeHouse();
int storedProductCount();
// What everything in the storehouse fetches: count × unit price summed, in
// 64 bits.
long long storageValue();
// The product of that key; null when it is gone.
STOREINFOR* findStoredProduct(int goodsType, int goodsId);
// The key packed into a view parameter (it owns nothing) and the product
// it names read back: null (with a log line under `tag`) when the view
// names none or the product is gone.
void setProductParam(Korrin::G_View* view, const STOREINFOR& product);
STOREINFOR* productOfView(const Korrin::G_View* view, const char* tag);

// Grid 2027's adapter: made and owned by StorageListener.
class StorageAutoAdapter : public Korrin::G_ListAdapter {
public:
    StorageAutoAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int page = 0);
    ~StorageAutoAdapter() override;

    // Up to six; 0 or less past the last page.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* convertView, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    // The page shown, from 0; the page listeners and the reply handlers
    // move it.
    int mPage;

private:
    Korrin::G_View* newCell();
};

// The storehouse's adapter on grid 2027; null when it has none.
StorageAutoAdapter* storageAdapter(Korrin::G_GUIManager* gui);

// The HUD's storehouse button 10: asks for the storehouse, clears the pick,
// releases the own tool buttons and sets the tool word; the reply shows
// the panel. Its constructor makes the grid's adapter.
class StorageListener : public Korrin::G_MouseListener {
public:
    StorageListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~StorageListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
    StorageAutoAdapter* mAdapter;
};

// One cell's button: fills the sale dialog with its product and shows it.
class StorageItemListener : public Korrin::G_MouseListener {
public:
    StorageItemListener(const STOREINFOR& product, Korrin::G_GUIManager* gui);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

    int goodsType() const { return mGoodsType; }
    int goodsId() const { return mGoodsId; }

private:
    int mGoodsType;
    int mGoodsId;
    Korrin::G_GUIManager* mGUIManager;
};

// The arrows: page grid 2027 (found under the button's parent) with wrap
// at both ends, and rewrite 2031.
class StoragePageListener : public Korrin::G_MouseListener {
public:
    StoragePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int direction)
        : mGUIManager(gui), mFarm(farm), mDirection(direction) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    [[maybe_unused]] CFarmScriptInterface* mFarm;
    int mDirection;
};
class StoragePrePageListener : public StoragePageListener {
public:
    StoragePrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : StoragePageListener(gui, farm, -1) {}
};
class StorageNextPageListener : public StoragePageListener {
public:
    StorageNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : StoragePageListener(gui, farm, 1) {}
};

// The close button: hides its parent (the panel) and resets the tool word.
class StorageCloseListener : public Korrin::G_MouseListener {
public:
    explicit StorageCloseListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};

// The sell-all button 2024: with something to sell, notes the sell-all and
// queues 4003; in every case closes the panel and resets the tool word.
class StorageSellAllListener : public Korrin::G_MouseListener {
public:
    StorageSellAllListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The sale dialog's listeners, on the quantity field 2043.
class SaleDialogListener : public QuantityDialogListener {
public:
    SaleDialogListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : QuantityDialogListener(gui, farm, kSaleQuantityId) {}
};

// The sale dialog's OK: queues 4001 for the product the dialog names with
// the field's count, then hides the dialog.
class SellOKListener : public SaleDialogListener {
public:
    using SaleDialogListener::SaleDialogListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The sale field's arrows: the total 2047 for the new count (the unit price
// is the field's tag).
class Spin_Product_AddListener : public SaleDialogListener {
public:
    using SaleDialogListener::SaleDialogListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
class Spin_Product_SubListener : public Spin_Product_AddListener {
public:
    using Spin_Product_AddListener::Spin_Product_AddListener;
};

// The sell-all animation 5031's listener: when the run ends, its text goes
// into the message toast. The sale result handler sets the text before it
// starts the animation.
class Sell_ALL_AnimateListener : public Korrin::G_AnimationListener {
public:
    explicit Sell_ALL_AnimateListener(Korrin::G_GUIManager* gui) : mGUIManager(gui) {}
    void onAnimationEnd(Korrin::G_Animation* animation) override;

    std::string mText = "text";

private:
    Korrin::G_GUIManager* mGUIManager;
};
