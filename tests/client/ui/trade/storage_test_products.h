// tests/client/ui/trade/storage_test_products.h
// Products put into the storehouse as its reply leaves them, with an icon
// of the test pack, and a HUD stand-in the storehouse and trade results
// write into: the storehouse button 10, the own tool buttons, the money
// figure 24 and the two pen-upgrade buttons.
#pragma once

#include <string>

#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"

namespace StorageTest {

struct Product {
    int type;
    int id;
    int count;
    int price;
    std::string name = "product";
    std::string icon = "money.png";
};

inline STOREINFOR* addProduct(const Product& p) {
    auto* r = new STOREINFOR;
    r->mGoodsType = p.type;
    r->mGoodsID = p.id;
    r->mCount = p.count;
    r->mValue = p.price;
    r->mName = p.name;
    r->mPicDir = Korrin::kUIPackPath;
    r->mPicFile = p.icon;
    CGameDataOcean::getInstance()->getStoreHouse()->putStoreInfor(r);
    return r;
}

// `n` products of type 53, ids from 100, count i + 1 and price 10 each.
inline void addProducts(int n) {
    for (int i = 0; i < n; ++i) addProduct({53, 100 + i, i + 1, 10, "p" + std::to_string(i)});
}

struct Hud {
    Korrin::G_Button* storehouse = nullptr;
    Korrin::G_TextView* money = nullptr;
    Korrin::G_Button* upgrade = nullptr;      // 2101
    Korrin::G_Button* upgradeDear = nullptr;  // 2000
};

// The HUD's views these panels reach, added to `root`; with `withListener`
// the storehouse button carries its listener (which installs grid 2027's
// adapter, so the storehouse must be built first).
inline Hud addHud(Korrin::G_GUIManager* gui, Korrin::G_RelativeLayout* root, CFarmScriptInterface* farm,
                  bool withListener = true) {
    using Korrin::G_RelativeLayoutParams;
    Hud hud;
    hud.storehouse = new Korrin::G_Button();
    if (withListener) hud.storehouse->addMouseListener(new StorageListener(farm, gui));
    root->addView(hud.storehouse, new G_RelativeLayoutParams(40, 40, 0, 0));
    gui->registerView(kStorageButtonId, hud.storehouse);
    for (int id : {1004, 1006, 1007, 1008}) {
        auto* tool = new Korrin::G_Button();
        root->addView(tool, new G_RelativeLayoutParams(10, 10, 0, 0));
        gui->registerView(id, tool);
        tool->setState(Korrin::VIEW_STATE_PRESSED);
    }
    hud.money = new Korrin::G_TextView();
    hud.money->setText("0");
    root->addView(hud.money, new G_RelativeLayoutParams(-2, -2, 0, 0));
    gui->registerView(24, hud.money);
    hud.upgrade = new Korrin::G_Button();
    root->addView(hud.upgrade, new G_RelativeLayoutParams(10, 10, 0, 0));
    gui->registerView(2101, hud.upgrade);
    hud.upgradeDear = new Korrin::G_Button();
    root->addView(hud.upgradeDear, new G_RelativeLayoutParams(10, 10, 0, 0));
    gui->registerView(2000, hud.upgradeDear);
    return hud;
}

}  // namespace StorageTest
