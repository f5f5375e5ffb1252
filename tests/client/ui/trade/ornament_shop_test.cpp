// The shop's decoration page and the ornament purchase panel over the
// loopback game server: the themes fetched by the tab's first click, paging
// with wrap-around, shrunk and empty theme lists, the cells' prices and
// state texts, the panel's fill and its pay buttons, the refusal on a
// friend's farm, themes replaced under an open panel, and the preview of
// each ornament kind on a farm whose slots come from a generated
// configuration; and the preview overlay built on a tree of its own.
#include "client/ui/trade/ornament_shop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "client/game/config_file.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "protocol/byte_writer.h"
#include "engine/core/data_ocean.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"
#include "tools/file_writers/config_ini_writer.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// The explicit length takes exactly 32 bytes, whatever their values, where a plain C-string
// constructor would stop at a zero byte. The purchase test expects these bytes at the head of a
// request body.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be32;

// One ornament of a test theme.
struct Ornament {
    // In the cells 1 shows the currency price alone, 2 the real-money price alone and 3 both. The
    // panel test also passes 0, which the panel treats as both.
    int pay = 3;
    int price = 100;
    float money = 2.5f;
    // Besides the two named constants the tests use a plain 1, for which a cell shows the text of
    // an ornament in use.
    int state = kOrnamentNotBought;
    int days = 30;
    int value = 0;  // scene id or model id
};

// Themes are keyed by the goods id of their first ornament: key, key + 1,
// key + 2 for the three ornaments.
CBaseSceneTheme* addTheme(const std::string& name, int key, const Ornament (&ornaments)[3]) {
    // The theme is handed to the shop below and not deleted here. The returned pointer must not be
    // used after releaseTheme(), which the tests call to drop the whole list.
    auto* theme = new CBaseSceneTheme();
    theme->mName = name;
    for (int n = 1; n <= 3; ++n) {
        // Blocks are counted from 1, while the array and the goods ids count from 0. With key
        // 60030, n = 2 fills the block from ornaments[1] and gives it goods id 60031.
        SceneThemeItem& o = *theme->blockOfType(n);
        const Ornament& d = ornaments[n - 1];
        o.mPicDir = "./resource/TUIRes.vxt";
        o.mPicFile = "money.png";
        o.mText1 = "about " + std::to_string(key + n - 1);
        o.mText2 = "ornament " + std::to_string(key + n - 1);
        o.mReplyValue1 = d.pay;
        o.mReplyValue2 = d.price;
        o.mReplyValue3 = d.money;
        o.mGoodsID = key + n - 1;
        o.mValue = d.value;
        o.mUsedState = d.state;
        o.mLastValue = d.days;
    }
    CGameDataOcean::getInstance()->getShop()->putThemeInfor(theme);
    return theme;
}

CBaseSceneTheme* addTheme(const std::string& name, int key) {
    // Empty braces still apply the member defaults, so the three ornaments cost 100 in currency or
    // 2.5 in money, are not bought and last 30 days.
    const Ornament plain[3] = {};
    return addTheme(name, key, plain);
}

// Base of the shop tests: it empties the shop, makes the player the owner of the farm on screen
// and builds the widgets a purchase needs. Tests then put themes into the shop, open the page with
// openOrnamentPage() and drive it with post() and clickCell(). Derived fixtures swap the farm
// through prepareFarm().
class OrnamentShopTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        // The shop is reached through a process-wide instance, so goods and themes of an earlier
        // test could still be in it.
        shop()->release();
        shop()->releaseTheme();
        me()->userID = 1;
        // Equal farmer and user ids mean the player stands on their own farm. The friend's farm
        // test changes this one to 2 to get the refusal.
        input->mFarmerID = 1;
        // This has to come before buildFarmUI(), because an override replaces the farm object the
        // widgets are built on. Called from SetUp() and not from a constructor, the virtual call
        // reaches the override.
        prepareFarm();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                     FarmUIBuilders::shop, FarmUIBuilders::buyOrnament});
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();  // no late reply fills the shop below
        shop()->releaseTheme();
        UiNetFixture::TearDown();
    }
    // A fixture may put its own farm under the interface before it is built.
    virtual void prepareFarm() {}

    static CShop* shop() { return CGameDataOcean::getInstance()->getShop(); }
    static PERSONALINFOR* me() { return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor(); }
    // The cast is unchecked, so the id must belong to a text view. Button captions are read
    // through a cast to G_Button instead.
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    ShopOrnamentAutoAdapter* adapter() {
        return static_cast<ShopOrnamentAutoAdapter*>(static_cast<G_GridView*>(view(kShopOrnamentGridId))->getAdapter());
    }
    G_View* cell(int position) {
        return static_cast<G_ViewGroup*>(view(kShopOrnamentGridId))->getInsertionOrder().at(position);
    }
    // The lookup starts at the cell, so the same small ids serve in each cell: 1 takes the click,
    // 2 is the price in currency alone, 3 the currency price beside a money price, 4 the money
    // price, 5 the state text, and 6 shows and hides together with 4.
    G_View* cellPart(int position, int local) { return cell(position)->getViewById(local); }
    std::string cellText(int position, int local) {
        return static_cast<G_TextView*>(cellPart(position, local))->getText();
    }
    // Counts by visibility, because the size of the grid's child list would also include cells
    // that are present but hidden.
    int shownCells() {
        int n = 0;
        for (G_View* c : static_cast<G_ViewGroup*>(view(kShopOrnamentGridId))->getInsertionOrder())
            n += c->isVisible() ? 1 : 0;
        return n;
    }
    // A click delivered to the view itself, then the tree laid out again.
    void post(G_View* target) {
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
        layout();
    }
    // The shop shown on its decoration page, themes already fetched.
    void openOrnamentPage() {
        // With the flag at 0 the tab click shows the themes already in the shop. At 1, as in the
        // first test, the click asks the server for them.
        shop()->mThemeLoading = 0;
        view(kShopPanelId)->setVisible(true);
        post(view(kShopOrnamentTabId));
    }
    void clickCell(int position) { post(cellPart(position, 1)); }
};

