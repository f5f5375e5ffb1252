// The harvest history list, the expert panel and the results tab over the
// loopback game server: paging with wrap-around on the stand-alone harvest
// panel's grid, the cells' texts and icons, the history reply rewinding the
// list, the expert-bonus request opening the expert panel inside the click,
// its pages and rank table, and the tab that asks for the history once.
#include "client/ui/social/expert_panel.h"
#include "client/ui/social/harvest_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;
using TestSupport::u32s;

namespace {

// Feeds the harvest list and the expert panel with made-up records and replies, then reads the
// result back from the views. History replies skip the network: records() fills the pool and
// historyReply() queues a result for the net control to process. Expert data takes the full way
// instead, from a protocol request through the responder, which returns whatever expertPayload
// holds at that moment. A test must therefore set its records or payload before it triggers the
// reply, and let a frame pass before it reads the views.
class HarvestExpertTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::expert,
                     FarmUIBuilders::myHarvest});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
        responder = [this](const GameRequest& r) {
            // The payload is read when the request arrives, so a test can set it at any time
            // before its click. Other commands get a successful reply with no content.
            const std::string payload = r.command == kCmdRankBonus ? expertPayload : std::string();
            return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))}, 0,
                               false, 0};
        };
        // The results tab owns the adapter and sets it on the grid.
        tab = new G_Toggle();
        // Built here even for tests that never click the tab, because adapter() needs the tab's
        // adapter on the grid.
        tabListener = new TabExpertListener(farm, gui);
        tab->addMouseListener(tabListener);
        CFarmUI::getInstance()->getRootView()->addView(tab, new G_RelativeLayoutParams(30, 30, 0, 0));
        layout();
    }
    void TearDown() override {
        // The control was built from the fixture's gui, input and protocol, so it goes before they
        // are torn down.
        delete control;
        UiNetFixture::TearDown();
    }
    CPersonalInforPool* pool() { return CGameDataOcean::getInstance()->getPersonalInforPool(); }
    // `count` records, animal and product records in turn.
    void records(int count) {
        // Dropping the old rows first makes records(0) the way to get an empty list.
        pool()->releaseMyHarvestInfor();
        for (int i = 0; i < count; ++i) {
            auto* row = new MY_HARVEST_INFOR;
            row->goodsID = 300 + i;
            // Even rows are animals (54), odd rows products (53). Since the three values start at
            // 10, 20 and 30, a number in a cell tells both the row and the field it came from.
            row->kind = i % 2 ? 53 : 54;
            row->value1 = 10 + i;
            row->value2 = 20 + i;
            row->value3 = 30 + i;
            pool()->putMyHarvestInfo(row);
        }
    }
    void historyReply(int status = 10000) {
        NET_RET_INFO record;
        // The result is queued under 5022, while the request the tab sends is 5023. Status 10000
        // means success here.
        record.act = 5022;
        record.status = status;
        input->mNetRetInfos.push_back(record);
        TestSupport::CaptureStdout quiet;
        control->processRusult();
        frame();
    }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    G_GridView* grid() { return static_cast<G_GridView*>(view(kHarvestGridId)); }
    MyHarvestAdapter* adapter() { return static_cast<MyHarvestAdapter*>(grid()->getAdapter()); }
    // The arrows of a panel: buttons without text, next first.
    G_View* arrow(int panelOrPage, bool next) {
        std::vector<G_View*> arrows;
        for (G_View* child : static_cast<G_ViewGroup*>(view(panelOrPage))->getInsertionOrder()) {
            auto* button = dynamic_cast<G_Button*>(child);
            // Buttons with a caption, such as the close button, are left out, which leaves the two
            // arrows.
            if (button && button->getText().empty()) arrows.push_back(child);
        }
        EXPECT_EQ(arrows.size(), 2u);
        // With any other number of arrows the expectation above has already failed, and null
        // avoids an index past the end.
        return arrows.size() == 2 ? arrows[next ? 0 : 1] : nullptr;
    }
    std::vector<std::string> shownTotals() {
        std::vector<std::string> totals;
        for (G_View* cell : grid()->getInsertionOrder()) {
            // A short last page keeps its unused cells hidden, so skipping them makes the length
            // of the result the number of records on the page.
            if (!cell->isVisible()) continue;
            totals.push_back(static_cast<G_TextView*>(cell->getViewById(2))->getText());
        }
        return totals;
    }
    void addAnimal(int goodsId, const char* name) {
        auto* item = new SHOPINFOR;
        item->mShopListType = 51;
        item->mGoodsID = goodsId;
        item->mName = name;
        CShop::getInstance()->putShopInfor(item);
    }
    // The expert reply: the rank rows {rank, increase, reduction}, then the
    // entries {unused, goods, increase, reduction}.
    void expert(const std::vector<uint32_t>& entryGoods) {
        // The leading 2 counts the rank rows {1, 30, 20} and {2, 20, 10}; the number of entries
        // follows them.
        expertPayload = u32s({2, 1, 30, 20, 2, 20, 10}) + u32s({static_cast<uint32_t>(entryGoods.size())});
        // The bonus values come from the goods id: 101 gives an increase of 1 and a reduction of
        // 6.
        for (uint32_t goods : entryGoods) expertPayload += u32s({9, goods, goods % 100, goods % 100 + 5});
        // The harvest panel is modal and would keep clicks from the expert panel's arrows.
        view(kMyHarvestPanelId)->setVisible(false);
        TestSupport::CaptureStdout quiet;
        // A failed ASSERT leaves only this helper, so the caller checks for itself that the panel
        // is shown.
        ASSERT_TRUE(protocol->getExpertBonus(true));
        layout();
        frame();
    }
    bool shown(int id) { return view(id)->isVisible(); }

    NetUIControl* control = nullptr;
    G_Toggle* tab = nullptr;
    TabExpertListener* tabListener = nullptr;
    std::string expertPayload;
};

