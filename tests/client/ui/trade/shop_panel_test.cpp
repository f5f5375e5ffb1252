// The shop and its purchase panels over the loopback game server: opening
// and closing, the tabs and the props reload through two synchronous
// requests, paging with wrap-around, the goods cells' prices, badges and
// level texts, the filler of the three purchase panels, their builders, and
// one purchase from the HUD button to the 4002 request.
#include "client/ui/trade/shop_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/purchase_panels.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/trade/paid_log_listeners.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/player_panels.h"
#include "engine/core/messenger.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/trade/shop_test_goods.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;
using ShopTest::Goods;
using ShopTest::addGoods;

namespace {

// Prefix of the expected request bodies below. The explicit length of 32 takes exactly that many
// key bytes, so nothing depends on a terminator.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be32;

// A stand-in for the animal information panel's title, which registers
// id 27 before the animal purchase panel is built.
void registerEarlier27(CFarmUI* ui) {
    // Putting a view under 27 before the animal purchase panel registers its own title makes that
    // builder meet a taken id. The builders test then checks that 27 ends up inside the purchase
    // panel.
    auto* title = new G_TextView();
    ui->getRootView()->addView(title, new G_RelativeLayoutParams(-2, -2, 0, 0));
    ui->getGUIManager()->registerView(27, title);
}

// Runs the shop and the three purchase panels against a loopback server. Two ways of clicking
// matter here: click() plays a real click at a view's position, so a modal window can take it,
// while post() names the target in the event and reaches it regardless. The shop button toggles,
// so a test that reuses the shop in a loop has to close it before the next round.
class ShopPanelTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        // The shop is a singleton that outlives each test, so records left by an earlier one are
        // dropped before any panel is built or filled.
        CGameDataOcean::getInstance()->getShop()->release();
        // Enough to pass the balance and level checks in the plain purchase test (price 200, level
        // 3). Tests about refusals or presets overwrite these fields before they open a panel.
        me()->money = 1000;
        me()->level = 10;
        me()->userID = 1;
        // The builders run in the order listed: registerEarlier27 has to stay ahead of buyAnimal,
        // or id 27 would not be taken when the purchase panel's title registers.
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                     FarmUIBuilders::shop, registerEarlier27, FarmUIBuilders::buyAnimal, FarmUIBuilders::buyHerbage,
                     FarmUIBuilders::buySiLiao});
        // The HUD's shop button, as the upper-right HUD carries it.
        hudShop = new G_Button();
        hudShop->addMouseListener(new ShopListener(gui, farm));
        root->addView(hudShop, new G_RelativeLayoutParams(40, 40, 0, 0));
        gui->registerView(kShopButtonId, hudShop);
        // The tool buttons start out pressed so that opening the shop has something to reset.
        // Eight of them are expected back at normal, while 1014 is in the list to show that it is
        // left alone.
        for (int id : {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014}) {
            auto* tool = new G_Button();
            root->addView(tool, new G_RelativeLayoutParams(10, 10, 0, 0));
            gui->registerView(id, tool);
            tool->setState(VIEW_STATE_PRESSED);
        }
        layout();
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();  // no late reply fills the shop below
        // Runs after the protocol is gone and before the base class tears down, so the records are
        // dropped while nothing can add new ones.
        CGameDataOcean::getInstance()->getShop()->release();
        UiNetFixture::TearDown();
    }

    static PERSONALINFOR* me() {
        return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    }
    // The cast is unchecked: the id must belong to a G_TextView or a class derived from it.
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    // Valid only while the shop grid's adapter is a ShopAutoAdapter. Tests use it to read the list
    // behind the cells and the shared badge textures.
    ShopAutoAdapter* adapter() { return static_cast<ShopAutoAdapter*>(static_cast<G_GridView*>(view(kShopGridId))->getAdapter()); }
    // The cell at a grid position and one of its local views.
    G_View* cell(int position) {
        // Insertion order gives the grid position, counted from 0 on the current page and not over
        // the whole list. A position past the last cell makes at() throw instead of reading out of
        // bounds.
        return static_cast<G_ViewGroup*>(view(kShopGridId))->getInsertionOrder().at(position);
    }
    // Local ids repeat from cell to cell, so the lookup starts at the cell. As the tests use them:
    // 1 is the picture button, 2 the single price line, 3 the currency price when both are
    // offered, 4 and 5 the real-money price and its companion, 6 the badge, 7 the level or name.
    G_View* cellPart(int position, int local) { return cell(position)->getViewById(local); }
    std::string cellText(int position, int local) {
        return static_cast<G_TextView*>(cellPart(position, local))->getText();
    }
    int shownCells() {
        // Counts visibility and not children, because the grid keeps cells that a short page does
        // not use and hides them: 13 goods leave one shown cell on page three.
        int n = 0;
        for (G_View* c : static_cast<G_ViewGroup*>(view(kShopGridId))->getInsertionOrder()) n += c->isVisible() ? 1 : 0;
        return n;
    }
    // The HUD button's click, delivered to it as the event manager does
    // (a shown shop is modal and would take a click played at the button).
    void openShop() { post(hudShop); }
    // A click delivered to the view itself, as a posted click is.
    void post(G_View* target) {
        // The coordinates are 0, 0 because the target is given outright. The frame delivers the
        // queued event, and the layout afterwards places whatever the click made visible, so the
        // next step can read it or click it.
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
        layout();
    }
    // Goes through a real click on the cell's picture button, so the shop must be open. The first
    // layout places cells that were only just filled, the second the purchase panel that the click
    // opens.
    void clickCell(int position) {
        layout();
        click(cellPart(position, 1));
        layout();
    }

    G_Button* hudShop = nullptr;
};