// Follows one fetch from end to end: the tab click sends the theme request and raises the loading
// view, the held reply is released, its themes reach the shop, and the next frame shows the page
// with the first theme.
TEST_F(OrnamentShopTest, FirstTabClickFetchesTheThemesAndTheReplyShowsThePage) {
    // Two themes on the wire: name, then per ornament two texts, pay type,
    // currency price, money price (little-endian), goods id, value, state,
    // a 19-byte text and the validity days.
    // The reply waits until the loading view has been seen.
    std::atomic<bool> answer{false};
    // The wait comes before the command is looked at, so a request of any kind is held until the
    // flag is set. Commands other than the theme request are then answered with an empty payload.
    responder = [&answer](const GameRequest& r) {
        TestSupport::waitUntil([&answer] { return answer.load(); });
        std::string payload;
        if (r.command == kCmdGetTheme) {
            ByteWriter w;
            w.u32be(2);
            for (const char* name : {"snow", "sea"}) {
                w.u32be(static_cast<uint32_t>(std::strlen(name)));
                w.string(name);
                for (uint32_t part = 0; part < 3; ++part) {
                    // Both texts travel as a big-endian length followed by the bytes without a
                    // terminator, so the third ornament's name goes out as 5 and then "name2".
                    for (const std::string& t : {std::string("about"), "name" + std::to_string(part)}) {
                        w.u32be(static_cast<uint32_t>(t.size()));
                        w.string(t);
                    }
                    w.u32be(1);
                    w.u32be(100 + part);
                    w.f32le(1.0f);
                    // The second letter tells the themes apart: "snow" gets goods ids 60010 to
                    // 60012 and "sea" gets 60020 to 60022.
                    w.u32be((name[1] == 'n' ? 60010 : 60020) + part);
                    w.u32be(8);
                    // All bits set reads as -1 in a signed 32-bit field. The not-bought text
                    // expected in the third cell at the end of the test comes from this value.
                    w.u32be(0xFFFFFFFFu);
                    // This text has a fixed width and no length in front, so exactly 19 bytes must
                    // be written or the validity days after it would be read from the wrong place.
                    w.string(std::string(19, '\0'));
                    w.u32be(30);
                }
            }
            payload = w.take();
        }
        return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))}, 0,
                           false, 0};
    };
    shop()->mThemeLoading = 1;
    shop()->mThemeType = kThemeRequesterShop;
    view(kShopPanelId)->setVisible(true);
    // Counted before the click, so that requestsAfter() returns what the click caused and not
    // traffic from the setup.
    const std::size_t before = server->received().size();
    post(view(kShopOrnamentTabId));
    EXPECT_TRUE(shown(kLoadingViewId));
    answer = true;
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 6004u);
    // The reply is handled on another thread, so the flag is read under the engine lock. The lock
    // is taken anew for each poll, which leaves the other side room to clear the flag between
    // polls.
    TestSupport::waitUntil([&] {
        EngineLockGuard lock;
        return !shop()->mThemeLoading;
    });
    ASSERT_FALSE(shop()->mThemeLoading);
    frame();  // the reply's click on the tab
    layout();
    EXPECT_FALSE(shown(kLoadingViewId));
    EXPECT_TRUE(shown(kShopOrnamentPageId));
    EXPECT_FALSE(shown(kShopGoodsPageId));
    EXPECT_EQ(view(kShopOrnamentTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(textOf(kShopOrnamentPageTextId), "1/2");
    EXPECT_EQ(textOf(kShopThemeNameId), "snow");
    EXPECT_EQ(shownCells(), 3);
    // The third ornament of "snow" was sent with pay type 1 and price 100 + 2, so its text sits in
    // the view for a price in currency alone.
    EXPECT_EQ(cellText(2, 2), gbk("元宝 102"));
    EXPECT_EQ(cellText(2, 5), gbk("未购买"));
}

TEST_F(OrnamentShopTest, FourThemesPageWithWrapAndEveryPageShowsThreeCells) {
    for (int i = 0; i < 4; ++i) addTheme("theme" + std::to_string(i), 60010 + 10 * i);
    openOrnamentPage();
    EXPECT_TRUE(shown(kShopOrnamentPageTextId));
    EXPECT_FALSE(shown(kShopOrnamentEmptyTextId));
    EXPECT_EQ(textOf(kShopOrnamentPageTextId), "1/4");
    EXPECT_EQ(textOf(kShopThemeNameId), "theme0");
    EXPECT_EQ(shownCells(), 3);
    const struct {
        int arrow;
        const char* page;
        const char* name;
    } steps[] = {
        {kShopOrnamentNextId, "2/4", "theme1"}, {kShopOrnamentNextId, "3/4", "theme2"},
        {kShopOrnamentNextId, "4/4", "theme3"}, {kShopOrnamentNextId, "1/4", "theme0"},
        {kShopOrnamentPrevId, "4/4", "theme3"}, {kShopOrnamentPrevId, "3/4", "theme2"},
    };
    // The steps build on each other: each one starts from the page the previous arrow left. The
    // fourth step wraps from the last theme to the first and the fifth wraps back.
    for (const auto& s : steps) {
        post(view(s.arrow));
        SCOPED_TRACE(s.page);
        EXPECT_EQ(textOf(kShopOrnamentPageTextId), s.page);
        EXPECT_EQ(textOf(kShopThemeNameId), s.name);
        EXPECT_TRUE(shown(kShopThemeNameId));
        EXPECT_EQ(shownCells(), 3);
        // Each cell names its own theme and ornament.
        for (int p = 0; p < 3; ++p) EXPECT_EQ(cellText(p, 5), gbk("未购买"));
    }
    // The cells of page 3 open the ornaments of theme 2.
    clickCell(1);
    // The steps end on page 3, which is theme index 2 with key 60010 + 20 = 60030. Cell position 1
    // adds one, giving 60031.
    EXPECT_EQ(textOf(kBuyOrnamentNameId), "ornament 60031");
}

TEST_F(OrnamentShopTest, ShrunkAndEmptyThemeLists) {
    for (int i = 0; i < 4; ++i) addTheme("theme" + std::to_string(i), 60010 + 10 * i);
    openOrnamentPage();
    post(view(kShopOrnamentPrevId));  // 4/4
    // One step back from index 0 wraps to 3, the last of four themes. The shrunk list below relies
    // on this index.
    ASSERT_EQ(adapter()->mThemeIndex, 3);

    // A theme reply leaves two themes: the index lies past the end, so no
    // cell shows until an arrow brings it back.
    shop()->releaseTheme();
    addTheme("left0", 60110);
    addTheme("left1", 60120);
    post(view(kShopOrnamentTabId));
    EXPECT_EQ(shownCells(), 0);
    // The page text is the index plus one over the current count, so the kept index 3 with two
    // themes left reads "4/2".
    EXPECT_EQ(textOf(kShopOrnamentPageTextId), "4/2");
    post(view(kShopOrnamentNextId));
    EXPECT_EQ(textOf(kShopOrnamentPageTextId), "1/2");
    EXPECT_EQ(textOf(kShopThemeNameId), "left0");
    EXPECT_EQ(shownCells(), 3);

    // No theme at all: the empty text instead of the page text and name.
    shop()->releaseTheme();
    post(view(kShopOrnamentTabId));
    EXPECT_TRUE(shown(kShopOrnamentEmptyTextId));
    EXPECT_EQ(textOf(kShopOrnamentEmptyTextId), gbk("暂无相关商品，请稍候留意。"));
    EXPECT_FALSE(shown(kShopOrnamentPageTextId));
    EXPECT_FALSE(shown(kShopThemeNameId));
    EXPECT_EQ(shownCells(), 0);
    // An arrow writes 1/1 into the hidden page text and shows the name again
    // with the text it had.
    for (int arrow : {kShopOrnamentNextId, kShopOrnamentPrevId}) {
        post(view(arrow));
        EXPECT_EQ(textOf(kShopOrnamentPageTextId), "1/1");
        EXPECT_FALSE(shown(kShopOrnamentPageTextId));
        EXPECT_TRUE(shown(kShopThemeNameId));
        EXPECT_EQ(textOf(kShopThemeNameId), "left0");
        EXPECT_EQ(shownCells(), 0);
    }
}

TEST_F(OrnamentShopTest, CellsShowPricesByPayTypeAndStateTexts) {
    const Ornament ornaments[3] = {
        {2, 100, 1.5f, kOrnamentBought},
        {1, 300, 9.0f, kOrnamentNotBought},
        {3, 70, 0.9f, 1},
    };
    addTheme("snow", 60010, ornaments);
    // Expected view states per cell, in the order of the ornaments above: money alone for pay type
    // 2, currency alone for 1, and both for 3.
    const struct {
        bool single;
        std::string singleText;
        bool both;
        std::string bothText;
        bool money;
        std::string moneyText;
        std::string state;
    } cells[] = {
        // The real-money-only price keeps a trailing blank.
        {false, "", false, "", true, "1.5 ", gbk("已购买")},
        {true, gbk("元宝 300"), false, "", false, "", gbk("未购买")},
        {false, "", true, gbk("元宝 70"), true, "0.9", gbk("已使用")},
    };
    openOrnamentPage();
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(cellPart(p, 2)->isVisible(), cells[p].single);
        // Text is compared only where the view is expected to be visible. What a hidden price view
        // holds is left open.
        if (cells[p].single) EXPECT_EQ(cellText(p, 2), cells[p].singleText);
        EXPECT_EQ(cellPart(p, 3)->isVisible(), cells[p].both);
        if (cells[p].both) EXPECT_EQ(cellText(p, 3), cells[p].bothText);
        EXPECT_EQ(cellPart(p, 4)->isVisible(), cells[p].money);
        EXPECT_EQ(cellPart(p, 6)->isVisible(), cells[p].money);
        if (cells[p].money) EXPECT_EQ(cellText(p, 4), cells[p].moneyText);
        EXPECT_EQ(cellText(p, 5), cells[p].state);
    }
}

