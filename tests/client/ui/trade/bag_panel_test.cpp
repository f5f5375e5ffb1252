// The bag over the loopback game server, with bags, shops, themes and farms
// filled in code: the window's tree, the tabs' filters and pages, the
// ornament cells, what a click on an item does (refusals, questions, the
// grass dialog, present choices, ornaments), the bag reply (3001) and the
// refresh after goods left the bag, and the requests as the server sees
// them.
#include "client/ui/trade/bag_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/ui/dialogs/dialog_enter_listener.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/prop_mode.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/trade/add_herbage_panel.h"
#include "client/ui/ui_ids.h"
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
#include "protocol/commands.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

// The length is passed explicitly, so the string holds 32 bytes whatever their values. Request
// bodies are compared as this key followed by be32 fields.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be32;

// Ids inside one cell, looked up from that cell's own view. The cells of a grid repeat them, so a
// window-wide lookup could not tell one cell from another. The button id is used in both grids,
// the count in goods cells, and the state and date texts in ornament cells.
constexpr int kLocalButton = 1;
constexpr int kLocalCount = 2;
constexpr int kOrnamentStateText = 5;
constexpr int kOrnamentDateText = 6;
// A farm counts as the player's own when input->mFarmerID equals this id, which SetUp also gives
// to the player's record. kFriend is just a different id, and setting it as the farmer turns the
// same screen into a friend's farm.
constexpr uint64_t kMe = 1;
constexpr uint64_t kFriend = 77;

// Fixture for the goods tests and the base of the ornament tests. It drives the real panels and
// NetUIControl through three channels: clicks posted to views, reply records pushed into the
// input, and requests read back from the loopback server. Bag, shop, animals and pens live in the
// CGameDataOcean singleton, so what a test puts there has to be cleared again before the next one.
class BagPanelTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        me()->userID = kMe;
        // These 8 slots are the right-hand number of the animal count line, as in "3/8" after a
        // bag reply.
        me()->landSlots = 8;
        input->mFarmerID = kMe;
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                          FarmUIBuilders::bag, FarmUIBuilders::lowerOwn, FarmUIBuilders::lowerFriend,
                          FarmUIBuilders::props});
        // The friend strip and the add-herbage dialog come with other
        // panels; plain views stand in for them.
        addStandIn(kFriendStripId, new G_RelativeLayout());
        // The grass dialog's parts are shown, hidden and filled by id, so every id the bag code
        // touches there needs a view of a fitting type: text views for the two numbers it writes,
        // plain views for the parts whose visibility alone is checked.
        addStandIn(kAddHerbagePanelId, new G_RelativeLayout());
        for (int id : {kAddHerbageTroughId, kAddHerbageBagCountId}) addStandIn(id, new G_TextView());
        for (int id : {kAddHerbageCountLabelId, kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId,
                       kAddHerbageFullHintId, kAddHerbageBonusHintId})
            addStandIn(id, new G_View());
        // This one is a working spinner rather than a plain view, because the dialog stores both
        // the proposed amount and the goods id in it, and the tests read both back.
        auto* spinner = new G_SpinView(VALUE_TYPE_INT, SPIN_STYLE_BUTTONS);
        addStandIn(kAddHerbageFieldId, spinner);
        // The limit lies far above the largest amount proposed in these tests, 20, so the
        // spinner's own maximum does not shape the result.
        spinner->setMaxValue(1000.0f);
        layout();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
    }
    void TearDown() override {
        Korrin::GFarmProtocol::destroyInstance();  // no late reply touches the bag below
        // The control goes first, while the shop and the bag still hold their records. Both are
        // then emptied by hand because they are reached through a singleton, and leftovers would
        // show up in the next test's lists.
        delete control;
        CGameDataOcean::getInstance()->getShop()->release();
        CGameDataOcean::getInstance()->getBags()->release();
        UiNetFixture::TearDown();
    }

    // Registers a view under an id so that the panels' lookups find it. It starts hidden, so a
    // later shown(id) proves that the code under test made it visible.
    void addStandIn(int id, G_View* v) {
        v->setVisible(false);
        ui->getRootView()->addView(v, new G_RelativeLayoutParams(10, 10, 0, 0));
        gui->registerView(id, v);
    }
    static PERSONALINFOR* me() { return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor(); }
    static CBag* bag() { return CGameDataOcean::getInstance()->getBags(); }
    // Puts one record into the bag and returns a pointer the caller must not delete. It stays
    // usable until the item is erased or the bag is released; a test may change the count through
    // it. Without a name the item is called after its id, so 501 becomes "g501".
    static BAGINFOR* addBag(int type, int id, int count, const std::string& name = "") {
        auto* r = new BAGINFOR;
        r->mGoodsType = type;
        r->mGoodsID = id;
        r->mCount = count;
        r->mName = name.empty() ? "g" + std::to_string(id) : name;
        r->mPicFile = "tab.png";
        r->mPicDir = "./resource/TUIRes.vxt";
        bag()->putBagInfor(r);
        return r;
    }
    // Adds the shop record that a click on a herbage item needs. The kind decides what the click
    // does: the tests use 0 for the grass and 1 to 3 for props aimed at animals.
    static SHOPINFOR* addShopProp(int id, int kind) {
        auto* r = new SHOPINFOR;
        r->mShopListType = kGoodsHerbage;
        r->mGoodsID = id;
        r->mValueI = kind;
        r->mName = "s" + std::to_string(id);
        CGameDataOcean::getInstance()->getShop()->putShopInfor(r);
        return r;
    }
    // Takes the grass first and the capacity second, while the CBaseCrib constructor wants them
    // the other way round. addPen(93, 100) is a trough at 93 of 100 with room for 7. The pen is
    // handed to the pool, which must accept it.
    static CBaseCrib* addPen(int grass, int capacity) {
        auto* pen = new CBaseCrib(1, 0, 0, capacity, grass, 0, Vector3f(), Quaternion());
        EXPECT_TRUE(CGameDataOcean::getInstance()->getSceneStatusPool()->putCrib(pen));
        return pen;
    }

    // The cast is unchecked, so the id has to belong to a text view.
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    G_GridView* goodsGrid() { return static_cast<G_GridView*>(view(kBagGoodsGridId)); }
    BagAutoAdapter* adapter() { return static_cast<BagAutoAdapter*>(goodsGrid()->getAdapter()); }
    // Lists what the filter let through for the whole tab, not just the page on screen: with seven
    // items it returns seven ids although a page has six cells. Use shownCells for what is
    // visible.
    std::vector<int> shownIds() {
        std::vector<int> ids;
        for (const BagKey& k : adapter()->items()) ids.push_back(k.id);
        return ids;
    }
    // Position counts from 0 in the order the cells were added to the grid. A position past the
    // last child throws from at(), which ends the test instead of reading a wrong cell.
    G_View* cell(int gridId, int position) {
        return static_cast<G_ViewGroup*>(view(gridId))->getInsertionOrder().at(static_cast<std::size_t>(position));
    }
    // Counts visible children, so a cell that is still in the grid but hidden does not add to the
    // result.
    int shownCells(int gridId) {
        int n = 0;
        for (G_View* c : static_cast<G_ViewGroup*>(view(gridId))->getInsertionOrder()) n += c->isVisible() ? 1 : 0;
        return n;
    }
    std::string cellText(int gridId, int position, int local) {
        return static_cast<G_TextView*>(cell(gridId, position)->getViewById(local))->getText();
    }
    // A click delivered to the view itself (modal panels would take a
    // click played at a point).
    void post(G_View* target) {
        // The click is only queued here. frame() lets the engine handle it, and layout() then
        // settles whatever the handler changed, so that the next lookup sees the finished tree.
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
        layout();
    }
    // The click has to go to the button inside the cell, not to the cell view around it.
    void postCell(int gridId, int position) { post(cell(gridId, position)->getViewById(kLocalButton)); }
    // The bag as the reply shows it: the 3001 record handled. (The bag
    // button's request would bring the loopback server's empty bag.)
    void openBag() {
        // The record goes straight into the input's queue and processRusult handles it in this
        // call, so the bag a test filled stays as it is. What opens depends on input->mCribPicked:
        // normally the bag window, after a trough click the grass dialog.
        NET_RET_INFO record;
        record.act = kCmdFetchPackage;
        record.status = kStatusSuccess;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        frame();
        layout();
    }
    // A click on an item becomes the choice of a present when the present marks are visible; there
    // is no other switch to set. Each page has its own mark, so both are shown and the helper
    // serves goods and ornaments alike.
    void showPresentMarks() {
        view(kBagPresentMarkId)->setVisible(true);
        view(kBagOrnamentPresentMarkId)->setVisible(true);
    }

    CFarmUI* ui = nullptr;
    // Made in SetUp after the views and deleted in TearDown.
    NetUIControl* control = nullptr;
};

