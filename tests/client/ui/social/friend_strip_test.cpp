// The friend strip against the loopback server: what the friend button, the
// tabs, the page arrows and the close button ask for and how they switch
// the HUD; the pages the replies fill (rows, placeholder, marks, rank
// numbers, names, page and empty texts); clicks that arrive after a reply
// replaced the list; the strip drawn offscreen.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_ask_texts.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/social/friend_visit.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/social/social_fixture.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/wait.h"

using namespace Korrin;
using namespace SocialTest;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;

namespace {

CPersonalInforPool* pool() { return CGameDataOcean::getInstance()->getPersonalInforPool(); }

class FriendStripTest : public SocialFixture {
protected:
    G_GridView* grid() { return static_cast<G_GridView*>(view(kFriendGridId)); }
    FriendAutoAdapter* adapter() { return static_cast<FriendAutoAdapter*>(grid()->getAdapter()); }
    G_View* arrow(bool next) {
        // The arrows are the strip's two unregistered picture buttons, next
        // first.
        int seen = 0;
        for (G_View* child : static_cast<G_ViewGroup*>(view(kFriendStripId))->getInsertionOrder()) {
            if (child->getId() >= 0 || dynamic_cast<G_JButton*>(child) || !dynamic_cast<G_Button*>(child)) continue;
            if (seen++ == (next ? 0 : 1)) return child;
        }
        return nullptr;
    }
    G_View* row(int position) {
        const std::vector<G_View*>& rows = grid()->getInsertionOrder();
        return position < static_cast<int>(rows.size()) ? rows[position] : nullptr;
    }
    bool shown(G_View* r, int child) { return r->getViewById(child)->isVisible(); }
    std::string text(G_View* v) { return static_cast<G_TextView*>(v)->getText(); }
    // Opens the strip on the my-friends page `page` (from 0) and waits until
    // the reply fills it.
    void openOnPage(int page) {
        locked([&] { input->mFriendPage = page; });
        ASSERT_TRUE(clickAndWaitForReply(view(kFriendButtonId), 5001));
        ASSERT_TRUE(view(kFriendStripId)->isVisible());
    }
};

TEST_F(FriendStripTest, BuiltHiddenWithItsOpeningButtonClickable) {
    expectTexturesInPack(view(kFriendStripId));
    expectTexturesInPack(view(kFriendButtonId));
    EXPECT_FALSE(view(kFriendStripId)->isVisible());
    EXPECT_FALSE(view(kFriendEmptyTextId)->isVisible());
    EXPECT_TRUE(view(kFriendButtonId)->isVisible());
    EXPECT_EQ(view(kFriendButtonId)->getParent(), view(90000));
    EXPECT_NE(dynamic_cast<FriendAutoAdapter*>(grid()->getAdapter()), nullptr);
    EXPECT_EQ(grid()->getNumColumns(), 2);
    for (int id : {kMyFriendsTabId, kKnowMeTabId})
        EXPECT_NE(dynamic_cast<G_Toggle*>(view(id)), nullptr) << id;
    EXPECT_NE(dynamic_cast<G_JButton*>(view(kFriendFindButtonId)), nullptr);
    EXPECT_EQ(text(view(kMyFriendsTabId)), str_my_friends);
    EXPECT_EQ(text(view(kKnowMeTabId)), str_know_me);
    EXPECT_EQ(text(view(kFriendCloseButtonId)), str_button_exit);
    ASSERT_NE(arrow(true), nullptr);
    ASSERT_NE(arrow(false), nullptr);
    // The button 10 pixels wider than its picture, at the middle of the
    // right edge.
    const Rect& r = view(kFriendButtonId)->getAbsoluteRect();
    EXPECT_EQ(r.x2 - r.x1, 40);
    EXPECT_EQ(r.x2, kScreenW);
    EXPECT_EQ((r.y1 + r.y2) / 2, kScreenH / 2);

    // The strip is hidden, yet its opening button takes the click.
    const std::size_t before = server->received().size();
    click(view(kFriendButtonId));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 5001u);
}

