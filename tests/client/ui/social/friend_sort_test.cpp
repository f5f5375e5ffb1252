// The friend rankings panel over the loopback game server: the build (ids,
// sizes, first state, each tab's adapter on its grid), opening and closing
// (one request per opening, every ranking dropped at closing), rows and the
// two pages of five, the own-rank lines, the animal page stepping through
// the ranked species with its synchronous species request, the good-and-
// evil lists with their titles and statues, and the reply handler's
// failures. An offscreen frame of the panel with a page of rows is written
// as a PNG into the build tree.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/statues_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_sort_adapter.h"
#include "client/ui/social/friend_sort_listeners.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// Clicks and frames drive the friend rankings panel against a loopback game server, and both sides
// are checked: the request bodies that went out and the texts, rows and pictures that came up. A
// test first stores the payload the server is to answer with, then calls clickAndSettle(), which
// clicks, runs frames until the loading view is hidden and the result queue is empty, and returns
// the requests the click led to. The stored payloads are shared with the server's responder, so
// they are read and replaced under `lock`. Rankings stay held in the client until the panel's
// close button drops them, which decides whether a later click asks again.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);
const char kPack[] = "./resource/TUIRes.vxt";

using TestSupport::be32;
using TestSupport::be64;

// One ranking entry; rankPayload writes the fields in this order, with the phone at a fixed width
// and the nickname behind its byte length.
struct Entry {
    uint64_t id;
    uint32_t score;
    std::string phone;
    std::string nickname;  // UTF-8
    uint32_t statue;
};

// A ranking reply: the player's rank and value, the header's count, the entries.
std::string rankPayload(uint32_t rank, uint32_t mine, const std::vector<Entry>& entries, int count = -1) {
    // A negative count stands for the real number of entries. Each entry takes 40 bytes plus its
    // nickname, so friends(7) with two-byte names gives 12 + 7 × 42 = 306 bytes.
    std::string out = be32(rank) + be32(mine) + be32(count < 0 ? uint32_t(entries.size()) : uint32_t(count));
    for (const Entry& e : entries) {
        std::string phone = e.phone;
        // The phone field is exactly 20 bytes: a shorter number is filled up with zero bytes and a
        // longer one would be cut.
        phone.resize(20, '\0');
        out += be64(e.id) + be32(e.score) + phone + be32(uint32_t(e.nickname.size())) + e.nickname + be32(e.statue);
    }
    return out;
}

// `n` friends p1, p2, ... with scores 100, 99, ... and statues 1 to 3.
std::vector<Entry> friends(int n) {
    std::vector<Entry> out;
    // For i = 1 this gives score 100, phone 13800001001, name p1 and statue 2; for i = 3 score 98
    // and statue 1. The scores stay above zero up to n = 100.
    for (int i = 1; i <= n; ++i)
        out.push_back({uint64_t(i), uint32_t(101 - i), "1380000" + std::to_string(1000 + i), "p" + std::to_string(i),
                       uint32_t(1 + i % 3)});
    return out;
}

// Statue pictures and animal icons are pictures of the test pack.
const std::map<int, const char*> kStatuePictures = {
    {1, "money.png"}, {2, "xian_ch.png"}, {3, "youhui_ch.png"},
    {12, "maiwan_ch.png"}, {23, "left_jiantou_up.png"}, {21, "right_jiantou_up.png"},
};
// One animal of the test shop: its goods id, the name the page's texts are built from, and the
// picture expected as its icon.
struct Species {
    int goods;
    const char* name;  // UTF-8
    const char* icon;
};
// This order matters: without a species ranking the animal page starts at the shop's first
// species, 101.
const Species kSpecies[] = {{101, "小鸡", "arrow_up.png"}, {102, "奶牛", "arrow_down.png"}, {103, "山羊", "arrow_left.png"}};