// Builds the text a cell shows for its total, so total(16) is the fixed prefix, a colon and 16.
std::string total(int n) { return "\xB9\xB2:" + std::to_string(n); }

TEST_F(HarvestExpertTest, FourteenRecordsPageInThreeWithWrap) {
    // Six cells fit a page, so 14 records make pages of 6, 6 and 2.
    records(14);
    historyReply();
    view(kMyHarvestPanelId)->setVisible(true);
    frame();
    EXPECT_EQ(text(kHarvestPageTextId), "1/3");
    EXPECT_EQ(shownTotals().size(), 6u);
    click(arrow(kHarvestPageId, true));
    EXPECT_EQ(text(kHarvestPageTextId), "2/3");
    // The second page starts at row 6, an even row and so an animal, which shows value1: 10 + 6 =
    // 16.
    EXPECT_EQ(shownTotals().front(), total(16)) << "record 7, an animal: its count";
    click(arrow(kHarvestPageId, true));
    EXPECT_EQ(text(kHarvestPageTextId), "3/3");
    // Rows 12 and 13 are left. The animal shows 10 + 12 = 22, the product shows value3, 30 + 13 =
    // 43.
    EXPECT_EQ(shownTotals(), (std::vector<std::string>{total(22), total(43)}));
    click(arrow(kHarvestPageId, true));
    EXPECT_EQ(text(kHarvestPageTextId), "1/3");
    click(arrow(kHarvestPageId, false));
    EXPECT_EQ(text(kHarvestPageTextId), "3/3");
    // The adapter keeps the index of the page's first record, not a page number: page 3 starts at
    // 2 * 6 = 12.
    EXPECT_EQ(adapter()->first, 12);

    // A new reply starts the list at its first page again.
    historyReply();
    EXPECT_EQ(text(kHarvestPageTextId), "1/3");
    // Proves that the position was rewound and not just the text: from 12 this click would wrap to
    // 1/3.
    click(arrow(kHarvestPageId, true));
    EXPECT_EQ(text(kHarvestPageTextId), "2/3");
}