// The tabs over the list give their captions room: the widest each shows
// (认识我的人 with a two-digit count) keeps a margin on either side and
// above and below, and the tabs neither touch nor leave the strip.
TEST_F(FriendStripTest, TheTabsGiveTheirCaptionsRoom) {
    constexpr int kSideRoom = 10;
    constexpr int kRoomAbove = 5;
    const std::string widestKnowMe = std::string(str_know_me) + "(99)";
    const struct {
        int id;
        std::string widest;
    } tabs[] = {{kMyFriendsTabId, str_my_friends}, {kKnowMeTabId, widestKnowMe}, {kFriendRankingButtonId, str_sort_friends}};
    const Rect& strip = view(kFriendStripId)->getAbsoluteRect();
    int rightOfLast = strip.x1;
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.id);
        auto* caption = static_cast<G_TextView*>(view(tab.id));
        const Rect& r = caption->getAbsoluteRect();
        const int textWidth = caption->lineWidth(tab.widest);
        ASSERT_GT(textWidth, 0);
        EXPECT_GE(r.x2 - r.x1 - textWidth, 2 * kSideRoom) << "width " << r.x2 - r.x1 << ", caption " << textWidth;
        // The Chinese glyph cells are square: one character's width is the
        // line's height.
        const int lineHeight = caption->lineWidth(std::string(str_know_me).substr(0, 2));
        EXPECT_GE(r.y2 - r.y1 - lineHeight, 2 * kRoomAbove) << "height " << r.y2 - r.y1;
        EXPECT_GE(r.x1, rightOfLast + (tab.id == kMyFriendsTabId ? 0 : 4)) << "apart from the tab before";
        rightOfLast = r.x2;
        EXPECT_TRUE(r.y1 >= strip.y1 && r.y2 <= strip.y2) << "inside the strip";
        // Rows count up the screen: the tabs lie above the list.
        EXPECT_GE(r.y1, view(kFriendGridId)->getAbsoluteRect().y2) << "above the list";
    }
    EXPECT_LE(rightOfLast, strip.x2);
}

enum class Click { FriendButton, MyTab, KnowMeTab, Next, Prev, Close };

struct StripCase {
    const char* name;
    Click click;
    bool myMode;      // the strip's mode before the click
    int page;         // the page index of that mode (the other mode's is 1)
    int pages;        // the page count of the last reply
    bool open;        // the strip is open
    bool ownFarm;
    bool refused;     // the request cannot be queued
    uint32_t command; // 0: nothing is asked for
    uint32_t asked;   // the page asked for (from 1)
    bool myModeAfter;
    int pageAfter;    // the page index of the mode after the click
    bool openAfter;   // the bars of an open strip (tabs 4 and 5 shown)
};