TEST_F(OrnamentShopTest, CellFillsThePurchasePanelByPayType) {
    const Ornament ornaments[3] = {
        {2, 100, 1.5f, kOrnamentNotBought, 7},
        {1, 300, 9.0f, kOrnamentNotBought, 30},
        {0, 70, 0.9f, kOrnamentNotBought, 365},
    };
    addTheme("snow", 60010, ornaments);
    // 5084 is expected for currency alone and 5085 when both prices apply. 5081 goes with any
    // ornament that currency can buy, and 5086, 5118 and 5082 with any that money can buy. The
    // third row has pay type 0 and expects both sets.
    const struct {
        std::vector<int> shownViews;
        std::vector<int> hiddenViews;
        const char* validity;
    } cases[] = {
        {{5086, 5118, 5082}, {5084, 5085, 5081}, "有效期：7 天"},
        {{5084, 5081}, {5085, 5086, 5118, 5082}, "有效期：30 天"},
        {{5085, 5086, 5118, 5082, 5081}, {5084}, "有效期：365 天"},
    };
    openOrnamentPage();
    G_ABaseTexture* previous = nullptr;
    G_GUIEntityPool* textures = G_DataOcean::getInstance()->getGUIEntityPool();
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // Hidden again before each click, so that a visible panel proves this click opened it and
        // not the one before.
        view(kBuyOrnamentPanelId)->setVisible(false);
        clickCell(p);
        EXPECT_TRUE(shown(kBuyOrnamentPanelId));
        for (int id : cases[p].shownViews) EXPECT_TRUE(shown(id)) << id;
        for (int id : cases[p].hiddenViews) EXPECT_FALSE(shown(id)) << id;
        EXPECT_EQ(textOf(kBuyOrnamentValidityId), gbk(cases[p].validity));
        EXPECT_TRUE(shown(kBuyOrnamentValidityId));
        EXPECT_EQ(textOf(kBuyOrnamentNameId), "ornament " + std::to_string(60010 + p));
        EXPECT_EQ(textOf(kBuyOrnamentDescriptionId), "about " + std::to_string(60010 + p));
        for (int id : {kBuyOrnamentCurrencyButtonId, kBuyOrnamentMoneyButtonId, kBuyOrnamentPreviewButtonId}) {
            // A pay button carries its ornament in two parts: the tag is the position within the
            // theme, and themeOfView() finds the theme. Both must be refreshed on each fill, or a
            // button would buy the ornament of an earlier cell.
            EXPECT_EQ(view(id)->getTag(), p) << id;
            EXPECT_EQ(themeOfView(view(id), "test"), shop()->getThemeList().front()) << id;
        }
        // A picture of its own each time; the one it replaces leaves the pool.
        G_ABaseTexture* picture = view(kBuyOrnamentPictureId)->getTexture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->mFileName, "money.png");
        // Refilling must not pile up pictures: the current one is counted once in the pool and the
        // replaced one no longer. The first pass has no earlier picture to check.
        EXPECT_EQ(textures->getTextureCount(picture), 1);
        if (previous) EXPECT_EQ(textures->getTextureCount(previous), 0);
        previous = picture;
    }
    // Prices: the money line without the cell's trailing blank.
    EXPECT_EQ(textOf(kBuyOrnamentDoubleLineId), gbk("元宝 70"));
    EXPECT_EQ(textOf(kBuyOrnamentMoneyLineId), "0.9");
    clickCell(1);
    EXPECT_EQ(textOf(kBuyOrnamentSingleLineId), gbk("元宝 300"));
    clickCell(0);
    EXPECT_EQ(textOf(kBuyOrnamentMoneyLineId), "1.5");
}