TEST_F(HarvestExpertTest, OnePageStaysAndAnEmptyListDoesNotPage) {
    // Six records fill one page exactly and must not open an empty second one. Wrapping from the
    // only page leads back to it in both directions.
    records(6);
    historyReply();
    view(kMyHarvestPanelId)->setVisible(true);
    frame();
    for (bool next : {true, false}) {
        click(arrow(kHarvestPageId, next));
        EXPECT_EQ(text(kHarvestPageTextId), "1/1");
        EXPECT_EQ(adapter()->first, 0);
    }
    records(0);
    historyReply();
    EXPECT_TRUE(shown(kHarvestEmptyId));
    // A marker text, so that a click which rewrites the page number of an empty list is noticed.
    static_cast<G_TextView*>(view(kHarvestPageTextId))->setText("kept");
    for (bool next : {true, false}) {
        click(arrow(kHarvestPageId, next));
        EXPECT_EQ(text(kHarvestPageTextId), "kept");
        EXPECT_EQ(adapter()->first, 0);
    }
}

TEST_F(HarvestExpertTest, CellsShowAnimalAndProductTextsAndIcons) {
    auto* icon = new Storage_Icon_INFOR{};
    // The icon is found by kind and goods id together. 53 and 301 match the second of the two
    // rows, and the first has no icon record.
    icon->goodsType = 53;
    icon->goodsID = 301;
    std::strcpy(icon->picDir, kUIPackPath);
    std::strcpy(icon->picFile, "money.png");
    CGoodsConfigPool::getInstance()->putStorageIconInfor(icon);
    records(2);
    historyReply();
    G_View* animal = grid()->getInsertionOrder().at(0);
    G_View* product = grid()->getInsertionOrder().at(1);
    EXPECT_EQ(static_cast<G_TextView*>(animal->getViewById(2))->getText(), total(10));
    // An animal has no second amount and shows 0, although its value2 is 20. The product shows its
    // value2, 20 + 1 = 21.
    EXPECT_EQ(static_cast<G_TextView*>(animal->getViewById(3))->getText(), "\xCD\xB5:0");
    EXPECT_EQ(static_cast<G_TextView*>(product->getViewById(2))->getText(), total(31));
    EXPECT_EQ(static_cast<G_TextView*>(product->getViewById(3))->getText(), "\xCD\xB5:21");
    EXPECT_EQ(animal->getViewById(1)->getTexture(), nullptr) << "no icon record: no picture";
    ASSERT_NE(product->getViewById(1)->getTexture(), nullptr);
    EXPECT_EQ(product->getViewById(1)->getTexture()->getWidth(), 16);
}

TEST_F(HarvestExpertTest, AFailedHistoryRewindsAndToasts) {
    records(14);
    historyReply();
    // Puts the list on its second page by hand, so the rewind to 0 after the failed reply can be
    // seen.
    adapter()->first = 6;
    startLoadingEffect(gui);
    historyReply(10004);
    EXPECT_EQ(adapter()->first, 0);
    EXPECT_EQ(text(kMessageTextId), str_server_busy);
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());
}

// Closing also empties the pool, so the records have to be fetched again before the list can show
// them.
TEST_F(HarvestExpertTest, CloseOfTheStandAlonePanelDropsTheRecords) {
    records(3);
    view(kMyHarvestPanelId)->setVisible(true);
    frame();
    click(findByText(view(kMyHarvestPanelId), str_btn_close));
    EXPECT_FALSE(shown(kMyHarvestPanelId));
    EXPECT_TRUE(pool()->getMyHarvestInfo().empty());
}