// One player-opened panel at a time: the shop opened over another closes
// it, and another opened (as a reply opens it) closes the shop.
TEST_F(ShopPanelTest, OnePlayerOpenedPanelAtATime) {
    addGoods({kGoodsAnimal, 100});
    const int others[] = {kStoragePanelId, kBagPanelId, kPersonalPanelId};
    for (int id : others) {
        // The real panels are not built by this fixture. Empty layouts under the same ids are
        // enough, since the code that closes panels finds them by id.
        auto* standIn = new G_RelativeLayout();
        root->addView(standIn, new G_RelativeLayoutParams(50, 50, 0, 0));
        gui->registerView(id, standIn);
        standIn->setVisible(false);
    }
    layout();
    for (int id : others) {
        SCOPED_TRACE(id);
        // Each round tests both directions: the shop closes the other panel, then showPlayerPanel
        // closes the shop. The shop is therefore closed again when the next round calls openShop,
        // which opens it and does not toggle it shut.
        view(id)->setVisible(true);
        openShop();
        EXPECT_TRUE(shown(kShopPanelId));
        EXPECT_FALSE(shown(id)) << "the shop stacked over another panel";
        showPlayerPanel(gui, id);
        EXPECT_TRUE(shown(id));
        EXPECT_FALSE(shown(kShopPanelId)) << "another panel stacked over the shop";
        // Hidden by hand so that the next round starts with its own panel as the only one open.
        view(id)->setVisible(false);
    }
    // The purchase log opens from the personal panel, which stays under it;
    // the shop opened then closes both.
    auto* paidLog = new G_RelativeLayout();
    root->addView(paidLog, new G_RelativeLayoutParams(50, 50, 0, 0));
    gui->registerView(kPaidLogPanelId, paidLog);
    view(kPersonalPanelId)->setVisible(true);
    // The one pair allowed to stack: showing the purchase log must not hide the personal panel it
    // was opened from, although showPlayerPanel closes other panels.
    showPlayerPanel(gui, kPaidLogPanelId);
    EXPECT_TRUE(shown(kPaidLogPanelId));
    EXPECT_TRUE(shown(kPersonalPanelId)) << "the personal panel closed under its own purchase log";
    openShop();
    EXPECT_FALSE(shown(kPaidLogPanelId));
    EXPECT_FALSE(shown(kPersonalPanelId));
}

