// The panels the social replies fill: the expert panel (from the loopback
// server's expert-bonus reply, then its page buttons), the friend strip's
// page count and empty text, the friend search and potential-friends panels
// and the two pages of the import-result panel.
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/contacts/friend_importing_rst_adapter.h"
#include "client/ui/contacts/more_friends_adapter.h"
#include "protocol/byte_writer.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/reply_writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korrin;
using TestSupport::u32s;

namespace {

// A grid adapter of `count` plain items.
class CountingAdapter : public G_ListAdapter {
public:
    // Tests set this directly between calls; getCount() and isEmpty() both read it, so the two
    // cannot disagree.
    int count = 0;
    int getCount() override { return count; }
    G_View* getView(int, G_View* reuse, G_GridView*) override { return reuse ? reuse : new G_View; }
    bool isEmpty() override { return count == 0; }
};

// The base fixture supplies the server, the GUI root and the clients. This class adds helpers that
// build views by id, read their texts and stock the shop, so each test can drive an applier and
// look at the views it touched.
class SocialPanels : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        pool = CPersonalInforPool::getInstance();
    }
    void TearDown() override {
        // Records with status 10090 carry a heap string behind an untyped pointer. It has to be
        // cast back and deleted before clear() drops the last pointer to it.
        for (NET_RET_INFO& info : input->mNetRetInfos) {
            if (info.status == 10090) delete static_cast<std::string*>(info.payload);
        }
        input->mNetRetInfos.clear();
        UiNetFixture::TearDown();
    }

    // A registered view of `type` under `parent` (the root when null).
    template <class View>
    View* add(int id, G_ViewGroup* parent = nullptr) {
        View* made = new View;
        made->setId(id);
        (parent ? parent : static_cast<G_ViewGroup*>(root))->addView(made, new G_AbsoluteLayoutParams(100, 20, 0, 0));
        // Only views placed directly under the root are registered by id. Children are left out,
        // so ids such as 10000 can repeat in several panels without clashing.
        if (!parent) gui->registerView(id, made);
        return made;
    }
    // Gives null when the view is not a text view, and callers dereference the result directly, so
    // use it only for ids added as G_TextView.
    G_TextView* text(int id) { return dynamic_cast<G_TextView*>(view(id)); }
    // Accepts null as well as views of other types, since dynamic_cast of null is null; a missing
    // view then fails a comparison instead of crashing the test.
    static std::string textOf(G_View* v) {
        auto* t = dynamic_cast<G_TextView*>(v);
        return t ? t->getText() : "<none>";
    }
    // Files the animal under list type 51. The expert replies carry only goods ids, so the names
    // the panel prints have to come from here.
    void addAnimal(int goodsId, const char* name) {
        SHOPINFOR* item = new SHOPINFOR;
        item->mShopListType = 51;
        item->mGoodsID = goodsId;
        item->mName = name;
        CShop::getInstance()->putShopInfor(item);
    }

    CPersonalInforPool* pool = nullptr;
};

}  // namespace

