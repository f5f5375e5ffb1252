// The trade results over the built toasts, storehouse, sale animation and a
// HUD stand-in: records are put on the user input's list as the reply side
// leaves them (its changes to money, storehouse and shop already made).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/trade/storage_test_products.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using StorageTest::addProduct;
using StorageTest::addProducts;

namespace {

// Each test sets the game data by hand, queues one result record on the user input and has
// NetUIControl walk it, then reads the texts and visibility of views looked up by id. Money and
// storehouse contents must be changed before the record is queued, because the walk takes the
// shown figures from them and does not apply the sale or purchase itself. Toasts, page texts and
// the game data keep their state between replies, so tests that reply several times reset what
// they check again.
const std::string kBusy = gbk("服务器忙,请稍候重试");
const std::string kNetworkError = gbk("网络出错啦，请稍候重试！");

class TradeResultsTest : public TestSupport::UiFixture {
protected:
    // The player is user 1 on farm 1, so a test starts on the own farm until it sets another
    // farmer id. The balance of 500 lies between the upgrade prices 300 and 600 used further down.
    void SetUp() override {
        UiFixture::SetUp();
        me()->userID = 1;
        me()->money = 500;
        me()->level = 5;
        me()->landSlots = 2;
        input->setFarmerID(1);
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::loadingEffect,
                          FarmUIBuilders::storage, FarmUIBuilders::sellAllAnimation, FarmUIBuilders::sellAnimal});
        // 2027 has no adapter until the HUD's storehouse button exists.
        EXPECT_EQ(static_cast<G_GridView*>(view(kStorageGridId))->getAdapter(), nullptr);
        // Has to come after buildFarmUI: the storehouse button's listener installs its adapter
        // into a grid that must already be registered.
        hud = StorageTest::addHud(gui, ui->getRootView(), farm);
        EXPECT_NE(storageAdapter(gui), nullptr);
        layout();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    // The control was given the gui and the input, so it goes first, while both still exist.
    void TearDown() override {
        delete control;
        UiFixture::TearDown();
    }
    static PERSONALINFOR* me() {
        return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    }
    // One record as the reply side leaves it, then one walk.
    void reply(int act, int status, int value = 0, const char* text = nullptr) {
        NET_RET_INFO record;
        record.act = act;
        record.status = status;
        record.value = value;
        // The string is allocated here and its ownership leaves with the record; the test never
        // deletes it. A null text becomes a null payload, which is a different case from an empty
        // string.
        record.payload = text ? new std::string(text) : nullptr;
        input->mNetRetInfos.push_back(record);
        // The walk runs inside this call, so expectations can follow directly after reply().
        control->processRusult();
        frame();
    }
    // A pen upgrade table of one row: a capacity of 5 for 300 money.
    void upgradeCosts(float price) {
        // The row is handed to the pool. A test that wants another price has to release the
        // earlier rows first, or two rows of grade 1 would stand side by side.
        auto* row = new GRADE_INFOR{};
        row->grade = 1;
        row->feedNum = 5;
        row->price = price;
        CGameDataOcean::getInstance()->getGoodsConfigPool()->putGradeInfor(row);
    }
    // The cast is unchecked, so the id must belong to a registered text view.
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    // Besides cancelling the toasts it overwrites the message with "-", so a later expectation
    // cannot pass on text left by the reply before. The money and experience texts are not reset;
    // only their toasts are hidden.
    void hideToasts() {
        for (int id : {kMessageToastId, kMoneyToastId, kExperienceToastId})
            static_cast<G_Toast*>(view(id))->cancel();
        static_cast<G_TextView*>(view(kMessageTextId))->setText("-");
    }
    G_BlinkView* animation() { return static_cast<G_BlinkView*>(view(kSellAllAnimationId)); }
    // The listener holds the postponed text of a sell-all in mText. Tests call its onAnimationEnd
    // themselves instead of letting the animation run out.
    Sell_ALL_AnimateListener* ending() {
        return static_cast<Sell_ALL_AnimateListener*>(animation()->getAnimationListener());
    }