TEST_F(ShopPanelTest, OpeningResetsToolsTabsAndPickAndTogglesTheWindow) {
    for (int i = 0; i < 3; ++i) addGoods({kGoodsAnimal, 100 + i});
    G_Messenger* messenger = farm->getMessenger();
    // Any value other than WRONG_ID will do; it makes the reset on opening visible. The ornament
    // page is shown on the next line for the same reason.
    messenger->mNearestEntityId = 77;
    view(kShopOrnamentPageId)->setVisible(true);
    openShop();

    EXPECT_TRUE(shown(kShopPanelId));
    EXPECT_TRUE(shown(kShopGoodsPageId));
    EXPECT_FALSE(shown(kShopOrnamentPageId));
    EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
    for (int id : {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013}) EXPECT_EQ(view(id)->getState(), VIEW_STATE_NORMAL) << id;
    // 1014 was pressed together with the others in SetUp, so this fails if the reset is widened to
    // the whole group.
    EXPECT_EQ(view(1014)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(kShopAnimalTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(kShopPropsTabId)->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(view(kShopOrnamentTabId)->getState(), VIEW_STATE_NORMAL);
    // The tool word holds the id of the button that chose the tool, here the shop button's own id.
    EXPECT_EQ(input->mTool, kShopButtonId);
    EXPECT_EQ(textOf(kShopPageTextId), "1/1");
    EXPECT_FALSE(shown(kShopEmptyTextId));
    EXPECT_EQ(shownCells(), 3);
    CShop* shop = CGameDataOcean::getInstance()->getShop();
    // Opening marks the props list as out of date. The first click on the props tab therefore
    // fetches, and shows the list only once the flag is cleared.
    EXPECT_TRUE(shop->mPropsPending);
    EXPECT_TRUE(shop->mThemeLoading);
    EXPECT_EQ(shop->mThemeType, kThemeRequesterShop);

    // A second click closes, keeping the tool word and a fresh list.
    addGoods({kGoodsAnimal, 200});
    openShop();
    EXPECT_FALSE(shown(kShopPanelId));
    EXPECT_EQ(input->mTool, kShopButtonId);
    // The closing click reloads the adapter too: the three goods from the start plus goods 200
    // make four, though the window is hidden by then.
    EXPECT_EQ(adapter()->mGoods.size(), 4u);

    // The shop's own close button resets the tool word.
    openShop();
    // This third toggle has to leave the shop open, as the close button can only take a real click
    // while it is shown.
    ASSERT_TRUE(shown(kShopPanelId));
    G_View* close = findByText(view(kShopGoodsPageId), gbk("关闭"));
    ASSERT_NE(close, nullptr);
    click(close);
    EXPECT_FALSE(shown(kShopPanelId));
    // Unlike the toggle above, which keeps the shop button's id in the tool word, the close button
    // sets it back to WRONG_ID.
    EXPECT_EQ(input->mTool, WRONG_ID);
}

TEST_F(ShopPanelTest, PagesWrapAroundAtBothEnds) {
    // One row per list length. The last entry of nextTexts is the step that wraps back to page
    // one, so it also carries the page count.
    struct Case {
        int goods;
        std::vector<std::string> nextTexts;  // after each click on next
        std::string prevFromFirst;
        int lastPageCells;
    };
    // Six goods fit a page. 13 goods give pages of 6, 6 and 1; 12 give exactly two full pages and
    // no empty third one; with 6 both arrows stay on the single page.
    const Case cases[] = {
        {13, {"2/3", "3/3", "1/3"}, "3/3", 1},
        {12, {"2/2", "1/2"}, "2/2", 6},
        {6, {"1/1"}, "1/1", 6},
    };
    for (const Case& c : cases) {
        // Each round needs a list of its own length, so the goods of the previous round go first.
        CGameDataOcean::getInstance()->getShop()->release();
        for (int i = 0; i < c.goods; ++i) addGoods({kGoodsAnimal, 300 + i});
        openShop();
        SCOPED_TRACE(c.goods);
        // Cutting the first two characters of the last entry leaves the page count, "1/3" giving
        // "3". This holds while the page number before the slash has one digit.
        EXPECT_EQ(textOf(kShopPageTextId), "1/" + c.nextTexts.back().substr(2));
        for (const std::string& text : c.nextTexts) {
            click(view(kShopNextPageId));
            layout();
            EXPECT_EQ(textOf(kShopPageTextId), text);
        }
        // The clicks on next have ended on page one, so this single step back must land on the
        // last page.
        click(view(kShopPrevPageId));
        layout();
        EXPECT_EQ(textOf(kShopPageTextId), c.prevFromFirst);
        EXPECT_EQ(shownCells(), c.lastPageCells);
        openShop();  // closes
    }
}

TEST_F(ShopPanelTest, EmptyListShowsTheEmptyTextUntilAnArrowIsClicked) {
    openShop();
    // With no goods the page text gives way to the empty text, and every grid cell is hidden.
    EXPECT_FALSE(shown(kShopPageTextId));
    EXPECT_TRUE(shown(kShopEmptyTextId));
    EXPECT_EQ(textOf(kShopEmptyTextId), gbk("暂无相关商品，请稍候留意。"));
    EXPECT_EQ(shownCells(), 0);
    click(view(kShopNextPageId));
    EXPECT_TRUE(shown(kShopPageTextId));
    // An empty list still counts as one page, so the arrow ends on page 1 of 1 and never on page
    // 0.
    EXPECT_EQ(textOf(kShopPageTextId), "1/1");
}

TEST_F(ShopPanelTest, CellsShowPricesBadgesAndLevels) {
    // single stands for local view 2, both for 3, and money for 4 and 5 together. The texts are
    // compared only where their view is expected to show.
    struct Case {
        Goods goods;
        bool single;
        std::string singleText;
        bool both;
        bool money;
        std::string moneyText;
        int badge;  // 0 hidden, 1 discount, 2 sold out, 3 limited
    };
    // The pay type picks the views: currency alone uses the single line, real money alone the pair
    // 4 and 5, both together 3 plus that pair. Sold out overrides this, so goods 4 and 5 show the
    // same single line although their pay types differ. Real-money prices carry one decimal, 1.5f
    // reading "1.5".
    const Case cases[] = {
        {{kGoodsAnimal, 1, kPayCurrency, 100, 1.5f, kSaleNormal, 5}, true, gbk("元宝 100"), false, false, "", 0},
        {{kGoodsAnimal, 2, kPayRealMoney, 100, 1.5f, kSaleDiscount}, false, "", false, true, "1.5", 1},
        {{kGoodsAnimal, 3, kPayBoth, 70, 0.9f, kSaleLimited}, false, "", true, true, "0.9", 3},
        {{kGoodsAnimal, 4, kPayBoth, 70, 0.9f, kSaleSoldOut}, true, gbk("已售完"), false, false, "", 2},
        {{kGoodsAnimal, 5, kPayRealMoney, 70, 0.9f, kSaleSoldOut}, true, gbk("已售完"), false, false, "",
         2},
    };
    // Five goods fit on the first page of six, so each of them has a cell without any paging.
    for (const Case& c : cases) addGoods(c.goods);
    openShop();
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.goods.id);
        // Cells follow the shop's animal order; find the cell of this goods.
        int position = -1;
        // The list is walked with a counter beside it. On the first page the count equals the grid
        // position, and a goods that is not found leaves position at -1, which the assertion below
        // stops on.
        int p = 0;
        for (const SHOPINFOR* r : adapter()->mGoods) {
            if (r->mGoodsID == c.goods.id) position = p;
            ++p;
        }
        ASSERT_GE(position, 0);
        EXPECT_EQ(cellPart(position, 2)->isVisible(), c.single);
        if (c.single) EXPECT_EQ(cellText(position, 2), c.singleText);
        EXPECT_EQ(cellPart(position, 3)->isVisible(), c.both);
        // The literal 70 is the price of goods 3, the one row that expects this view. Another row
        // with both prices would need its own text here.
        if (c.both) EXPECT_EQ(cellText(position, 3), gbk("元宝 70"));
        EXPECT_EQ(cellPart(position, 4)->isVisible(), c.money);
        EXPECT_EQ(cellPart(position, 5)->isVisible(), c.money);
        if (c.money) EXPECT_EQ(cellText(position, 4), c.moneyText);
        EXPECT_EQ(cellPart(position, 6)->isVisible(), c.badge != 0);
        // Indexed by Case::badge. Slot 0 is not read, since a hidden badge skips the comparison.
        // The pointers can be compared because the cells use the adapter's own badge textures.
        G_ABaseTexture* const badges[] = {nullptr, adapter()->mDiscountBadge, adapter()->mSoldOutBadge,
                                          adapter()->mLimitedBadge};
        if (c.badge) EXPECT_EQ(cellPart(position, 6)->getTexture(), badges[c.badge]);
        EXPECT_TRUE(cellPart(position, 7)->isVisible());
        EXPECT_EQ(cellText(position, 7), std::to_string(c.goods.level) + gbk("级"));
    }
}

