// The purchase dialogs as the dialog builder makes them: their places in
// the build order, sizes, texts, the two children placed against another
// dialog, and what each button does when clicked in the built dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/ui/trade/shop_test_goods.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

// Filled by a free function that has no fixture to write to. It outlives each test, so SetUp
// empties it.
std::vector<std::string> gVisits;
void recordVisit(const std::string& address) { gVisits.push_back(address); }

// Absolute rectangles grow upwards.
int top(const Rect& r) { return std::max(r.y1, r.y2); }
// Taking the smaller y here and the larger one in top() gives the right edge whichever corner the
// rectangle stores first.
int bottom(const Rect& r) { return std::min(r.y1, r.y2); }

// Builds the dialogs without the shop panels and drives them through press(), which finds a button
// by its text. Results are read from view visibility, the recorded visits and the requests the
// server received.
class PurchaseDialogsTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        gVisits.clear();
        // The configuration's world, which serves the pay page.
        CSceneConfigPool::getInstance()->setIP("http://127.0.0.1:8345/");
        NetToGameInterface::getInstance();
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs});
    }
    void TearDown() override {
        // Both singletons are removed so that the next test starts with new ones;
        // OtherDialogsButtons, for one, leaves a last code behind in GNetToLogin. Deleting a null
        // pointer does nothing, so an instance that is already gone is no problem.
        delete NetToGameInterface::existingInstance();
        GNetToLogin::destroyInstance();
        UiNetFixture::TearDown();
    }
    std::vector<int> rootChildren() {
        std::vector<int> ids;
        for (G_View* child : ui->getRootView()->getInsertionOrder()) ids.push_back(child->getId());
        return ids;
    }
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    // Opens the dialog and clicks its button showing `utf8`.
    void press(int dialog, const char* utf8) {
        // Shows the dialog itself, so a test can press a button of a dialog that an earlier press
        // has closed.
        view(dialog)->setVisible(true);
        layout();
        // The search stays inside the given dialog, because several of them have a button with the
        // same text, such as "充值" in 6050, 6053 and 6054.
        G_View* button = findByText(view(dialog), gbk(utf8));
        // The ASSERT leaves only press(), not the test that called it, so the checks after a
        // failed press still run.
        ASSERT_NE(button, nullptr) << dialog << " " << utf8;
        // The event names its target, so the position 0, 0 plays no part and a dialog lying on top
        // does not catch the click. It is handled in the frame that follows.
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, button, 0, 0));
        frame();
    }

    CFarmUI* ui = nullptr;
};

TEST_F(PurchaseDialogsTest, DialogsTakeTheirPlacesAndSizes) {
    // The whole list is compared, so adding, removing or moving a dialog under the root means
    // changing it here too.
    EXPECT_EQ(rootChildren(), (std::vector<int>{14, 1199, 13, 2005, 5051, 5064, 6002, 6027, 6003, 6019, 5123, 6047,
                                                6050, 6053, 6051, 6054}));
    // The expected sizes are worked out from the pictures' own sizes, so they follow a picture
    // that is redrawn at another size.
    const FileWriters::UiPicture* little = FileWriters::findUiPicture("little_panel.png");
    const FileWriters::UiPicture* panel = FileWriters::findUiPicture("panel.png");
    const int W = little->width;
    const int H = little->height;
    const struct {
        int id, width, height;
    } sizes[] = {
        {6054, W + 100, H + 125}, {6050, panel->width + 100, panel->height}, {6053, W + 100, H + 30},
        {6002, W + 100, H + 40},  {6003, W + 100, H + 125},                 {6019, W + 100, H + 30},
        {6027, W + 100, H + 100},
    };
    for (const auto& s : sizes) {
        EXPECT_EQ(view(s.id)->getWidth(), s.width) << s.id;
        EXPECT_EQ(view(s.id)->getHeight(), s.height) << s.id;
        EXPECT_FALSE(shown(s.id)) << s.id;
        EXPECT_TRUE(view(s.id)->isModal()) << s.id;
    }
    // Until a purchase is confirmed the line still holds its raw format with "%.1f". The retry
    // test below sees the same view with the number filled in.
    EXPECT_EQ(textOf(6055), gbk("本次购买：%.1f 兽石"));
    EXPECT_EQ(textOf(6056), "  ");
    EXPECT_EQ(textOf(6004), gbk("本次购买：%.1f 兽石"));
    EXPECT_EQ(textOf(6021), "  ");
    EXPECT_EQ(textOf(6018), gbk("服务器忙,请稍候重试"));
    EXPECT_NE(findByText(view(6050), gbk("充值说明")), nullptr);
    EXPECT_NE(findByText(view(6053), gbk("余额不足！请充值后再进行购买")), nullptr);
    EXPECT_NE(findByText(view(6003), gbk("1元 = 10 兽石")), nullptr);
    EXPECT_NE(findByText(view(6027), gbk("短信订单正在生成中...")), nullptr);
    EXPECT_NE(findByText(view(6019), gbk("你的账户兽石不足，需要短信支付。短信支付最低充值2元")), nullptr);
    for (int id : {6054, 6050, 6053, 6002, 6003, 6019, 6027}) expectTexturesInPack(view(id));
}