    CFarmUI* ui = nullptr;
    // Plain pointers to views that were added to ui's root; nothing is freed through them.
    StorageTest::Hud hud;
    NetUIControl* control = nullptr;
};

// Three different numbers must not be mixed up: the storehouse value is count times price, 3 * 20
// = 60, the HUD figure is the full balance of 740, and the toast shows the record's value as
// "+35".
TEST_F(TradeResultsTest, SingleSaleShowsTheTextAtOnceWithMoneyAndValue) {
    addProduct({53, 1, 3, 20});
    me()->money = 740;
    reply(4001, 10000, 35, "sold");
    EXPECT_EQ(textOf(kMessageTextId), "sold");
    EXPECT_TRUE(shown(kMessageToastId));
    EXPECT_FALSE(shown(kSellAllAnimationId));
    EXPECT_EQ(textOf(kStorageValueId), "60");
    EXPECT_EQ(textOf(24), "740");
    EXPECT_EQ(textOf(kMoneyTextId), "+35");
    EXPECT_TRUE(shown(kMoneyToastId));

    // On a friend's farm the money figure is left alone.
    input->setFarmerID(2);
    me()->money = 900;
    // The figure stays at 740 although the balance is now 900, while the "+5" toast still appears:
    // only the HUD figure depends on whose farm is shown.
    reply(4001, 10000, 5, "again");
    EXPECT_EQ(textOf(24), "740");
    EXPECT_EQ(textOf(kMoneyTextId), "+5");
}

// mSellAllPending chooses the path. The walk clears the flag, starts the animation and leaves the
// text with its listener, but the storehouse panel is refreshed at once: with no products its
// value is "0", its page text is blank and the empty notice shows.
TEST_F(TradeResultsTest, SellAllResultWaitsForTheAnimationAndOnlyOnce) {
    input->mSellAllPending = true;
    reply(4001, 10000, 90, "all sold");
    EXPECT_FALSE(input->mSellAllPending);
    EXPECT_TRUE(shown(kSellAllAnimationId));
    EXPECT_EQ(ending()->mText, "all sold");
    EXPECT_NE(textOf(kMessageTextId), "all sold");
    EXPECT_FALSE(shown(kMessageToastId));
    EXPECT_EQ(textOf(kStorageValueId), "0");
    EXPECT_EQ(textOf(kStoragePageTextId), "");
    EXPECT_TRUE(shown(kStorageEmptyTextId));
    // The run's end shows the text.
    ending()->onAnimationEnd(nullptr);
    EXPECT_EQ(textOf(kMessageTextId), "all sold");
    EXPECT_TRUE(shown(kMessageToastId));

    // The next single sale shows its own text at once.
    animation()->stop();
    hideToasts();
    reply(4001, 10000, 10, "one sold");
    EXPECT_EQ(textOf(kMessageTextId), "one sold");
    EXPECT_FALSE(shown(kSellAllAnimationId));
}

// Runs the null payload down both paths. A sell-all still plays its animation without a text, but
// neither the reply nor the end of the run may raise a toast.
TEST_F(TradeResultsTest, SaleWithoutTextShowsNone) {
    for (bool all : {false, true}) {
        hideToasts();
        input->mSellAllPending = all;
        reply(4001, 10000, 10, nullptr);
        EXPECT_FALSE(shown(kMessageToastId)) << all;
        EXPECT_EQ(shown(kSellAllAnimationId), all);
        if (all) {
            ending()->onAnimationEnd(nullptr);
            EXPECT_FALSE(shown(kMessageToastId));
            animation()->stop();
        }
    }
}