// A prop's picture does not say what it is: its cell names it, herbage and
// props alike, where an animal's cell shows its level.
TEST_F(ShopPanelTest, PropCellsNameTheirGoods) {
    addGoods({kGoodsHerbage, 2});
    addGoods({kGoodsProps, 3});
    openShop();
    // Switches the adapter to the props list directly, avoiding the tab and its requests. The
    // cells still show the old list until updateByAdapter refills them, so the order of these two
    // calls matters.
    adapter()->reload(true);
    static_cast<G_GridView*>(view(kShopGridId))->updateByAdapter();
    ASSERT_EQ(adapter()->mGoods.size(), 2u);
    int position = 0;
    for (const SHOPINFOR* r : adapter()->mGoods) {
        SCOPED_TRACE(r->mGoodsID);
        EXPECT_TRUE(cellPart(position, 7)->isVisible());
        EXPECT_EQ(cellText(position, 7), r->mName);
        ++position;
    }
}

TEST_F(ShopPanelTest, UnknownPayTypeAndSaleStateLeaveTheViewsAndLog) {
    // Pay type 7 and sale state 9 match none of the known values, so both branches of the cell
    // filler fall through to their log lines.
    addGoods({kGoodsAnimal, 1, 7, 100, 1.0f, 9});
    // Capturing starts before the shop opens because the cells are filled, and the messages
    // written, during opening.
    TestSupport::CaptureStdout out;
    openShop();
    const std::string log = out.finish();
    // Matched letter for letter, spelling and line end included, so a change to the logged wording
    // has to be made here as well.
    EXPECT_NE(log.find("ShopAutoAdapter Error : nPayTyte = 7\n"), std::string::npos) << log;
    EXPECT_NE(log.find("setLimitIcon : Unkonw Type 9\n"), std::string::npos) << log;
    // Built state: the badge keeps its first picture, shown.
    EXPECT_EQ(cellPart(0, 6)->getTexture(), adapter()->mSoldOutBadge);
    EXPECT_TRUE(cellPart(0, 6)->isVisible());
}

TEST_F(ShopPanelTest, PropsTabReloadsThroughTwoRequestsThenShowsTheFreshList) {
    // The replies wait until the loading view has been seen.
    std::atomic<bool> answer{false};
    // The responder waits while the test goes on to look at the loading view, so the flag is
    // shared between threads and has to be atomic.
    responder = [&answer](const GameRequest& r) {
        TestSupport::waitUntil([&answer] { return answer.load(); });
        // Product details with no records: the applier still learns the type.
        const std::string payload = r.command == kCmdProductDetails ? be32(0) : "";
        // The zero record count goes out for product details alone; other commands get an empty
        // payload. The replies thus bring no goods, and the list shown later holds just what the
        // test added.
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))}, 0,
                           false, 0};
    };
    addGoods({kGoodsAnimal, 1});
    openShop();
    // Taken after opening, so that requests the opening itself may have sent are not counted among
    // the two expected ones.
    const std::size_t before = server->received().size();
    click(view(kShopPropsTabId));
    // Nothing changes on this click but the loading view.
    EXPECT_TRUE(view(kLoadingViewId)->isVisible());
    EXPECT_EQ(adapter()->mGoods.size(), 1u);
    // Added while the replies are held back, so it can only appear if the list is read again after
    // they arrive.
    addGoods({kGoodsHerbage, 2, kPayBoth});
    answer = true;
    const std::vector<GameRequest> got = requestsAfter(before, 2);
    // Both requests use command 6003 and differ only in the value after the session key, 10 first
    // and then 50. The order is part of the check.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].command, 6003u);
    EXPECT_EQ(body(got[0]), K + be32(10));
    EXPECT_EQ(got[1].command, 6003u);
    EXPECT_EQ(body(got[1]), K + be32(50));
    // The applier posts a click on the tab; the next frame shows the list.
    TestSupport::waitUntil([] {
        // The reply is applied on another thread, so the flag is read under the engine lock on
        // each poll.
        EngineLockGuard lock;
        return !CGameDataOcean::getInstance()->getShop()->mPropsPending;
    });
    // Repeats the condition of the wait, so that a wait which ended without it stops the test here
    // and not at the reads below.
    ASSERT_FALSE(CGameDataOcean::getInstance()->getShop()->mPropsPending);
    frame();
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());
    // Just the herbage: the animal with id 1 is still in the shop but does not belong to the props
    // list.
    ASSERT_EQ(adapter()->mGoods.size(), 1u);
    EXPECT_EQ(adapter()->mGoods.front()->mGoodsID, 2);
    EXPECT_EQ(view(kShopPropsTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(kShopAnimalTabId)->getState(), VIEW_STATE_NORMAL);

    // A later click shows the list at once, without a request.
    click(view(kShopAnimalTabId));
    EXPECT_EQ(adapter()->mGoods.front()->mGoodsID, 1);
    // With the pending flag cleared, the tab shows its list straight away. An unchanged request
    // count proves that nothing was fetched.
    const std::size_t later = server->received().size();
    click(view(kShopPropsTabId));
    EXPECT_EQ(adapter()->mGoods.front()->mGoodsID, 2);
    EXPECT_EQ(server->received().size(), later);
}

