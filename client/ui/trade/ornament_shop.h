// client/ui/trade/ornament_shop.h
// The shop's decoration page and what hangs off it: the ornament grid's
// adapter (one theme a page, its three ornaments as three cells), the page
// arrows, the cell listener that fills the ornament purchase panel 5079,
// that panel's two pay buttons, and the preview, which puts an ornament's
// models on the own farm until its bar's button puts the saved ones back.
// Themes belong to CShop, and a theme reply replaces them all: views and
// listeners name a theme by its key (the goods id of its first ornament)
// and find it again when clicked; a theme that is gone makes the click do
// nothing, with a log line. The adapter reads CShop's list afresh at each
// fill.
// The preview's saved slot records are the parameter of button 5101 from
// the start of a preview to its end, which frees them and clears it.
// Window thread, inside the frame's engine lock; the model swaps take the
// engine lock themselves.
#pragma once

#include <list>
#include <string>

#include "client/game/game_records.h"
#include "protocol/goods_types.h"
#include "engine/gui/event.h"
#include "engine/gui/grid_view.h"

namespace Korrin {
class G_ABaseTexture;
class G_GUIManager;
class G_View;
}  // namespace Korrin

class CFarmScriptInterface;

// The ornament purchase panel.
constexpr int kBuyOrnamentPanelId = 5079;
constexpr int kBuyOrnamentTitleId = 5080;
constexpr int kBuyOrnamentCurrencyButtonId = 5081;
constexpr int kBuyOrnamentMoneyButtonId = 5082;
constexpr int kBuyOrnamentPictureId = 5083;
constexpr int kBuyOrnamentSingleLineId = 5084;
constexpr int kBuyOrnamentDoubleLineId = 5085;
constexpr int kBuyOrnamentMoneyLineId = 5086;
constexpr int kBuyOrnamentNameId = 5087;
constexpr int kBuyOrnamentDescriptionId = 5088;
constexpr int kBuyOrnamentPreviewButtonId = 5089;
constexpr int kBuyOrnamentValidityId = 5116;
constexpr int kBuyOrnamentMoneyGroupId = 5118;
// The preview overlay with its turning arrows (built only on request).
constexpr int kPreviewOverlayId = 5098;
constexpr int kPreviewTurnRightId = 5099;
constexpr int kPreviewTurnLeftId = 5100;

// The goods type the ornaments are bought under.
// Ornament states: not bought; bought; anything else is in use.
constexpr int kOrnamentNotBought = -1;
constexpr int kOrnamentBought = 0;
// The ornament slots the second and third ornament of a theme dress.
constexpr int kSecondOrnamentSlot = 4;
constexpr int kThirdOrnamentSlot = 5;

// What a theme's ornament record holds, by what it means.
inline int ornamentPayType(const SceneThemeItem& o) { return o.mReplyValue1; }
inline int ornamentCurrencyPrice(const SceneThemeItem& o) { return o.mReplyValue2; }
inline float ornamentMoneyPrice(const SceneThemeItem& o) { return o.mReplyValue3; }
inline int ornamentState(const SceneThemeItem& o) { return o.mUsedState; }
inline int ornamentDays(const SceneThemeItem& o) { return o.mLastValue; }
inline const std::string& ornamentDescription(const SceneThemeItem& o) { return o.mText1; }
inline const std::string& ornamentName(const SceneThemeItem& o) { return o.mText2; }
// A scene id for the first ornament, a model id for the other two.
inline int ornamentSceneOrModel(const SceneThemeItem& o) { return o.mValue; }

// The key views and listeners name a theme by.
int themeKeyOf(const CBaseSceneTheme& theme);
// The theme of that key in CShop's list; null when it is gone.
CBaseSceneTheme* findTheme(int key);
// The key packed into a view parameter (it owns nothing) and read back;
// null (with a log line under `tag`) when the view names no theme or the
// theme is gone.
void setThemeParam(Korrin::G_View* view, int key);
CBaseSceneTheme* themeOfView(const Korrin::G_View* view, const char* tag);
// Ornament 1, 2 or 3 of a theme for a cell or tag of 0, 1 or any other value.
SceneThemeItem& themeOrnament(CBaseSceneTheme& theme, int cell);

class ShopOrnamentAutoAdapter : public Korrin::G_ListAdapter {
public:
    // Registers the money icon; starts on the first theme with no list.
    ShopOrnamentAutoAdapter(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm);
    ~ShopOrnamentAutoAdapter() override;