// Looks at the window as built, before any bag reply, and then tries both close buttons.
TEST_F(BagPanelTest, BuildsTheWindowHiddenWithItsPagesTabsAndAdapters) {
    G_View* window = view(kBagPanelId);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->getParent(), ui->getRootView());
    for (int id : {kBagGoodsPageId, kBagOrnamentPageId}) EXPECT_EQ(view(id)->getParent(), window) << id;
    for (int id : {kBagEmptyTextId, kBagNextPageId, kBagPrevPageId, kBagGoodsGridId, kBagAnimalCountId, kBagPageTextId,
                   kBagPresentMarkId})
        EXPECT_EQ(view(id)->getParent(), view(kBagGoodsPageId)) << id;
    for (int id : {kBagOrnamentEmptyTextId, kBagOrnamentPresentMarkId, kBagThemePageTextId, kBagThemeNameId,
                   kBagOrnamentGridId})
        EXPECT_EQ(view(id)->getParent(), view(kBagOrnamentPageId)) << id;
    EXPECT_FALSE(shown(kBagPresentMarkId));
    EXPECT_FALSE(shown(kBagOrnamentPresentMarkId));
    // The line still reads 0/0 although the player has 8 slots, because the numbers are filled in
    // by the bag reply.
    EXPECT_EQ(textOf(kBagAnimalCountId), gbk("饲养动物数: 0/0"));
    EXPECT_EQ(textOf(kBagEmptyTextId), str_bag_empty_text);
    EXPECT_NE(findByText(window, str_bag), nullptr);
    const struct {
        int id;
        const char* text;
    } tabs[] = {{kBagAnimalTabId, str_animal}, {kBagPropsTabId, str_prop}, {kBagOrnamentTabId, str_decorate}};
    for (const auto& t : tabs) {
        auto* tab = dynamic_cast<G_Toggle*>(view(t.id));
        ASSERT_NE(tab, nullptr) << t.id;
        EXPECT_EQ(tab->getText(), t.text);
        // The shared group id ties the three tabs together, so pressing one releases the other
        // two.
        EXPECT_EQ(tab->getGroupId(), 1);
    }
    // The grid holds the adapter of the last bag button built.
    EXPECT_NE(dynamic_cast<BagAutoAdapter*>(goodsGrid()->getAdapter()), nullptr);
    EXPECT_NE(dynamic_cast<Bag_OrnamentAutoAdapter*>(static_cast<G_GridView*>(view(kBagOrnamentGridId))->getAdapter()),
              nullptr);
    // Both close buttons hide the window: each sits on a page of it.
    for (int page : {kBagGoodsPageId, kBagOrnamentPageId}) {
        // Window and tool are set afresh for each page, so each close button has to hide the
        // window and reset the tool by itself.
        window->setVisible(true);
        input->mTool = kBagControlId;
        // The search starts at the page rather than the window; from the window it could return
        // the same button both times.
        G_View* close = findByText(view(page), str_btn_close);
        ASSERT_NE(close, nullptr);
        post(close);
        EXPECT_FALSE(window->isVisible()) << page;
        EXPECT_EQ(input->mTool, WRONG_ID);
    }
    expectTexturesInPack(window);
    expectTexturesInPack(view(kPropPanelId));
}

// Everything the button should reset is first put into the opposite state: an entity is picked,
// the present marks are visible and the tool buttons are pressed. Otherwise the checks after the
// click would pass even if the button did nothing.
TEST_F(BagPanelTest, BagButtonAsksForTheBagAndResetsToolsAndMarks) {
    G_Messenger* messenger = farm->getMessenger();
    messenger->mNearestEntityId = 55;
    showPresentMarks();
    for (int id : {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014}) view(id)->setState(VIEW_STATE_PRESSED);
    // The server keeps its requests across a test, so the count before the click marks where the
    // new ones begin.
    const std::size_t before = server->received().size();
    post(view(kOwnBagButtonId));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 3001u);
    EXPECT_EQ(input->mTool, kBagControlId);
    EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
    EXPECT_TRUE(shown(kLoadingViewId));
    EXPECT_FALSE(shown(kBagPanelId)) << "the reply shows the bag";
    EXPECT_FALSE(shown(kBagPresentMarkId));
    EXPECT_FALSE(shown(kBagOrnamentPresentMarkId));
    EXPECT_FALSE(shown(kFriendStripId));
    for (int id : {1004, 1006, 1007, 1008, 1009, 1011, 1012, 1013, 1014})
        EXPECT_EQ(view(id)->getState(), VIEW_STATE_NORMAL) << id;
    // The value 1 tells the ornament tab that the themes have to be asked for again.
    // ThemeReloadSendsOneRequestAndNoThemesShowTheNote follows that path from here.
    EXPECT_EQ(CGameDataOcean::getInstance()->getShop()->mThemeLoading, 1);
    EXPECT_EQ(CGameDataOcean::getInstance()->getShop()->mThemeType, kThemeRequesterBag);
}

// The grass (a herbage record, and the bag's last) leads the animals and
// never shows among the props, where 40017 leads.
TEST_F(BagPanelTest, FiltersPutGrassFirstOnAnimalsAnd40017FirstOnProps) {
    // The items go in mixed up, so the expected order has to come from the filter: 40006 is added
    // last yet leads the animals, and 40017 follows 40020 here but precedes it among the props.
    addBag(kGoodsHerbage, 40020, 1);
    addBag(kGoodsAnimal, 501, 1);
    addBag(kGoodsProps, 601, 1);
    addBag(kGoodsHerbage, 40017, 2);
    addBag(kGoodsAnimal, 502, 1);
    addBag(52, 701, 1);
    addBag(kGoodsHerbage, 40006, 25);
    // The herbage and props types give the same list, because both kinds share one tab. Type 52
    // matches neither list: item 701 appears nowhere, and filtering by 52 itself gives nothing.
    const struct {
        int type;
        std::vector<int> ids;
    } cases[] = {{kGoodsAnimal, {40006, 501, 502}},
                 {kGoodsHerbage, {40017, 40020, 601}},
                 {kGoodsProps, {40017, 40020, 601}},
                 {52, {}}};
    // This adapter is not attached to a grid, so the test sees the filter's list and page without
    // any drawing.
    BagAutoAdapter filterOnly(farm, gui);
    for (const auto& c : cases) {
        // The page is set to 1 rather than 0, since a filter that wrongly reset the page would go
        // unnoticed at 0. The lists still hold every match, which shows that the filter does not
        // cut them to a page.
        filterOnly.mPage = 1;
        filterOnly.filter(c.type);
        std::vector<int> ids;
        for (const BagKey& k : filterOnly.items()) ids.push_back(k.id);
        EXPECT_EQ(ids, c.ids) << c.type;
        EXPECT_EQ(filterOnly.mPage, 1) << "the filter leaves the page";
        EXPECT_EQ(filterOnly.isEmpty(), c.ids.empty());
    }
}