TEST_F(ShopPanelTest, CellOpensThePanelThatFitsTheGoods) {
    // Animals have their own panel and props go to the herbage panel. Herbage depends on its pay
    // type: currency alone opens the herbage panel, while real money or both opens the feed panel.
    struct Case {
        Goods goods;
        int panel;
    };
    const Case cases[] = {
        {{kGoodsAnimal, 1}, kBuyAnimalPanelId},
        {{kGoodsProps, 2, kPayRealMoney}, kBuyHerbagePanelId},
        {{kGoodsHerbage, 3, kPayCurrency}, kBuyHerbagePanelId},
        {{kGoodsHerbage, 4, kPayRealMoney}, kBuyFeedPanelId},
        {{kGoodsHerbage, 5, kPayBoth}, kBuyFeedPanelId},
    };
    for (const Case& c : cases) {
        CGameDataOcean::getInstance()->getShop()->release();
        addGoods(c.goods);
        // Clears what the previous round opened, since the check at the end expects exactly one of
        // the three to be shown.
        for (int id : {kBuyAnimalPanelId, kBuyHerbagePanelId, kBuyFeedPanelId}) view(id)->setVisible(false);
        openShop();
        if (c.goods.type != kGoodsAnimal) click(view(kShopPropsTabId));  // first click fetches
        // Clearing the flag by hand does what an applied reply would do, so the second click shows
        // the list without waiting for the server.
        CGameDataOcean::getInstance()->getShop()->mPropsPending = false;
        if (c.goods.type != kGoodsAnimal) click(view(kShopPropsTabId));
        clickCell(0);
        for (int id : {kBuyAnimalPanelId, kBuyHerbagePanelId, kBuyFeedPanelId})
            EXPECT_EQ(shown(id), id == c.panel) << c.goods.id << " panel " << id;
        openShop();
    }
}

TEST_F(ShopPanelTest, AnimalPanelShowsFactsPricesAndRewritesAnUnknownPayType) {
    // Pay type 0 matches none of the named kinds and is there for the rewrite checked further
    // down. The fields that follow have distinct values, so a text fed from the wrong field is
    // noticed.
    SHOPINFOR* r = addGoods({kGoodsAnimal, 9, 0, 200, 3.0f, kSaleNormal, 5});
    r->mValueB = 2;      // seasons
    r->mValueD = 640;    // income
    r->mValueE = 30;     // experience
    r->mValueF = 12;     // by-product price
    r->mValueG = 7;      // output per season
    r->mShortText = "egg";
    r->mFirstDuration = 150;
    r->mSecondDuration = 45;
    // Less than the price of 200, yet both buttons are shown and the quantity starts at 1: the
    // animal panel does not adapt to the balance when it is filled.
    me()->money = 150;
    openShop();
    clickCell(0);
    ASSERT_TRUE(shown(kBuyAnimalPanelId));
    EXPECT_EQ(textOf(70), "goods9");
    EXPECT_EQ(textOf(71), gbk("2季动物"));
    EXPECT_EQ(textOf(73), gbk("12 元宝"));
    // Output per season times seasons, 7 * 2 = 14, followed directly by the short text.
    EXPECT_EQ(textOf(74), "14egg");
    EXPECT_EQ(textOf(75), gbk("640 元宝"));
    EXPECT_EQ(textOf(76), "30");
    EXPECT_EQ(textOf(77), gbk("5 级"));
    // Durations are in minutes: 150 splits into 2 hours and 30 minutes. A part that is zero is
    // left out, so 45 has no hours and 120, at the end of this test, has no minutes.
    EXPECT_EQ(textOf(2038), gbk("2小时30分钟"));
    EXPECT_EQ(textOf(2039), gbk("45分钟"));
    EXPECT_EQ(static_cast<G_SpinView*>(view(69))->getValue(), 1.0f);
    // Pay type 0 shows both prices and both buttons and reads 3 afterwards.
    EXPECT_EQ(goodsPayType(*r), kPayBoth);
    EXPECT_FALSE(shown(5073));
    EXPECT_TRUE(shown(5074));
    EXPECT_EQ(textOf(5074), gbk("元宝 200"));
    EXPECT_TRUE(shown(5075));
    EXPECT_EQ(textOf(5075), "3.0");
    EXPECT_TRUE(shown(5119));
    EXPECT_TRUE(shown(78));
    EXPECT_TRUE(shown(5065));
    // The panel holds a picture of its own: a refill of the cell frees the cell's.
    ASSERT_NE(view(67)->getTexture(), nullptr);
    EXPECT_NE(view(67)->getTexture(), cellPart(0, 1)->getTexture());
    EXPECT_EQ(shopDurationText(120), gbk("2小时"));
}

