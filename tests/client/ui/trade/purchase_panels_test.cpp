// The purchase panels' quantity fields and buttons after the shop's filler
// has filled them: the herbage goods' own steps and cap, the volume
// discount with its saving line, the quick buttons, the number entry's
// limits, the real-money totals and the refusals of the currency buttons.
#include "client/ui/trade/purchase_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/ui/trade/shop_test_goods.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using ShopTest::addGoods;
using ShopTest::Goods;

namespace {

// Fills a panel as the shop does, then clicks its buttons and reads the field, the price lines and
// the purchase noted in the protocol. The player starts with 1000 money at level 10, which the
// tests change where a limit or a refusal depends on it.
class PurchasePanelsTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        CGameDataOcean::getInstance()->getShop()->release();
        me()->money = 1000;
        me()->level = 10;
        // The dialogs are not built here, so the real-money button is checked through the pending
        // purchase and not through a confirmation.
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::shop,
                     FarmUIBuilders::buyAnimal, FarmUIBuilders::buyHerbage, FarmUIBuilders::buySiLiao});
    }
    void TearDown() override {
        CGameDataOcean::getInstance()->getShop()->release();
        UiNetFixture::TearDown();
    }
    static PERSONALINFOR* me() {
        return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    }
    // The panel filled for the goods, as a click on its cell fills it.
    void fill(const SHOPINFOR& r) {
        // The listener takes the goods directly, so they need no cell in the grid. The layout at
        // the end gives the filled panel its places before anything is measured or clicked.
        auto* grid = static_cast<G_GridView*>(view(kShopGridId));
        ShopItemListener listener(r, gui, farm, static_cast<ShopAutoAdapter*>(grid->getAdapter()));
        listener.mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, nullptr, 0, 0));
        layout();
    }
    // A click delivered to the view, its own listeners first (the field's
    // step runs before the panel's listener, as on screen).
    void post(G_View* target) {
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
    }
    G_SpinView* field(int id) { return static_cast<G_SpinView*>(view(id)); }
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    // The quick button showing `text` in the feed panel.
    G_View* quick(const char* text) { return findByText(view(kBuyFeedPanelId), text); }
};

TEST_F(PurchasePanelsTest, HerbageMovesByItsOwnStepsWithinTheBalance) {
    SHOPINFOR* grass = addGoods({kGoodsHerbage, CShop::kGrassGoodsID, kPayCurrency, 1});
    fill(*grass);
    G_SpinView* q = field(86);
    // With 1000 in hand at price 1 this panel opens at 50, not at 1.
    EXPECT_EQ(q->getValue(), 50.0f);
    struct Step {
        bool up;
        float from;
        float to;
    };
    // Up to 50 the field moves to the next multiple of five, above 50 by fifty. A value between
    // two steps goes to the nearest step in that direction, so 3 becomes 5 and 47 becomes 45. The
    // lowest value is 1, not 0, so minus from 5 gives 1.
    const Step steps[] = {
        {true, 1, 5},   {true, 5, 10},   {true, 45, 50},  {true, 50, 100}, {true, 100, 150}, {true, 3, 5},
        {false, 150, 100}, {false, 100, 50}, {false, 50, 45}, {false, 47, 45}, {false, 5, 1}, {false, 3, 1},
    };
    for (const Step& s : steps) {
        q->setValue(s.from);
        post(s.up ? q->GetAddButton() : q->GetSubButton());
        EXPECT_EQ(q->getValue(), s.to) << (s.up ? "plus from " : "minus from ") << s.from;
        // Despite its name, this member holds the discount rate. It stays at 1 here because grass
        // has no volume discount, even at 150.
        EXPECT_EQ(input->mBuyQuantity, 1.0f);
    }
    // 37 in hand at price 1: plus from 35 stops at 37.
    me()->money = 37;
    q->setValue(35.0f);
    post(q->GetAddButton());
    EXPECT_EQ(q->getValue(), 37.0f);
    EXPECT_EQ(textOf(5076), gbk("元宝 37"));
}

