// client/ui/trade/bag_panel.h
// The bag's behaviour: the bag buttons of the tool bars (BagListener), the
// three tabs, the goods grid 2030 (animals with the grass first, or props
// and present boxes with 40017 first; six a page) and the ornament grid
// 5110 (one scene theme a page, three slots), the page and close buttons,
// and the cell listeners, which place an animal, open a present box, fill
// the grass dialog, start the prop mode, set or take off an ornament, or,
// while the bag is open to choose a gift (marks 2102 and 5117 shown), make
// the present choice.
// Adapters and cells keep goods keys (type and id; an ornament's id), never
// a record's address: the bag, goods and theme replies replace the records
// while the bag is open. A cell whose goods are gone by the click logs and
// does nothing.
// Window thread, inside the frame's engine lock (the appliers replace the
// records under the same lock).
#pragma once

#include <string>
#include <vector>

#include "protocol/goods_types.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CBaseSceneTheme;
class CFarmScriptInterface;
struct BAGINFOR;
struct SHOPINFOR;
struct SceneThemeItem;

// Views of the bag window.
constexpr int kBagPanelId = 2028;
constexpr int kBagGoodsGridId = 2030;
constexpr int kBagPageTextId = 2032;
constexpr int kBagAnimalCountId = 2060;
constexpr int kBagPresentMarkId = 2102;
constexpr int kBagGoodsPageId = 5102;
constexpr int kBagEmptyTextId = 5103;
constexpr int kBagNextPageId = 5104;
constexpr int kBagPrevPageId = 5105;
constexpr int kBagOrnamentPageId = 5106;
constexpr int kBagOrnamentEmptyTextId = 5107;
constexpr int kBagThemePageTextId = 5108;
constexpr int kBagThemeNameId = 5109;
constexpr int kBagAnimalTabId = 5111;
constexpr int kBagPropsTabId = 5112;
constexpr int kBagOrnamentTabId = 5113;
constexpr int kBagOrnamentPresentMarkId = 5117;
// The pressed-control id while the bag is open.
constexpr int kBagControlId = 1005;
// The theme reply's requester word for the bag.
constexpr int kThemeRequesterBag = 1;

// The goods the bag singles out.
constexpr int kBagGrassGoods = 40006;
constexpr int kBagFirstPropGoods = 40017;

// The key of one bag record.
struct BagKey {
    int type = 0;
    int id = 0;
};

// The bag record of that key; null when the bag no longer holds it.
BAGINFOR* findBagItem(const BagKey& key);

// The goods grid's adapter: the shown items of one tab, six a page.
class BagAutoAdapter : public Korrin::G_ListAdapter {
public:
    BagAutoAdapter(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~BagAutoAdapter() override;

    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* convertView, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    // Refills the shown items from the bag for goods type 51 (the grass
    // first, then the animals in bag order) or 50 and 10 (40017 first, then
    // props and boxes in bag order, never the grass); any other type shows
    // nothing. The page is left as it is.
    void filter(int goodsType);
    int itemCount() const { return static_cast<int>(mItems.size()); }
    // Pages of the shown items; 1 when there are none.
    int pageCount() const;
    const std::vector<BagKey>& items() const { return mItems; }

    int mPage = 0;

private:
    Korrin::G_View* newCell();

    CFarmScriptInterface* mFarm;
    Korrin::G_GUIManager* mGUIManager;
    std::vector<BagKey> mItems;
};

// The ornament grid's adapter: the three slots of the shown theme, read
// from the shop's theme list at every fill.
class Bag_OrnamentAutoAdapter : public Korrin::G_ListAdapter {
public:
    // Slot codes of the three cells, in cell order.
    static constexpr int kSlotCodes[3] = {60003, 60004, 60005};

    Bag_OrnamentAutoAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~Bag_OrnamentAutoAdapter() override;

    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* convertView, Korrin::G_GridView* grid) override;
    bool isEmpty() override;

    int themeCount() const;
    // The theme at the shown index; null when the index is outside the list.
    CBaseSceneTheme* currentTheme() const;
    // The theme at that index of the shop's list, or null.
    static CBaseSceneTheme* themeAt(int index);