TEST_F(ShopPanelTest, PurchasePanelPricesFollowThePayTypeTables) {
    // An id that appears in neither list is not checked for that row, so a new view has to be
    // added to the rows it matters for.
    struct Case {
        Goods goods;
        int panel;
        std::vector<int> shownViews;
        std::vector<int> hiddenViews;
    };
    const Case cases[] = {
        {{kGoodsAnimal, 1, kPayRealMoney, 10, 1.0f, kSaleSoldOut}, 40, {5073, 5065}, {5074, 5075, 5119, 78}},
        {{kGoodsAnimal, 2, kPayRealMoney}, 40, {5075, 5119, 5065}, {5073, 5074, 78}},
        {{kGoodsAnimal, 3, kPayCurrency, 10, 1.0f, kSaleSoldOut}, 40, {5073, 78}, {5074, 5075, 5119, 5065}},
        {{kGoodsAnimal, 4, kPayCurrency}, 40, {5073, 78}, {5074, 5075, 5119, 5065}},
        {{kGoodsAnimal, 5, kPayBoth, 10, 1.0f, kSaleSoldOut}, 40, {5073, 78, 5065}, {5074, 5075, 5119}},
        {{kGoodsProps, 6, kPayBoth, 10, 1.0f, kSaleSoldOut}, 81, {5076, 5066, 5067}, {5077, 5078, 5120, 5128}},
        {{kGoodsProps, 7, kPayBoth}, 81, {5077, 5078, 5120, 5066, 5067}, {5076, 5128}},
        {{kGoodsHerbage, 8, kPayRealMoney, 10, 1.0f, kSaleSoldOut}, 5139, {5136, 5142}, {5137, 5135, 5141, 5143, 5134}},
        {{kGoodsHerbage, 9, kPayRealMoney}, 5139, {5135, 5141, 5142}, {5137, 5136, 5143, 5134}},
        {{kGoodsHerbage, 10, kPayBoth, 10, 1.0f, kSaleSoldOut}, 5139, {5136, 5142, 5143}, {5137, 5135, 5141}},
        {{kGoodsHerbage, 11, kPayBoth}, 5139, {5136, 5135, 5141, 5142, 5143}, {5137}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods.id);
        CGameDataOcean::getInstance()->getShop()->release();
        addGoods(c.goods);
        // Starting with these views shown means that one found hidden afterwards was hidden by the
        // filler and did not merely keep its built state.
        for (int id : {5073, 5074, 5075, 5119, 5076, 5077, 5078, 5120, 5137, 5136, 5135, 5141, 5128, 5134})
            view(id)->setVisible(true);
        openShop();
        if (c.goods.type != kGoodsAnimal) {
            // Cleared before the click, since opening has just set it; otherwise this click would
            // fetch and leave the animal list in place.
            CGameDataOcean::getInstance()->getShop()->mPropsPending = false;
            click(view(kShopPropsTabId));
        }
        clickCell(0);
        EXPECT_TRUE(shown(c.panel));
        for (int id : c.shownViews) EXPECT_TRUE(shown(id)) << id;
        for (int id : c.hiddenViews) EXPECT_FALSE(shown(id)) << id;
        if (c.goods.sale == kSaleSoldOut) {
            // Each panel has its own view for the sold-out text, picked here by panel id.
            const int line = c.panel == 40 ? 5073 : c.panel == 81 ? 5076 : 5136;
            EXPECT_EQ(textOf(line), gbk("已售完"));
        }
        // The panel is hidden by hand and the shop toggled shut, so the next round opens both
        // afresh.
        view(c.panel)->setVisible(false);
        openShop();
    }
}

TEST_F(ShopPanelTest, HerbagePanelPresetsTheQuantityFromTheBalance) {
    struct Case {
        Goods goods;
        int balance;
        float value;
    };
    // Grass starts at what the balance buys, kept between 1 and 50: 1000 / 10 = 100 becomes 50, 30
    // / 10 stays 3, and 5 / 10 rounds down to 0 and becomes 1. A price of 0 gives 1 and must not
    // be divided by. Props bought with currency start at 1 if one is affordable, else at 0. Real
    // money and other herbage start at 1 whatever the balance.
    const Case cases[] = {
        {{kGoodsHerbage, CShop::kGrassGoodsID, kPayCurrency, 10}, 1000, 50.0f},
        {{kGoodsHerbage, CShop::kGrassGoodsID, kPayCurrency, 10}, 30, 3.0f},
        {{kGoodsHerbage, CShop::kGrassGoodsID, kPayCurrency, 10}, 5, 1.0f},
        {{kGoodsHerbage, CShop::kGrassGoodsID, kPayCurrency, 0}, 1000, 1.0f},
        {{kGoodsProps, 2, kPayCurrency, 100}, 50, 0.0f},
        {{kGoodsProps, 2, kPayCurrency, 100}, 500, 1.0f},
        {{kGoodsProps, 2, kPayCurrency, 0}, 500, 1.0f},
        {{kGoodsProps, 2, kPayRealMoney, 100}, 50, 1.0f},
        {{kGoodsHerbage, 3, kPayCurrency, 100}, 50, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.goods.id) + " at " + std::to_string(c.goods.price) + " with " +
                     std::to_string(c.balance));
        CGameDataOcean::getInstance()->getShop()->release();
        SHOPINFOR* r = addGoods(c.goods);
        me()->money = c.balance;
        // A value the filler cannot leave by accident: the stored quantity must end at 1 even
        // where the field itself shows 50 or 0.
        input->mBuyQuantity = 0.5f;
        // Shown beforehand to prove that filling the herbage panel closes the animal panel and
        // hides the saving line.
        view(kBuyAnimalPanelId)->setVisible(true);
        view(kBuyHerbageIds.savingLine)->setVisible(true);
        // Fill the panel straight from a listener of the goods.
        ShopItemListener listener(*r, gui, farm, adapter());
        // Calling the listener directly, with no target view in the event, leaves out the shop
        // window and its tabs, so just the choice of panel and its filling are tested.
        listener.mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, nullptr, 0, 0));
        EXPECT_TRUE(shown(kBuyHerbagePanelId));
        EXPECT_FALSE(shown(kBuyAnimalPanelId));
        EXPECT_FALSE(shown(kBuyHerbageIds.savingLine));
        EXPECT_EQ(static_cast<G_SpinView*>(view(86))->getValue(), c.value);
        EXPECT_EQ(input->mBuyQuantity, 1.0f);
        EXPECT_EQ(textOf(87), r->mName);
        EXPECT_EQ(textOf(80), r->mDescription);
        view(kBuyHerbagePanelId)->setVisible(false);
    }
}