TEST_F(SocialPanels, ExpertPanelShowsTwoEntriesAPageThenTheRankTable) {
    TestSupport::CaptureStdout quiet;
    // Rank rows {rank, increase, reduction}; expert rows {unused, goods, increase, reduction}.
    const std::string payload = u32s({2, 1, 30, 20, 2, 20, 10, 3, 9, 101, 15, 25, 9, 102, 16, 26, 9, 103, 17, 27});
    // Only the rank bonus command gets the payload; other requests succeed with an empty body, so
    // they cannot fill the panel.
    responder = [&](const TestSupport::GameRequest& r) {
        const std::string body = r.command == kCmdRankBonus ? payload : std::string();
        return TestSupport::ReplyScript{
            {TestSupport::GameTestServer::contentLengthReply(TestSupport::GameTestServer::replyBody(r, 10000, body))},
            0, false, 0};
    };
    // The shop needs its animals before the request, because the panel is filled as soon as the
    // reply is applied.
    addAnimal(101, "cow");
    addAnimal(102, "pig");
    addAnimal(103, "hen");
    G_View* panel = add<G_View>(6028);
    // Hidden first, so that the visibility checked after the request is the reply's doing.
    panel->setVisible(false);
    for (int id : {6029, 6030, 6032}) add<G_TextView>(id);
    // Ids 6033 to 6037 show the first entry of a page, 6038 to 6042 the second, and 6043 the rank
    // table.
    for (int id = 6033; id <= 6043; ++id) add<G_TextView>(id);
    add<G_View>(6044);
    add<G_View>(6045);

    ASSERT_TRUE(protocol->getExpertBonus(true));
    EXPECT_TRUE(panel->isVisible());
    // Two pages of entries, then the rank table as the last page.
    EXPECT_EQ(text(6032)->getText(), "1/3");
    // Three entries at two a page take two pages, and the table adds one, which gives 3 here and
    // "1/3" in 6032.
    EXPECT_EQ(text(6029)->getText(), "1");
    EXPECT_EQ(text(6030)->getText(), "3");
    // The five texts of one entry in view order. For the row {9, 101, 15, 25} the increase is 15
    // and the reduction 25, both printed with a leading space.
    const std::string entry[5] = {formatText(str_xxx_privilege, "cow"), formatText(str_xxx_increase, "cow"), " 15%",
                                  formatText(str_xxx_minus, "cow"), " 25%"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(text(6033 + i)->getText(), entry[i]) << i;
    // The second entry starts five ids on, 6033 + 5 = 6038, and its reduction of 26 lands in 6042.
    EXPECT_EQ(text(6038)->getText(), formatText(str_xxx_privilege, "pig"));
    EXPECT_EQ(text(6042)->getText(), " 26%");
    EXPECT_TRUE(view(6042)->isVisible());
    EXPECT_FALSE(view(6043)->isVisible());
    EXPECT_FALSE(view(6044)->isVisible());
    EXPECT_TRUE(view(6045)->isVisible());

    NetToGameInterface* game = NetToGameInterface::getInstance();
    // Page numbers start at 1 here. The call works from the tables already received, so no second
    // request is needed.
    game->obtainExpert(2);
    EXPECT_EQ(text(6032)->getText(), "2/3");
    EXPECT_EQ(text(6033)->getText(), formatText(str_xxx_privilege, "hen"));
    EXPECT_TRUE(view(6033)->isVisible());
    // The third entry is alone on page 2, so the second group must be hidden or it would still
    // show the pig from page 1.
    for (int id = 6038; id <= 6042; ++id) EXPECT_FALSE(view(id)->isVisible()) << id;

    game->obtainExpert(3);
    EXPECT_EQ(text(6032)->getText(), "3/3");
    // The table page uses neither entry group, so all ten texts go, and 6044 and 6045 swap their
    // visibility compared with page 1.
    for (int id = 6033; id <= 6042; ++id) EXPECT_FALSE(view(id)->isVisible()) << id;
    EXPECT_FALSE(view(6045)->isVisible());
    EXPECT_TRUE(view(6043)->isVisible());
    EXPECT_TRUE(view(6044)->isVisible());
    EXPECT_EQ(text(6043)->getText(), formatText(" %s  %s  %s     \n", str_expert_rank, str_expert_inc, str_expert_min) +
                                         "   1      30%       20%     \n   2      20%       10%     \n");

    // An entry whose animal the shop lacks stops the filling.
    game->obtainExpert(1);
    // A marker text: with the shop emptied the lookup of goods 101 fails, and a panel that still
    // wrote its first text would replace it.
    text(6033)->setText("kept");
    CShop::getInstance()->release();
    game->obtainExpert(1);
    EXPECT_EQ(text(6033)->getText(), "kept");
}

TEST_F(SocialPanels, ExpertTablesKeepFiveEntriesAndOnlyWholeReplies) {
    TestSupport::CaptureStdout quiet;
    // Six rank rows and seven expert rows, both more than the five kept. Values derive from the
    // row number, so a misplaced row or column shows up in the checks.
    std::string payload = u32s({6});
    for (uint32_t i = 1; i <= 6; ++i) payload += u32s({i, 10 * i, 20 * i});
    payload += u32s({7});
    for (uint32_t i = 1; i <= 7; ++i) payload += u32s({100 + i, i, 2 * i, 3 * i});
    std::string reply = payload;
    // The responder captures by reference, so assigning to `reply` later changes what the server
    // sends next.
    responder = [&](const TestSupport::GameRequest& r) {
        return TestSupport::ReplyScript{
            {TestSupport::GameTestServer::contentLengthReply(TestSupport::GameTestServer::replyBody(r, 10000, reply))},
            0, false, 0};
    };
    ASSERT_TRUE(protocol->getExpertBonus(true));
    ExpertBonusTables tables = protocol->expertBonus();
    EXPECT_EQ(tables.firstCount, 5u);
    // The fifth rank row was sent as {5, 50, 100}, so column 1 holds 50.
    EXPECT_EQ(tables.first[4][1], 50u);
    EXPECT_EQ(tables.secondCount, 5u);
    // Stored as {a, c, d, b}.
    EXPECT_EQ(tables.second[4][0], 105u);
    EXPECT_EQ(tables.second[4][1], 10u);
    EXPECT_EQ(tables.second[4][2], 15u);
    EXPECT_EQ(tables.second[4][3], 5u);

    // A reply one byte short changes nothing.
    reply = payload.substr(0, payload.size() - 1);
    now += 10000;
    // The call answers true for the cut reply too, so its result says nothing about the tables;
    // they have to be read again.
    ASSERT_TRUE(protocol->getExpertBonus(true));
    tables = protocol->expertBonus();
    EXPECT_EQ(tables.secondCount, 5u);
    EXPECT_EQ(tables.second[4][0], 105u);
}

TEST_F(SocialPanels, FriendStripPageCountAndEmptyText) {
    auto* grid = add<G_GridView>(34);
    grid->setNumColumns(6);
    CountingAdapter adapter;
    grid->setAdapter(&adapter, false);
    add<G_TextView>(35);
    add<G_TextView>(36);
    // `total` goes to setFriendNum, `items` is what the adapter holds for the current page, and
    // `page` counts from 0. An empty `empty` means the notice must stay hidden.
    struct Case { int total; int items; bool ownMode; int page; int pages; std::string pageText; std::string empty; };
    // Pages are the total divided by six, rounded up: 7 gives 2, 12 still gives 2 and 13 gives 3.
    // The text shows page + 1.
    const Case cases[] = {
        {0, 0, true, 0, 0, "", str_no_friends},
        {0, 0, false, 0, 0, "", str_know_me_friend_emptye},
        {7, 6, true, 0, 2, "1/2", ""},
        {7, 1, true, 1, 2, "2/2", ""},
        {12, 6, false, 1, 2, "2/2", ""},
        {13, 6, true, 0, 3, "1/3", ""},
    };
    NetToGameInterface* game = NetToGameInterface::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << (c.ownMode ? " own" : " know-me"));
        adapter.count = c.items;
        input->mFriendStripMode = c.ownMode;
        // The page of the mode not in use is set to 9, so reading the wrong one would print "10/2"
        // instead of "1/2".
        input->mFriendPage = c.ownMode ? c.page : 9;
        input->mKnowMePage = c.ownMode ? 9 : c.page;
        game->setFriendNum(c.total);
        EXPECT_EQ(pool->getFriendPage(), c.pages);
        // With no pages the page text is hidden, so its content is compared only when there is at
        // least one page.
        EXPECT_EQ(view(35)->isVisible(), c.pages != 0);
        if (c.pages != 0) EXPECT_EQ(text(35)->getText(), c.pageText);
        EXPECT_EQ(view(36)->isVisible(), !c.empty.empty());
        if (!c.empty.empty()) EXPECT_EQ(text(36)->getText(), c.empty);
    }
    // The adapter is on this function's stack while the grid lives on under the root until
    // TearDown, so the grid has to let go of it first.
    grid->setAdapter(nullptr, false);
}