    int mThemeIndex = 0;

private:
    Korrin::G_View* newCell();

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The entry a cell shows: cell 0 the slot-60003 entry, 1 slot 60004, 2
// slot 60005. Null for another cell.
SceneThemeItem* themeSlotEntry(CBaseSceneTheme* theme, int cell);
// The date of an entry's "%d-%d-%d %d:%d:%d" text as "%d.%d.%d".
std::string ornamentDateText(const SceneThemeItem& entry);

// The animals-kept line: str_current_animal_number with the two numbers.
std::string animalCountText(int animals, int capacity);

// The goods type of the goods tab that is pressed: 50 for the props tab, 51
// otherwise (the animals tab is the one the bag opens on).
int pressedBagGoodsType(Korrin::G_GUIManager* gui);

// Refills the goods grid after goods left or entered the bag: filters for
// the goods type, steps the page back when it ran past the last page, and
// writes 2032 ("%d/%d", shown) or, without items, hides it and shows 5103;
// then refreshes grid 2030. Nothing without a bag adapter.
void refreshBagGoods(Korrin::G_GUIManager* gui, int goodsType);

// Base of the bag's listeners: what they are given and the view work they
// share.
class BagPanelListener : public Korrin::G_MouseListener {
public:
    BagPanelListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}

protected:
    Korrin::G_View* viewById(int id) const;
    void setState(int id, int state) const;
    bool onMyFarm() const;
    void toast(const char* text) const;

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// Bag buttons 1005 and 1010: ask for the bag's contents; the reply shows it.
// Makes and owns an adapter, set on grid 2030 without a refresh.
class BagListener : public BagPanelListener {
public:
    BagListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~BagListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    BagAutoAdapter* mAdapter;
};

// Tab 5111; makes and owns an adapter, set on grid 2030 with a refresh.
class BAG_TabAnimalListener : public BagPanelListener {
public:
    BAG_TabAnimalListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~BAG_TabAnimalListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    BagAutoAdapter* mAdapter;
};

// Tab 5112.
class BAG_TabToolsListener : public BagPanelListener {
public:
    BAG_TabToolsListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : BagPanelListener(gui, farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// Tab 5113: asks for the themes while the shop's theme-reload flag is set
// (the reply clicks the tab again), else shows the ornament page. Makes and
// owns the ornament adapter of grid 5110.
class BAG_TabOrnamentListener : public BagPanelListener {
public:
    BAG_TabOrnamentListener(CFarmScriptInterface* farm, Korrin::G_GUIManager* gui);
    ~BAG_TabOrnamentListener() override;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Bag_OrnamentAutoAdapter* mAdapter;
};

// The ornament page for the adapter's theme index: the theme label 5108
// and name 5109, or without themes the empty note 5107; grid 5110 refilled.
void showBagThemePage(Korrin::G_GUIManager* gui, Bag_OrnamentAutoAdapter& adapter);

// Arrows 5105 and 5104: page whichever adapter grid 2030 holds, wrapping.
class BagPrePageListener : public BagPanelListener {
public:
    using BagPanelListener::BagPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};
class BagNextPageListener : public BagPanelListener {
public:
    using BagPanelListener::BagPanelListener;
    void mouseClicked(const Korrin::G_MouseEvent& e) override;
};

// The ornament page's arrows: the next or previous theme of grid 5110,
// wrapping; nothing without themes.
class BagOrnamentPageListener : public BagPanelListener {
public:
    BagOrnamentPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, bool next)
        : BagPanelListener(gui, farm), mNext(next) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    bool mNext;
};

// The close buttons of both pages: hide the window, reset the tool word.
class BagCloseListener : public Korrin::G_MouseListener {
public:
    explicit BagCloseListener(CFarmScriptInterface* farm) : mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    CFarmScriptInterface* mFarm;
};

// One goods cell.
class BagItemListener : public BagPanelListener {
public:
    BagItemListener(Korrin::G_GUIManager* gui, const BAGINFOR& item, CFarmScriptInterface* farm);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

    const BagKey& getGoods() const { return mGoods; }

private:
    void act(BAGINFOR& item);
    void choosePresent(BAGINFOR& item);
    void fillGrassDialog(BAGINFOR& item);
    void askConfirmation(const std::string& question);
    // A prop with a use kind: enters the prop mode for this bag record (the
    // animals it suits become the look-at list; without one, a toast and the
    // bag stays open). Defined with the prop mode, client/ui/farm/prop_mode.cpp.
    void useProp(const SHOPINFOR* prop);

    BagKey mGoods;
};

// One ornament cell: the entry of its cell in the theme shown when the cell
// was filled, found again by the theme's place in the shop's list and the
// cell (the parts of a theme may share one goods id). The ornament id it
// held then tells a replaced theme list: the click then does nothing.
class Bag_OrnamentItemListener : public BagPanelListener {
public:
    Bag_OrnamentItemListener(int themeIndex, int cell, int ornamentId, Korrin::G_GUIManager* gui,
                             CFarmScriptInterface* farm);
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    int mThemeIndex;
    int mCell;
    int mOrnamentId;
};
