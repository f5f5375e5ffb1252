// The shop drawn offscreen: a page of six animals (each goods with a
// picture of its own, badges by sale state), then the animal purchase panel
// opened from a cell over it. Colours are read back at key pixels of the
// cells and of the panel, and both frames are written as PNGs into the
// build tree for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "tests/client/ui/trade/shop_test_goods.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::Pixel;
using TestSupport::pixelShows;
using ShopTest::Goods;
using ShopTest::addGoods;

namespace {

TestSupport::Pixel colourOf(const std::string& picture) { return TestSupport::uiPictureColour(picture); }

// Pictures of the test pack standing in for the goods' own pictures: one
// colour per goods, so a cell showing the wrong goods shows.
const char* const kGoodsPictures[] = {"xianshi.png", "baoguo.png", "zhiliao.png", "ganchan.png",
                                      "fengshou.png", "touqie.png", "pohuai.png"};

class ShopGlTest : public TestSupport::UiNetFixture {
protected:
    ShopGlTest() : UiNetFixture(true) {}
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        CGameDataOcean::getInstance()->getShop()->release();
        PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
        me->money = 1000;
        me->level = 10;
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                     FarmUIBuilders::shop, FarmUIBuilders::buyAnimal, FarmUIBuilders::buyHerbage,
                     FarmUIBuilders::buySiLiao});
        hudShop = new G_Button();
        hudShop->addMouseListener(new ShopListener(gui, farm));
        root->addView(hudShop, new G_RelativeLayoutParams(10, 10, 0, 0));
        gui->registerView(kShopButtonId, hudShop);
        layout();
    }
    void TearDown() override {
        CGameDataOcean::getInstance()->getShop()->release();
        UiNetFixture::TearDown();
    }
    void save(const std::string& name) { EXPECT_TRUE(gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/" + name)); }
    G_View* cell(int position) {
        return static_cast<G_ViewGroup*>(view(kShopGridId))->getInsertionOrder().at(static_cast<std::size_t>(position));
    }

    G_Button* hudShop = nullptr;
};

TEST_F(ShopGlTest, APageOfGoodsThenTheAnimalPanelOverIt) {
    // Seven animals: the first page holds six; sale states give the badges.
    const int sales[] = {kSaleDiscount, kSaleNormal, kSaleSoldOut, kSaleLimited, kSaleNormal, kSaleNormal, kSaleNormal};
    for (int i = 0; i < 7; ++i) {
        SHOPINFOR* r = addGoods({kGoodsAnimal, 100 + i, kPayBoth, 200, 2.5f, sales[i], 3});
        r->mPicFile = kGoodsPictures[i];
    }
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, hudShop, 0, 0));
    frame();
    layout();
    frame();
    ASSERT_TRUE(view(kShopPanelId)->isVisible());
    save("shop_page.png");

    // The page: the title bar, the tab strip and the page behind the cells.
    G_View* window = view(kShopPanelId);
    EXPECT_TRUE(pixelShows(pixelAt(window, 3, 3), colourOf("title.png"), "title bar"));
    EXPECT_TRUE(pixelShows(pixelAt(view(kShopGoodsPageId), 3, 3), colourOf("infomation.png"), "goods page"));
    // Each cell's button shows its goods' picture; the badge sits in the
    // button's lower right corner for the discount, sold-out and limited goods.
    const char* const badges[] = {"youhui_ch.png", nullptr, "maiwan_ch.png", "xian_ch.png", nullptr, nullptr};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        G_View* button = cell(i)->getViewById(1);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(pixelShows(pixelAt(button, 4, 4), colourOf(kGoodsPictures[i]), "goods picture"));
        const Pixel corner = pixelAt(button, 57 - 3, 57 - 3);
        if (badges[i])
            EXPECT_TRUE(pixelShows(corner, colourOf(badges[i]), badges[i]));
        else
            EXPECT_TRUE(pixelShows(corner, colourOf(kGoodsPictures[i]), "no badge"));
    }

    // The first goods opens the animal panel over the shop.
    ASSERT_TRUE(cell(0)->getViewById(1) != nullptr);
    click(cell(0)->getViewById(1));
    layout();
    frame();
    ASSERT_TRUE(view(kBuyAnimalPanelId)->isVisible());
    save("shop_animal_panel.png");

    G_View* panel = view(kBuyAnimalPanelId);
    EXPECT_TRUE(pixelShows(pixelAt(panel, 3, 3), colourOf("panel.png"), "panel"));
    EXPECT_TRUE(pixelShows(pixelAt(view(67), 10, 10), colourOf(kGoodsPictures[0]), "panel picture"));
    EXPECT_TRUE(pixelShows(pixelAt(view(5146), 15, 15), colourOf("youhui_ch.png"), "panel badge"));
    // The three buttons on one line, none over another: the real-money
    // button, the currency button, the cancel button.
    G_View* cancel = findByText(panel, str_btn_cancel);
    ASSERT_NE(cancel, nullptr);
    for (G_View* button : {view(5065), view(78), cancel})
        EXPECT_TRUE(pixelShows(pixelAt(button, 2, 1), colourOf("button.png"), "button"));
    EXPECT_LT(view(5065)->getAbsoluteRect().x2, view(78)->getAbsoluteRect().x1);
    EXPECT_LT(view(78)->getAbsoluteRect().x2, cancel->getAbsoluteRect().x1);
    // The quantity field: its arrows and its edit box.
    G_View* field = view(69);
    EXPECT_TRUE(pixelShows(pixelAt(field, 3, 20), colourOf("left_jiantou_up.png"), "minus arrow"));
    EXPECT_TRUE(pixelShows(pixelAt(field, field->getWidth() - 4, 20), colourOf("right_jiantou_up.png"), "plus arrow"));
    // Outside the panel, the shop is still drawn behind it.
    EXPECT_TRUE(pixelShows(pixelAt(window, 3, 3), colourOf("title.png"), "title bar behind"));
}

}  // namespace