TEST_F(PurchaseDialogsTest, ChildrenPlacedAgainstAnotherDialogKeepTheirPlace) {
    layout();
    // The failure's OK: its bottom on the quit notice's bottom less 10,
    // which is 25 above the failure's own bottom.
    G_View* ok = findByText(view(6002), gbk("确认"));
    ASSERT_NE(ok, nullptr);
    // Bottom edges are compared, and y grows upwards, so a positive 25 means that the button ends
    // above the dialog's lower edge.
    EXPECT_EQ(bottom(ok->getAbsoluteRect()) - bottom(view(6002)->getAbsoluteRect()), 25);

    // The low balance message: (its height less the explanation's) / 2 + 98
    // below its top, whether the explanation is shown or not.
    G_View* message = findByText(view(6053), gbk("余额不足！请充值后再进行购买"));
    ASSERT_NE(message, nullptr);
    // An integer division, which drops a half toward zero. The difference is negative when the
    // explanation is the taller of the two, and the message then sits less than 98 below the top.
    const int expected = (view(6053)->getHeight() - view(6050)->getHeight()) / 2 + 98;
    // The layout is run again after each change of visibility, so a place that depended on the
    // explanation being shown would differ between the two rounds.
    for (bool explanationShown : {false, true}) {
        view(6050)->setVisible(explanationShown);
        layout();
        EXPECT_EQ(top(view(6053)->getAbsoluteRect()) - top(message->getAbsoluteRect()), expected) << explanationShown;
    }
}

TEST_F(PurchaseDialogsTest, PayConfirmationButtons) {
    CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor()->balance = 12.5f;
    // The arguments are the goods, the count and the total price. The buy button has no purchase
    // of its own and sends the one noted here, so this must come before the press.
    protocol->setPendingPurchase(40017, 3, 4.5f);
    // Added before the first top-up press, since only visits made after this are recorded.
    protocol->addVisitListener(recordVisit);

    // The explanation opens over the confirmation, which has to stay open beneath it.
    press(6054, "1、什么是兽石？");
    EXPECT_TRUE(shown(6050));
    EXPECT_TRUE(shown(6054));

    press(6054, "充值");
    ASSERT_EQ(gVisits.size(), 1u);
    EXPECT_NE(gVisits[0].find("/Pay/VIPStorePay.aspx"), std::string::npos);
    EXPECT_TRUE(shown(6054)) << "topping up leaves the dialog open";

    press(6050, "充值");
    // The visits add up over the test: one from the confirmation's button and this second one from
    // the explanation's.
    EXPECT_EQ(gVisits.size(), 2u);
    EXPECT_TRUE(shown(6050));
    press(6050, "关闭");
    EXPECT_FALSE(shown(6050));

    // Buy closes at once and sends the pending purchase from the click.
    const std::size_t before = server->received().size();
    press(6054, "确认购买");
    EXPECT_FALSE(shown(6054));
    const std::vector<GameRequest> got = server->received();
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().command, 4004u);

    // press() opens the dialog again after the purchase closed it, so the closing seen here is the
    // work of the cancel button.
    press(6054, "取消");
    EXPECT_FALSE(shown(6054));
}

TEST_F(PurchaseDialogsTest, OtherDialogsButtons) {
    CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor()->balance = 7.0f;
    // Two pieces for 3.0 in all. The confirmation must show 3.0, the total as it was noted, and
    // not multiply it by the count again.
    protocol->setPendingPurchase(5, 2, 3.0f);
    protocol->addVisitListener(recordVisit);

    // Retry opens the confirmation again with fresh texts, and asks for the
    // balance, which may have grown on the pay page.
    const std::size_t beforeRetry = server->received().size();
    press(6053, "重试");
    EXPECT_FALSE(shown(6053));
    EXPECT_TRUE(shown(6054));
    const std::vector<GameRequest> asked = requestsAfter(beforeRetry, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].command, 1018u);
    // Compared after the retry, which must replace the blank and the raw format the dialog was
    // built with by the current balance and total.
    EXPECT_EQ(textOf(6056), gbk("账户余额：7.0 兽石"));
    EXPECT_EQ(textOf(6055), gbk("本次购买：3.0 兽石"));
    press(6053, "充值");
    // One visit, because SetUp emptied the list; visits of other tests do not count here.
    EXPECT_EQ(gVisits.size(), 1u);
    EXPECT_TRUE(shown(6053));
    press(6053, "关 闭");
    EXPECT_FALSE(shown(6053));

    // Each entry gives the last code before the press and after it. Confirming the failure clears
    // 10065 to 0 but must leave 10034 as it is.
    const struct {
        int code, after;
    } codes[] = {{10065, 0}, {10034, 10034}};
    for (const auto& c : codes) {
        GNetToLogin::getInstance()->setLastCode(c.code);
        press(6002, "确认");
        EXPECT_FALSE(shown(6002));
        EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), c.after);
    }

    // Confirming closes this dialog and opens the notice 6027. The notice is then closed by its
    // own button, so the cancel below starts with it hidden and can prove that cancelling does not
    // open it.
    press(6019, "确认");
    EXPECT_FALSE(shown(6019));
    EXPECT_TRUE(shown(6027));
    press(6027, "确认");
    EXPECT_FALSE(shown(6027));
    press(6019, "取消");
    EXPECT_FALSE(shown(6019));
    EXPECT_FALSE(shown(6027));

    press(6003, "取消");
    EXPECT_FALSE(shown(6003));
    const std::size_t before = server->received().size();
    // The purchase noted at the start of the test is sent from this dialog too, with the same
    // command as from the confirmation.
    press(6003, "确认购买");
    EXPECT_FALSE(shown(6003));
    ASSERT_EQ(server->received().size(), before + 1);
    EXPECT_EQ(server->received().back().command, 4004u);
}

