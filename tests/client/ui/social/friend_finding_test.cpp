// Friend finding over the loopback game server: the text dispatch of the
// entry panel with its way to the address-book import, the strip's first
// and last page, the recommendation requests with the potential-friends
// title as their memory, the search result's pages, add-all, and the
// replies that fill the panels.
#include "client/ui/social/friend_finding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/contacts/more_friends_adapter.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/core/thread_synchronizer.h"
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

namespace {

using TestSupport::be16;
using TestSupport::be32;

class FriendFindingTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::moreFriendsEntry,
                     FarmUIBuilders::findFriendsResult, FarmUIBuilders::potentialFriends,
                     FarmUIBuilders::importAddressBook});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
        // A strip stand-in: the friend strip's three text buttons.
        int x = 0;
        // The order fixes the indexes the tests use: 0 opens the entry panel, 1 asks for the first
        // page and 2 for the last. With x at 0, 70 and 140 the 60-wide buttons do not overlap, so
        // a click reaches one of them.
        for (const char* text : {str_friend_mgr, str_first_page_of_friend, str_last_page_of_friend}) {
            auto* b = new G_JButton(text);
            b->addMouseListener(new CMoreFriendsUIListener(gui, farm));
            CFarmUI::getInstance()->getRootView()->addView(b, new G_RelativeLayoutParams(60, 20, x, 0));
            x += 70;
            stripButtons.push_back(b);
        }
        layout();
        frame();
    }
    // The pool is emptied first so that players from one test do not show up in the next. The
    // control was built on the fixture's gui, input and protocol, so it goes before the base class
    // takes those down.
    void TearDown() override {
        pool()->releaseMoreFriends();
        delete control;
        UiNetFixture::TearDown();
    }
    CPersonalInforPool* pool() { return CGameDataOcean::getInstance()->getPersonalInforPool(); }
    G_View* panel(int id) { return view(id); }
    G_View* button(int panelId, const char* text) { return findByText(view(panelId), text); }
    // Looks inside one panel instead of the whole tree, because the result and potential-friends
    // panels use the same ids for their grid and message. The cast is unchecked, so the id has to
    // belong to a text view.
    G_TextView* local(int panelId, int id) { return static_cast<G_TextView*>(view(panelId)->getViewById(id)); }
    void clickQuietly(G_View* v) {
        TestSupport::CaptureStdout quiet;
        click(v);
    }
    std::vector<GameRequest> sentAfter(std::size_t before, std::size_t count) { return requestsAfter(before, count); }
    // The players of a 7004 reply, as the protocol side leaves them.
    void found(int count, int kind) {
        EngineLockGuard lock;  // as the window thread dispatches
        // The old players go before new ones are added, so the list holds exactly count entries.
        // Ids start at 500 and names at p0: found(3, 1) gives 500 to 502 and p0 to p2. The pool
        // takes over the raw pointers.
        pool()->releaseMoreFriends();
        for (int i = 0; i < count; ++i) {
            auto* player = new FRIEND_FARM_INFOR;
            player->userID = 500 + static_cast<uint64_t>(i);
            player->displayName = "p" + std::to_string(i);
            pool()->putMoreFriendsInfo(player);
        }
        NET_RET_INFO record;
        record.act = kCmdMoreFriends;
        record.status = 10000;
        // The kind travels in this field and decides which panel the reply fills: 1 leads to the
        // search result, 2 and 3 to the potential friends.
        record.reserved = kind;
        input->mNetRetInfos.push_back(record);
        TestSupport::CaptureStdout quiet;
        control->processRusult();
        layout();
        frame();
    }
    int shownRows(int panelId) {
        int rows = 0;
        // Counts visibility and not children, so a row that stays in the grid but is hidden on a
        // short page is left out.
        for (G_View* row : static_cast<G_GridView*>(view(panelId)->getViewById(kFindingGridId))->getInsertionOrder())
            rows += row->isVisible() ? 1 : 0;
        return rows;
    }
    // The arrows carry no text, so findByText cannot reach them. They are recognised among the
    // direct children as buttons with empty text, tag 1 for next and 0 for previous. A hidden
    // arrow is still found, which lets a test check that it is hidden.
    G_View* searchArrow(bool next) {
        for (G_View* child : static_cast<G_ViewGroup*>(view(kFindFriendsResultId))->getInsertionOrder()) {
            auto* b = dynamic_cast<G_Button*>(child);
            if (b && b->getText().empty() && b->getTag() == (next ? 1 : 0)) return b;
        }
        ADD_FAILURE() << "no arrow";
        return nullptr;
    }

    NetUIControl* control = nullptr;
    std::vector<G_Button*> stripButtons;
};