// Seven props need two pages of six and one cell, while the single animal needs one. The two tabs
// therefore differ in label, cell count and count line.
TEST_F(BagPanelTest, TabsShowTheirItemsPageLabelAndCountLine) {
    // Each count is one more than the index, so the number in a cell tells which item it holds:
    // cell 5 of the first page shows 6, and the lone cell of the second page shows 7.
    for (int i = 0; i < 7; ++i) addBag(kGoodsHerbage, 41000 + i, i + 1);
    addBag(kGoodsAnimal, 501, 3);
    openBag();
    EXPECT_TRUE(shown(kBagPanelId));
    EXPECT_FALSE(shown(kLoadingViewId));
    // The reply opens on the animals tab, so the seven props are in the bag but not in the list.
    EXPECT_EQ(shownIds(), std::vector<int>{501});
    EXPECT_EQ(textOf(kBagPageTextId), "1/1");
    EXPECT_EQ(shownCells(kBagGoodsGridId), 1);
    EXPECT_EQ(cellText(kBagGoodsGridId, 0, kLocalCount), "3");
    EXPECT_TRUE(shown(kBagAnimalCountId));

    post(view(kBagPropsTabId));
    EXPECT_EQ(textOf(kBagPageTextId), "1/2");
    EXPECT_TRUE(shown(kBagPageTextId));
    EXPECT_FALSE(shown(kBagEmptyTextId));
    EXPECT_FALSE(shown(kBagAnimalCountId)) << "the props tab never shows the count";
    EXPECT_EQ(view(kBagPropsTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(kBagAnimalTabId)->getState(), VIEW_STATE_NORMAL);
    EXPECT_EQ(shownCells(kBagGoodsGridId), 6);
    EXPECT_EQ(cellText(kBagGoodsGridId, 5, kLocalCount), "6");

    // Next: 2/2, then wraps to 1/2; previous from the first page goes to the last.
    const struct {
        int arrow;
        const char* label;
        int cells;
    } steps[] = {{kBagNextPageId, "2/2", 1},
                 {kBagNextPageId, "1/2", 6},
                 {kBagPrevPageId, "2/2", 1},
                 {kBagPrevPageId, "1/2", 6}};
    // With two pages both arrows alternate between the same two labels, so the cell count is
    // checked as well: six on the first page and one on the second.
    for (const auto& s : steps) {
        post(view(s.arrow));
        EXPECT_EQ(textOf(kBagPageTextId), s.label);
        EXPECT_EQ(shownCells(kBagGoodsGridId), s.cells) << s.label;
    }
    // The last step ended on page 1, so this goes to page 2, where the first cell must hold the
    // seventh item and not repeat the first.
    post(view(kBagNextPageId));
    EXPECT_EQ(cellText(kBagGoodsGridId, 0, kLocalCount), "7");

    // On a friend's farm the animals tab hides the count line too.
    input->mFarmerID = kFriend;
    // The props tab was left on its second page. The animals tab has one page, and its label must
    // read 1/1 rather than carry that page over.
    post(view(kBagAnimalTabId));
    EXPECT_FALSE(shown(kBagAnimalCountId));
    EXPECT_EQ(textOf(kBagPageTextId), "1/1");
}

TEST_F(BagPanelTest, PageLabelsByItemCount) {
    // The number of pages is the item count divided by six, rounded up. The rows sit on both sides
    // of each step: 6 items fill one page and 7 start a second, 12 fill two and 13 start a third.
    const struct {
        int items;
        const char* label;
    } cases[] = {{1, "1/1"}, {6, "1/1"}, {7, "1/2"}, {12, "1/2"}, {13, "1/3"}};
    for (const auto& c : cases) {
        // Emptying the bag makes each row count its own items alone. The tab is already pressed
        // from the second row on, and clicking it again still rebuilds the list and the label.
        bag()->release();
        for (int i = 0; i < c.items; ++i) addBag(kGoodsAnimal, 500 + i, 1);
        post(view(kBagAnimalTabId));
        EXPECT_EQ(textOf(kBagPageTextId), c.label) << c.items;
    }
}

TEST_F(BagPanelTest, AnEmptyTabShowsItsNoteAndPagesAsOneOfOne) {
    // An animal is in the bag, so the props tab is empty because of its filter and not because the
    // bag is.
    addBag(kGoodsAnimal, 501, 1);
    openBag();
    post(view(kBagPropsTabId));
    EXPECT_TRUE(shown(kBagEmptyTextId));
    EXPECT_FALSE(shown(kBagPageTextId));
    EXPECT_EQ(shownCells(kBagGoodsGridId), 0);
    EXPECT_EQ(adapter()->getCount(), 0);
    EXPECT_TRUE(adapter()->isEmpty());
    // With no items there is no page to step to, so both arrows must leave the page index at 0.
    // The label gets the text 1/1 rather than 1/0.
    for (int arrow : {kBagNextPageId, kBagPrevPageId}) {
        post(view(arrow));
        EXPECT_EQ(textOf(kBagPageTextId), "1/1");
        EXPECT_EQ(adapter()->mPage, 0);
    }
}

TEST_F(BagPanelTest, ACellPastTheShownItemsStaysEmpty) {
    addBag(kGoodsAnimal, 501, 4);
    post(view(kBagAnimalTabId));
    // A cell already filled with count 4 is offered for reuse with index 3, while the tab has one
    // item. The adapter must hand the same view back untouched, so the 4 is still there.
    G_View* reused = cell(kBagGoodsGridId, 0);
    G_View* same = adapter()->getView(3, reused, goodsGrid());
    EXPECT_EQ(same, reused);
    EXPECT_EQ(cellText(kBagGoodsGridId, 0, kLocalCount), "4") << "an index past the items fills nothing";
    // Without a view to reuse, the adapter makes a new cell even for an index past the items and
    // leaves its texts empty. It was never added to the grid, so the test has to delete it.
    G_View* fresh = adapter()->getView(9, nullptr, goodsGrid());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<G_TextView*>(fresh->getViewById(kLocalCount))->getText(), "");
    delete fresh;
}

// Seven animals fill page 1 and put 506 alone on page 2. Once 506 is gone the current page would
// be empty, so the refresh has to step back. mPage counts from 0 and the label from 1: page 0
// reads 1/1.
TEST_F(BagPanelTest, RefreshAfterGoodsLeftStepsThePageBack) {
    for (int i = 0; i < 7; ++i) addBag(kGoodsAnimal, 500 + i, 1);
    post(view(kBagAnimalTabId));
    post(view(kBagNextPageId));
    ASSERT_EQ(textOf(kBagPageTextId), "2/2");
    bag()->eraseBag(kGoodsAnimal, 506);
    refreshBagGoods(gui, kGoodsAnimal);
    EXPECT_EQ(adapter()->mPage, 0);
    EXPECT_EQ(textOf(kBagPageTextId), "1/1");
    EXPECT_EQ(shownCells(kBagGoodsGridId), 6);

    // With the whole bag gone the refresh must switch to the empty note and hide the page label,
    // not just clear the cells.
    bag()->release();
    refreshBagGoods(gui, kGoodsAnimal);
    EXPECT_FALSE(shown(kBagPageTextId));
    EXPECT_TRUE(shown(kBagEmptyTextId));
    EXPECT_EQ(shownCells(kBagGoodsGridId), 0);

    // Boxes: a box that opened leaves the props page.
    addBag(kGoodsProps, 601, 1);
    addBag(kGoodsProps, 602, 1);
    // The list follows the type given to the refresh: the animals tab was the last one clicked,
    // yet the two boxes are listed.
    refreshBagGoods(gui, kGoodsProps);
    EXPECT_EQ(textOf(kBagPageTextId), "1/1");
    EXPECT_EQ(shownIds(), (std::vector<int>{601, 602}));
}