// Builds the toast, the loading view and the rankings panel, and adds a button of its own that
// opens the panel. Tests set the server's payloads with reply() and speciesRanked() before the
// click that asks for them.
class FriendSortTest : public TestSupport::UiNetFixture {
protected:
    explicit FriendSortTest(bool withGL = false) : UiNetFixture(withGL) {}
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
        // The statues have to be in the pool before a ranking arrives, because decoding stops at
        // an entry whose statue is unknown.
        for (const auto& s : kStatuePictures) putStatue(s.first, s.second);
        // The totals before and after the build let the first test tell exactly how many views the
        // build registered.
        registeredBefore = gui->getViewsTotal();
        CFarmUI* ui = nullptr;
        {
            TestSupport::CaptureStdout quiet;
            ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::sortFriends});
        }
        registeredAfter = gui->getViewsTotal();
        // The friend strip's rankings button stands in its own corner.
        opener = new G_Button();
        opener->addMouseListener(new SortFriendsListener(gui, farm));
        ui->getRootView()->addView(opener, new G_RelativeLayoutParams(40, 40, 0, 0));
        layout();
        // The species request gets speciesReply and every other command rankReply, so the expert
        // button's request is answered from rankReply too.
        responder = [this](const GameRequest& r) {
            std::string payload;
            {
                // Held just while the payload is copied; the reply is put together after the lock
                // is released.
                std::lock_guard<std::mutex> hold(lock);
                payload = r.command == kCmdGetAnimalRank ? speciesReply : rankReply;
            }
            const std::string reply = GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload));
            if (holdBackReplies) return GameTestServer::heldReply(reply);
            return ReplyScript{{reply}, 0, false, 0};
        };
    }
    void TearDown() override {
        GFarmProtocol::destroyInstance();
        delete NetToGameInterface::existingInstance();
        delete control;
        // One test shortens the waits to get a time-out, so both are set to 30 seconds again
        // before the next test.
        setNetTimeouts(30000, 30000);
        UiNetFixture::TearDown();
    }

    static void putStatue(int id, const char* picture) {
        auto* statue = new STATUE;
        statue->id = id;
        statue->iconFile = picture;
        statue->pictureDir = kPack;
        StatuesPool::getInstance()->put(statue);
    }
    // The shop's animals with their storage icons, ranked in the list's order
    // when `ranked` (else the shop holds no animal ranking yet).
    void putSpecies(bool ranked) {
        // An item put into the ranked list is the same object as the one in the shop, not a second
        // copy. With `ranked` false the species order has to come from the server's reply.
        CShop* shop = CGameDataOcean::getInstance()->getShop();
        for (const Species& s : kSpecies) {
            auto* item = new SHOPINFOR;
            item->mShopListType = 51;
            item->mGoodsID = s.goods;
            item->mName = gbk(s.name);
            shop->putShopInfor(item);
            if (ranked) shop->putAnimalRankInfor(item);
            // The braces zero the whole structure, so the fields not set below have a defined
            // value.
            auto* icon = new Storage_Icon_INFOR{};
            // The shop item is of list type 51 while its icon is filed under goods type 54; what
            // joins the two is the goods id.
            icon->goodsType = 54;
            icon->goodsID = s.goods;
            std::strcpy(icon->picDir, kPack);
            std::strcpy(icon->picFile, s.icon);
            CGameDataOcean::getInstance()->getGoodsConfigPool()->putStorageIconInfor(icon);
        }
        // Sorting comes after the loop, once every species is in the list.
        shop->sortAnimalShopList();
    }
    // The payload stays in force for all later requests except the species one, until the next
    // call replaces it.
    void reply(const std::string& payload) {
        std::lock_guard<std::mutex> hold(lock);
        rankReply = payload;
    }
    void speciesRanked(const std::string& payload) {
        std::lock_guard<std::mutex> hold(lock);
        speciesReply = payload;
    }
    // Frames (events, then the dispatcher) until `done`.
    bool framesUntil(const std::function<bool()>& done) {
        return TestSupport::waitUntil([&] {
            // The engine lock is taken anew for each try and released at its end, so a network
            // worker can deliver its result between two tries.
            EngineLockGuard hold;
            events->processEvent();
            control->processRusult();
            return done();
        });
    }
    // Clicks the view; the requests it led to, each waited for and its
    // reply shown (the loading view stops when the ranking's handler ran).
    std::vector<GameRequest> clickAndSettle(G_View* v) {
        // The server's list keeps growing through the test, so its length before the click marks
        // where this click's requests begin: 3 before and 5 after give the last two.
        const std::size_t before = server->received().size();
        {
            TestSupport::CaptureStdout quiet;
            click(v);
            // Both conditions are needed: the hidden loading view shows that the ranking's handler
            // ran, and the empty queue that no other result is still waiting. A click that asks
            // nothing meets both without any reply.
            EXPECT_TRUE(framesUntil([&] { return !view(kLoadingViewId)->isVisible() && input->mNetRetInfos.empty(); }));
        }
        const std::vector<GameRequest> all = server->received();
        return std::vector<GameRequest>(all.begin() + static_cast<long>(before), all.end());
    }
    // The body of a ranking request: the animal id goes first.
    static std::string rankBody(uint32_t type, uint32_t animal) { return K + be32(animal) + be32(type); }
    // The cast is unchecked, so the id has to belong to a text view.
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    G_GridView* grid(int id) { return static_cast<G_GridView*>(view(id)); }
    // Null when the grid's adapter is missing or of another class, which the build test checks for
    // each tab.
    FriendSortAdapter* adapter(int gridId) { return dynamic_cast<FriendSortAdapter*>(grid(gridId)->getAdapter()); }
    // The shown rows of a grid as "rank name value".
    std::vector<std::string> rows(int gridId) {
        std::vector<std::string> out;
        for (G_View* row : grid(gridId)->getInsertionOrder()) {
            // Hidden rows are passed over, so what comes back is what the page shows, not how many
            // row views the grid holds.
            if (!row->isVisible()) continue;
            auto part = [&](int local) {
                G_View* v = row->getViewById(local);
                // A part that is missing or hidden reads "-", so it still shows up as a difference
                // in the comparison.
                return v && v->isVisible() ? static_cast<G_TextView*>(v)->getText() : std::string("-");
            };
            out.push_back(part(1) + " " + part(3) + " " + part(4));
        }
        return out;
    }
    // The page's buttons without text: {next, previous}.
    std::vector<G_View*> arrows(int pageId) {
        std::vector<G_View*> out;
        // The arrows are told from the captioned buttons by their empty text and come in the order
        // they were added: index 0 is next, index 1 is previous.
        for (G_View* child : static_cast<G_ViewGroup*>(view(pageId))->getInsertionOrder())
            if (dynamic_cast<G_Button*>(child) && static_cast<G_Button*>(child)->getText().empty()) out.push_back(child);
        EXPECT_EQ(out.size(), 2u);
        return out;
    }
    G_View* button(int pageId, const char* caption) {
        // The search stays inside one page, because each of the four pages has a close button with
        // the same caption.
        G_View* found = findByText(view(pageId), caption);
        EXPECT_NE(found, nullptr) << caption;
        return found;
    }
    // An empty name stands for a view without a texture.
    std::string pictureOf(int id) {
        G_ABaseTexture* t = view(id)->getTexture();
        return t ? t->mFileName : std::string();
    }
    void open() { clickAndSettle(opener); }

    NetUIControl* control = nullptr;
    G_Button* opener = nullptr;
    int registeredBefore = 0;
    int registeredAfter = 0;
    std::mutex lock;
    // Until a test sets something else, the server answers with rank 0, value 0 and no entries, so
    // open() works without preparation.
    std::string rankReply = rankPayload(0, 0, {});
    std::string speciesReply = be32(0);
    // Every reply held back: a reply written then means a client waited.
    std::atomic<bool> holdBackReplies{false};
};