// The cases imply six products to a page. After a sale the page index is pulled back to the last
// page that still has products, and the page text is written from the result.
TEST_F(TradeResultsTest, SaleStepsBackFromAPageItEmptied) {
    struct Case {
        int before;     // products before the sale
        int page;       // page shown, from 0
        int after;      // products left
        const char* text;
        int newPage;
    };
    // With 13 products the last one stands alone on page 2; selling it leaves 12, which fill two
    // pages, so the index becomes 1 and the text "2/2". Going from 8 to 7 on page 1 still leaves
    // one product there, so the page stays. An emptied storehouse gives page 0 and a blank text.
    const Case cases[] = {
        {7, 1, 6, "1/1", 0}, {13, 2, 12, "2/2", 1}, {8, 1, 7, "2/2", 1}, {7, 0, 6, "1/1", 0}, {3, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        CStoreHouse* store = CGameDataOcean::getInstance()->getStoreHouse();
        // The storehouse is reached through a singleton, so the products of the previous case must
        // be dropped before this case adds its own.
        store->release();
        addProducts(c.before);
        storageAdapter(gui)->mPage = c.page;
        // A marker text: it shows that the reply rewrites the page text even when the page index
        // does not move.
        static_cast<G_TextView*>(view(kStoragePageTextId))->setText("old");
        while (static_cast<int>(store->getStorageList().size()) > c.after) store->erase(53, store->getStorageList().back()->mGoodsID);
        reply(4001, 10000, 1, "sold");
        EXPECT_EQ(storageAdapter(gui)->mPage, c.newPage) << c.before << " on page " << c.page;
        EXPECT_EQ(textOf(kStoragePageTextId), c.text) << c.before << " on page " << c.page;
    }
}

// The two results work in opposite directions. At a balance of 500, a sale with a price of 300
// hides 2000 and leaves 2101, and a purchase with a price of 600 hides 2101 and leaves 2000. The
// other combinations change neither button, so both stay as the test set them.
TEST_F(TradeResultsTest, UpgradeButtonFollowsTheBalance) {
    struct Case {
        const char* what;
        int act;
        int status;
        float price;
        int money;
        bool affordableShown;
        bool dearShown;
    };
    // Both start shown; a sale shows 2101 when now affordable, a purchase
    // (of any status) shows 2000 when now too dear.
    const Case cases[] = {
        {"sale, affordable", 4001, 10000, 300.0f, 500, true, false},
        {"sale, too dear", 4001, 10000, 600.0f, 500, true, true},
        {"purchase, too dear", 4002, 10000, 600.0f, 500, false, true},
        {"failed purchase, too dear", 4002, 10034, 600.0f, 500, false, true},
        {"purchase, affordable", 4002, 10000, 300.0f, 500, true, true},
    };
    for (const Case& c : cases) {
        CGameDataOcean::getInstance()->getGoodsConfigPool()->releaseGradeVec();
        upgradeCosts(c.price);
        me()->money = c.money;
        // Both buttons are shown and the picture is cleared before each case, so any difference
        // afterwards comes from this reply.
        hud.upgrade->setVisible(true);
        hud.upgradeDear->setVisible(true);
        hud.upgradeDear->setTexture(nullptr);
        reply(c.act, c.status, 0, "t");
        EXPECT_EQ(shown(2101), c.affordableShown) << c.what;
        EXPECT_EQ(shown(2000), c.dearShown) << c.what;
        if (c.act == kCmdPurchase && !c.affordableShown) {
            // A fatal check, because the next line reads through the texture pointer.
            ASSERT_NE(hud.upgradeDear->getTexture(), nullptr) << c.what;
            EXPECT_EQ(hud.upgradeDear->getTexture()->mFileName, "Update01.png") << c.what;
        }
    }
    // No upgrade left at this level: nothing changes.
    me()->landSlots = 5;
    hud.upgrade->setVisible(true);
    reply(4002, 10000, 0, "t");
    EXPECT_TRUE(shown(2101));
}

// The same status can mean different things for different commands: 10034 and 10086 are listed for
// purchases and 10047 for grass, while 10004 gives the busy text for all three trade commands
// listed with it. Status 10090 shows the text that came with the record.
TEST_F(TradeResultsTest, FailureTexts) {
    struct Case {
        int act;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {4001, 10004, kBusy},
        {4001, 10002, kNetworkError},
        {4001, 10090, "server says"},
        {4002, 10034, gbk("购买失败，元宝不足")},
        {4002, 10004, kBusy},
        {4002, 10086, gbk("已经购买了，无需再买")},
        {4002, 10090, "server says"},
        {4002, 10001, kNetworkError},
        {2015, 10047, gbk("当前草槽容量已满")},
        {2015, 10004, kBusy},
        {2015, 10003, kNetworkError},
        {6001, 10090, "server says"},
    };
    for (const Case& c : cases) {
        // Needed between cases, since several share a text and a toast left showing would satisfy
        // the checks of the next one.
        hideToasts();
        // The value 7 is passed on purpose: a failed command must not float it as money gained.
        // Only the 10090 records carry a payload, so the other texts have to come from the client.
        reply(c.act, c.status, 7, c.status == 10090 ? "server says" : nullptr);
        EXPECT_EQ(textOf(kMessageTextId), c.text) << c.act << " " << c.status;
        EXPECT_TRUE(shown(kMessageToastId)) << c.act << " " << c.status;
        EXPECT_FALSE(shown(kMoneyToastId)) << c.act << " " << c.status;
    }
    // A failed ornament change shows nothing, and its own text is freed.
    hideToasts();
    // One refusal comes with a text and one without; a toast raised by either would fail the check
    // below.
    reply(6006, 10090, 60004, "server says");
    reply(6006, 10004, 60004);
    EXPECT_FALSE(shown(kMessageToastId));
}

// A purchase copies the balance into the HUD figure on the own farm only. On farm 2 the figure
// keeps 321 although the balance has dropped to 100.
TEST_F(TradeResultsTest, PurchaseShowsTextAndMoneyOnMyFarmOnly) {
    me()->money = 321;
    reply(4002, 10000, 40001, "bought");
    EXPECT_EQ(textOf(kMessageTextId), "bought");
    EXPECT_TRUE(shown(kMessageToastId));
    EXPECT_EQ(textOf(24), "321");

    hideToasts();
    input->setFarmerID(2);
    me()->money = 100;
    reply(4002, 10000, 40001, nullptr);
    EXPECT_FALSE(shown(kMessageToastId)) << "no text, no toast";
    EXPECT_EQ(textOf(24), "321");
}

// Kept outside the test so that the lambda set as the refresh hook can write to it without a
// capture.
std::vector<int> gBagRefreshes;

TEST_F(TradeResultsTest, GrassResultFloatsTheExperienceAndRefreshesTheBag) {
    gBagRefreshes.clear();
    // The hook is set on the class, not on one control, so it would reach into later tests if the
    // old one were not put back.
    const NetUIControl::BagRefresh before = NetUIControl::bagRefresh();
    NetUIControl::setBagRefresh([](NetUIControl*, int goodsType) { gBagRefreshes.push_back(goodsType); });
    reply(2015, 10047, 3);
    EXPECT_TRUE(gBagRefreshes.empty()) << "a refused feed leaves the bag";
    reply(2015, 10000, 3, "grass added");
    NetUIControl::setBagRefresh(before);
    // Exactly one refresh, for goods type 51: the refused feed before it added none.
    EXPECT_EQ(gBagRefreshes, std::vector<int>{51});
    EXPECT_EQ(textOf(kMessageTextId), "grass added");
    EXPECT_EQ(textOf(kExperienceTextId), "+3");
    EXPECT_TRUE(shown(kExperienceToastId));

    hideToasts();
    // A value of zero still shows the message but floats no "+0".
    reply(2015, 10000, 0, "grass added");
    EXPECT_TRUE(shown(kMessageToastId));
    EXPECT_FALSE(shown(kExperienceToastId));
}

// The result finds the theme block by its goods id and writes the new used state into it, besides
// showing the matching text.
TEST_F(TradeResultsTest, OrnamentSetOrRemovedMarksTheTheme) {
    CShop* shop = CGameDataOcean::getInstance()->getShop();
    auto* theme = new CBaseSceneTheme;
    theme->mName = "theme";
    const int ids[] = {60004, 61002, 61003};
    for (int i = 0; i < 3; ++i) {
        theme->mBlocks[i].mGoodsID = ids[i];
        theme->mBlocks[i].mUsedState = 1;
    }
    // The shop works on this same object, so the test can read the changed blocks through its own
    // pointer, but only until releaseTheme.
    shop->putThemeInfor(theme);
    struct Case {
        int ornament;
        const char* text;
        int state;
    };
    const Case cases[] = {
        {61002, "装饰成功", 1},
        {60004, "取消装饰成功", 0},
    };
    for (const Case& c : cases) {
        hideToasts();
        // Starts every block from a state other than the expected one: -1 where 1 is expected, and
        // -1 + 2 = 1 where 0 is expected.
        for (int i = 0; i < 3; ++i) theme->mBlocks[i].mUsedState = -1 + (c.state == 0 ? 2 : 0);
        reply(6006, 10000, c.ornament);
        EXPECT_EQ(textOf(kMessageTextId), gbk(c.text)) << c.ornament;
        // A value no block is given here, so an ornament missing from the theme fails the
        // comparison.
        int state = -9;
        for (const SceneThemeItem& block : theme->mBlocks)
            if (block.mGoodsID == c.ornament) state = block.mUsedState;
        EXPECT_EQ(state, c.state) << c.ornament;
    }
    // The shop is reached through a singleton, so the theme is taken out again before the next
    // test.
    shop->releaseTheme();
}

}  // namespace