TEST_F(BagPanelTest, ResultHandlersRefreshTheBagThroughTheInstalledRefresh) {
    // The refresh is reached through a function pointer held by NetUIControl. It must be set
    // before a result handler can use it, so the test stops here if it is null.
    ASSERT_NE(NetUIControl::bagRefresh(), nullptr);
    for (int i = 0; i < 7; ++i) addBag(kGoodsAnimal, 500 + i, 1);
    post(view(kBagAnimalTabId));
    post(view(kBagNextPageId));
    bag()->eraseBag(kGoodsAnimal, 506);
    // Same situation as in the test before, with a page 2 that lost its one item, but entered the
    // way a result handler enters it.
    NetUIControl::bagRefresh()(control, kGoodsAnimal);
    EXPECT_EQ(textOf(kBagPageTextId), "1/1");
    EXPECT_EQ(shownCells(kBagGoodsGridId), 6);
}

// Grass goes into a trough from either goods tab: the list after the
// result is the pressed tab's.
TEST_F(BagPanelTest, GrassResultListsTheGoodsOfThePressedTab) {
    // Each tab has one item of its own besides the herbage: 40006 belongs with the animals and
    // 40020 with the props. A refresh that listed the wrong tab would therefore give a different
    // list.
    addBag(kGoodsAnimal, 501, 1);
    addBag(kGoodsHerbage, 40006, 20);
    addBag(kGoodsHerbage, 40020, 3);
    addBag(kGoodsProps, 601, 1);
    const struct {
        int tab;
        std::vector<int> ids;
    } cases[] = {{kBagPropsTabId, {40020, 601}}, {kBagAnimalTabId, {40006, 501}}};
    openBag();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        post(view(c.tab));
        NET_RET_INFO record;
        record.act = kCmdFeed;
        record.status = kStatusSuccess;
        // The payload is a heap string handed over with the record; the test does not free it.
        record.payload = new std::string("grass added");
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        frame();
        // The feed result carries no tab, so the handler has to find the pressed one. Neither the
        // pressed state nor the list may jump to the other tab.
        EXPECT_EQ(view(c.tab)->getState(), VIEW_STATE_PRESSED);
        EXPECT_EQ(shownIds(), c.ids);
        EXPECT_EQ(shownCells(kBagGoodsGridId), static_cast<int>(c.ids.size()));
    }
}

// Checks which animals a prop may be used on, what the click does to the windows, and how the
// arrows move over the targets. The animals stay the same for all three kinds, so the differences
// come from the prop's kind alone.
TEST_F(BagPanelTest, PropModeTargetsFadesAndFillsThePanel) {
    // Row i becomes entity 700 + i. The rows cover growth stages 0 to 5, one hungry animal and two
    // that already had a prop, one of each kind.
    const struct {
        int stage;
        bool hungry, usedKind1, usedKind2;
    } animals[] = {{0, false, false, false}, {2, true, false, false}, {3, false, false, false},
                   {4, false, false, false}, {5, false, false, false}, {1, false, true, false},
                   {1, false, false, true}};
    CAnimalPool* pool = CGameDataOcean::getInstance()->getAnimalPool();
    for (int i = 0; i < 7; ++i) {
        CBaseAnimal* a = TestSupport::newFarmAnimal(20 + i, 1, TestSupport::kFarmAnimalType);
        a->mEntityID = 700 + i;
        a->nGrowType = animals[i].stage;
        a->mHungry = animals[i].hungry;
        // The first field of a used prop is its kind. An animal that already had a kind is no
        // target for that kind but stays one for the other: 705 is offered for kind 2 and 706 for
        // kind 1.
        if (animals[i].usedKind1) a->mProps->push_back({1, 1, WRONG_ID, WRONG_ID, WRONG_ID});
        if (animals[i].usedKind2) a->mProps->push_back({2, 1, WRONG_ID, WRONG_ID, WRONG_ID});
        ASSERT_TRUE(pool->putAnimal(a));
    }
    // Kind 1 finds the animals at stages 0 and 1 that have not had it: 700 and 706. Kind 2 reaches
    // stages 0 to 3, hungry or not, so it finds 700, 701, 702 and 705; stages 4 and 5 are too late
    // and 706 has had it. Kind 3 finds none.
    const struct {
        int kind;
        std::vector<int> targets;
    } cases[] = {{1, {700, 706}}, {2, {700, 701, 702, 705}}, {3, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Item 40100 is used again with another kind in each round, so both its bag record and its
        // shop record have to go first.
        bag()->release();
        CGameDataOcean::getInstance()->getShop()->release();
        addBag(kGoodsHerbage, 40100, 3, "pill");
        addShopProp(40100, c.kind);
        view(kBagPanelId)->setVisible(true);
        view(kPropPanelId)->setVisible(false);
        input->mTool = kBagControlId;
        post(view(kBagPropsTabId));
        postCell(kBagGoodsGridId, 0);
        EXPECT_EQ(input->mLookAtList, c.targets);
        EXPECT_EQ(input->mLookAtIndex, 0);
        // Without a target the click shows a toast and leaves the bag open, so the player can pick
        // something else. The prop panel checks below do not apply then.
        if (c.targets.empty()) {
            EXPECT_EQ(textOf(kMessageTextId), str_useprops_no_suitable_animal);
            EXPECT_TRUE(shown(kBagPanelId));
            continue;
        }
        EXPECT_FALSE(shown(kBagPanelId));
        EXPECT_TRUE(shown(kPropPanelId));
        EXPECT_EQ(input->mTool, kPropModeId);
        EXPECT_EQ(textOf(kPropTextId), "pill\n  x3");
        // Next and previous wrap over the targets.
        const int n = static_cast<int>(c.targets.size());
        // Starting at the last target makes both steps wrap. With the two targets of kind 1 the
        // index goes from 1 to 0 on next and back to 1 on previous.
        input->mLookAtIndex = n - 1;
        // The listeners are called directly with a made-up event, so the arrows' own buttons are
        // not needed here.
        G_MouseEvent e(EVENT_MOUSE_CLICKED, view(kPropButtonId), 0, 0);
        NextPropsListener(gui, farm).mouseClicked(e);
        EXPECT_EQ(input->mLookAtIndex, 0);
        PrePropsListener(gui, farm).mouseClicked(e);
        EXPECT_EQ(input->mLookAtIndex, n - 1);
    }
}

TEST_F(BagPanelTest, PropButtonUsesThePropOrSaysItIsUsedUpAndCloseEndsTheMode) {
    // The animal has two numbers: 31 is what the request sends to the server, and 731 is the
    // entity id kept in the look-at list.
    CBaseAnimal* a = TestSupport::newFarmAnimal(31, 1, TestSupport::kFarmAnimalType);
    a->mEntityID = 731;
    a->nGrowType = 0;
    ASSERT_TRUE(CGameDataOcean::getInstance()->getAnimalPool()->putAnimal(a));
    BAGINFOR* item = addBag(kGoodsHerbage, 40100, 2, "pill");
    addShopProp(40100, 2);
    post(view(kBagPropsTabId));
    postCell(kBagGoodsGridId, 0);
    ASSERT_TRUE(shown(kPropPanelId));
    std::size_t before = server->received().size();
    post(view(kPropButtonId));
    std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 2026u);
    const std::string ids = be32(31) + be32(2) + be32(40100);
    // Only the tail of the body is compared, so the check does not depend on what comes before
    // these three fields.
    EXPECT_EQ(body(got[0]).substr(body(got[0]).size() - ids.size()), ids);
    // The use reply takes the animal off the list (the whole reply under the
    // engine lock); it is put back.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        EngineLockGuard lock;
        const std::vector<int>& list = input->mLookAtList;
        return std::find(list.begin(), list.end(), 731) == list.end();
    }));
    // The animal is put back by hand because the next click needs a target; otherwise the empty
    // list could stop it before the count is looked at.
    input->mLookAtList = {731};
    input->mLookAtIndex = 0;
    // The count is set to 0 through the record itself and the item stays in the bag. The panel
    // therefore still knows its name and can put it into the toast.
    item->mCount = 0;
    post(view(kPropButtonId));
    EXPECT_EQ(textOf(kMessageTextId), fillUiText(str_useProps_noGoods, {"pill"}, 512));
    // Taken again, because the use request above has raised the server's total.
    before = server->received().size();
    post(view(kPropCloseButtonId));
    got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 1009u);
    EXPECT_FALSE(shown(kPropPanelId));
    // Leaving the mode must also drop the targets, or a later mode would start with old ones.
    EXPECT_TRUE(input->mLookAtList.empty());
}