TEST_F(FriendSortTest, BuildRegistersTheIdsOnceWithTheirFirstState) {
    std::vector<int> ids;
    // The four ranges hold 9 + 6 + 8 + 6 = 29 ids. With the four views subtracted below, the whole
    // build has to register 33.
    for (int id = 9000; id <= 9008; ++id) ids.push_back(id);
    for (int id = 9012; id <= 9017; ++id) ids.push_back(id);
    for (int id = 9019; id <= 9026; ++id) ids.push_back(id);
    for (int id = 9030; id <= 9035; ++id) ids.push_back(id);
    // Less the root, the message toast and its text, and the loading view.
    EXPECT_EQ(registeredAfter - registeredBefore - 4, static_cast<int>(ids.size()));
    G_View* panel = view(kSortPanelId);
    for (int id : ids) {
        G_View* v = gui->getViewById(id);
        ASSERT_NE(v, nullptr) << id;
        // The walk up the parents ends at the panel or, for a view that hangs elsewhere, at null,
        // which then fails the comparison.
        G_View* up = v;
        while (up && up != panel) up = up->getParent();
        EXPECT_EQ(up, panel) << id << " is not a view of the panel";
    }
    // These are the gaps between the ranges above.
    for (int unused : {9009, 9010, 9011, 9018, 9027, 9028, 9029}) EXPECT_EQ(gui->getViewById(unused), nullptr);

    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(panel->getWidth(), 400);
    EXPECT_EQ(panel->getHeight(), 280);
    EXPECT_EQ(text(kSortTitleId), str_panel_sort_friends);
    // Pages: the information picture is 240 high, so 200. Grids: 240 − 105
    // is too low for five rows of 28 under 5 of padding, so 145.
    const struct {
        int page, grid, gridWidth;
        bool shown;
    } pages[] = {{9006, 9008, 320, true}, {9015, 9017, 320, true}, {9020, 9025, 190, false}, {9030, 9035, 190, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        EXPECT_EQ(view(p.page)->isVisible(), p.shown);
        EXPECT_EQ(view(p.page)->getHeight(), 200);
        EXPECT_EQ(view(p.grid)->getWidth(), p.gridWidth);
        EXPECT_EQ(view(p.grid)->getHeight(), 145);
        // Registering a view under an id and the id the view itself carries are separate things,
        // and the two have to agree.
        EXPECT_EQ(view(p.grid)->getId(), p.grid);
        EXPECT_TRUE(grid(p.grid)->getInsertionOrder().empty());
    }
    // Each tab's listener bound the adapter of its kind to its grid.
    const struct {
        // The kind is also the type number sent in the ranking request. The fourth grid starts
        // with 4 and is switched to 5 or 6 by the list buttons.
        int tab, grid, kind;
        const char* caption;
    } tabs[] = {{9002, 9008, 1, str_panel_sort_friends_level},
                {9003, 9017, 2, str_panel_sort_friends_money},
                {9004, 9025, 3, str_panel_sort_friends_animal},
                {9005, 9035, 4, str_panel_sort_friends_ten_friendness}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        auto* tab = dynamic_cast<G_Toggle*>(view(t.tab));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->getText(), t.caption);
        EXPECT_EQ(tab->getState(), VIEW_STATE_NORMAL);
        // All four tabs share a group, which goes with pressing one releasing the others, as the
        // next test checks.
        EXPECT_EQ(tab->getGroupId(), 1);
        EXPECT_EQ(tab->getWidth(), 80);
        EXPECT_EQ(tab->getHeight(), 24);  // "tab_up.png" is 26 high
        EXPECT_EQ(tab->getTexture()->mFileName, "tab_up.png");
        EXPECT_EQ(tab->getTexMouseDown()->mFileName, "tab_down.png");
        ASSERT_NE(adapter(t.grid), nullptr);
        EXPECT_EQ(adapter(t.grid)->getSortType(), t.kind);
        EXPECT_EQ(adapter(t.grid)->getFirst(), 0);
    }
    // The level page starts with a fixed "1/2" although nothing is loaded, while the money page's
    // number starts empty; both are replaced once a ranking is shown.
    EXPECT_EQ(text(kSortLevelPageTextId), "1/2");
    EXPECT_EQ(text(kSortMoneyPageTextId), "");
    EXPECT_EQ(text(kSortLevelOwnRankId), " ");
    EXPECT_EQ(text(kSortMoneyOwnRankId), " ");
    EXPECT_EQ(text(kSortAnimalTitleId), " ");
    EXPECT_EQ(text(kSortFriendTitleId), " ");
    EXPECT_EQ(text(kSortAnimalNoticeId), str_update_notice_info);
    EXPECT_EQ(text(kSortFriendNoticeId), str_goodness_notice_info);
    for (int empty : {9013, 9014, 9024, 9026, 9034}) EXPECT_EQ(text(empty), "") << empty;
    EXPECT_EQ(view(kSortAnimalIconId)->getTexture(), nullptr);
    EXPECT_EQ(view(kSortFriendStatueId)->getTexture(), nullptr);
    EXPECT_FALSE(view(kSortAnimalIconId)->isClickable());
    // Four close buttons and the three list buttons.
    for (int page : {9006, 9015, 9020, 9030}) EXPECT_NE(findByText(view(page), str_btn_close), nullptr) << page;
    for (const char* list : {str_panel_sort_goodness, str_panel_sort_evil, str_panel_sort_friendness})
        EXPECT_NE(findByText(view(kSortFriendPageId), list), nullptr);
    // The expert privileges' only door: a button on the animal page alone.
    G_View* expert = findByText(panel, str_expert_title);
    ASSERT_NE(expert, nullptr);
    EXPECT_EQ(expert->getParent(), view(kSortAnimalPageId));
    EXPECT_EQ(expert->getWidth(), 100);
    expectTexturesInPack(panel);
}