    // Every fill starts here: the list is read afresh from CShop.
    bool isEmpty() override;
    // Three cells while the theme index lies inside the list, else none.
    int getCount() override;
    Korrin::G_View* getView(int position, Korrin::G_View* convertView, Korrin::G_GridView* grid) override;

    // The theme at that index of the adapter's list (read afresh), or null.
    static CBaseSceneTheme* getThemeAt(ShopOrnamentAutoAdapter* adapter, int index);
    // Copies CShop's theme list; the theme index stays.
    void reloadThemes();

    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    // CShop's themes as of the last fill; not owned.
    std::list<CBaseSceneTheme*> mThemes;
    Korrin::G_ABaseTexture* mMoneyIcon;
    int mThemeIndex = 0;

private:
    Korrin::G_View* newCell();
    void writePrices(Korrin::G_View* cell, const SceneThemeItem& o);
};

// The decoration page shown for the adapter's current theme: the list read
// afresh, the page text and theme name (or the empty text), the grid
// refilled. The decoration tab's second click and later ones end here.
void showOrnamentPage(Korrin::G_GUIManager* gui, ShopOrnamentAutoAdapter* adapter);

// The decoration page's arrows, with wrap-around at both ends.
class OrnamentPageListener : public Korrin::G_MouseListener {
public:
    OrnamentPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, bool next)
        : mGUIManager(gui), mFarm(farm), mNext(next) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    [[maybe_unused]] CFarmScriptInterface* mFarm;
    bool mNext;
};
class OrnamentNextPageListener : public OrnamentPageListener {
public:
    OrnamentNextPageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : OrnamentPageListener(gui, farm, true) {}
};
class OrnamentPrePageListener : public OrnamentPageListener {
public:
    OrnamentPrePageListener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : OrnamentPageListener(gui, farm, false) {}
};

// One ornament cell: on the own farm, fills the purchase panel 5079 with
// ornament `cell` + 1 of its theme and shows it; elsewhere, the refusal.
class OrnamentItemListener : public Korrin::G_MouseListener {
public:
    OrnamentItemListener(int themeKey, Korrin::G_GUIManager* gui, CFarmScriptInterface* farm, int cell)
        : mThemeKey(themeKey), mGUIManager(gui), mFarm(farm), mCell(cell) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

    int getThemeKey() const { return mThemeKey; }
    int getCell() const { return mCell; }

private:
    int mThemeKey;
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
    int mCell;
};

// The purchase panel's currency button 5081: an ornament not bought yet is
// bought (4002, queued); a bought one gets the already-bought toast. The
// panel stays open.
class Buy_Ornament_YuanBao_Enter_Listener : public Korrin::G_MouseListener {
public:
    Buy_Ornament_YuanBao_Enter_Listener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    [[maybe_unused]] CFarmScriptInterface* mFarm;
};

// The real-money button 5082: an ornament not bought yet becomes the
// pending real-money purchase (count 1, its price) and, for an account
// bound to the payment service, the payment confirmation opens.
class Buy_Ornament_RMB_Enter_Listener : public Korrin::G_MouseListener {
public:
    Buy_Ornament_RMB_Enter_Listener(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    [[maybe_unused]] CFarmScriptInterface* mFarm;
};

// The preview button 5089: saves the slots the ornament changes, puts its
// models on the farm, hides the shop and panel 5079, shows the bar 5123.
class ShopOrnamentPreView : public Korrin::G_MouseListener {
public:
    ShopOrnamentPreView(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The bar's button 5101: the saved models back, the saved records freed,
// the shop and panel 5079 shown again, the bar hidden. Without saved
// records (no preview running) it does nothing.
class ShopOrnamentPreView_Close : public Korrin::G_MouseListener {
public:
    ShopOrnamentPreView_Close(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};

// The overlay's turning arrows: the next camera step turns the view by
// +40 degrees (left, tool word 5100) or -40 degrees (right, 5099).
class ShopOrnamentPreView_Left : public Korrin::G_MouseListener {
public:
    ShopOrnamentPreView_Left(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm) : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    [[maybe_unused]] Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
class ShopOrnamentPreView_Right : public Korrin::G_MouseListener {
public:
    ShopOrnamentPreView_Right(Korrin::G_GUIManager* gui, CFarmScriptInterface* farm)
        : mGUIManager(gui), mFarm(farm) {}
    void mouseClicked(const Korrin::G_MouseEvent& e) override;

private:
    [[maybe_unused]] Korrin::G_GUIManager* mGUIManager;
    CFarmScriptInterface* mFarm;
};