TEST_F(FriendFindingTest, EntryOpensSearchesAndCloses) {
    EXPECT_FALSE(panel(kFindFriendsEntryId)->isVisible());
    click(stripButtons[0]);
    ASSERT_TRUE(panel(kFindFriendsEntryId)->isVisible());
    expectTexturesInPack(panel(kFindFriendsEntryId));
    // The invitation row is built hidden; the import row shows.
    EXPECT_FALSE(button(kFindFriendsEntryId, str_invite_friend2)->isVisible());
    EXPECT_TRUE(button(kFindFriendsEntryId, str_addr_book_importing)->isVisible());

    panel(kFindFriendsResultId)->setVisible(true);
    panel(kFindFriendsResultId)->setVisible(false);
    click(button(kFindFriendsEntryId, str_search_friend));
    // The search row opens no panel itself; it leaves a request word for the program to act on,
    // and the entry panel stays open meanwhile.
    EXPECT_EQ(input->mGameRunCode, FindFriend);
    EXPECT_TRUE(panel(kFindFriendsEntryId)->isVisible());

    click(button(kFindFriendsEntryId, str_btn_close));
    EXPECT_FALSE(panel(kFindFriendsEntryId)->isVisible());
}

TEST_F(FriendFindingTest, TheEntrysImportRowOpensTheAddressBookImport) {
    click(stripButtons[0]);
    ASSERT_TRUE(panel(kFindFriendsEntryId)->isVisible());
    EXPECT_FALSE(panel(kImportAddressBookId)->isVisible());
    click(button(kFindFriendsEntryId, str_addr_book_importing));
    ASSERT_TRUE(panel(kImportAddressBookId)->isVisible());
    layout();
    frame();
    // Its file button asks the program for the contacts-file chooser.
    click(button(kImportAddressBookId, str_file_importing));
    EXPECT_EQ(input->mGameRunCode, ImportContacts);
    click(button(kImportAddressBookId, str_btn_close));
    EXPECT_FALSE(panel(kImportAddressBookId)->isVisible());
    // The import opens on top of the entry panel without closing it, so closing the import returns
    // the player to where they came from.
    EXPECT_TRUE(panel(kFindFriendsEntryId)->isVisible());
}

TEST_F(FriendFindingTest, RecommendationsAskByKindAndTheTitleRemembersIt) {
    click(stripButtons[0]);
    const struct {
        const char* text;
        uint16_t kind;
    } cases[] = {{str_intracity_friend, 2}, {str_random_friend, 3}};
    for (const auto& c : cases) {
        // Taken anew in each round, just before the click, so that requests from the previous kind
        // are not counted.
        const std::size_t before = server->received().size();
        clickQuietly(button(kFindFriendsEntryId, c.text));
        EXPECT_EQ(local(kPotentialFriendsId, kPotentialTitleId)->getText(), c.text);
        EXPECT_TRUE(view(kLoadingViewId)->isVisible());
        const auto sent = sentAfter(before, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, 7004u);
        // The request ends with a 2-byte kind and a 4-byte zero, so the last 6 bytes tell which
        // recommendation was asked for.
        EXPECT_EQ(body(sent[0]).substr(body(sent[0]).size() - 6), be16(c.kind) + be32(0));

        // The next batch asks again for the kind the title names.
        found(2, c.kind);
        ASSERT_TRUE(panel(kPotentialFriendsId)->isVisible());
        const std::size_t again = server->received().size();
        // The next-batch button is given no kind. It works back from the title text, so the title
        // set by the entry panel's click must still name the right recommendation here.
        clickQuietly(button(kPotentialFriendsId, str_next_batch));
        // The panel closes as soon as the batch is requested and comes back with the reply, which
        // also uncovers the entry panel for the next round.
        EXPECT_FALSE(panel(kPotentialFriendsId)->isVisible());
        const auto next = sentAfter(again, 1);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(body(next[0]).substr(body(next[0]).size() - 6), be16(c.kind) + be32(0));
    }
}

TEST_F(FriendFindingTest, ARefusedRecommendationStillSetsTheTitle) {
    // With the clock held at one tick no time passes between the two requests, and the second is
    // refused. The first click uses the random kind so that the title has to change for the later
    // check to hold.
    uint64_t frozen = 50000;
    protocol->setTickSource([&frozen] { return frozen; });
    click(stripButtons[0]);
    clickQuietly(button(kFindFriendsEntryId, str_random_friend));
    // The accepted first request started the loading effect. It is stopped here so that the hidden
    // loading view at the end speaks for the refused request.
    stopLoadingEffect(gui);
    clickQuietly(button(kFindFriendsEntryId, str_intracity_friend));
    // The title moves to the new kind although nothing was sent, so a later next batch would ask
    // for the kind the player clicked last.
    EXPECT_EQ(local(kPotentialFriendsId, kPotentialTitleId)->getText(), str_intracity_friend);
    EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(), str_fail_to_request);
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());
}