TEST(PropTimeLeft, HoursAndMinutesNeverNegative) {
    // Times are in seconds and a started minute counts as a whole one: 3725 - 100 = 3625 s is 60
    // minutes and 25 s, shown as 1 hour 1 minute. Below one hour the hour part is left out, and at
    // exactly one hour the 0 minutes stay. More time used than the total gives 0 minutes, not a
    // negative number.
    const struct {
        int total, used;
        const char* text;
    } cases[] = {{3725, 100, "1小时1分钟"}, {125 * 60, 0, "2小时5分钟"}, {45 * 60, 0, "45分钟"},
                 {100, 3725, "0分钟"}, {60 * 60, 0, "1小时0分钟"}};
    for (const auto& c : cases) {
        CBaseAnimal* a = TestSupport::newFarmAnimal(1, 1, TestSupport::kFarmAnimalType);
        a->mTotalTime = c.total;
        a->mTimeUsed = c.used;
        EXPECT_EQ(propTimeLeftText(*a), gbk(c.text)) << c.total << " " << c.used;
        // This animal was never put into a pool, so the test frees it.
        delete a;
    }
}

TEST_F(BagPanelTest, BagReplyFailsWithItsToastAndStopsTheLoadingEffect) {
    // The busy status has a text of its own. 10001 stands for the other failures, which get the
    // network error.
    const struct {
        int status;
        const char* text;
    } cases[] = {{kStatusServerBusy, str_server_busy}, {10001, str_network_error}};
    for (const auto& c : cases) {
        // Started for each row, so that each failure is seen to stop it; without that the effect
        // would keep running over the farm.
        startLoadingEffect(gui);
        NET_RET_INFO record;
        record.act = kCmdFetchPackage;
        record.status = c.status;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        EXPECT_EQ(textOf(kMessageTextId), c.text);
        EXPECT_FALSE(shown(kLoadingViewId));
        EXPECT_FALSE(shown(kBagPanelId));
    }
}

// The left number counts the animals living on the farm, taken from the pool, and the right one is
// the player's slots: three animals and 8 slots give 3/8. They are not goods, so the bag itself is
// empty and shows its note.
TEST_F(BagPanelTest, BagReplyOnMyFarmWritesTheAnimalCount) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CGameDataOcean::getInstance()->getAnimalPool()->putAnimal(
            TestSupport::newFarmAnimal(10 + i, 1, TestSupport::kFarmAnimalType)));
    // Starts from the state a player may have left behind, with the ornament page open and the
    // props tab pressed. The reply has to bring back the goods page and the animals tab.
    view(kBagOrnamentPageId)->setVisible(true);
    view(kBagPropsTabId)->setState(VIEW_STATE_PRESSED);
    openBag();
    EXPECT_EQ(textOf(kBagAnimalCountId), gbk("饲养动物数: 3/8"));
    EXPECT_TRUE(shown(kBagAnimalCountId));
    EXPECT_TRUE(shown(kBagGoodsPageId));
    EXPECT_FALSE(shown(kBagOrnamentPageId));
    EXPECT_TRUE(shown(kBagEmptyTextId));
    EXPECT_EQ(view(kBagAnimalTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(kBagPropsTabId)->getState(), VIEW_STATE_NORMAL);
    // On a friend's farm the same reply must hide the line that the first one showed.
    input->mFarmerID = kFriend;
    openBag();
    EXPECT_FALSE(shown(kBagAnimalCountId));
}

// ---- the grass dialog ------------------------------------------------------------

struct GrassCase {
    const char* name;
    // Both ways lead to the same dialog and must agree on the proposal.
    bool fromTrough;  // the bag reply after a trough click, else the bag cell
    bool myFarm;
    int grass, capacity, inBag;  // inBag 0: no grass in the bag
    // The amount the spinner should start with.
    int proposed;                 // -1: the spinner is hidden
    // View ids that must be visible and hidden once the dialog is open; the test puts each into
    // the opposite state first.
    std::vector<int> shows, hides;
};

TEST_F(BagPanelTest, GrassDialogProposesByFarmRoomAndBag) {
    const std::vector<int> none{kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId};
    // On the own farm the proposal is the smaller of the trough's room and the grass in the bag:
    // 93 of 100 leaves 7, and 80 of 100 leaves 20. On a friend's farm it is 10 or the bag's count
    // if that is less, even when the room is just 7. View 2036 belongs to the full pen, 2037 to a
    // friend's farm, and 2004, 2034 and 2035 to a bag without grass.
    const GrassCase cases[] = {
        {"own farm, room 7", true, true, 93, 100, 25, 7, {5005, 2003}, {2004, 2034, 2035, 2036, 2037}},
        {"friend's farm", true, false, 93, 100, 25, 10, {5005, 2003, 2037}, {2004, 2034, 2035, 2036}},
        {"4 in the bag, own", true, true, 93, 100, 4, 4, {5005, 2003}, {2036, 2037}},
        {"4 in the bag, friend", true, false, 93, 100, 4, 4, {5005, 2003, 2037}, {2036}},
        {"own pen of 100 with 80", false, true, 80, 100, 25, 20, {5005, 2003}, {2036, 2037, 2004}},
        {"friend's farm from the cell", false, false, 80, 100, 25, 10, {5005, 2003, 2037}, {2036}},
        {"full pen", true, true, 100, 100, 25, -1, {2036}, {2003, 5005, 2004, 2034, 2035, 2037}},
        {"full pen from the cell", false, true, 100, 100, 25, -1, {2036}, {2003, 5005, 2037}},
        {"no grass", true, true, 10, 100, 0, -1, {2004, 2034, 2035}, {2036, 5005, 2003, 2037}},
    };
    for (const GrassCase& c : cases) {
        SCOPED_TRACE(c.name);
        bag()->release();
        // The old pen must go before the new one comes, or the dialog could read the trough of an
        // earlier row.
        CGameDataOcean::getInstance()->getSceneStatusPool()->releaseCrib();
        addPen(c.grass, c.capacity);
        if (c.inBag > 0) addBag(kGoodsHerbage, kBagGrassGoods, c.inBag);
        // Needed for the rows that click the cell: a herbage item without a shop record does
        // nothing when clicked.
        addShopProp(kBagGrassGoods, 0);
        input->mFarmerID = c.myFarm ? kMe : kFriend;
        view(kAddHerbagePanelId)->setVisible(false);
        // Every view starts out wrong, so the dialog has to set each of them in each case; one it
        // left alone would fail the check below.
        for (int id : c.shows) view(id)->setVisible(false);
        for (int id : c.hides) view(id)->setVisible(true);
        if (c.fromTrough) {
            // This flag makes the next bag reply open the grass dialog instead of the bag. The
            // reply must clear it, or the following bag request would end in the dialog too.
            input->mCribPicked = true;
            openBag();
            EXPECT_FALSE(input->mCribPicked);
            EXPECT_FALSE(shown(kBagPanelId));
        } else {
            // Leaving the animals tab and coming back lists the goods of this row's bag, not those
            // of the row before.
            post(view(kBagPropsTabId));
            post(view(kBagAnimalTabId));
            const std::vector<int> ids = shownIds();
            ASSERT_FALSE(ids.empty()) << "the animals tab shows the grass";
            ASSERT_EQ(ids.front(), kBagGrassGoods);
            postCell(kBagGoodsGridId, 0);
        }
        EXPECT_TRUE(shown(kAddHerbagePanelId));
        EXPECT_EQ(textOf(kAddHerbageTroughId), std::to_string(c.grass) + "/" + std::to_string(c.capacity));
        EXPECT_EQ(textOf(kAddHerbageBagCountId), std::to_string(c.inBag));
        for (int id : c.shows) EXPECT_TRUE(shown(id)) << id;
        for (int id : c.hides) EXPECT_FALSE(shown(id)) << id;
        auto* spinner = static_cast<G_SpinView*>(view(kAddHerbageFieldId));
        // The value is compared in the rows that show the spinner; a hidden one may hold anything.
        if (c.proposed >= 0) EXPECT_EQ(static_cast<int>(spinner->getValue()), c.proposed);
        // The spinner carries the goods id to whoever confirms the dialog. It is set even for a
        // full pen, since grass is in the bag, and is null when there is none.
        if (c.inBag > 0) {
            EXPECT_EQ(addHerbageGoodsOf(spinner), kBagGrassGoods);
        } else {
            EXPECT_EQ(spinner->getParam(), nullptr);
        }
    }
}