TEST_F(OrnamentShopTest, OnAFriendsFarmACellOnlyRefuses) {
    addTheme("snow", 60010);
    openOrnamentPage();
    // Changed after the page is open, so the check has to happen at the cell's click. Farmer 2
    // differs from user 1, and a toast appears in place of the panel.
    input->mFarmerID = 2;
    clickCell(0);
    EXPECT_FALSE(shown(kBuyOrnamentPanelId));
    EXPECT_EQ(textOf(kMessageTextId), gbk("只有在自己的牧场才能进行装饰"));
    EXPECT_TRUE(shown(kMessageToastId));
}

TEST_F(OrnamentShopTest, PayButtonsBuyOnlyWhatIsNotBoughtAndLeaveThePanelOpen) {
    const Ornament ornaments[3] = {
        {3, 500, 4.5f, kOrnamentNotBought},
        {3, 600, 5.5f, kOrnamentBought},
        {3, 700, 6.5f, 1},
    };
    addTheme("snow", 60010, ornaments);
    openOrnamentPage();
    // The first two rows buy the same ornament with and without hasBind. Both record the pending
    // purchase, but the confirmation dialog and the balance request are expected only with it. The
    // last two rows are already owned, so neither button may buy.
    const struct {
        int cell;
        int bind;
        bool buys;
        bool confirmation;
    } cases[] = {
        {0, 1, true, true},
        {0, 0, true, false},
        {1, 1, false, false},
        {2, 1, false, false},
    };
    for (const auto& c : cases) {
        // Packs both numbers into one trace value: cell 2 with bind 1 shows as 21.
        SCOPED_TRACE(c.cell * 10 + c.bind);
        me()->hasBind = c.bind;
        clickCell(c.cell);
        // Message, dialog and pending purchase keep their state between rounds. Without these
        // resets the result of the previous round could satisfy the expectations of this one.
        static_cast<G_TextView*>(view(kMessageTextId))->setText("");
        view(kPayConfirmDialogId)->setVisible(false);
        protocol->setPendingPurchase(0, 0, 0.0f);

        const std::size_t before = server->received().size();
        post(view(kBuyOrnamentCurrencyButtonId));
        if (c.buys) {
            const std::vector<GameRequest> got = requestsAfter(before, 1);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].command, 4002u);
            // The body is the 32 key bytes followed by three big-endian words, the first of them
            // the goods id of the clicked ornament.
            EXPECT_EQ(body(got[0]), K + be32(60010) + be32(1) + be32(1));
            EXPECT_EQ(textOf(kMessageTextId), "");
        } else {
            EXPECT_EQ(textOf(kMessageTextId), gbk("该物品已购买过, 无需再购买"));
        }
        EXPECT_TRUE(shown(kBuyOrnamentPanelId));

        // Cleared a second time, because the currency button may just have written the same
        // refusal that the money button is checked for.
        static_cast<G_TextView*>(view(kMessageTextId))->setText("");
        post(view(kBuyOrnamentMoneyButtonId));
        if (c.buys) {
            EXPECT_EQ(protocol->pendingGoodsId(), 60010u);
            EXPECT_EQ(protocol->pendingCount(), 1u);
            // The total is the ornament's money price of 4.5 for a count of one. The currency
            // price of 500 plays no part here.
            EXPECT_FLOAT_EQ(protocol->pendingTotalPrice(), 4.5f);
            EXPECT_EQ(textOf(kMessageTextId), "");
        } else {
            EXPECT_EQ(protocol->pendingGoodsId(), 0u);
            EXPECT_EQ(textOf(kMessageTextId), gbk("该物品已购买过, 无需再购买"));
        }
        EXPECT_EQ(shown(kPayConfirmDialogId), c.confirmation);
        EXPECT_TRUE(shown(kBuyOrnamentPanelId));
        // No request beyond the currency button's, and the balance asked
        // for the payment step.
        if (c.confirmation) {
            // Skips the purchase request the currency button has already sent, so the next one
            // must be the balance request.
            const std::vector<GameRequest> asked = requestsAfter(before + 1, 1);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].command, static_cast<uint32_t>(kCmdGetBalance));
        }
        // A missing request cannot be waited for, so a stray one gets 50 ms to arrive before the
        // count is taken. The rows expect 2, 1, 0 and 0 new requests.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(server->received().size(), before + (c.buys ? 1 : 0) + (c.confirmation ? 1 : 0));
    }

    // Cancel closes the panel and sends nothing.
    const std::size_t before = server->received().size();
    G_View* cancel = findByText(view(kBuyOrnamentPanelId), gbk("取消"));
    ASSERT_NE(cancel, nullptr);
    post(cancel);
    EXPECT_FALSE(shown(kBuyOrnamentPanelId));
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(OrnamentShopTest, ThemesReplacedUnderAnOpenPanelMakeItsButtonsDoNothing) {
    addTheme("snow", 60010);
    openOrnamentPage();
    clickCell(0);
    ASSERT_TRUE(shown(kBuyOrnamentPanelId));
    // A theme reply frees every theme; the panel names its theme by key.
    shop()->releaseTheme();
    // The new theme has key 60020, so a lookup of 60010 must fail even though the shop is not
    // empty. A panel that held on to a pointer or a list position would act on freed memory or on
    // the wrong theme.
    addTheme("sea", 60020);
    const std::size_t before = server->received().size();
    // The buttons give no visible sign in this case, so the log lines are what shows that the
    // clicks arrived and were turned down.
    TestSupport::CaptureStdout out;
    for (int id : {kBuyOrnamentCurrencyButtonId, kBuyOrnamentMoneyButtonId, kBuyOrnamentPreviewButtonId})
        post(view(id));
    const std::string log = out.finish();
    EXPECT_NE(log.find("Buy_Ornament_YuanBao: theme 60010 is gone"), std::string::npos) << log;
    EXPECT_NE(log.find("ShopOrnamentPreView: theme 60010 is gone"), std::string::npos) << log;
    EXPECT_EQ(protocol->pendingGoodsId(), 0u);
    EXPECT_FALSE(shown(kPreviewBarId));
    EXPECT_TRUE(shown(kBuyOrnamentPanelId));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(OrnamentShopTest, ThePanelIsBuiltHiddenAndModalWithItsPlaceholders) {
    G_View* panel = view(kBuyOrnamentPanelId);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(textOf(kBuyOrnamentTitleId), gbk("购买商品"));
    EXPECT_EQ(static_cast<G_Button*>(view(kBuyOrnamentCurrencyButtonId))->getText(), gbk("元宝购买"));
    EXPECT_EQ(static_cast<G_Button*>(view(kBuyOrnamentMoneyButtonId))->getText(), gbk("付费购买"));
    EXPECT_EQ(static_cast<G_Button*>(view(kBuyOrnamentPreviewButtonId))->getText(), gbk("预览"));
    // Checked before any cell has filled the panel, so these visibilities come from the builder
    // alone.
    EXPECT_TRUE(shown(kBuyOrnamentSingleLineId));
    EXPECT_FALSE(shown(kBuyOrnamentDoubleLineId));
    EXPECT_FALSE(shown(kBuyOrnamentMoneyLineId));
    const Rect& r = panel->getAbsoluteRect();
    EXPECT_EQ(r.x2 - r.x1, 336);
    EXPECT_EQ(r.y2 - r.y1, 286);
    // The left and right edges add up to the screen width when the panel is centred. The tolerance
    // of 1 allows for integer rounding.
    EXPECT_NEAR(r.x1 + r.x2, kScreenW, 1);
    expectTexturesInPack(panel);
}

// --- the preview, on a farm with ornament slots ----------------------------------

namespace M = TestSupport::FarmModel;

// Environment 1 changes slot 5 twice and slot 4 once, and names a slot the
// farm does not have.
constexpr int kScene = 1;

// Runs the shop on a farm decoded from a generated configuration, so that a preview has real slots
// to change. Slots 4 and 5 start with known models, which the tests expect back once a preview
// ends.
class OrnamentPreviewTest : public OrnamentShopTest {
protected:
    void prepareFarm() override {
        FileWriters::IniConfig config = TestSupport::farmConfig();
        FileWriters::IniEnv env;
        env.id = kScene;
        // Pairs of slot and model. Slot 5 comes twice and the later entry wins, so a preview of
        // this scene ends with kOrnamentNear there. The entry for slot 77 must be passed over
        // without harm to the others.
        const int pairs[][2] = {{5, M::kOrnamentOther}, {4, M::kOrnamentNear}, {77, M::kOrnamentNear},
                                {5, M::kOrnamentNear}};
        for (int i = 0; i < 4; ++i) {
            env.ornamentIds[i] = pairs[i][0];
            env.modelIds[i] = pairs[i][1];
        }
        config.environments = {env};
        const std::string bytes = FileWriters::writeConfigIni(config);
        TestSupport::CaptureStdout quiet;
        ASSERT_TRUE(CFileDecode::getInstance()->decodeData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                           bytes.size()));
        manager = G_DataOceanManager::getInstance();
        // Registers the starting models: slot 4 holds kOrnamentOther and slot 5 holds
        // kOrnamentKind5. The restore checks after a preview compare against these two.
        status()->putOrnamentModelInfo(new ORNAMENT_MODELID_INFO{M::kOrnamentOther, M::kOrnamentOther, 4}, 4);
        status()->putOrnamentModelInfo(new ORNAMENT_MODELID_INFO{M::kOrnamentKind5, M::kOrnamentKind5, 5}, 5);
        // The interface works on this farm.
        delete farm;
        farm = new CFarmScriptInterface(manager, &netOwner);
        // The replacement gets the same input object, so the farmer id set in SetUp() still
        // applies to it.
        farm->setUserInput(input);
    }
    // Repeats the first steps of the parent's TearDown() and then goes straight to UiNetFixture.
    // Calling the parent would not do, since the deletions belong between releasing the themes and
    // the base teardown.
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();  // no late reply fills the shop below
        shop()->releaseTheme();
        {
            TestSupport::CaptureStdout quiet;
            delete manager;  // with the game data
            delete Korrin::CFarmSceneDecoder::existingInstance();
            delete CFileDecode::getInstance();
        }
        UiNetFixture::TearDown();
        // The stand-in entity manager looked the game data up again.
        delete CGameDataOcean::getInstance();
    }
    static CSceneStatusPool* status() { return CGameDataOcean::getInstance()->getSceneStatusPool(); }
    int slotModel(int slot) { return status()->getOrnamentModelInfo(slot)->mCurModelID; }

    // Usable again after an earlier preview, because opening the page makes the shop panel visible
    // once more. A failed assertion here leaves only this helper, and the calling test runs on.
    void openAndPreview(int cell) {
        openOrnamentPage();
        clickCell(cell);
        ASSERT_TRUE(shown(kBuyOrnamentPanelId));
        TestSupport::CaptureStdout quiet;  // the models' packs are not here
        post(view(kBuyOrnamentPreviewButtonId));
    }
    void endPreview() {
        TestSupport::CaptureStdout quiet;
        post(view(kPreviewEndButtonId));
    }

    G_DataOceanManager* manager = nullptr;
    // The farm interface receives the address of this object, so it has to be a member: a local in
    // prepareFarm() would be gone before the first click.
    StandInNetOwner netOwner;
};