TEST_F(FriendFindingTest, FirstAndLastPageOfTheStrip) {
    // Pages are asked for counting from 1 but stored counting from 0: with 5 pages the last-page
    // button asks for 5 and stores 4. With 0 pages it asks for 0 and stores 0, not -1. The last
    // row repeats the check in the other strip mode, which has its own command and its own stored
    // page.
    const struct {
        bool myFriends;
        int pages;
        int button;
        uint32_t command;
        uint32_t askedPage;
        int stored;
    } cases[] = {
        {true, 5, 1, 5001, 1, 0}, {true, 5, 2, 5001, 5, 4}, {true, 0, 2, 5001, 0, 0}, {false, 3, 2, 5017, 3, 2},
    };
    for (const auto& c : cases) {
        input->mFriendStripMode = c.myFriends;
        // 9 is a page no row expects to be stored, so a page that was wrongly left alone, or
        // wrongly changed, shows up in the checks below.
        input->mFriendPage = input->mKnowMePage = 9;
        pool()->setFriendPage(c.pages);
        const std::size_t before = server->received().size();
        clickQuietly(stripButtons[c.button]);
        const auto sent = sentAfter(before, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.command);
        const std::string b = body(sent[0]);
        // The last 8 bytes are two 4-byte numbers, the page asked for and then 6, which is the
        // same in both strip modes.
        EXPECT_EQ(b.substr(b.size() - 8), be32(c.askedPage) + be32(6));
        EXPECT_EQ(c.myFriends ? input->mFriendPage : input->mKnowMePage, c.stored);
        EXPECT_EQ(c.myFriends ? input->mKnowMePage : input->mFriendPage, 9) << "the other list's page stays";
    }
}

TEST_F(FriendFindingTest, SearchResultPagesAndNamesTheKey) {
    pool()->mSearchKey = "ann";
    // Twelve players at five rows a page make three pages of 5, 5 and 2, which gives the 1/3 below
    // and the two rows on the last page.
    found(12, 1);
    ASSERT_TRUE(panel(kFindFriendsResultId)->isVisible());
    EXPECT_NE(local(kFindFriendsResultId, kFindingTitleId)->getText().find("ann"), std::string::npos);
    EXPECT_FALSE(local(kFindFriendsResultId, kFindingMessageId)->isVisible());
    EXPECT_EQ(shownRows(kFindFriendsResultId), 5);
    ASSERT_TRUE(searchArrow(true)->isVisible()) << "more than one page: the arrows show";
    EXPECT_EQ(local(kFindFriendsResultId, kFindingPageTextId)->getText(), "1/3");
    // Paging stops at both ends instead of wrapping: previous on page 1 stays at 1/3, and the
    // second next on page 3 stays at 3/3.
    click(searchArrow(false));
    EXPECT_EQ(local(kFindFriendsResultId, kFindingPageTextId)->getText(), "1/3");
    click(searchArrow(true));
    EXPECT_EQ(local(kFindFriendsResultId, kFindingPageTextId)->getText(), "2/3");
    click(searchArrow(true));
    EXPECT_EQ(local(kFindFriendsResultId, kFindingPageTextId)->getText(), "3/3");
    EXPECT_EQ(shownRows(kFindFriendsResultId), 2);
    click(searchArrow(true));
    EXPECT_EQ(local(kFindFriendsResultId, kFindingPageTextId)->getText(), "3/3");

    // An empty reply still opens or keeps the panel, but with the no-record message in place of
    // rows and without arrows. The rows of the earlier twelve players must be gone too.
    found(0, 1);
    EXPECT_TRUE(local(kFindFriendsResultId, kFindingMessageId)->isVisible());
    EXPECT_EQ(local(kFindFriendsResultId, kFindingMessageId)->getText(), str_no_record_of_searching_result);
    EXPECT_FALSE(searchArrow(true)->isVisible());
    EXPECT_EQ(shownRows(kFindFriendsResultId), 0);
}

