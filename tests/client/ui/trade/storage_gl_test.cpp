// The storehouse drawn offscreen: a page of products (each with a picture of
// its own), then the sale dialog opened from a cell over it; and the
// sell-all animation played frame by frame before its text shows. Colours
// are read back at key pixels, and the storehouse frames are written as PNGs
// into the build tree for people to look at.
#include <gtest/gtest.h>

#include <string>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/client/ui/trade/storage_test_products.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::pixelShows;
using StorageTest::addProduct;

namespace {

TestSupport::Pixel colourOf(const std::string& picture) { return TestSupport::uiPictureColour(picture); }

// Pictures of the test pack standing in for the products' own pictures.
const char* const kProductPictures[] = {"xianshi.png", "baoguo.png", "zhiliao.png", "ganchan.png",
                                        "fengshou.png", "touqie.png", "pohuai.png"};

class StorageGlTest : public TestSupport::UiGlFixture {
protected:
    void SetUp() override {
        UiGlFixture::SetUp();
        PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
        me->userID = 1;
        input->setFarmerID(1);
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::loadingEffect,
                          FarmUIBuilders::storage, FarmUIBuilders::sellAllAnimation, FarmUIBuilders::sellAnimal});
        StorageTest::addHud(gui, ui->getRootView(), farm);
        layout();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    void TearDown() override {
        delete control;
        UiGlFixture::TearDown();
    }
    void reply(int act, int value = 0, const char* text = nullptr) {
        NET_RET_INFO record;
        record.act = act;
        record.status = 10000;
        record.value = value;
        record.payload = text ? new std::string(text) : nullptr;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        layout();
    }
    void save(const std::string& name) { EXPECT_TRUE(gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/" + name)); }
    G_View* cellButton(int position) {
        return static_cast<G_ViewGroup*>(view(kStorageGridId))
            ->getInsertionOrder()
            .at(static_cast<std::size_t>(position))
            ->getViewById(1);
    }

    CFarmUI* ui = nullptr;
    NetUIControl* control = nullptr;
};

TEST_F(StorageGlTest, APageOfProductsThenTheSaleDialogOverIt) {
    for (int i = 0; i < 7; ++i) addProduct({53, 200 + i, i + 2, 5, "p", kProductPictures[i]});
    reply(6001);
    frame();
    ASSERT_TRUE(view(kStoragePanelId)->isVisible());
    save("storage_page.png");

    G_View* panel = view(kStoragePanelId);
    EXPECT_TRUE(pixelShows(pixelAt(panel, 3, 3), colourOf("panel.png"), "panel"));
    EXPECT_TRUE(pixelShows(pixelAt(view(kStorageMoneyIconId), 3, 3), colourOf("money_icon.png"), "money icon"));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pixelShows(pixelAt(cellButton(i), 4, 4), colourOf(kProductPictures[i]), "product picture"));
    }
    // Three cells a row, two rows, left to right.
    EXPECT_LT(cellButton(0)->getAbsoluteRect().x2, cellButton(1)->getAbsoluteRect().x1);
    EXPECT_GT(cellButton(0)->getAbsoluteRect().y1, cellButton(3)->getAbsoluteRect().y2);

    // The third product opens the sale dialog over the storehouse.
    click(cellButton(2));
    layout();
    frame();
    ASSERT_TRUE(view(kSaleDialogId)->isVisible());
    save("storage_sale_dialog.png");
    G_View* dialog = view(kSaleDialogId);
    EXPECT_TRUE(pixelShows(pixelAt(dialog, 3, 3), colourOf("panel.png"), "dialog"));
    EXPECT_TRUE(pixelShows(pixelAt(view(kSalePictureId), 40, 40), colourOf(kProductPictures[2]), "dialog picture"));
    G_View* field = view(kSaleQuantityId);
    EXPECT_TRUE(pixelShows(pixelAt(field, 3, 20), colourOf("left_jiantou_up.png"), "minus arrow"));
    EXPECT_TRUE(pixelShows(pixelAt(field, field->getWidth() - 4, 20), colourOf("right_jiantou_up.png"), "plus arrow"));
    EXPECT_EQ(static_cast<G_SpinView*>(field)->getValue(), 4.0f);
    // The storehouse is still drawn beside the dialog.
    EXPECT_TRUE(pixelShows(pixelAt(panel, 3, 3), colourOf("panel.png"), "panel behind"));
    expectTexturesInPack(panel);
}

TEST_F(StorageGlTest, SellAllTextShowsWhenTheFourteenFramesEnd) {
    input->mSellAllPending = true;
    reply(4001, 40, "all sold");
    auto* animation = static_cast<G_BlinkView*>(view(kSellAllAnimationId));
    ASSERT_TRUE(animation->isVisible());
    G_View* toast = view(kMessageToastId);
    // One picture every 150 ms, in order, and no toast while they run; the
    // frame that draws the last picture ends the run and shows the text
    // (the toast, brought to the front, may then cover the last picture).
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(animation->isVisible());
        EXPECT_EQ(animation->getCurrentPicture(), i);
        EXPECT_FALSE(toast->isVisible());
        frame(150.0);
        const std::string picture = "sell" + std::to_string(i + 1) + ".png";
        if (i < 13) EXPECT_TRUE(pixelShows(pixelAt(animation, 120, 65), colourOf(picture), "frame"));
    }
    EXPECT_FALSE(animation->isVisible());
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(), "all sold");
}

}  // namespace