TEST_F(OrnamentPreviewTest, EachOrnamentKindPreviewsAndTheEndRestoresTheSavedModels) {
    const Ornament ornaments[3] = {
        {3, 1, 1.0f, kOrnamentNotBought, 30, kScene},
        {3, 1, 1.0f, kOrnamentNotBought, 30, M::kOrnamentNear},
        {3, 1, 1.0f, kOrnamentNotBought, 30, M::kOrnamentOther},
    };
    addTheme("snow", 60010, ornaments);
    // The ornament's place in the theme decides how its value is read. The first holds a scene id
    // and changes both slots. The second holds kOrnamentNear and changes slot 4 alone. The third
    // holds kOrnamentOther, which replaces the model of slot 5 and leaves slot 4 as it was.
    const struct {
        int cell;
        int slot4;
        int slot5;
        std::size_t saved;
    } cases[] = {
        // The scene saves slot 5 once, though it names it twice, and slot 4.
        {0, M::kOrnamentNear, M::kOrnamentNear, 2},
        {1, M::kOrnamentNear, M::kOrnamentKind5, 1},
        {2, M::kOrnamentOther, M::kOrnamentOther, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        openAndPreview(c.cell);
        EXPECT_EQ(slotModel(4), c.slot4);
        EXPECT_EQ(slotModel(5), c.slot5);
        EXPECT_FALSE(shown(kShopPanelId));
        EXPECT_FALSE(shown(kBuyOrnamentPanelId));
        EXPECT_TRUE(shown(kPreviewBarId));
        G_View* end = view(kPreviewEndButtonId);
        EXPECT_EQ(end->getTag(), c.cell);
        // The end button carries the models to restore as an untyped parameter, so this cast must
        // name exactly the list type the preview stored.
        auto* saved = static_cast<std::list<ORNAMENT_MODELID_INFO*>*>(end->getParam());
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->size(), c.saved);

        endPreview();
        EXPECT_EQ(slotModel(4), M::kOrnamentOther);
        EXPECT_EQ(slotModel(5), M::kOrnamentKind5);
        EXPECT_TRUE(shown(kShopPanelId));
        EXPECT_TRUE(shown(kBuyOrnamentPanelId));
        EXPECT_FALSE(shown(kPreviewBarId));
        EXPECT_EQ(end->getParam(), nullptr);
        // A second click without a preview changes nothing.
        view(kShopPanelId)->setVisible(false);
        // The shop panel was hidden by hand just before, so a second restore would give itself
        // away by showing it again.
        endPreview();
        EXPECT_FALSE(shown(kShopPanelId));
        view(kBuyOrnamentPanelId)->setVisible(false);
    }
}