// Rows of the strip's listener tables: both modes, wraps, refused
// requests and the page indexes they leave.
const StripCase kStripCases[] = {
    {"open from know-me on my farm", Click::FriendButton, false, 2, 3, false, true, false, 5001, 2, true, 1, true},
    {"open keeps my page", Click::FriendButton, true, 2, 3, false, false, false, 5001, 3, true, 2, true},
    {"open refused still switches the bars", Click::FriendButton, true, 1, 3, false, true, true, 0, 0, true, 1, true},
    {"button closes on a friend's farm", Click::FriendButton, false, 2, 3, true, false, false, 0, 0, true, 1, false},
    {"close on my farm", Click::Close, true, 1, 3, true, true, false, 0, 0, true, 1, false},
    {"close on a friend's farm", Click::Close, true, 1, 3, true, false, false, 0, 0, true, 1, false},
    {"my tab", Click::MyTab, false, 0, 3, true, true, false, 5001, 2, true, 1, true},
    {"know-me tab", Click::KnowMeTab, true, 0, 3, true, true, false, 5017, 2, false, 1, true},
    {"next", Click::Next, true, 0, 3, true, true, false, 5001, 2, true, 1, true},
    {"next wraps", Click::Next, true, 2, 3, true, true, false, 5001, 1, true, 0, true},
    {"next, know-me", Click::Next, false, 1, 3, true, true, false, 5017, 3, false, 2, true},
    {"next wraps, know-me", Click::Next, false, 2, 3, true, true, false, 5017, 1, false, 0, true},
    {"next refused", Click::Next, true, 1, 3, true, true, true, 0, 0, true, 1, true},
    {"next refused, know-me", Click::Next, false, 1, 3, true, true, true, 0, 0, false, 1, true},
    {"previous", Click::Prev, true, 2, 3, true, true, false, 5001, 2, true, 1, true},
    {"previous wraps", Click::Prev, true, 0, 3, true, true, false, 5001, 3, true, 2, true},
    {"previous, know-me", Click::Prev, false, 2, 3, true, true, false, 5017, 2, false, 1, true},
    {"previous wraps, know-me", Click::Prev, false, 0, 3, true, true, false, 5017, 3, false, 2, true},
    {"previous refused keeps my page", Click::Prev, true, 2, 3, true, true, true, 0, 0, true, 2, true},
    {"previous refused still steps the know-me page", Click::Prev, false, 2, 3, true, true, true, 0, 0, false, 1, true},
    {"previous wrap refused still goes last", Click::Prev, true, 0, 3, true, true, true, 0, 0, true, 2, true},
    {"previous wrap without pages stays first", Click::Prev, true, 0, 0, true, true, false, 5001, 1, true, 0, true},
    {"previous wrap without pages, know-me", Click::Prev, false, 0, 0, true, true, false, 5017, 1, false, 0, true},
};

TEST_F(FriendStripTest, ButtonsAskForTheirPageAndSwitchTheHud) {
    const uint64_t friendFarm = 555;
    for (const StripCase& c : kStripCases) {
        SCOPED_TRACE(c.name);
        locked([&] {
            input->mFarmerID = c.ownFarm ? kMyId : friendFarm;
            input->mFriendStripMode = c.myMode;
            input->mFriendPage = c.myMode ? c.page : 1;
            input->mKnowMePage = c.myMode ? 1 : c.page;
            input->mTool = c.open ? kFriendButtonId : WRONG_ID;
            pool()->setFriendPage(c.pages);
            selectFriendTab(gui, c.myMode);
        });
        stopLoadingEffect(gui);
        view(kFriendStripId)->setVisible(c.open);
        for (int bar : {kRightBarFoldedId, kFoldedToolBarId}) view(bar)->setVisible(c.open);
        view(kRightBarId)->setVisible(!c.open);
        view(kOwnToolBarId)->setVisible(!c.open && c.ownFarm);
        view(kFriendToolBarId)->setVisible(!c.open && !c.ownFarm);
        if (c.refused) connect();
        const std::size_t before = server->received().size();

        G_View* target = nullptr;
        switch (c.click) {
        case Click::FriendButton: target = view(kFriendButtonId); break;
        case Click::MyTab: target = view(kMyFriendsTabId); break;
        case Click::KnowMeTab: target = view(kKnowMeTabId); break;
        case Click::Next: target = arrow(true); break;
        case Click::Prev: target = arrow(false); break;
        case Click::Close: target = view(kFriendCloseButtonId); break;
        }
        click(target);
        if (c.refused) {
            connect();
            protocol->setUserInfo(kMyId, kSessionKey);
        }

        if (c.command != 0) {
            const std::vector<GameRequest> got = requestsAfter(before, 1);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].command, c.command);
            EXPECT_EQ(requestedPage(body(got[0])), c.asked);
            EXPECT_EQ(requestedSize(body(got[0])), 6u);
        } else {
            EXPECT_EQ(server->received().size(), before);
        }
        EXPECT_EQ(view(kLoadingViewId)->isVisible(), c.command != 0);
        EXPECT_EQ(input->mFriendStripMode, c.myModeAfter);
        EXPECT_EQ(c.myModeAfter ? input->mFriendPage : input->mKnowMePage, c.pageAfter);
        if (c.click != Click::Close && !(c.click == Click::FriendButton && c.open))
            EXPECT_EQ(adapter()->getPage(), c.pageAfter);

        // The strip itself is shown only by the reply.
        if (!c.openAfter) EXPECT_FALSE(view(kFriendStripId)->isVisible());
        if (c.click == Click::FriendButton && !c.open) EXPECT_FALSE(view(kFriendStripId)->isVisible());
        EXPECT_EQ(input->mTool, c.openAfter ? kFriendButtonId : WRONG_ID);
        EXPECT_EQ(view(kRightBarFoldedId)->isVisible(), c.openAfter);
        EXPECT_EQ(view(kFoldedToolBarId)->isVisible(), c.openAfter);
        EXPECT_EQ(view(kRightBarId)->isVisible(), !c.openAfter);
        EXPECT_EQ(view(kOwnToolBarId)->isVisible(), !c.openAfter && c.ownFarm);
        EXPECT_EQ(view(kFriendToolBarId)->isVisible(), !c.openAfter && !c.ownFarm);

        // The selected tab: pressed, white caption, gold face. (The close
        // button's group releases the tabs.)
        if (c.click == Click::Close) continue;
        const bool mine = c.myModeAfter;
        G_View* selected = view(mine ? kMyFriendsTabId : kKnowMeTabId);
        G_View* other = view(mine ? kKnowMeTabId : kMyFriendsTabId);
        EXPECT_EQ(selected->getState(), VIEW_STATE_PRESSED);
        EXPECT_EQ(other->getState(), VIEW_STATE_NORMAL);
        EXPECT_FLOAT_EQ(selected->getBlendColor().b, 46.0f / 255.0f);
        EXPECT_FLOAT_EQ(other->getBlendColor().b, 1.0f);
    }
}