TEST_F(SocialPanels, SearchAndPotentialFriendPanels) {
    struct Panel { G_View* panel; G_View* title; G_View* empty; G_GridView* grid; CMoreFriendsAdapter* adapter; };
    const auto makePanel = [&](int id, bool withTitle) {
        auto* panel = add<G_AbsoluteLayout>(id);
        // Braced initializers run left to right, so the children are added in the order title,
        // empty text, grid. Without a title the member stays null.
        Panel p{panel, withTitle ? add<G_TextView>(9999, panel) : nullptr, add<G_TextView>(10000, panel),
                add<G_GridView>(20000, panel), new CMoreFriendsAdapter(gui, farm)};
        p.grid->setNumColumns(1);
        p.grid->setAdapter(p.adapter, false);
        panel->setVisible(false);
        return p;
    };
    Panel search = makePanel(65537, true);
    Panel potential = makePanel(65538, false);
    pool->mSearchKey = "bob";
    for (int i = 0; i < 7; ++i) {
        auto* found = new FRIEND_FARM_INFOR;
        found->displayName = "f" + std::to_string(i);
        pool->putMoreFriendsInfo(found);
    }
    // A stale page, which showing the search result must set back to 0.
    search.adapter->setCurrentPage(3);
    NetToGameInterface* game = NetToGameInterface::getInstance();
    // The second argument picks the panel: 1 opens the search result, while 2 and 3 both fill the
    // potential friends.
    game->ShowMoreFriends(0, 1);
    EXPECT_TRUE(search.panel->isVisible());
    EXPECT_EQ(textOf(search.title), formatText(str_search_result_fmt, "bob"));
    EXPECT_EQ(search.adapter->getCurrentPage(), 0);
    EXPECT_EQ(search.adapter->getPageCount(), 2);
    EXPECT_FALSE(search.empty->isVisible());
    EXPECT_FALSE(potential.panel->isVisible());

    game->ShowMoreFriends(0, 2);
    EXPECT_TRUE(potential.panel->isVisible());
    // The pool has not changed since the search panel counted two pages, so the two adapters do
    // not page alike.
    EXPECT_EQ(potential.adapter->getPageCount(), 1);
    EXPECT_FALSE(potential.empty->isVisible());

    pool->releaseMoreFriends();
    game->ShowMoreFriends(0, 1);
    EXPECT_EQ(search.adapter->getPageCount(), 0);
    EXPECT_TRUE(search.empty->isVisible());
    EXPECT_EQ(textOf(search.empty), str_no_record_of_searching_result);
    game->ShowMoreFriends(0, 3);
    EXPECT_EQ(potential.adapter->getPageCount(), 0);
    EXPECT_TRUE(potential.empty->isVisible());
    EXPECT_EQ(textOf(potential.empty), str_intra_friend_limit_tip);
    // The adapters were attached with false and are deleted here. Detaching comes first, because
    // the grids outlive this function and would keep a dangling pointer.
    for (Panel* p : {&search, &potential}) {
        p->grid->setAdapter(nullptr, false);
        delete p->adapter;
    }
}