TEST_F(PurchasePanelsTest, FeedDiscountSavingLineAndQuickButtons) {
    SHOPINFOR* feed = addGoods({kGoodsHerbage, 7, kPayBoth, 10, 2.0f});
    fill(*feed);
    EXPECT_FALSE(view(5134)->isVisible());
    G_SpinView* q = field(5133);
    // Nine units are still below the discount: 9 x 10 = 90 and 9 x 2.0 = 18.0, with no saving
    // line.
    q->setValue(8.0f);
    post(q->GetAddButton());
    EXPECT_EQ(q->getValue(), 9.0f);
    EXPECT_EQ(input->mBuyQuantity, 1.0f);
    EXPECT_FALSE(view(5134)->isVisible());
    EXPECT_EQ(textOf(5136), gbk("元宝 90"));
    EXPECT_EQ(textOf(5135), "18.0");
    // The tenth unit brings the rate 0.9: 10 x 10 x 0.9 = 90 and 10 x 2.0 x 0.9 = 18.0. Both
    // prices equal those of nine units, so only the rate and the saving line show that anything
    // changed.
    post(q->GetAddButton());
    EXPECT_FLOAT_EQ(input->mBuyQuantity, 0.9f);
    ASSERT_TRUE(view(5134)->isVisible());
    EXPECT_EQ(textOf(5134), gbk("(节省2.0)"));
    EXPECT_EQ(textOf(5136), gbk("元宝 90"));
    EXPECT_EQ(textOf(5135), "18.0");

    struct Quick {
        const char* button;
        float rate;
        const char* saving;
    };
    // The saving is the part of the full real-money price that is taken off: 50 x 2.0 x 0.3 =
    // 30.0, 100 x 2.0 x 0.5 = 100.0 and 10 x 2.0 x 0.1 = 2.0. Ending on 10 also shows that the
    // rate goes back up.
    for (const Quick& k : {Quick{"50", 0.7f, "(节省30.0)"}, Quick{"100", 0.5f, "(节省100.0)"},
                           Quick{"10", 0.9f, "(节省2.0)"}}) {
        G_View* button = quick(k.button);
        ASSERT_NE(button, nullptr) << k.button;
        post(button);
        EXPECT_EQ(q->getValue(), std::stof(k.button));
        EXPECT_FLOAT_EQ(input->mBuyQuantity, k.rate);
        EXPECT_EQ(textOf(5134), gbk(k.saving));
    }
    // 20 units at 2.0 with the rate 0.9: the real-money button keeps 36.0.
    q->setValue(20.0f);
    post(q->GetSubButton());  // 19 units, still 0.9
    q->setValue(20.0f);
    // The total must already include the discount: 20 x 2.0 x 0.9 = 36.0, where the full price
    // would be 40.0.
    post(view(5142));
    EXPECT_EQ(protocol->pendingGoodsId(), 7u);
    EXPECT_EQ(protocol->pendingCount(), 20u);
    EXPECT_FLOAT_EQ(protocol->pendingTotalPrice(), 36.0f);
    EXPECT_TRUE(view(kBuyFeedPanelId)->isVisible());
}