// The purchase panels' real-money buttons over the built dialogs.
class PaidPurchaseTest : public TestSupport::UiNetFixture {
protected:
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        // The shop is shared between tests, so it is emptied before the panels are built and again
        // in TearDown.
        CGameDataOcean::getInstance()->getShop()->release();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                     FarmUIBuilders::shop, FarmUIBuilders::buyAnimal, FarmUIBuilders::buyHerbage,
                     FarmUIBuilders::buySiLiao});
    }
    void TearDown() override {
        CGameDataOcean::getInstance()->getShop()->release();
        UiNetFixture::TearDown();
    }
    // The panel of the goods filled and shown, as a click on its cell does.
    void fill(const SHOPINFOR& r) {
        auto* grid = static_cast<G_GridView*>(view(kShopGridId));
        // The listener is made directly for the goods, so no grid cell has to exist or be on
        // screen. The event carries no target, and the goods come from the listener's own
        // argument.
        ShopItemListener listener(r, gui, farm, static_cast<ShopAutoAdapter*>(grid->getAdapter()));
        listener.mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, nullptr, 0, 0));
        layout();
    }
    void post(G_View* target) {
        // Sent straight to the button, whatever lies over it. The frame delivers the click before
        // the caller looks at the result.
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
    }
};

TEST_F(PaidPurchaseTest, PaidButtonsNoteThePurchaseAndConfirmOnlyForAPayingAccount) {
    PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    me->balance = 20.0f;
    // The flag goes into hasBind. Only 1 leads to the confirmation; 0 and 2 note the purchase and
    // stop there.
    struct Case {
        ShopTest::Goods goods;
        int button;
        int flag;
        bool confirms;
    };
    // The button depends on the kind of goods: 5065 for animals, 5067 for props and 5142 for the
    // herbage goods. The second case repeats the first with another flag, so only the account
    // decides the outcome.
    const Case cases[] = {
        {{kGoodsAnimal, 71, kPayBoth, 100, 2.5f}, 5065, 1, true},
        {{kGoodsAnimal, 72, kPayBoth, 100, 2.5f}, 5065, 0, false},
        {{kGoodsProps, 73, kPayRealMoney, 100, 1.5f}, 5067, 1, true},
        {{kGoodsHerbage, 74, kPayBoth, 100, 3.0f}, 5142, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods.id);
        SHOPINFOR* r = ShopTest::addGoods(c.goods);
        me->hasBind = c.flag;
        // Hides a confirmation left open by the case before, which would otherwise make a case
        // that must not confirm fail.
        view(6054)->setVisible(false);
        fill(*r);
        post(view(c.button));
        // The purchase is noted in all the cases, even where no confirmation opens.
        EXPECT_EQ(protocol->pendingGoodsId(), static_cast<uint32_t>(c.goods.id));
        EXPECT_EQ(protocol->pendingCount(), 1u);
        // One piece is bought, so the total equals the price of a single one.
        EXPECT_FLOAT_EQ(protocol->pendingTotalPrice(), c.goods.rmb);
        EXPECT_EQ(view(6054)->isVisible(), c.confirms);
        // The texts are compared only where the dialog opened, since the other cases do not fill
        // it for their own goods.
        if (c.confirms) {
            char price[64];
            std::snprintf(price, sizeof price, "%.1f", c.goods.rmb);
            EXPECT_EQ(textOf(6055), gbk("本次购买：") + price + gbk(" 兽石"));
            EXPECT_EQ(textOf(6056), gbk("账户余额：20.0 兽石"));
        }
    }
}

}  // namespace