TEST_F(BagPanelTest, TroughClickWithoutAPenOpensNothingAndClearsTheByte) {
    addBag(kGoodsHerbage, kBagGrassGoods, 25);
    // The flag has to be cleared even though there is no pen to show. Left set, it would turn each
    // later bag reply into a trough click and the bag could not be opened. Neither the dialog nor
    // the bag appears.
    input->mCribPicked = true;
    TestSupport::CaptureStdout out;
    openBag();
    out.finish();
    EXPECT_FALSE(input->mCribPicked);
    EXPECT_FALSE(shown(kAddHerbagePanelId));
    EXPECT_FALSE(shown(kBagPanelId));
}

// ---- item clicks -----------------------------------------------------------------

TEST_F(BagPanelTest, AnimalCellRefusesOrAsksToBreed) {
    addBag(kGoodsAnimal, 501, 1, gbk("奶牛"));
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    // The order matters: the row that opens the dialog comes last, so the dialog is still open
    // when OK is clicked after the loop.
    const struct {
        const char* name;
        uint64_t farmer;
        bool freeLand;
        const char* toast;
    } cases[] = {{"friend's farm", kFriend, true, str_feed_animal_error_tip},
                 {"full pen", kMe, false, str_feed_animal_failed_tip},
                 {"room", kMe, true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        animals->getLandInfoMap().clear();
        // True marks a land as taken. Land 3 always is, so without land 4 there is no free place
        // and the pen counts as full.
        animals->putLandInfo(3, true);
        if (c.freeLand) animals->putLandInfo(4, false);
        input->mFarmerID = c.farmer;
        // Toast and dialog are hidden in each round, so neither can be left over from the row
        // before.
        view(kMessageToastId)->setVisible(false);
        view(kConfirmDialogId)->setVisible(false);
        post(view(kBagAnimalTabId));
        postCell(kBagGoodsGridId, 0);
        if (c.toast) {
            EXPECT_EQ(textOf(kMessageTextId), c.toast);
            EXPECT_FALSE(shown(kConfirmDialogId));
            continue;
        }
        ASSERT_TRUE(shown(kConfirmDialogId));
        EXPECT_EQ(textOf(kConfirmQuestionId), gbk("确定要饲养奶牛吗？"));
        // The confirm dialog is shared between several questions, and its tag tells the OK button
        // which one was asked. The choice that goes with it hangs on the dialog as its parameter.
        EXPECT_EQ(view(kConfirmDialogId)->getTag(), BagItem);
        auto* choice = static_cast<BagItemChoice*>(view(kConfirmDialogId)->getParam());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->goodsType, kGoodsAnimal);
        EXPECT_EQ(choice->goodsId, 501);
    }
    // OK places the animal on the free land.
    const std::size_t before = server->received().size();
    post(findByText(view(kConfirmDialogId), str_btn_ok));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 2014u);
    // The request names the animal's goods id and the land picked for it, here 4 as the one free
    // place.
    EXPECT_EQ(body(got[0]), K + be32(501) + be32(4));
}

TEST_F(BagPanelTest, BoxCellAsksToOpenAndOkSendsIt) {
    addBag(kGoodsProps, 601, 2, gbk("神秘盒"));
    post(view(kBagPropsTabId));
    postCell(kBagGoodsGridId, 0);
    ASSERT_TRUE(shown(kConfirmDialogId));
    EXPECT_EQ(textOf(kConfirmQuestionId), gbk("现在要打开神秘盒吗"));
    EXPECT_EQ(view(kConfirmDialogId)->getTag(), BagItem);
    const std::size_t before = server->received().size();
    post(findByText(view(kConfirmDialogId), str_btn_ok));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 2028u);
    // Only the box's id is sent. No count goes with it, although two are in the bag.
    EXPECT_EQ(body(got[0]), K + be32(601));
}

TEST_F(BagPanelTest, ACellWhoseGoodsLeftTheBagDoesNothing) {
    addBag(kGoodsProps, 601, 2);
    post(view(kBagPropsTabId));
    // The bag is emptied without a refresh, so the cell still shows the item. It remembers which
    // goods it stands for and looks them up when clicked; finding none, it logs a line and opens
    // no dialog.
    bag()->release();
    TestSupport::CaptureStdout out;
    postCell(kBagGoodsGridId, 0);
    EXPECT_NE(out.finish().find("no longer in the bag"), std::string::npos);
    EXPECT_FALSE(shown(kConfirmDialogId));
}

TEST_F(BagPanelTest, APropWithoutAShopRecordDoesNothing) {
    addBag(kGoodsHerbage, 40030, 2);
    // The pen has room, so a missing or full trough is not what stops the click. The missing shop
    // record is: without it the kind of the item is unknown.
    addPen(10, 100);
    post(view(kBagPropsTabId));
    TestSupport::CaptureStdout out;
    postCell(kBagGoodsGridId, 0);
    EXPECT_NE(out.finish().find("no shop record"), std::string::npos);
    EXPECT_FALSE(shown(kAddHerbagePanelId));
    EXPECT_FALSE(shown(kPropPanelId));
}

TEST_F(BagPanelTest, PresentChoiceAmountsAndMeasureWords) {
    // The grass is given in tens, or as many as are left when there are fewer, so 25 gives 10 and
    // 4 gives 4. Everything else goes one at a time. The question's measure word depends on the
    // goods: one each for animals, for the grass, for other herbage and for boxes.
    const struct {
        int type, id, count;
        int amount;
        const char* question;
    } cases[] = {
        {kGoodsAnimal, 501, 3, 1, "确定赠送1只奶牛吗？"},
        {kGoodsHerbage, kBagGrassGoods, 25, 10, "确定赠送10棵奶牛吗？"},
        {kGoodsHerbage, kBagGrassGoods, 4, 4, "确定赠送4棵奶牛吗？"},
        {kGoodsHerbage, 40020, 25, 1, "确定赠送1包奶牛吗？"},
        {kGoodsProps, 601, 5, 1, "确定赠送1个奶牛吗？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        bag()->release();
        addBag(c.type, c.id, c.count, gbk("奶牛"));
        showPresentMarks();
        // The grass is a herbage record but is listed on the animals tab, so its type alone would
        // send the click to the wrong tab.
        const bool animalsTab = c.type == kGoodsAnimal || c.id == kBagGrassGoods;
        post(view(animalsTab ? kBagAnimalTabId : kBagPropsTabId));
        postCell(kBagGoodsGridId, 0);
        ASSERT_TRUE(shown(kConfirmDialogId));
        EXPECT_EQ(textOf(kConfirmQuestionId), gbk(c.question));
        // The same dialog asks whether to breed or to open a box. The tag Present is what makes OK
        // treat the parameter as a PresentChoice.
        EXPECT_EQ(view(kConfirmDialogId)->getTag(), Present);
        auto* choice = static_cast<PresentChoice*>(view(kConfirmDialogId)->getParam());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->goodsId, c.id);
        EXPECT_EQ(choice->amount, c.amount);
        // Cancel ends the choice and frees it.
        post(findByText(view(kConfirmDialogId), str_btn_cancel));
        EXPECT_EQ(view(kConfirmDialogId)->getParam(), nullptr);
    }
}