TEST_F(FriendFindingTest, PotentialBatchShowsEveryPlayerAndAddAllSendsThem) {
    found(8, 3);
    // The batch is one page: every player gets a row, beyond the page size.
    EXPECT_EQ(shownRows(kPotentialFriendsId), 8);
    const auto rows = static_cast<G_GridView*>(view(kPotentialFriendsId)->getViewById(kFindingGridId))->getInsertionOrder();
    // The grid may hold more children than visible rows, so this asks for at least 8, enough to
    // make rows[7], the eighth player, safe to index.
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(static_cast<G_TextView*>(rows[7]->getViewById(friend_rows::kNameId))->getText(), "p7");
    const std::size_t before = server->received().size();
    click(button(kPotentialFriendsId, str_add_all));
    EXPECT_FALSE(panel(kPotentialFriendsId)->isVisible());
    const auto sent = sentAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 5009u);
    const std::string ids = "500,501,502,503,504,505,506,507";
    // The ids go out as decimal text joined by commas, in list order and with no comma at the end.
    // Comparing just the tail keeps the check independent of what precedes them in the body.
    EXPECT_EQ(body(sent[0]).substr(body(sent[0]).size() - ids.size()), ids);

    found(0, 2);
    EXPECT_TRUE(local(kPotentialFriendsId, kFindingMessageId)->isVisible());
    // Counted again after the first add-all, so the comparison shows that a click on the empty
    // batch sends nothing.
    const std::size_t after = server->received().size();
    click(button(kPotentialFriendsId, str_add_all));
    EXPECT_TRUE(panel(kPotentialFriendsId)->isVisible()) << "an empty batch adds nothing";
    EXPECT_EQ(server->received().size(), after);
}

TEST_F(FriendFindingTest, AddAllAndFailedRepliesToast) {
    // The toast depends on the command as well as the status: 10004 reads as a failed adding for
    // 5009 but as a busy server for 7004.
    const struct {
        int act;
        int status;
        const char* text;
    } cases[] = {{5009, 10000, str_friend_adding_done}, {5009, 10004, str_friend_adding_failed},
                 {7004, 10004, str_server_busy}, {7004, 10001, str_network_error}};
    for (const auto& c : cases) {
        // Taken inside the loop, so the lock covers queuing one record and handling it, and is
        // released before the next case.
        EngineLockGuard lock;
        NET_RET_INFO record;
        record.act = c.act;
        record.status = c.status;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(), c.text) << c.act << " " << c.status;
    }
    EXPECT_FALSE(panel(kPotentialFriendsId)->isVisible());
}

TEST_F(FriendFindingTest, AnEarlierRowOfTheDispatchWinsATie) {
    const char* const savedInvite = str_invite_friend2;
    // The buttons were built in SetUp and keep their texts, so just the dispatch sees the change:
    // the close button's text now matches both the invite row and the close row. The invite row is
    // compared first and does nothing, so the panel stays open.
    str_invite_friend2 = str_btn_close;
    click(stripButtons[0]);
    click(button(kFindFriendsEntryId, str_btn_close));
    EXPECT_TRUE(panel(kFindFriendsEntryId)->isVisible()) << "close reads as invite, which does nothing";
    // The text is a global shared with the other tests and has to be put back. The check above is
    // an EXPECT, so this line is reached even when it fails.
    str_invite_friend2 = savedInvite;
}

}  // namespace

namespace {

TEST_F(FriendFindingTest, ARowClickedAfterANewReplyReplacedItsListReadsNothingFreed) {
    found(3, 1);
    auto* grid = static_cast<G_GridView*>(view(kFindFriendsResultId)->getViewById(kFindingGridId));
    // The button is fetched while the grid still shows the first list, and the same pointer is
    // clicked again after the refill, so the test relies on the refill reusing the row's views.
    G_View* add = grid->getInsertionOrder().at(0)->getViewById(friend_rows::kButtonId);
    ASSERT_NE(add, nullptr);
    // The protocol side replaces the list; the rows are refilled only when
    // the finished request is handled in a later frame.
    pool()->releaseMoreFriends();
    auto* stranger = new FRIEND_FARM_INFOR;
    stranger->userID = 42;
    pool()->putMoreFriendsInfo(stranger);
    // Both later checks count from here. The first expects no request from the stale click; the
    // second expects exactly one, so a late request from the stale click would be noticed there as
    // well.
    const std::size_t before = server->received().size();
    clickQuietly(add);
    EXPECT_EQ(server->received().size(), before) << "the row's old record is not read";

    // Once refilled, the row adds the player it now shows.
    found(1, 1);
    // The row now stands for player 500 from the new list, so the button that sent nothing a
    // moment ago sends one add request.
    clickQuietly(add);
    const auto sent = requestsAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 5008u);
}

}  // namespace