// The dearest goods of each panel at the largest quantity its field steps
// to: every price line shown is drawn whole, none cut by the group or the
// panel that holds it.
TEST_F(PurchasePanelsTest, EveryPriceLineFitsAtTheLargestQuantity) {
    // The last entry of lines must be the real-money line whenever money is set, because the
    // amount is compared with that one.
    struct Case {
        Goods goods;
        int field;
        std::vector<int> lines;  // the price lines the pay type shows
        const char* money;       // the real-money line at that quantity
    };
    // The amounts show where each field stops: 99 x 30.0 = 2970.0 for the animal, 1000 x 15.0 =
    // 15000.0 for the props, and 1000 x 5.0 x 0.5 = 2500.0 for the herbage goods with their
    // discount.
    const Case cases[] = {
        {{kGoodsAnimal, 40001, kPayBoth, 300, 30.0f}, 69, {5074, 5075}, "2970.0"},
        {{kGoodsProps, 20002, kPayBoth, 150, 15.0f}, 86, {5077, 5078}, "15000.0"},
        {{kGoodsProps, 20002, kPayCurrency, 150, 15.0f}, 86, {5076}, nullptr},
        {{kGoodsHerbage, 30001, kPayBoth, 50, 5.0f}, 5133, {5136, 5135}, "2500.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("goods " + std::to_string(c.goods.id) + " in field " + std::to_string(c.field));
        // Emptied for each case, since the goods 20002 come twice with different pay types.
        CGameDataOcean::getInstance()->getShop()->release();
        // Enough money that the balance does not lower the largest quantity.
        me()->money = 100000000;
        fill(*addGoods(c.goods));
        G_SpinView* q = field(c.field);
        // Far beyond every field's end, so the click on plus leaves the field at its largest
        // quantity and has the price lines written for it.
        q->setValue(100000.0f);
        post(q->GetAddButton());
        layout();
        if (c.money) EXPECT_EQ(textOf(c.lines.back()), c.money);
        for (int id : c.lines) {
            auto* line = static_cast<G_TextView*>(view(id));
            ASSERT_TRUE(line->isVisible()) << id;
            const Rect& drawn = line->getAbsoluteRect();
            const Rect& whole = line->getClippedRect();
            // The line must be as wide as its text, and the part left after clipping must equal
            // the whole rectangle. Either check alone could miss a cut: a narrow line may be
            // unclipped, and a wide one may run out of its group.
            EXPECT_GE(drawn.x2 - drawn.x1, line->lineWidth(line->getText())) << id;
            EXPECT_TRUE(drawn.x1 == whole.x1 && drawn.x2 == whole.x2 && drawn.y1 == whole.y1 && drawn.y2 == whole.y2)
                << "line " << id << " \"" << line->getText() << "\" runs from " << drawn.x1 << " to " << drawn.x2
                << ", shown from " << whole.x1 << " to " << whole.x2;
        }
    }
}

TEST_F(PurchasePanelsTest, HerbageGoodsWithoutDiscountAndAnimalsKeepTheRateOne) {
    struct Case {
        Goods goods;
        int n;
        float rate;
    };
    // The rate falls at 10, 50 and 100 units, and 9 is the last quantity at full price. Grass and
    // the first herbage goods keep 1.0 at 100 units although they are of the discounted type, so
    // the id matters as well as the type.
    const Case cases[] = {
        {{kGoodsHerbage, 3, kPayBoth}, 9, 1.0f},       {{kGoodsHerbage, 3, kPayBoth}, 10, 0.9f},
        {{kGoodsHerbage, 3, kPayBoth}, 50, 0.7f},      {{kGoodsHerbage, 3, kPayBoth}, 100, 0.5f},
        {{kGoodsHerbage, CShop::kGrassGoodsID}, 100, 1.0f}, {{kGoodsHerbage, CShop::kFirstHerbageGoodsID}, 100, 1.0f},
        {{kGoodsProps, 4}, 100, 1.0f},            {{kGoodsAnimal, 5}, 100, 1.0f},
    };
    for (const Case& c : cases) {
        SHOPINFOR r;
        // Type and id are set by hand and nothing is added to the shop, as the rate is worked out
        // from these two and the quantity.
        r.mShopListType = c.goods.type;
        r.mGoodsID = c.goods.id;
        EXPECT_FLOAT_EQ(purchaseDiscountRate(r, c.n), c.rate) << c.goods.id << " x" << c.n;
    }
}

TEST_F(PurchasePanelsTest, NumberEntryAsksWithTheLimitOfTheGoods) {
    SHOPINFOR* grass = addGoods({kGoodsHerbage, CShop::kGrassGoodsID, kPayCurrency, 1});
    SHOPINFOR* box = addGoods({kGoodsProps, 8, kPayRealMoney});
    SHOPINFOR* animal = addGoods({kGoodsAnimal, 9});
    struct Case {
        SHOPINFOR* goods;
        int field;
        int limit;
        int code;
    };
    // Props and grass share the field 86 but not the limit or the kind of entry, so both must come
    // from the goods and not from the field.
    const Case cases[] = {
        {box, 86, 100, EnterNumber},
        {grass, 86, 1050, EnterLargeNumber},
        {animal, 69, 100, EnterNumber},
    };
    for (const Case& c : cases) {
        fill(*c.goods);
        // The list of entries and the run code are reset for each case, so that neither can pass
        // on what the case before left there.
        input->mEnterNums.clear();
        input->mGameRunCode = GameRunNone;
        // The click goes to the number inside the field, not to its plus or minus button, since
        // that is what asks for a number.
        post(field(c.field)->getEditView());
        ASSERT_EQ(input->mEnterNums.size(), 1u);
        EXPECT_EQ(input->mEnterNums.back().viewID, c.field);
        EXPECT_EQ(input->mEnterNums.back().limit, c.limit);
        EXPECT_EQ(input->mGameRunCode, c.code);
    }
}

TEST_F(PurchasePanelsTest, CurrencyButtonsRefuseInOrderThenQueueThePurchase) {
    struct Case {
        Goods goods;
        int money;
        int level;
        // A negative quantity means that the value set by the filler is kept.
        float quantity;
        int button;
        const char* toast;  // UTF-8; null: the purchase is queued
    };
    // In the first case 50 money does not buy one piece at 100, so the filler leaves 0. In the
    // third, 11 units at 10 come to 110 before any discount, against 100 in hand. The fourth has
    // money enough but needs level 20 at level 10, and the last is the same purchase without that
    // demand.
    const Case cases[] = {
        {{kGoodsProps, 2, kPayCurrency, 100}, 50, 10, -1, 5066, "购买数量不能为0"},
        {{kGoodsHerbage, 3, kPayBoth, 10, 1.0f, kSaleSoldOut}, 1000, 10, 1, 5143, "该商品已卖完，请明天再来吧"},
        {{kGoodsHerbage, 3, kPayBoth, 10}, 100, 10, 11, 5143, "对不起,您的元宝不足"},
        {{kGoodsHerbage, 3, kPayBoth, 10, 1.0f, kSaleNormal, 20}, 1000, 10, 11, 5143, "对不起，您的等级不够"},
        {{kGoodsHerbage, 3, kPayBoth, 10}, 1000, 10, 11, 5143, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast ? c.toast : "queued");
        CGameDataOcean::getInstance()->getShop()->release();
        SHOPINFOR* r = addGoods(c.goods);
        me()->money = c.money;
        me()->level = c.level;
        fill(*r);
        // The button decides the panel: 5066 belongs to the one with field 86, 5143 to the feed
        // panel with field 5133.
        const int panel = c.button == 5066 ? kBuyHerbagePanelId : kBuyFeedPanelId;
        if (c.quantity >= 0) field(panel == kBuyHerbagePanelId ? 86 : 5133)->setValue(c.quantity);
        // Cleared so that a toast left by the case before cannot stand in for the one expected
        // now.
        static_cast<G_TextView*>(view(kMessageTextId))->setText("");
        const std::size_t before = server->received().size();
        post(view(c.button));
        if (c.toast) {
            EXPECT_EQ(textOf(kMessageTextId), gbk(c.toast));
            EXPECT_TRUE(view(panel)->isVisible());
            // A refusal must happen before anything is sent and must leave the panel open, while a
            // queued purchase sends one request and closes it.
            EXPECT_EQ(server->received().size(), before);
        } else {
            const std::vector<TestSupport::GameRequest> got = requestsAfter(before, 1);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].command, 4002u);
            EXPECT_FALSE(view(panel)->isVisible());
        }
        // A refused purchase leaves its panel open, so it is hidden here before the next case.
        view(panel)->setVisible(false);
    }
}

}  // namespace