// ---- ornaments ---------------------------------------------------------------------

class BagOrnamentTest : public BagPanelTest {
protected:
    // A theme whose three entries are stored as the slots 60004, 60005,
    // 60003, with the ornament ids 9104, 9105, 9103 (from `base`) and the
    // given states; with `oneId` all three are ornament `base`.
    static CBaseSceneTheme* addTheme(const std::string& name, int state60003, int state60004, int state60005,
                                     int base = 9100, bool oneId = false) {
        // The theme is handed to the shop at the end. The returned pointer lets a test look at the
        // entries or change their states until the themes are released.
        auto* theme = new CBaseSceneTheme;
        theme->mName = name;
        // The stored order differs from the order of the cells on purpose, so code that takes
        // entry i for cell i is caught. The states are lined up with the slots in the same order.
        const int slots[3] = {60004, 60005, 60003};
        const int states[3] = {state60004, state60005, state60003};
        for (int i = 0; i < 3; ++i) {
            SceneThemeItem& e = theme->mBlocks[i];
            // The last digits of the slot carry over into the id: with base 9100, slot 60004 gives
            // 9104.
            e.mGoodsID = oneId ? base : base + slots[i] - 60000;
            e.mUsedState = states[i];
            e.mText1 = "o" + std::to_string(e.mGoodsID);
            e.mPicFile = "tab.png";
            e.mPicDir = "./resource/TUIRes.vxt";
            // Each entry gets its own date, so a mix-up shows: entry 0, slot 60004, has 2026-1-10
            // and entry 1, slot 60005, has 2026-2-11.
            std::snprintf(e.mShortText, sizeof e.mShortText, "2026-%d-%d 08:09:10", i + 1, 10 + i);
        }
        CGameDataOcean::getInstance()->getShop()->putThemeInfor(theme);
        return theme;
    }
    void openOrnaments() {
        // Marks the themes as already loaded, so the click opens the page at once. With 1 it would
        // send a request and wait.
        CGameDataOcean::getInstance()->getShop()->mThemeLoading = 0;
        post(view(kBagOrnamentTabId));
    }
    // The ornament page's arrows, the first two views of the page.
    G_View* arrow(bool next) {
        return static_cast<G_ViewGroup*>(view(kBagOrnamentPageId))->getInsertionOrder().at(next ? 0 : 1);
    }
    // The body of the request a click on a cell sends.
    std::string cellRequest(int position) {
        // Returns an empty string unless exactly one request came and it was a 6006, so a missing,
        // doubled or different request fails the caller's comparison.
        const std::size_t before = server->received().size();
        postCell(kBagOrnamentGridId, position);
        const std::vector<GameRequest> got = requestsAfter(before, 1);
        return got.size() == 1 && got[0].command == 6006u ? body(got[0]) : std::string();
    }
};

TEST_F(BagOrnamentTest, CellsFollowTheSlotOrderWithStatesAndDates) {
    // The states are -1 for not bought, 0 for bought and 1 for in use, given in slot order. Cells
    // 0, 1 and 2 are 60003, 60004 and 60005, so each cell shows a different state.
    addTheme(gbk("冰天雪地"), -1, 0, 1);
    addTheme("second", 0, 0, 0, 9200);
    openOrnaments();
    EXPECT_TRUE(shown(kBagOrnamentPageId));
    EXPECT_FALSE(shown(kBagGoodsPageId));
    EXPECT_FALSE(shown(kBagAnimalCountId));
    EXPECT_EQ(textOf(kBagThemePageTextId), "1/2");
    EXPECT_EQ(textOf(kBagThemeNameId), gbk("冰天雪地"));
    EXPECT_FALSE(shown(kBagOrnamentEmptyTextId));
    ASSERT_EQ(shownCells(kBagOrnamentGridId), 3);
    // The date loses its time and has dots for dashes: "2026-1-10 08:09:10" becomes "2026.1.10".
    // Cell 1 shows the date of stored entry 0, because the cells follow the slots. An ornament not
    // bought has no date to show.
    const struct {
        const char* state;
        bool dated;
        const char* date;
    } cells[] = {{str_ornament_state_not_buy, false, ""},
                 {str_ornament_state_buy, true, "2026.1.10"},
                 {str_ornament_state_used, true, "2026.2.11"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cellText(kBagOrnamentGridId, i, kOrnamentStateText), cells[i].state) << i;
        EXPECT_EQ(cell(kBagOrnamentGridId, i)->getViewById(kOrnamentDateText)->isVisible(), cells[i].dated) << i;
        if (cells[i].dated) EXPECT_EQ(cellText(kBagOrnamentGridId, i, kOrnamentDateText), cells[i].date) << i;
    }
}

TEST_F(BagOrnamentTest, ThemeReloadSendsOneRequestAndNoThemesShowTheNote) {
    // With the flag set, the click sends the theme request and shows the loading effect, and the
    // page stays closed until the themes are there.
    CGameDataOcean::getInstance()->getShop()->mThemeLoading = 1;
    view(kBagOrnamentPageId)->setVisible(false);
    const std::size_t before = server->received().size();
    post(view(kBagOrnamentTabId));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 6004u);
    EXPECT_TRUE(shown(kLoadingViewId));
    EXPECT_FALSE(shown(kBagOrnamentPageId));

    // The same click with the flag cleared opens the page. The shop still has no themes, so the
    // note takes the place of the label, the name and the cells.
    openOrnaments();
    EXPECT_TRUE(shown(kBagOrnamentPageId));
    EXPECT_TRUE(shown(kBagOrnamentEmptyTextId));
    EXPECT_FALSE(shown(kBagThemePageTextId));
    EXPECT_FALSE(shown(kBagThemeNameId));
    EXPECT_EQ(shownCells(kBagOrnamentGridId), 0);
}

TEST_F(BagOrnamentTest, ClicksSendSlotOrIdOrRefuse) {
    addTheme("t", -1, 0, 1);  // 60003 not bought (9103), 60004 bought (9104), 60005 in use (9105)
    openOrnaments();
    // In use: the slot code goes out and the entry is no longer in use.
    std::size_t before = server->received().size();
    postCell(kBagOrnamentGridId, 2);
    std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 6006u);
    // To take an ornament off, the request names the place it occupies, 60005, rather than its own
    // id 9105.
    EXPECT_EQ(body(got[0]), K + be32(60005));
    // themeSlotEntry counts in slot order like the cells, so index 2 is slot 60005, whose state
    // drops from in use to bought.
    EXPECT_EQ(themeSlotEntry(CGameDataOcean::getInstance()->getShop()->getThemeList().front(), 2)->mUsedState, 0);
    // Bought: its id.
    before = server->received().size();
    postCell(kBagOrnamentGridId, 1);
    got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(body(got[0]), K + be32(9104));
    // Not bought, and a friend's farm: toasts only.
    postCell(kBagOrnamentGridId, 0);
    EXPECT_EQ(textOf(kMessageTextId), str_ornament_usestate_not_buy);
    input->mFarmerID = kFriend;
    // Cell 1 is bought and worked a moment ago, so the refusal comes from the farm and not from
    // the ornament's state.
    postCell(kBagOrnamentGridId, 1);
    EXPECT_EQ(textOf(kMessageTextId), str_ornament_buy_error);
    // One request more than before the second click: neither toast sent anything.
    EXPECT_EQ(server->received().size(), before + 1);
}