TEST_F(ShopPanelTest, BuildersRegisterTheirViewsWithSizesFromThePicture) {
    // panel.png is 300 x 260 in the test pack.
    layout();
    // Against the 300 x 260 picture the animal panel is 100 wider and 30 higher, and the other two
    // panels are 80 wider. A new picture in the test pack changes these numbers.
    EXPECT_EQ(view(kBuyAnimalPanelId)->getWidth(), 400);
    EXPECT_EQ(view(kBuyAnimalPanelId)->getHeight(), 290);
    EXPECT_EQ(view(kBuyHerbagePanelId)->getWidth(), 380);
    EXPECT_EQ(view(kBuyFeedPanelId)->getWidth(), 380);
    for (int id : {kBuyAnimalPanelId, kBuyHerbagePanelId, kBuyFeedPanelId}) EXPECT_FALSE(shown(id));
    // 27 names the purchase panel's title.
    EXPECT_EQ(view(27)->getParent(), view(kBuyAnimalPanelId));
    EXPECT_EQ(textOf(27), gbk("购买商品"));
    for (int id : {2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2040, 5092, 5093, 5094, 5095, 5096, 5097,
                   40, 27, 78, 5065, 67, 5146, 5073, 5074, 5119, 5075, 69, 70, 71, 2038, 2039, 73, 74, 75, 76, 77,
                   81, 82, 5066, 5067, 84, 5144, 5076, 5077, 5120, 5078, 86, 5128, 87, 80, 5139, 5140, 5143, 5142,
                   5138, 5145, 5137, 5136, 5141, 5135, 5134, 5133, 5132, 5131})
        EXPECT_NE(gui->getViewById(id), nullptr) << id;
    // 84 and 5138 hold the same place in the registration order of the herbage and feed panels,
    // but only the one in the feed panel takes clicks.
    EXPECT_FALSE(view(84)->isClickable());
    EXPECT_TRUE(view(5138)->isClickable());
    EXPECT_FALSE(view(5146)->isClickable());
    EXPECT_NE(static_cast<G_GridView*>(view(kShopGridId))->getAdapter(), nullptr);
    // Ranges and steps: 1 to 99 by 1 for the animal, 1 to 1000 by 5 for the others.
    struct Range {
        int id;
        float max;
        float step;
    };
    // At 1 a step down changes nothing, and at the maximum a step up changes nothing. In between
    // one step up leads from 1 to 2 for the animal and from 1 to 6 for the other two.
    for (const Range& r : {Range{69, 99.0f, 1.0f}, Range{86, 1000.0f, 5.0f}, Range{5133, 1000.0f, 5.0f}}) {
        auto* field = static_cast<G_SpinView*>(view(r.id));
        field->setValue(1.0f);
        field->sub();
        EXPECT_EQ(field->getValue(), 1.0f) << r.id;
        field->add();
        EXPECT_EQ(field->getValue(), 1.0f + r.step) << r.id;
        field->setValue(r.max);
        field->add();
        EXPECT_EQ(field->getValue(), r.max) << r.id;
    }
    expectTexturesInPack(view(kShopPanelId));
    expectTexturesInPack(view(kBuyAnimalPanelId));
    expectTexturesInPack(view(kBuyHerbagePanelId));
    expectTexturesInPack(view(kBuyFeedPanelId));
}

TEST_F(ShopPanelTest, OnePurchaseFromTheHudButtonReachesTheServer) {
    // On sale, affordable at 200 out of 1000, and level 3 against the player's 10, so none of the
    // refusals applies.
    addGoods({kGoodsAnimal, 4321, kPayBoth, 200, 2.5f, kSaleNormal, 3});
    openShop();
    clickCell(0);
    ASSERT_TRUE(shown(kBuyAnimalPanelId));
    const std::size_t before = server->received().size();
    post(view(78));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 4002u);
    // The goods type is not on the wire: goods id, count, pay kind 1.
    EXPECT_EQ(body(got[0]), K + be32(4321) + be32(1) + be32(1));
    // A currency purchase closes its panel once the request is on its way, so the cell has to be
    // clicked again for the second half.
    EXPECT_FALSE(shown(kBuyAnimalPanelId));

    // The real-money button keeps the pending purchase; the panel stays.
    clickCell(0);
    static_cast<G_SpinView*>(view(69))->setValue(3.0f);
    post(view(5065));
    EXPECT_EQ(protocol->pendingGoodsId(), 4321u);
    EXPECT_EQ(protocol->pendingCount(), 3u);
    // The total is quantity times the real-money price, 3 * 2.5 = 7.5; the currency price of 200
    // plays no part in it.
    EXPECT_FLOAT_EQ(protocol->pendingTotalPrice(), 7.5f);
    EXPECT_TRUE(shown(kBuyAnimalPanelId));
}