TEST_F(FriendStripTest, OpeningResetsTheToolButtons) {
    for (int id = 1004; id <= 1014; ++id)
        if (gui->getViewById(id)) view(id)->setState(VIEW_STATE_PRESSED);
    click(view(kFriendButtonId));
    for (int id = 1004; id <= 1014; ++id)
        if (gui->getViewById(id)) EXPECT_EQ(view(id)->getState(), VIEW_STATE_NORMAL) << id;
}

TEST_F(FriendStripTest, AClickWhileRegisteringOpensTheStripOnceTheListMayBeAskedFor) {
    // The frame's panel step, which the test runs itself.
    auto panelStep = [&] { locked([&] { openWaitingFriendStrip(gui, farm); }); };
    NetToGameInterface::getInstance()->mRegisterSearch.store(true);
    const std::size_t before = server->received().size();
    click(view(kFriendButtonId));
    // Kept, and shown to be loading; nothing asked for yet.
    EXPECT_TRUE(view(kLoadingViewId)->isVisible());
    EXPECT_TRUE(view(kMessageToastId)->isVisible());
    EXPECT_EQ(text(view(kMessageTextId)), friend_ask_texts::kListLoadingText);
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_TRUE(view(kRightBarId)->isVisible());
    panelStep();
    EXPECT_EQ(server->received().size(), before);
    // The registration search ends: the kept click opens the strip.
    NetToGameInterface::getInstance()->mRegisterSearch.store(false);
    panelStep();
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 5001u);
    EXPECT_EQ(input->mTool, kFriendButtonId);
    ASSERT_TRUE(framesUntil([&] { return view(kFriendStripId)->isVisible(); }));
    // Once only.
    panelStep();
    EXPECT_TRUE(view(kFriendStripId)->isVisible());
    EXPECT_EQ(server->received().size(), before + 1);

    // A second click while waiting lets the first go: nothing opens later.
    click(view(kFriendCloseButtonId));
    NetToGameInterface::getInstance()->mRegisterSearch.store(true);
    click(view(kFriendButtonId));
    click(view(kFriendButtonId));
    EXPECT_FALSE(view(kLoadingViewId)->isVisible());
    NetToGameInterface::getInstance()->mRegisterSearch.store(false);
    panelStep();
    EXPECT_FALSE(view(kFriendStripId)->isVisible());
    EXPECT_EQ(server->received().size(), before + 1);
}