TEST_F(HarvestExpertTest, ExpertButtonOpensThePanelWithinTheClick) {
    addAnimal(101, "cow");
    auto* button = new G_JButton(str_expert_title);
    button->addMouseListener(new MyHarvestListener(gui, farm));
    CFarmUI::getInstance()->getRootView()->addView(button, new G_RelativeLayoutParams(60, 30, 40, 0));
    expectTexturesInPack(view(kExpertPanelId));
    layout();
    frame();
    // No rank rows, then one entry: the unused 9, goods 101, an increase of 40 and a reduction of
    // 50.
    expertPayload = u32s({0, 1, 9, 101, 40, 50});
    {
        TestSupport::CaptureStdout quiet;
        click(button);
    }
    // No frame is run between the click and this check, so the reply must have been handled before
    // the click returned.
    ASSERT_TRUE(shown(kExpertPanelId));
    // One page for the single animal and one for the rank table. The page's second animal place,
    // 6038, stays hidden.
    EXPECT_EQ(text(6032), "1/2");
    EXPECT_EQ(text(6033), formatText(str_xxx_privilege, "cow"));
    EXPECT_EQ(text(6035), " 40%");
    EXPECT_EQ(text(6037), " 50%");
    EXPECT_FALSE(shown(6038));
}

TEST_F(HarvestExpertTest, ExpertPagesForNoneOneAndFourAnimals) {
    for (int goods : {101, 102, 103, 104}) addAnimal(goods, "animal");
    const std::string table = formatText(" %s  %s  %s     \n", str_expert_rank, str_expert_inc, str_expert_min) +
                              "   1      30%       20%     \n   2      20%       10%     \n";
    // Two animals share a page and the rank table adds one: none gives 0 + 1 = 1 page, one gives 1
    // + 1 = 2, four give 2 + 1 = 3.
    const struct {
        std::vector<uint32_t> entries;
        int pages;
    } cases[] = {{{}, 1}, {{101}, 2}, {{101, 102, 103, 104}, 3}};
    for (const auto& c : cases) {
        expert(c.entries);
        ASSERT_TRUE(shown(kExpertPanelId));
        EXPECT_EQ(text(6032), "1/" + std::to_string(c.pages));
        // Unlike the harvest list, these pages do not wrap: previous on the first page and next on
        // the last change nothing.
        click(arrow(kExpertPanelId, false));
        EXPECT_EQ(text(6032), "1/" + std::to_string(c.pages)) << "previous on page 1";
        for (int page = 2; page <= c.pages; ++page) {
            click(arrow(kExpertPanelId, true));
            EXPECT_EQ(text(6032), std::to_string(page) + "/" + std::to_string(c.pages));
            // The second place is filled when the list reaches 2 * page entries; with four
            // animals, page 2 needs 4 and shows it. The last page is left out because it holds the
            // rank table.
            if (page < c.pages) EXPECT_EQ(shown(6038), 2 * page <= static_cast<int>(c.entries.size()));
        }
        click(arrow(kExpertPanelId, true));
        EXPECT_EQ(text(6032), std::to_string(c.pages) + "/" + std::to_string(c.pages)) << "next on the last page";
        EXPECT_TRUE(shown(6043));
        EXPECT_TRUE(shown(6044));
        EXPECT_FALSE(shown(6045));
        EXPECT_EQ(text(6043), table);
        // Hidden again so that the next case has to open the panel itself.
        view(kExpertPanelId)->setVisible(false);
        frame();
    }
}

TEST_F(HarvestExpertTest, ResultsTabAsksOnceAndKeepsItselfPressed) {
    // The stand-alone panel stays hidden (it is modal); its page stands in
    // for the personal panel's.
    view(kHarvestPageId)->setVisible(false);
    // The page starts hidden and the empty notice visible, the reverse of what the click must
    // produce.
    view(kHarvestEmptyId)->setVisible(true);
    frame();
    const std::size_t before = server->received().size();
    click(tab);
    EXPECT_TRUE(shown(kHarvestPageId));
    EXPECT_FALSE(shown(kHarvestEmptyId));
    EXPECT_TRUE(shown(kLoadingViewId));
    const auto sent = requestsAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 5023u);

    click(tab);
    // A second click on a toggle would normally release it, but the tab must stay pressed while
    // its page is open.
    EXPECT_EQ(tab->getState(), VIEW_STATE_PRESSED);
    // Asks for up to two requests, so that a late second one would be counted too.
    EXPECT_EQ(requestsWithin(before, 2).size(), 1u) << "no second request";
    EXPECT_EQ(grid()->getAdapter(), tabListener->getAdapter());
}

}  // namespace