TEST_F(FriendSortTest, OpeningAsksOnceAndClosingDropsEveryRanking) {
    reply(rankPayload(3, 12, friends(7)));
    std::vector<GameRequest> sent = clickAndSettle(opener);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 5021u);
    // After the session key come animal id 0, as no species is involved, and ranking type 1 for
    // the level list.
    EXPECT_EQ(body(sent[0]), rankBody(1, 0));
    EXPECT_TRUE(view(kSortPanelId)->isVisible());
    EXPECT_EQ(view(kSortLevelTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(input->mRankingType, 1);
    EXPECT_TRUE(view(kSortLevelPageId)->isVisible());
    EXPECT_FALSE(view(kSortMoneyPageId)->isVisible());
    EXPECT_EQ(text(kSortLevelPageTextId), "1/2");
    EXPECT_EQ(text(kSortLevelOwnRankId), gbk("你的等级为 12 在好友中排第 3 名"));

    // Opened again without closing: nothing is asked.
    view(kSortPanelId)->setVisible(false);
    frame();
    EXPECT_TRUE(clickAndSettle(opener).empty());
    EXPECT_TRUE(view(kSortPanelId)->isVisible());

    // The money tab asks for its own ranking; the panel is then closed there.
    reply(rankPayload(1, 5000, friends(2)));
    // The new reply is served just for this request: the level ranking fetched before is still
    // held and is not asked for again below.
    sent = clickAndSettle(view(kSortMoneyTabId));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), rankBody(2, 0));
    EXPECT_EQ(text(kSortMoneyOwnRankId), gbk("你有 5000 元宝在好友中排第 1 名"));
    EXPECT_EQ(text(kSortMoneyPageTextId), "1/1");
    EXPECT_EQ(view(kSortMoneyTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(view(kSortLevelTabId)->getState(), VIEW_STATE_NORMAL);
    EXPECT_TRUE(clickAndSettle(view(kSortLevelTabId)).empty());  // the level ranking is still held
    EXPECT_TRUE(clickAndSettle(view(kSortMoneyTabId)).empty());
    // These rows come from the held ranking, as the click before sent no request.
    EXPECT_EQ(rows(kSortMoneyGridId), (std::vector<std::string>{"1 p1 100", "2 p2 99"}));

    // Closing from the money tab shows below that the next opening goes back to the level tab
    // rather than to the page last used.
    clickAndSettle(button(kSortMoneyPageId, str_btn_close));
    EXPECT_FALSE(view(kSortPanelId)->isVisible());
    for (int tab : {9002, 9003, 9004, 9005}) EXPECT_EQ(view(tab)->getState(), VIEW_STATE_NORMAL) << tab;
    CPersonalInforPool* pool = CGameDataOcean::getInstance()->getPersonalInforPool();
    EXPECT_TRUE(pool->getFriendSortHeadInfor().empty());
    // Kinds 1 to 6 cover the three tabs with one list each and the three lists of the fourth page.
    for (int kind = 1; kind <= 6; ++kind) EXPECT_TRUE(pool->getFriendSortInfoByType(kind).empty()) << kind;

    sent = clickAndSettle(opener);
    // The same click asked nothing while the ranking was held; now that closing has dropped it,
    // the request goes out again.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), rankBody(1, 0));
    EXPECT_EQ(view(kSortLevelTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_TRUE(view(kSortLevelPageId)->isVisible());
    EXPECT_FALSE(view(kSortMoneyPageId)->isVisible());
}

// The friend strip's rankings button is the opener in the game.
TEST_F(FriendSortTest, TheFriendStripsRankingsButtonOpensThePanel) {
    {
        TestSupport::CaptureStdout quiet;
        // The strip is not part of the fixture's build, so it is added here to the same UI object.
        FarmUIBuilders::friendList(CFarmUI::getInstance());
    }
    // The strip's views were added after the fixture's layout, so positions have to be worked out
    // again before one can be clicked.
    layout();
    view(kFriendStripId)->setVisible(true);
    frame();
    reply(rankPayload(2, 30, friends(3)));
    const std::vector<GameRequest> sent = clickAndSettle(view(kFriendRankingButtonId));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), rankBody(1, 0));
    EXPECT_TRUE(view(kSortPanelId)->isVisible());
    EXPECT_EQ(view(kSortLevelTabId)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(rows(kSortLevelGridId).size(), 3u);
}

TEST_F(FriendSortTest, RowsComeInTwoPagesOfFive) {
    // With 7 entries the first page holds ranks 1 to 5 under "1/2", and next leads to ranks 6 and
    // 7. With 5 or fewer there is a single page, and even an empty ranking reads "1/1".
    const struct {
        int entries;
        const char* firstPage;
        std::vector<std::string> afterNext;  // empty: next changes nothing
    } cases[] = {
        {0, "1/1", {}},
        {3, "1/1", {}},
        {5, "1/1", {}},
        {7, "1/2", {"6 p6 95", "7 p7 94"}},
        {12, "1/3", {"6 p6 95", "7 p7 94", "8 p8 93", "9 p9 92", "10 p10 91"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        reply(rankPayload(2, 9, friends(c.entries)));
        clickAndSettle(opener);
        std::vector<std::string> first;
        // Row i reads "i pi (101 − i)", so the fifth is "5 p5 96"; the minimum keeps the list to
        // one page or to the entries there are.
        for (int i = 1; i <= std::min(c.entries, 5); ++i)
            first.push_back(std::to_string(i) + " p" + std::to_string(i) + " " + std::to_string(101 - i));
        EXPECT_EQ(rows(kSortLevelGridId), first);
        EXPECT_EQ(text(kSortLevelPageTextId), c.firstPage);
        const std::vector<G_View*> buttons = arrows(kSortLevelPageId);
        // There is no wrapping here, unlike the species on the animal page: previous on the first
        // page leaves rows and number alone.
        clickAndSettle(buttons[1]);  // previous on the first page
        EXPECT_EQ(rows(kSortLevelGridId), first);
        EXPECT_EQ(text(kSortLevelPageTextId), c.firstPage);
        clickAndSettle(buttons[0]);
        if (c.afterNext.empty()) {
            EXPECT_EQ(rows(kSortLevelGridId), first);
            EXPECT_EQ(text(kSortLevelPageTextId), c.firstPage);
        } else {
            EXPECT_EQ(rows(kSortLevelGridId), c.afterNext);
            EXPECT_EQ(text(kSortLevelPageTextId), "2/2");
            clickAndSettle(buttons[0]);  // no third page
            EXPECT_EQ(rows(kSortLevelGridId), c.afterNext);
            clickAndSettle(buttons[1]);
            EXPECT_EQ(rows(kSortLevelGridId), first);
            EXPECT_EQ(text(kSortLevelPageTextId), "1/2");
        }
        // The close button drops the ranking. Without it the next case's opening would show the
        // held entries and never ask for the new reply.
        clickAndSettle(button(kSortLevelPageId, str_btn_close));
    }
}

// A page of five rows lies whole inside its grid, which cuts off what
// passes its edges, and the page's buttons start under the grid.
TEST_F(FriendSortTest, AFullPageOfRowsFitsItsGridAboveThePagesButtons) {
    reply(rankPayload(2, 9, friends(7)));
    open();
    const struct {
        const char* name;
        G_View* tab;  // null: the page the opening shows
        int page;
        int grid;
    } pages[] = {
        {"level", nullptr, kSortLevelPageId, kSortLevelGridId},
        {"money", view(kSortMoneyTabId), kSortMoneyPageId, kSortMoneyGridId},
        {"good and evil", view(kSortFriendnessTabId), kSortFriendPageId, kSortFriendGridId},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        if (p.tab) clickAndSettle(p.tab);
        // The rows were created after the last layout, so their absolute rectangles have to be
        // worked out before they are measured.
        layout();
        ASSERT_EQ(rows(p.grid).size(), 5u);
        // Heights counted down the screen from the grid's top edge.
        const Rect& area = grid(p.grid)->getAbsoluteRect();
        const std::vector<G_View*> shown = grid(p.grid)->getInsertionOrder();
        // The direction of the y axis is read off the rows: if the last row lies at larger values
        // than the first, down is +1, otherwise −1. This needs at least two rows, which the
        // assertion above ensures.
        const int down = shown.back()->getAbsoluteRect().y2 > shown.front()->getAbsoluteRect().y2 ? 1 : -1;
        const int top = down > 0 ? std::min(area.y1, area.y2) : std::max(area.y1, area.y2);
        // Turns a rectangle into distances below the grid's top. With down = −1 and top = 200, a
        // row from y 172 to 200 gives (0, 28).
        auto span = [&](const Rect& r) {
            const int a = (r.y1 - top) * down, b = (r.y2 - top) * down;
            return std::make_pair(std::min(a, b), std::max(a, b));
        };
        const int foot = span(area).second;
        for (G_View* row : shown) {
            EXPECT_GE(span(row->getAbsoluteRect()).first, 0);
            EXPECT_LE(span(row->getAbsoluteRect()).second, foot) << "a row passes the grid's foot";
        }
        // Close, and on the good-and-evil page the three list buttons.
        int captioned = 0;
        for (G_View* child : static_cast<G_ViewGroup*>(view(p.page))->getInsertionOrder()) {
            auto* b = dynamic_cast<G_Button*>(child);
            if (b == nullptr || b->getText().empty()) continue;
            ++captioned;
            EXPECT_GE(span(b->getAbsoluteRect()).first, foot) << b->getText() << " starts under the grid";
        }
        // Counting keeps the loop from passing without having checked a button: one close button,
        // plus the three list buttons on the good-and-evil page, makes 4.
        EXPECT_EQ(captioned, p.page == kSortFriendPageId ? 4 : 1);
    }
}

TEST_F(FriendSortTest, RowsShowPicturesAndTheNamesPeopleKnow) {
    // This is the number friends() gives to p2, so the address book's name has to win over the
    // nickname in the second row.
    CGameDataOcean::getInstance()->getPersonalInforPool()->putAddressBook("13800001002", gbk("老王").c_str(), 1);
    std::vector<Entry> entries = friends(3);
    // Nine letters are one more than fits, so the row shows eight and three dots.
    entries[0].nickname = "abcdefghi";
    entries[2].nickname = "";
    // Without a nickname or an address book entry, the third row falls back to the masked phone
    // number.
    reply(rankPayload(1, 1, entries));
    open();
    EXPECT_EQ(rows(kSortLevelGridId),
              (std::vector<std::string>{"1 abcdefgh... 100", "2 " + gbk("老王") + " 99", "3 138****1003 98"}));
    const std::vector<G_View*> shown = grid(kSortLevelGridId)->getInsertionOrder();
    ASSERT_EQ(shown.size(), 3u);
    const char* pictures[] = {"xian_ch.png", "youhui_ch.png", "money.png"};  // statues 2, 3, 1
    for (int i = 0; i < 3; ++i) {
        G_View* picture = shown[i]->getViewById(FriendSortAdapter::kPictureId);
        ASSERT_NE(picture->getTexture(), nullptr);
        EXPECT_EQ(picture->getTexture()->mFileName, pictures[i]);
        EXPECT_EQ(picture->getTexture()->mPackageFilePath, kPack);
        // The picture's tag holds the row's index, counted from 0.
        EXPECT_EQ(picture->getTag(), i);
        EXPECT_EQ(picture->getWidth(), 28);
        EXPECT_EQ(shown[i]->getHeight(), 28);
    }
}

TEST(FriendSortNames, ShortNamesAndMaskedNumbers) {
    // Names are measured in GBK bytes, at most eight, with two for a Chinese character: four
    // characters fit and a fifth is cut. In "abcdefg一" the ninth byte is half of a character, so
    // the whole character goes and seven letters stay. Numbers keep three digits, then four stars,
    // then everything from the eighth digit on; with seven digits nothing would follow the stars,
    // so the number stays whole.
    const struct {
        std::string directory, nickname, phone, shown;  // UTF-8
    } cases[] = {
        {"", "abcdefgh", "13812345678", "abcdefgh"},
        {"", "abcdefghi", "13812345678", "abcdefgh..."},
        {"", "一二三四", "13812345678", "一二三四"},
        {"", "一二三四五", "13812345678", "一二三四..."},
        {"", "abcdefg一", "13812345678", "abcdefg..."},
        {"老王", "abc", "13812345678", "老王"},
        {"一二三四五", "abc", "13812345678", "一二三四..."},
        {"", "", "13812345678", "138****5678"},
        {"", "", "1234567", "1234567"},
        {"", "", "12345678", "123****8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        FRIEND_SORT_INFOR entry;
        // The table is UTF-8, so inputs and expected names are converted alike; the length limit
        // applies to the converted bytes.
        entry.nickname = gbk(c.nickname);
        entry.account = c.phone;
        EXPECT_EQ(FriendSortAdapter::displayName(entry, gbk(c.directory)), gbk(c.shown));
    }
}

// The header may count more entries than were stored (the decoding stops at
// an unknown statue): rows and pages follow what is there.
TEST_F(FriendSortTest, AHeaderCountAboveTheStoredEntriesShowsWhatIsThere) {
    std::vector<Entry> entries = friends(8);
    // The header still says 8, which would make two pages; the two stored entries make one.
    entries[2].statue = 77;  // no such statue: entries 3 to 8 are not stored
    reply(rankPayload(4, 4, entries));
    open();
    EXPECT_EQ(rows(kSortLevelGridId), (std::vector<std::string>{"1 p1 100", "2 p2 99"}));
    EXPECT_EQ(text(kSortLevelPageTextId), "1/1");
    // Next must not lead to an empty second page, which a page count taken from the header would
    // allow.
    clickAndSettle(arrows(kSortLevelPageId)[0]);
    EXPECT_EQ(rows(kSortLevelGridId), (std::vector<std::string>{"1 p1 100", "2 p2 99"}));
    EXPECT_EQ(text(kSortLevelPageTextId), "1/1");
}

TEST_F(FriendSortTest, TheAnimalPageStepsThroughTheRankedSpeciesAndWraps) {
    putSpecies(false);
    // A count of 3 and then a pair for each species. The order 103, 101, 102 differs from the
    // shop's 101, 102, 103, so the steps below show which of the two the page follows.
    speciesRanked(be32(3) + be32(103) + be32(1) + be32(101) + be32(2) + be32(102) + be32(3));
    open();
    reply(rankPayload(7, 25, friends(2)));
    const std::size_t before = server->received().size();
    std::vector<GameRequest> sent = clickAndSettle(view(kSortAnimalTabId));
    // One click leads to two requests. The species have to be known first, since the ranking
    // request carries the first one's id, 103.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, 5024u);
    EXPECT_EQ(body(sent[0]), K);
    EXPECT_LT(sent[0].sequence, sent[1].sequence);
    EXPECT_EQ(body(sent[1]), rankBody(3, 103));  // the ranked species come first
    EXPECT_EQ(server->received().size(), before + 2);
    EXPECT_TRUE(view(kSortAnimalPageId)->isVisible());
    EXPECT_FALSE(view(kSortLevelPageId)->isVisible());
    EXPECT_EQ(input->mRankingType, 3);
    EXPECT_EQ(text(kSortAnimalNumberId), "1/3");
    EXPECT_EQ(text(kSortAnimalTitleId), gbk("山羊达人"));
    EXPECT_EQ(text(kSortAnimalOwnCountId), gbk("饲养25只山羊"));
    // Rank 7 and value 25 of the reply are split over two texts here: the value joins the species
    // name in the count, the rank has its own line.
    EXPECT_EQ(text(kSortAnimalOwnRankId), gbk("排名为第 7 名"));
    EXPECT_EQ(pictureOf(kSortAnimalIconId), "arrow_left.png");
    EXPECT_EQ(rows(kSortAnimalGridId), (std::vector<std::string>{"1 p1 100", "2 p2 99"}));

    const std::vector<G_View*> buttons = arrows(kSortAnimalPageId);
    const struct {
        // Index into the list arrows() returned. From 1/3, three times next gives 2/3, 3/3 and 1/3
        // again; previous then wraps back to 3/3 and on to 2/3, which leaves species 101 shown.
        int button;  // 0 next, 1 previous
        uint32_t goods;
        const char* number;
        const char* title;
        const char* icon;
    } steps[] = {
        {0, 101, "2/3", "小鸡达人", "arrow_up.png"},   {0, 102, "3/3", "奶牛达人", "arrow_down.png"},
        {0, 103, "1/3", "山羊达人", "arrow_left.png"}, {1, 102, "3/3", "奶牛达人", "arrow_down.png"},
        {1, 101, "2/3", "小鸡达人", "arrow_up.png"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.number);
        sent = clickAndSettle(buttons[s.button]);
        // Each step asks anew, even for 103, whose ranking was already fetched when the tab
        // opened.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(body(sent[0]), rankBody(3, s.goods));
        EXPECT_EQ(text(kSortAnimalNumberId), s.number);
        EXPECT_EQ(text(kSortAnimalTitleId), gbk(s.title));
        EXPECT_EQ(pictureOf(kSortAnimalIconId), s.icon);
    }
    // A ranking whose index no longer names a species (the list changed
    // meanwhile) names none: the species texts stay as they were.
    const std::string ownCount = text(kSortAnimalOwnCountId);
    // With three species the valid indexes are 0 to 2, so these are the first value past each end.
    for (int outside : {3, -1}) {
        SCOPED_TRACE(outside);
        input->mAnimalRankingPage = outside;
        // A success record is queued without any request, so the handler runs on the ranking
        // already held and meets the index set above.
        NET_RET_INFO record;
        record.act = kCmdGetRank;
        record.status = kStatusSuccess;
        {
            EngineLockGuard hold;
            TestSupport::CaptureStdout quiet;
            input->mNetRetInfos.push_back(record);
            control->processRusult();
        }
        EXPECT_EQ(text(kSortAnimalNumberId), "2/3");
        EXPECT_EQ(text(kSortAnimalTitleId), gbk("小鸡达人"));
        EXPECT_EQ(text(kSortAnimalOwnCountId), ownCount);
        EXPECT_EQ(pictureOf(kSortAnimalIconId), "arrow_up.png");
        // The handler leaves the index as it found it and does not pull it back into range.
        EXPECT_EQ(input->mAnimalRankingPage, outside);
    }
    // Index 1 is species 101, where the steps ended, so the page is consistent again for what
    // follows.
    input->mAnimalRankingPage = 1;
    // Back to the tab: the species are known and a ranking is held.
    clickAndSettle(view(kSortLevelTabId));
    EXPECT_TRUE(clickAndSettle(view(kSortAnimalTabId)).empty());
    EXPECT_EQ(text(kSortAnimalNumberId), "2/3");
    // Closed and opened again: the species stay known, the ranking starts
    // again at the first species.
    clickAndSettle(button(kSortAnimalPageId, str_btn_close));
    open();
    sent = clickAndSettle(view(kSortAnimalTabId));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), rankBody(3, 103));
    EXPECT_EQ(text(kSortAnimalNumberId), "1/3");
}

TEST_F(FriendSortTest, OwnRanksOutsideTheHundredReadSo) {
    // The shop already holds the species ranking here, so the arrow's single request further down
    // is the ranking itself.
    putSpecies(true);
    open();
    const struct {
        uint32_t rank;
        const char* animal;
        const char* friendly;
    } cases[] = {{1, "排名为第 1 名", "我的排名为1"},
                 {100, "排名为第 100 名", "我的排名为100"},
                 {0, "排名在100之外", "排名在100之外"},
                 {101, "排名在100之外", "排名在100之外"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        reply(rankPayload(c.rank, 3, friends(1)));
        clickAndSettle(view(kSortAnimalTabId));
        ASSERT_EQ(clickAndSettle(arrows(kSortAnimalPageId)[0]).size(), 1u);  // the next species always asks
        EXPECT_EQ(text(kSortAnimalOwnRankId), gbk(c.animal));
        clickAndSettle(view(kSortFriendnessTabId));
        // The list button is used because it asks each time, while the tab alone may show a
        // ranking held from the case before.
        ASSERT_EQ(clickAndSettle(button(kSortFriendPageId, str_panel_sort_goodness)).size(), 1u);
        EXPECT_EQ(text(kSortFriendOwnRankId), gbk(c.friendly));
    }
}

TEST_F(FriendSortTest, WithoutSpeciesTheAnimalPageAsksNothing) {
    speciesRanked(be32(0));
    open();
    const std::vector<GameRequest> sent = clickAndSettle(view(kSortAnimalTabId));
    // The one request is for the species; with none to name, no ranking request may follow, and
    // the loading view must not be left running.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 5024u);
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());
    // Stepping has to cope with a count of zero: no request goes out and the index stays 0 in
    // either direction.
    for (G_View* b : arrows(kSortAnimalPageId)) EXPECT_TRUE(clickAndSettle(b).empty());
    EXPECT_EQ(input->mAnimalRankingPage, 0);
    EXPECT_EQ(text(kSortAnimalNumberId), "");
}

TEST_F(FriendSortTest, TheAnimalPagesExpertButtonAsksForTheExpertBonus) {
    speciesRanked(be32(0));
    open();
    clickAndSettle(view(kSortAnimalTabId));
    ASSERT_TRUE(view(kSortAnimalPageId)->isVisible());
    reply("");  // a reply too short to open the expert panel, which this fixture lacks
    G_View* expert = button(kSortAnimalPageId, str_expert_title);
    ASSERT_NE(expert, nullptr);
    const std::vector<GameRequest> sent = clickAndSettle(expert);
    // The empty payload reaches this request because the responder uses rankReply for every
    // command except the species one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 1022u);
    EXPECT_EQ(body(sent[0]), K);
}

TEST_F(FriendSortTest, ASilentServerEndsTheSpeciesRequestByTimeOut) {
    // The species ranking must be missing, or the tab would have no reason to make the request
    // that is to time out.
    putSpecies(false);
    open();
    // The replies are held back (the species reply and the rank request's
    // that follows it on a worker); only the 300 ms wait is shorter than the
    // hold, so a click that returns before any reply went out ended by that
    // time-out.
    setNetTimeouts(2 * TestSupport::kHoldBackMs, 300);
    speciesRanked(be32(1) + be32(102) + be32(1));  // would make 102 the first species, if waited for
    // Set after open(), which needs its own reply to settle.
    holdBackReplies = true;
    const std::size_t requestsBefore = server->received().size();
    const auto start = std::chrono::steady_clock::now();
    std::string log;
    {
        TestSupport::CaptureStdout quiet;
        // The species request is waited for inside this click, so the call itself returns only
        // when the wait has ended.
        click(view(kSortAnimalTabId));
        log = quiet.finish();
    }
    // The limit lies a little under the 300 ms wait, to leave room for the timers' inaccuracy.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(server->repliesWrittenFrom(requestsBefore), 0) << "the click waited for the held reply";
    EXPECT_NE(log.find("time expired"), std::string::npos) << log;
    EXPECT_TRUE(CGameDataOcean::getInstance()->getShop()->getAnimalRankInfo().empty());
    // The page goes on with the shop's first species.
    const std::vector<GameRequest> sent = requestsAfter(1, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, 5024u);
    // 101 comes from the shop's own order. Had the held reply been used, the request would have
    // named 102.
    EXPECT_EQ(body(sent[1]), rankBody(3, 101));
}

TEST_F(FriendSortTest, TheGoodAndEvilListsCarryTheirTitlesAndStatues) {
    open();
    // Six entries make a second page with a single row, so the arrow and the "2/2" below can be
    // checked with the least data.
    reply(rankPayload(3, 0, friends(6)));
    std::vector<GameRequest> sent = clickAndSettle(view(kSortFriendnessTabId));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), rankBody(4, 0));
    EXPECT_EQ(text(kSortFriendTitleId), str_panel_sort_friends_goodness);
    EXPECT_EQ(pictureOf(kSortFriendStatueId), "maiwan_ch.png");
    EXPECT_EQ(text(kSortFriendPageTextId), "1/2");
    EXPECT_EQ(text(kSortFriendOwnRankId), gbk("我的排名为3"));
    clickAndSettle(arrows(kSortFriendPageId)[0]);
    EXPECT_EQ(rows(kSortFriendGridId), (std::vector<std::string>{"6 p6 95"}));
    EXPECT_EQ(text(kSortFriendPageTextId), "2/2");

    // Kinds 4, 5 and 6 show the pictures of statues 12, 23 and 21. Goodness stands twice in a row
    // because pressing the button of the list already shown has to ask again too.
    const struct {
        const char* button;
        uint32_t kind;
        const char* notice;
        const char* title;
        const char* statue;
        int entries;
    } lists[] = {
        {str_panel_sort_evil, 5, str_evil_notice_info, str_panel_sort_friends_evil, "left_jiantou_up.png", 2},
        {str_panel_sort_friendness, 6, str_friend_notice_info, str_panel_sort_friends_friendness,
         "right_jiantou_up.png", 3},
        {str_panel_sort_goodness, 4, str_goodness_notice_info, str_panel_sort_friends_goodness, "maiwan_ch.png", 4},
        {str_panel_sort_goodness, 4, str_goodness_notice_info, str_panel_sort_friends_goodness, "maiwan_ch.png", 4},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.kind);
        reply(rankPayload(2, 0, friends(l.entries)));
        sent = clickAndSettle(button(kSortFriendPageId, l.button));
        ASSERT_EQ(sent.size(), 1u);  // a list button always asks
        EXPECT_EQ(body(sent[0]), rankBody(l.kind, 0));
        EXPECT_EQ(input->mRankingType, int(l.kind));
        EXPECT_EQ(text(kSortFriendNoticeId), l.notice);
        EXPECT_EQ(text(kSortFriendTitleId), l.title);
        EXPECT_EQ(pictureOf(kSortFriendStatueId), l.statue);
        EXPECT_EQ(adapter(kSortFriendGridId)->getSortType(), int(l.kind));
        // The goodness list was left on its second page before the loop, so the first button press
        // has to bring the adapter back to the first row.
        EXPECT_EQ(adapter(kSortFriendGridId)->getFirst(), 0);
        EXPECT_EQ(rows(kSortFriendGridId).size(), size_t(l.entries));
        EXPECT_EQ(text(kSortFriendPageTextId), "1/1");
    }
}