TEST_F(SocialPanels, ImportResultPanelPagesPlayersThenContactsToInvite) {
    auto* panel = add<G_AbsoluteLayout>(65540);
    panel->setVisible(false);
    G_View* tip = add<G_TextView>(10000, panel);
    auto* grid = add<G_GridView>(10001, panel);
    grid->setNumColumns(1);
    G_View* action = add<G_TextView>(10002, panel);
    G_View* pageText = add<G_TextView>(10003, panel);
    G_View* step = add<G_TextView>(10004, panel);
    CFriendImportingRstAdapter adapter(gui, farm);
    grid->setAdapter(&adapter, false);
    NetToGameInterface* game = NetToGameInterface::getInstance();

    // Nobody plays and nobody is left to invite.
    step->setEnable(false);
    game->ShowFriendImportingResult();
    EXPECT_TRUE(panel->isVisible());
    // Mode true is the page of players who can be added; false is the page of contacts to invite.
    EXPECT_TRUE(adapter.getMode());
    EXPECT_EQ(textOf(action), str_add_all);
    EXPECT_EQ(textOf(step), str_next_step);
    EXPECT_TRUE(step->isEnable());
    // With nothing to add the action is disabled, but the step button is enabled again so the user
    // can still move on.
    EXPECT_FALSE(action->isEnable());
    EXPECT_EQ(textOf(tip), str_importing_nothing_tip_info);
    EXPECT_EQ(textOf(pageText), "0/0");
    game->UpdateNeedInviteView();
    EXPECT_FALSE(adapter.getMode());
    EXPECT_EQ(textOf(action), str_invite_all);
    EXPECT_EQ(textOf(step), str_importing_done);
    EXPECT_EQ(textOf(tip), str_nobody_need_invite);
    EXPECT_EQ(adapter.getPageCount(), 0);

    // Seven players and three contacts to invite.
    for (int i = 0; i < 7; ++i) pool->putFriendImportingRspInfos(new FRIEND_IMPORTING_RSP_INFO);
    for (int i = 0; i < 3; ++i) {
        auto* entry = new ADDR_BOOK_ENTRY;
        entry->email = "a" + std::to_string(i) + "@b.cn";
        pool->getAddrBookEntries().push_back(entry);
    }
    // Page 1 is set while the adapter is in invite mode; going back to the players must restore
    // both the mode and page 0.
    adapter.setCurrentPage(1);
    game->UpdateAddableView();
    EXPECT_TRUE(adapter.getMode());
    EXPECT_EQ(adapter.getCurrentPage(), 0);
    EXPECT_EQ(adapter.getPageCount(), 2);
    EXPECT_TRUE(action->isEnable());
    EXPECT_EQ(textOf(tip), formatText(str_Zorvoplayer_count_tip_info_fmt, 7));
    EXPECT_EQ(textOf(pageText), "1/2");
    game->UpdateNeedInviteView();
    // The page count now follows the three contacts rather than the seven players, so it falls
    // from 2 to 1.
    EXPECT_EQ(adapter.getPageCount(), 1);
    EXPECT_EQ(textOf(tip), formatText(str_invitation_tipinfo_fmt, 3));
    EXPECT_EQ(textOf(pageText), "1/1");
    EXPECT_TRUE(action->isEnable());
    grid->setAdapter(nullptr, false);
}