TEST_F(ShopPanelTest, CurrencyButtonRefusesInOrder) {
    struct Case {
        Goods goods;
        int money;
        int level;
        const char* toast;  // UTF-8
    };
    // Each row fails its own check and the ones after it, which fixes the order. The first is sold
    // out, too dear and above the player's level; the second is on sale but costs 200 against 150;
    // the third is affordable and fails on level 50 against 1 alone.
    const Case cases[] = {
        {{kGoodsAnimal, 1, kPayCurrency, 10, 1.0f, kSaleSoldOut, 50}, 0, 1, "该商品已卖完，请明天再来吧"},
        {{kGoodsAnimal, 1, kPayCurrency, 200, 1.0f, kSaleNormal, 50}, 150, 1, "对不起,您的元宝不足"},
        {{kGoodsAnimal, 1, kPayCurrency, 100, 1.0f, kSaleNormal, 50}, 150, 1, "对不起，您的等级不够"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        CGameDataOcean::getInstance()->getShop()->release();
        addGoods(c.goods);
        me()->money = c.money;
        me()->level = c.level;
        openShop();
        clickCell(0);
        // Counted once the panel is open, so that only a request caused by the button would change
        // it.
        const std::size_t before = server->received().size();
        post(view(78));
        EXPECT_EQ(textOf(kMessageTextId), gbk(c.toast));
        EXPECT_TRUE(shown(kBuyAnimalPanelId));
        EXPECT_EQ(server->received().size(), before);
        view(kBuyAnimalPanelId)->setVisible(false);
        openShop();
    }
}

TEST_F(ShopPanelTest, AGoodsReplacedWhileThePanelIsOpenIsFoundAgain) {
    // The panel must look its goods up by id at the moment of the click. Holding on to the record
    // from when it was opened would leave it with one the shop has since released.
    addGoods({kGoodsAnimal, 55, kPayCurrency, 100});
    openShop();
    clickCell(0);
    // A shop reply replaces the records: the panel finds the new one.
    CGameDataOcean::getInstance()->getShop()->release();
    // Same id, but sold out now. The refusal can only come from the new record, as the one the
    // panel was opened with was still on sale.
    addGoods({kGoodsAnimal, 55, kPayCurrency, 100, 1.0f, kSaleSoldOut});
    post(view(78));
    EXPECT_EQ(textOf(kMessageTextId), gbk("该商品已卖完，请明天再来吧"));
    // A goods that is gone does nothing.
    CGameDataOcean::getInstance()->getShop()->release();
    const std::size_t before = server->received().size();
    // The toast still holds the sold-out message from the click before. Emptying it makes the
    // later check for an empty text mean that no new message was written.
    view(kMessageTextId)->setVisible(false);
    static_cast<G_TextView*>(view(kMessageTextId))->setText("");
    post(view(78));
    // Hidden so that the click on the cell can show whether it opens the panel again. The cell is
    // still there because the adapter has not been reloaded, but its goods no longer exists.
    view(kBuyAnimalPanelId)->setVisible(false);
    click(cellPart(0, 1));
    EXPECT_FALSE(shown(kBuyAnimalPanelId));
    EXPECT_EQ(textOf(kMessageTextId), "");
    EXPECT_EQ(server->received().size(), before);
}

// The purchase panels' builders as createUI runs them, after the animal
// panel whose title registered 27 first: every id in the order of
// registration; 27 alone is reported as taken, and names the animal
// purchase panel's title from then on.
class PurchaseBuildersTest : public TestSupport::UiFixture {};

TEST_F(PurchaseBuildersTest, RegisterTheirIdsInOrderAndTakeOver27) {
    std::vector<int> ids;
    std::vector<int> taken;
    // Has to be set before the builders run to see their registrations. fresh is false when the id
    // was already in use, which is how the second registration of 27 is noticed.
    gui->setRegistrationWatcher([&](int id, bool fresh) {
        ids.push_back(id);
        if (!fresh) taken.push_back(id);
    });
    // animalInfo goes first because its title is what claims 27 ahead of the purchase panel.
    buildFarmUI({FarmUIBuilders::animalInfo, FarmUIBuilders::buyAnimal, FarmUIBuilders::buyHerbage,
                 FarmUIBuilders::buySiLiao});
    // The watcher refers to the local vectors, so it is removed before they go out of scope.
    gui->setRegistrationWatcher(nullptr);

    // Everything the animal information panel registered comes before this id and is cut off, so
    // its own ids can change without touching the expected list.
    const auto first = std::find(ids.begin(), ids.end(), kBuyAnimalPanelId);
    ASSERT_NE(first, ids.end());
    const std::vector<int> purchase(first, ids.end());
    const std::vector<int> expected{
        // The animal purchase panel.
        40, 27, 78, 5065, 67, 5146, 5073, 5074, 5119, 5075, 69, 70, 71, 2038, 2039, 73, 74, 75, 76, 77,
        // The herbage purchase panel.
        81, 82, 5066, 5067, 84, 5144, 5076, 5077, 5120, 5078, 86, 5128, 87, 80,
        // The feed purchase panel.
        5139, 5140, 5143, 5142, 5138, 5145, 5137, 5136, 5141, 5135, 5134, 5133, 5132, 5131};
    EXPECT_EQ(purchase, expected);
    EXPECT_EQ(taken, std::vector<int>{27});
    EXPECT_EQ(view(27)->getParent(), view(kBuyAnimalPanelId));
}

// The shop button as the upper right bar builds it: a real click on it
// opens the shop on its first page and keeps the shop's tool word.
class HudShopButtonTest : public TestSupport::UiNetFixture {
protected:
    // This fixture does not share ShopPanelTest's teardown, so it repeats the order: protocol
    // first, then the shop's records, then the base class.
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();  // no late reply fills the shop below
        CGameDataOcean::getInstance()->getShop()->release();
        UiNetFixture::TearDown();
    }
};

TEST_F(HudShopButtonTest, TheUpperBarsShopButtonOpensTheShop) {
    // There is no SetUp here to empty the shop, so the test does it before adding its goods.
    CGameDataOcean::getInstance()->getShop()->release();
    // Seven goods are one more than a page holds, which is where the "1/2" at the end comes from.
    for (int i = 0; i < 7; ++i) addGoods({kGoodsAnimal, 100 + i});
    buildFarmUI({FarmUIBuilders::shop, FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper,
                 FarmUIBuilders::loadingEffect});
    ASSERT_FALSE(view(kShopPanelId)->isVisible());
    // A real click and not a posted one: the shop is still hidden and blocks nothing, so this also
    // covers the button's place in the bar.
    click(view(kShopButtonId));
    EXPECT_TRUE(view(kShopPanelId)->isVisible());
    EXPECT_EQ(input->mTool, kShopButtonId);
    EXPECT_EQ(static_cast<G_TextView*>(view(kShopPageTextId))->getText(), "1/2");
}

}  // namespace