// Back on the fourth tab with lists held: nothing is asked, and the
// goodness list takes the page again, with its grid and texts.
TEST_F(FriendSortTest, TheFourthTabComesBackToTheGoodnessList) {
    open();
    // The two lists differ in rank and length, 5 with 7 entries against 8 with 2, so each text
    // checked below tells which list it came from.
    reply(rankPayload(5, 0, friends(7)));
    clickAndSettle(view(kSortFriendnessTabId));
    reply(rankPayload(8, 0, friends(2)));
    clickAndSettle(button(kSortFriendPageId, str_panel_sort_evil));
    EXPECT_EQ(rows(kSortFriendGridId).size(), 2u);
    clickAndSettle(view(kSortMoneyTabId));
    EXPECT_TRUE(clickAndSettle(view(kSortFriendnessTabId)).empty());
    EXPECT_EQ(input->mRankingType, 4);
    // The evil list had switched this adapter to kind 5. Coming back has to reset it, or the
    // goodness texts would stand over the evil rows.
    EXPECT_EQ(adapter(kSortFriendGridId)->getSortType(), 4);
    EXPECT_EQ(rows(kSortFriendGridId).size(), 5u);
    EXPECT_EQ(text(kSortFriendTitleId), str_panel_sort_friends_goodness);
    EXPECT_EQ(text(kSortFriendNoticeId), str_goodness_notice_info);
    EXPECT_EQ(pictureOf(kSortFriendStatueId), "maiwan_ch.png");
    EXPECT_EQ(text(kSortFriendPageTextId), "1/2");
    EXPECT_EQ(text(kSortFriendOwnRankId), gbk("我的排名为5"));
    // Turning the page shows that the arrows work on the seven goodness entries again and not on
    // the two of the evil list.
    clickAndSettle(arrows(kSortFriendPageId)[0]);
    EXPECT_EQ(text(kSortFriendPageTextId), "2/2");
}