namespace {

// Counts the fills its grid asks for (each fill asks whether it is empty).
class CountingAdapter : public G_ListAdapter {
public:
    // A count of 0 agrees with isEmpty() returning true, so the grid has no cells to build and the
    // counter is all that matters.
    int getCount() override { return 0; }
    G_View* getView(int, G_View* convertView, G_GridView*) override { return convertView; }
    bool isEmpty() override {
        ++fills;
        return true;
    }
    int fills = 0;
};

// Checks which grid each result refills and under what condition. Refills are compared with zero
// or "more than before" only, since one refresh may ask isEmpty() more than once.
TEST_F(TradeResultsTest, OrnamentResultsRefreshTheirGrids) {
    // Stand-ins for the shop's ornament page with its grid and the bag's
    // ornament grid.
    auto* page = new G_RelativeLayout();
    ui->getRootView()->addView(page, new G_RelativeLayoutParams(100, 100, 0, 0));
    gui->registerView(5092, page);
    CountingAdapter shopThemes, bagOrnaments;
    const struct {
        int id;
        CountingAdapter* adapter;
    } grids[] = {{5096, &shopThemes}, {5110, &bagOrnaments}};
    std::vector<G_GridView*> made;
    for (const auto& g : grids) {
        auto* grid = new G_GridView();
        grid->setNumColumns(3);
        page->addView(grid, new G_RelativeLayoutParams(90, 90, 0, 0));
        gui->registerView(g.id, grid);
        grid->setAdapter(g.adapter, false);
        made.push_back(grid);
    }
    // A purchase refreshes the shop's themes only while their page shows.
    page->setVisible(false);
    // The purchase succeeds, so the hidden page alone explains why no fill happens; the same reply
    // is repeated with the page shown.
    reply(4002, 10000, 61002, "bought");
    EXPECT_EQ(shopThemes.fills, 0);
    page->setVisible(true);
    reply(4002, 10000, 61002, "bought");
    EXPECT_GT(shopThemes.fills, 0);
    EXPECT_EQ(bagOrnaments.fills, 0);
    // Setting an ornament refreshes the bag's ornament grid, a failure not.
    reply(6006, 10004, 61002);
    EXPECT_EQ(bagOrnaments.fills, 0);
    reply(6006, 10000, 61002);
    EXPECT_GT(bagOrnaments.fills, 0);
    // The adapters are locals and die with the test body, while the grids remain in the view tree,
    // so the grids must let go of them here.
    for (G_GridView* grid : made) grid->setAdapter(nullptr, false);
}

}  // namespace