TEST_F(FriendStripTest, APageFillsRowsPlaceholderMarksAndTexts) {
    const struct {
        const char* name;
        bool myMode;
        int total;
        int page;
        int rows;         // rows shown
        bool placeholder; // the last row is the placeholder
        const char* pageText;
    } cases[] = {
        {"three friends", true, 3, 0, 4, true, "1/1"},
        {"six friends", true, 6, 0, 6, false, "1/1"},
        {"last page of fourteen", true, 14, 2, 3, true, "3/3"},
        {"three who know me", false, 3, 0, 3, false, "1/1"},
        {"nobody", true, 0, 0, 1, true, ""},
        {"nobody knows me", false, 0, 0, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        locked([&] {
            friendsTotal = knowMeTotal = c.total;
            input->mFriendStripMode = c.myMode;
            input->mFriendPage = input->mKnowMePage = c.page;
        });
        view(kFriendStripId)->setVisible(true);
        ASSERT_TRUE(clickAndWaitForReply(view(c.myMode ? kMyFriendsTabId : kKnowMeTabId), 5001));
        EXPECT_TRUE(view(kFriendStripId)->isVisible());
        EXPECT_FALSE(view(kLoadingViewId)->isVisible());
        int visibleRows = 0;
        for (G_View* r : grid()->getInsertionOrder()) visibleRows += r->isVisible() ? 1 : 0;
        ASSERT_EQ(visibleRows, c.rows);
        // Without pages the page text is hidden.
        EXPECT_EQ(view(kFriendPageTextId)->isVisible(), c.total > 0);
        if (c.total > 0) EXPECT_EQ(text(view(kFriendPageTextId)), c.pageText);
        EXPECT_EQ(view(kFriendEmptyTextId)->isVisible(), c.rows == 0);
        if (c.rows == 0) EXPECT_EQ(text(view(kFriendEmptyTextId)), str_know_me_friend_emptye);
        const int friends = c.rows - (c.placeholder ? 1 : 0);
        for (int p = 0; p < friends; ++p) {
            SCOPED_TRACE(p);
            G_View* r = row(p);
            const int n = c.page * 6 + p;
            EXPECT_TRUE(shown(r, friend_strip_row::kHead));
            EXPECT_FALSE(shown(r, friend_strip_row::kPlaceholderText));
            EXPECT_EQ(text(r->getViewById(friend_strip_row::kName)), "f" + std::to_string(n));
            EXPECT_EQ(text(r->getViewById(friend_strip_row::kRank)), std::to_string(n + 1));
            EXPECT_EQ(shown(r, friend_strip_row::kStealMark), (n & 1) != 0);
            EXPECT_EQ(shown(r, friend_strip_row::kCureMark), (n & 2) != 0);
            EXPECT_EQ(shown(r, friend_strip_row::kHurryMark), (n & 4) != 0);
        }
        if (c.placeholder) {
            G_View* r = row(c.rows - 1);
            for (int child : {friend_strip_row::kHead, friend_strip_row::kName, friend_strip_row::kRank,
                              friend_strip_row::kStealMark, friend_strip_row::kHurryMark, friend_strip_row::kCureMark})
                EXPECT_FALSE(shown(r, child)) << child;
            EXPECT_TRUE(shown(r, friend_strip_row::kPlaceholderText));
        }
    }
}

TEST_F(FriendStripTest, RowsShowNamesCutOrAccountsMasked) {
    const struct {
        std::string nickname, account, shown;
    } cases[] = {
        {"abcdefgh", "13912345678", "abcdefgh"},
        {"abcdefghi", "", "abcdefgh..."},
        // The eighth byte would open a double-byte character.
        {"abcdefg\xC4\xE3", "", "abcdefg..."},
        {"", "13912345678", "139****5678"},
        {"", "1234567", "1234567"},
    };
    locked([&] {
        pool()->releaseFriendList();
        for (const auto& c : cases) {
            auto* record = new FRIEND_FARM_INFOR();
            record->displayName = c.nickname;
            record->accountKey = c.account;
            pool()->putFriendInfor(record);
        }
    });
    grid()->updateByAdapter();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(text(row(static_cast<int>(i))->getViewById(friend_strip_row::kName)), cases[i].shown) << i;
}

TEST_F(FriendStripTest, ARowIsReusedWithANewListener) {
    friendsTotal = 12;
    openOnPage(0);
    G_View* first = row(0);
    G_View* firstName = first->getViewById(friend_strip_row::kName);
    ASSERT_TRUE(clickAndWaitForReply(arrow(true), 5001));
    EXPECT_EQ(row(0), first);
    EXPECT_EQ(first->getViewById(friend_strip_row::kName), firstName);
    EXPECT_EQ(text(firstName), "f6");
    EXPECT_EQ(text(first->getViewById(friend_strip_row::kRank)), "7");
    // The click visits the friend of the new page.
    click(first->getViewById(friend_strip_row::kClickArea));
    EXPECT_EQ(input->mFarmerID, friendId(6));
}

TEST_F(FriendStripTest, PlaceholderOpensTheMoreFriendsEntryOnly) {
    openOnPage(0);
    const std::size_t before = server->received().size();
    click(row(3)->getViewById(friend_strip_row::kClickArea));
    EXPECT_TRUE(view(kMoreFriendsEntryId)->isVisible());
    EXPECT_EQ(input->mFarmerID, kMyId);
    EXPECT_FALSE(view(kConfirmDialogId)->isVisible());
    EXPECT_EQ(server->received().size(), before);
}

// The list a row was filled from is replaced by the next reply before the
// grid is refilled; a click in between works on the row's own copy.
TEST_F(FriendStripTest, AClickAfterAReplyReplacedTheListUsesTheRowsCopy) {
    friendsTotal = 12;
    openOnPage(0);
    G_View* second = row(1);
    click(arrow(true));
    // Wait for the reply to replace the list, without letting a frame show it.
    TestSupport::waitUntil([&] {
        bool replaced = false;
        locked([&] { replaced = !pool()->getFriendList().empty() && pool()->getFriendList().front()->userID == friendId(6); });
        return replaced;
    });
    const std::size_t before = server->received().size();
    {
        EngineLockGuard lock;
        const Rect& r = second->getViewById(friend_strip_row::kClickArea)->getAbsoluteRect();
        events->importMouseDown((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        events->importMouseUp((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        events->processEvent();  // the click, before the refill
    }
    EXPECT_EQ(input->mFarmerID, friendId(1));
    EXPECT_EQ(pool()->getFriendPersonalInfor()->userID, friendId(1));
    EXPECT_EQ(pool()->getFriendPersonalInfor()->level, 11);
    ASSERT_EQ(requestsAfter(before, 3).size(), 3u);
    const std::vector<GameRequest> got = requestsOf(kCmdFarmConfig, before);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(body(got[0]).substr(32), be64(friendId(1)));
}

TEST_F(FriendStripTest, KnowMeHeadAsksFirstAndTheDialogKeepsItsOwnCopy) {
    // The world answers an ask back: the two are friends now.
    const GameTestServer::Responder served = responder;
    responder = [served](const GameRequest& r) {
        if (r.command != kCmdMakeFriend) return served(r);
        return TestSupport::ReplyScript{
            {GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, be32(1)))}, 0, false, 0};
    };
    knowMeTotal = 2;
    locked([&] { input->mFriendStripMode = false; });
    view(kFriendStripId)->setVisible(true);
    ASSERT_TRUE(clickAndWaitForReply(view(kKnowMeTabId), 5001));
    const std::size_t before = server->received().size();
    click(row(1)->getViewById(friend_strip_row::kClickArea));
    EXPECT_TRUE(view(kConfirmDialogId)->isVisible());
    EXPECT_EQ(text(view(kConfirmQuestionId)), str_add_friend_tips);
    EXPECT_EQ(view(kConfirmDialogId)->getTag(), AddFriendAndVisit);
    EXPECT_EQ(input->mFarmerID, kMyId);
    EXPECT_EQ(server->received().size(), before);

    // Another page replaces the list under the open dialog.
    locked([&] { pool()->releaseFriendList(); });
    click(findByText(view(kConfirmDialogId), str_btn_ok));
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].command, 5008u);
    EXPECT_EQ(body(got[0]).substr(32, 8), be64(friendId(1)));
    // The player stays where they were and is told a visit is open now.
    ASSERT_TRUE(framesUntil([&] {
        return view(kMessageToastId)->isVisible() && text(view(kMessageTextId)) == friend_ask_texts::kFriendsNowText;
    }));
    EXPECT_EQ(input->mFarmerID, kMyId);
    EXPECT_TRUE(requestsOf(kCmdFarmConfig, before).empty()) << "no farm is entered";
    EXPECT_EQ(static_cast<G_Toast*>(view(kMessageToastId))->getDuration(), friend_ask_texts::kToastMs);
}

class FriendStripGlTest : public SocialFixture {
protected:
    FriendStripGlTest() : SocialFixture(true) {}
};

// A friend added while the strip shows (from a search, an import or the
// know-me page) brings the strip's page again, once the list may be asked
// for; a closed strip asks when it opens, and a refused add asks nothing.
// A strip closed while that page is on its way (the player opened another
// panel) stays closed when it comes.
TEST_F(FriendStripTest, AFriendAddedBringsTheShownPageAgain) {
    const struct {
        const char* name;
        bool myMode;
        bool open;
        int status;
        uint32_t command;  // 0: nothing is asked for
        bool closedMeanwhile;
    } cases[] = {
        {"my friends shown", true, true, 10000, 5001, false},
        {"know-me shown", false, true, 10000, 5017, false},
        {"strip closed", true, false, 10000, 0, false},
        {"add refused", true, true, 10031, 0, false},
        {"closed before the page came", true, true, 10000, 5001, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        locked([&] {
            input->mFriendStripMode = c.myMode;
            input->mFriendPage = 1;
            input->mKnowMePage = 1;
            input->mFriendStripStale = false;
        });
        view(kFriendStripId)->setVisible(c.open);
        const std::size_t before = server->received().size();
        locked([&] {
            NET_RET_INFO record;
            record.act = kCmdInviteFriends;
            record.status = c.status;
            input->mNetRetInfos.push_back(record);
            control->processRusult();
        });
        // The list's own send interval may hold the first tries back.
        ASSERT_TRUE(framesUntil([&] {
            refreshStaleFriendStrip(gui, input);
            return !input->mFriendStripStale;
        }));
        if (c.command == 0) {
            EXPECT_TRUE(nothingSentSince(before));
            continue;
        }
        const std::vector<GameRequest> got = requestsAfter(before, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].command, c.command);
        EXPECT_EQ(requestedPage(body(got[0])), 2u);
        // Replies are applied in the frames the test runs: none yet.
        if (c.closedMeanwhile) view(kFriendStripId)->setVisible(false);
        // The page comes before the next case.
        ASSERT_TRUE(framesUntilReply(5001));
        EXPECT_EQ(view(kFriendStripId)->isVisible(), !c.closedMeanwhile);
        EXPECT_FALSE(input->mFriendStripRefreshing);
    }
}

TEST_F(FriendStripGlTest, TheOpenStripIsDrawn) {
    ASSERT_TRUE(clickAndWaitForReply(view(kFriendButtonId), 5001));
    ASSERT_TRUE(view(kFriendStripId)->isVisible());
    frame();
    gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/friend_strip.png");
    // A row's background picture is on screen where the first row lies.
    const G_View* first = static_cast<G_ViewGroup*>(view(kFriendGridId))->getInsertionOrder().front();
    const Rect& r = first->getAbsoluteRect();
    const FileWriters::UiPicture* background = FileWriters::findUiPicture("kuaijie_bg.png");
    ASSERT_NE(background, nullptr);
    // Its lower right corner holds nothing but the background.
    const TestSupport::Pixel pixel = gl->pixel(r.x2 - 3, r.y1 + 3);
    const TestSupport::Pixel expected{uint8_t(background->rgba >> 24), uint8_t(background->rgba >> 16),
                                      uint8_t(background->rgba >> 8), 255};
    EXPECT_TRUE(TestSupport::near(pixel, expected, 3))
        << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b);
}

}  // namespace