TEST_F(OrnamentPreviewTest, ASceneWithoutARecordPreviewsAndRestoresNothing) {
    // No environment in the configuration has the id 4444, so the scene lookup finds nothing. The
    // other two ornaments keep their defaults and are not clicked.
    const Ornament ornaments[3] = {{3, 1, 1.0f, kOrnamentNotBought, 30, 4444}, {}, {}};
    addTheme("snow", 60010, ornaments);
    openAndPreview(0);
    EXPECT_EQ(slotModel(4), M::kOrnamentOther);
    EXPECT_EQ(slotModel(5), M::kOrnamentKind5);
    EXPECT_TRUE(shown(kPreviewBarId));
    auto* saved = static_cast<std::list<ORNAMENT_MODELID_INFO*>*>(view(kPreviewEndButtonId)->getParam());
    // An empty list differs from none: the preview counts as running with nothing to restore, so
    // the end button still closes the bar and brings the shop back.
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->empty());
    endPreview();
    EXPECT_TRUE(shown(kShopPanelId));
    EXPECT_FALSE(shown(kPreviewBarId));
}

// --- the preview overlay, built on a tree of its own ----------------------------

class PreviewOverlayTest : public TestSupport::UiFixture {};

TEST_F(PreviewOverlayTest, ItsArrowsSetTheTurningWordsAndItsButtonTakesOver5101) {
    CFarmUI* ui = buildFarmUI({FarmUIBuilders::preView});
    G_View* overlay = view(kPreviewOverlayId);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(overlay->isModal());
    EXPECT_EQ(ui->getRootView()->getInsertionOrder().back(), overlay);
    overlay->setVisible(true);
    // The overlay is built hidden, so it is shown and laid out before its rectangles are read.
    layout();
    const Rect& r = overlay->getAbsoluteRect();
    EXPECT_EQ(r.x2 - r.x1, kScreenW);
    EXPECT_EQ(r.y2 - r.y1, kScreenH);
    const Rect& left = view(kPreviewTurnLeftId)->getAbsoluteRect();
    const Rect& right = view(kPreviewTurnRightId)->getAbsoluteRect();
    EXPECT_EQ(left.x1, 80);
    EXPECT_EQ(right.x2, kScreenW - 80);
    EXPECT_EQ(left.y2 - left.y1, 200);

    // Starting from a value that neither arrow sets makes the first check prove that the click
    // wrote the word.
    input->mTool = WRONG_ID;
    click(view(kPreviewTurnLeftId));
    EXPECT_EQ(input->mTool, 5100);
    click(view(kPreviewTurnRightId));
    EXPECT_EQ(input->mTool, 5099);

    G_View* end = view(kPreviewEndButtonId);
    EXPECT_EQ(end->getParent(), overlay);
    EXPECT_EQ(static_cast<G_Button*>(end)->getText(), gbk("结束预览"));
    // Without a running preview its button does nothing.
    click(end);
    EXPECT_TRUE(overlay->isVisible());
    expectTexturesInPack(overlay);
}

}  // namespace