TEST_F(FriendSortTest, WithoutStatue12TheFourthTabKeepsItsPicture) {
    // The pool is emptied before the opening; the default reply has no entries, so no row needs a
    // statue either. The title must still be set when the picture cannot be.
    StatuesPool::getInstance()->release();
    open();
    clickAndSettle(view(kSortFriendnessTabId));
    EXPECT_EQ(text(kSortFriendTitleId), str_panel_sort_friends_goodness);
    EXPECT_EQ(view(kSortFriendStatueId)->getTexture(), nullptr);
}

TEST_F(FriendSortTest, TheHandlerShowsFailuresAndIgnoresAKindWithoutRanking) {
    // The panel is shown directly, so no request runs and no ranking is stored when the handler is
    // called.
    view(kSortPanelId)->setVisible(true);
    const struct {
        // The last case is a success without a stored ranking: no toast comes up and the money
        // page keeps the texts it was built with.
        int status;
        const char* toast;
    } cases[] = {{10004, str_server_busy}, {10001, str_network_error}, {10000, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The toast and its text would otherwise carry over from the case before and hide a
        // missing or an unwanted message.
        view(kMessageToastId)->setVisible(false);
        static_cast<G_TextView*>(view(kMessageTextId))->setText("");
        startLoadingEffect(gui);
        input->mRankingType = 2;  // nothing of that kind is stored
        NET_RET_INFO record;
        record.act = kCmdGetRank;
        record.status = c.status;
        {
            EngineLockGuard hold;
            input->mNetRetInfos.push_back(record);
            control->processRusult();
        }
        EXPECT_FALSE(view(kLoadingViewId)->isVisible());
        EXPECT_EQ(view(kMessageToastId)->isVisible(), c.toast != nullptr);
        EXPECT_EQ(text(kMessageTextId), c.toast ? c.toast : "");
        EXPECT_EQ(text(kSortMoneyPageTextId), "");
        EXPECT_EQ(text(kSortMoneyOwnRankId), " ");
    }
}

// The same fixture with a GL context, for the test that reads pixels back.
class FriendSortGlTest : public FriendSortTest {
protected:
    FriendSortGlTest() : FriendSortTest(true) {}
};

TEST_F(FriendSortGlTest, ThePanelWithAPageOfRowsIsDrawn) {
    reply(rankPayload(3, 12, friends(7)));
    open();
    frame();
    frame();
    gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/friend_rankings.png");
    auto colourOf = [](const char* picture) {
        // The colour is packed with red in the highest byte, so 0x11223344 gives red 0x11, green
        // 0x22 and blue 0x33; the lowest byte is replaced by full opacity.
        const uint32_t rgba = FileWriters::findUiPicture(picture)->rgba;
        return TestSupport::Pixel{uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), 255};
    };
    auto at = [&](G_View* v, int dx, int dy) {
        const Rect& r = v->getAbsoluteRect();
        // The offsets count from the view's left and top edges. y2 is the upper edge here and lies
        // just outside the view, hence the −1: with y2 = 280 and dy = 2 the row read is 277.
        TestSupport::Pixel p = gl->pixel(r.x1 + dx, r.y2 - 1 - dy);
        // Opacity is set equal on both sides, so the comparison rests on the colour alone.
        p.a = 255;
        return p;
    };
    EXPECT_TRUE(TestSupport::near(at(view(kSortLevelTabId), 2, 2), colourOf("tab_down.png"), 3));
    EXPECT_TRUE(TestSupport::near(at(view(kSortMoneyTabId), 2, 2), colourOf("tab_up.png"), 3));
    const std::vector<G_View*> shown = grid(kSortLevelGridId)->getInsertionOrder();
    ASSERT_EQ(shown.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        G_View* picture = shown[i]->getViewById(FriendSortAdapter::kPictureId);
        // Row i shows friend i + 1, whose statue is 1 + (i + 1) % 3: row 0 gets statue 2, row 1
        // statue 3 and row 2 statue 1.
        const char* file = i % 3 == 0 ? "xian_ch.png" : i % 3 == 1 ? "youhui_ch.png" : "money.png";
        // The pictures are 28 wide, so 14 is the middle.
        EXPECT_TRUE(TestSupport::near(at(picture, 14, 14), colourOf(file), 3)) << i;
    }
    // Under the rows, the body's picture.
    G_View* page = view(kSortLevelPageId);
    // Ten above the foot of the 200 high page, the point lies at 190 from its top.
    EXPECT_TRUE(TestSupport::near(at(page, 60, page->getHeight() - 10), colourOf("infomation.png"), 3));
}

}  // namespace