// The parts of a theme may share one goods id (the development server's
// themes do): each cell still acts on its own part, by its state and slot.
TEST_F(BagOrnamentTest, CellsOfPartsSharingAGoodsIdActOnTheirOwnPart) {
    // All three parts have id 9300, so a lookup by id alone would find the same part for each
    // cell.
    CBaseSceneTheme* theme = addTheme("shared", -1, 0, 1, 9300, true);
    openOrnaments();
    EXPECT_EQ(cellText(kBagOrnamentGridId, 1, kOrnamentStateText), str_ornament_state_buy);
    const std::size_t before = server->received().size();
    // Bought: its id goes out.
    ASSERT_EQ(cellRequest(1), K + be32(9300));
    // In use: its own slot code, and only its own entry leaves use.
    EXPECT_EQ(cellRequest(2), K + be32(60005));
    // The other two entries are checked as well, since a change made by id could hit the wrong one
    // of the three.
    EXPECT_EQ(themeSlotEntry(theme, 2)->mUsedState, 0);
    EXPECT_EQ(themeSlotEntry(theme, 0)->mUsedState, -1);
    EXPECT_EQ(themeSlotEntry(theme, 1)->mUsedState, 0);
    // Not bought: the toast, no request.
    postCell(kBagOrnamentGridId, 0);
    EXPECT_EQ(textOf(kMessageTextId), str_ornament_usestate_not_buy);
    // Waits half a second for a third request that must not come; the two are those of cells 1 and
    // 2.
    EXPECT_EQ(requestsWithin(before, 3, std::chrono::milliseconds(500)).size(), 2u);
    // As a present: the part in use asks whether to give it.
    themeSlotEntry(theme, 2)->mUsedState = 1;
    // From here a click gives the ornament away instead of using it.
    showPresentMarks();
    postCell(kBagOrnamentGridId, 2);
    ASSERT_TRUE(shown(kPresentInUseDialogId));
    // The id goes into a text view besides the choice, and it is the shared 9300, not the slot.
    EXPECT_EQ(textOf(kPresentPendingOrnamentId), "9300");
    post(findByText(view(kPresentInUseDialogId), str_btn_cancel));
}

// A theme reply that replaced the themes after the cells were filled: a
// cell whose part is no longer there does nothing, with a log line.
TEST_F(BagOrnamentTest, ACellOfAReplacedThemeListDoesNothing) {
    addTheme("old", 0, 0, 0);
    openOrnaments();
    // The themes change under an open page and nothing refreshes it, so the cells still stand for
    // parts of the old theme.
    CGameDataOcean::getInstance()->getShop()->releaseTheme();
    // The new theme has ids from 9803 on, so nothing in it matches the 9104 that cell 1 was filled
    // with.
    addTheme("new", 0, 0, 0, 9800);
    const std::size_t before = server->received().size();
    TestSupport::CaptureStdout log;
    postCell(kBagOrnamentGridId, 1);
    // Sending nothing can only be shown by waiting, here for half a second.
    EXPECT_TRUE(requestsWithin(before, 1, std::chrono::milliseconds(500)).empty());
    EXPECT_NE(log.finish().find("Bag_OrnamentItemListener: ornament 9104 of theme 1, cell 1 is gone"),
              std::string::npos);
}

// The arrows step through the themes as the goods arrows step through the
// pages: label, name and cells follow, wrapping at both ends.
TEST_F(BagOrnamentTest, ArrowsStepThroughTheThemesWrapping) {
    // The bases lie 100 apart, so the id a click sends tells which theme the cells were filled
    // from.
    addTheme("t1", 0, 0, 0, 9100);
    addTheme("t2", 0, 0, 0, 9200);
    addTheme("t3", 0, 0, 0, 9300);
    openOrnaments();
    EXPECT_EQ(textOf(kBagThemePageTextId), "1/3");
    // Three steps forward go all the way round to the first theme, and two steps back start by
    // wrapping to the last one.
    const struct {
        bool next;
        const char* label;
        const char* name;
        int ornament;  // of cell 1, slot 60004
    } steps[] = {{true, "2/3", "t2", 9204}, {true, "3/3", "t3", 9304}, {true, "1/3", "t1", 9104},
                 {false, "3/3", "t3", 9304}, {false, "2/3", "t2", 9204}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        post(arrow(step.next));
        EXPECT_EQ(textOf(kBagThemePageTextId), step.label);
        EXPECT_TRUE(shown(kBagThemePageTextId));
        EXPECT_EQ(textOf(kBagThemeNameId), step.name);
        EXPECT_EQ(shownCells(kBagOrnamentGridId), 3);
        // Label and name could be right while the cells still act on the old theme, so a real
        // click is sent in each step. Each part is in state 0, so the click sends its id, such as
        // 9204 in the second theme.
        ASSERT_EQ(cellRequest(1), K + be32(static_cast<uint32_t>(step.ornament)));
    }
    // The tab opened again keeps the theme the arrows chose.
    openOrnaments();
    // The last step stopped at the second theme, and opening the tab again does not return to the
    // first.
    EXPECT_EQ(textOf(kBagThemePageTextId), "2/3");
}

TEST_F(BagOrnamentTest, ArrowsWithoutThemesLeaveTheEmptyNote) {
    openOrnaments();
    // With no themes there is nothing to wrap to. Both arrows must cope with a count of zero and
    // leave the page as it is.
    for (bool next : {true, false}) {
        post(arrow(next));
        EXPECT_TRUE(shown(kBagOrnamentEmptyTextId));
        EXPECT_FALSE(shown(kBagThemePageTextId));
        EXPECT_EQ(shownCells(kBagOrnamentGridId), 0);
    }
    // Themes that came meanwhile: the previous arrow wraps to the last.
    addTheme("t1", 0, 0, 0);
    addTheme("t2", 0, 0, 0, 9200);
    // The tab is not clicked again: the arrow itself reads the new list. From the first position,
    // previous wraps to the last of the two themes, and the label comes back.
    post(arrow(false));
    EXPECT_EQ(textOf(kBagThemePageTextId), "2/2");
}

TEST_F(BagOrnamentTest, PresentChoiceOfOrnaments) {
    addTheme("t", -1, 0, 1);
    openOrnaments();
    showPresentMarks();
    // In use: 6047 with the choice and the pending id.
    postCell(kBagOrnamentGridId, 2);
    // An ornament in use gets a dialog of its own, because giving it away also takes it off the
    // farm's theme.
    ASSERT_TRUE(shown(kPresentInUseDialogId));
    auto* choice = static_cast<PresentChoice*>(view(kPresentInUseDialogId)->getParam());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->goodsId, 9105);
    EXPECT_EQ(choice->amount, 1);
    EXPECT_EQ(textOf(kPresentPendingOrnamentId), "9105");
    post(findByText(view(kPresentInUseDialogId), str_btn_cancel));
    // Bought: dialog 13 asks with the ornament's name.
    postCell(kBagOrnamentGridId, 1);
    ASSERT_TRUE(shown(kConfirmDialogId));
    EXPECT_EQ(view(kConfirmDialogId)->getTag(), Present);
    EXPECT_EQ(textOf(kConfirmQuestionId), fillUiText(str_presnet_tip2, {"o9104"}, 512));
    // The choice carries the ornament's id even though the question shows its name, "o9104".
    EXPECT_EQ(static_cast<PresentChoice*>(view(kConfirmDialogId)->getParam())->goodsId, 9104);
    post(findByText(view(kConfirmDialogId), str_btn_cancel));
    // Not bought: buy it first.
    postCell(kBagOrnamentGridId, 0);
    // What is not owned cannot be given, so the click ends in a toast and the confirm dialog stays
    // closed after the cancel above.
    EXPECT_EQ(textOf(kMessageTextId), str_present_buy_first);
    EXPECT_FALSE(shown(kConfirmDialogId));
}

}  // namespace
