// The personal panel's lists filled by scripted replies of the loopback game
// server: the farm log in pages of eight with wrap-around and rows that
// visit their author on the own farm only; the notices one a page with the
// title hidden when empty; the leave messages paged by the server in both
// directions, their rows, the detail view and its arrows, the reply target
// and the request words; the news marks of the farm-state check; and the
// failure toasts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/ui/personal/farm_log_list.h"
#include "client/ui/personal/leave_messages.h"
#include "client/ui/personal/notice_list.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/personal/personal_test_support.h"
#include "tests/client/ui/ui_test_text.h"

using namespace Korrin;
using namespace personal_test;
using TestSupport::GameRequest;

namespace {

// The explicit length takes exactly 32 bytes, so a zero byte inside the key would not cut it
// short. The expected request bodies below start with these bytes.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

// Fixture of the list tests. The openers script the server's answer first, then click and wait
// until the reply is handled, and the readers look at what the views show afterwards. A failed
// ASSERT inside an opener leaves just the opener, so the test body still runs on.
class PersonalListsTest : public PersonalBench {
protected:
    // The cast is unchecked, so the id has to belong to a grid.
    G_GridView* grid(int id) { return static_cast<G_GridView*>(view(id)); }
    // The visible rows of a grid.
    std::vector<G_View*> rows(int id) {
        std::vector<G_View*> out;
        // Insertion order makes index 0 the first row of the page. Hidden rows are left out, so
        // the size of the result is the number of entries on show.
        for (G_View* row : grid(id)->getInsertionOrder())
            if (row->isVisible()) out.push_back(row);
        return out;
    }
    std::string rowText(G_View* row, int child) {
        auto* t = dynamic_cast<G_TextView*>(row->getViewById(child));
        return t ? t->getText() : std::string("<none>");
    }
    // The arrows of a page or of the detail view: its buttons without text,
    // the right one first.
    G_View* arrow(int parent, bool right) {
        std::vector<G_View*> arrows;
        for (G_View* child : static_cast<G_ViewGroup*>(view(parent))->getInsertionOrder())
            if (dynamic_cast<G_Button*>(child) && static_cast<G_Button*>(child)->getText().empty())
                arrows.push_back(child);
        EXPECT_EQ(arrows.size(), 2u);
        // The index relies on the right arrow having been inserted before the left one. A null
        // result comes with a failed expectation; ASSERT cannot be used here because the helper
        // returns a value.
        return arrows.size() == 2 ? arrows[right ? 0 : 1] : nullptr;
    }
    // Opens the panel on the log through the farm-info button.
    void openLog(const std::vector<Log>& logs) {
        // The answer is scripted before the click, because the request goes out with it. The
        // layout and the frame after the reply give the new rows their places before a test clicks
        // them.
        answer(kCmdGetLogInfo, logPayload(logs));
        sentBy(farmInfo, 1);
        ASSERT_TRUE(untilHandled(5015));
        layout();
        frame();
    }
    // Shows the panel directly instead of through the farm-info button, so the tab's own request
    // is the one waited for. The total is the server's count over its pages, while the vector
    // holds just the page sent now, for example 7 and 5 messages.
    void openMessages(uint32_t total, const std::vector<Message>& messages) {
        answer(kCmdGetMsg, messagePayload(total, messages));
        view(kPersonalPanelId)->setVisible(true);
        view(kLeaveMsgPageId)->setVisible(false);
        frame();
        sentBy(view(kLeaveMsgTabId), 1);
        ASSERT_TRUE(untilHandled(5010));
        layout();
        frame();
    }
    // The page a leave-message request asked for.
    static uint32_t askedPage(const GameRequest& r) {
        const std::string b = body(r);
        // The page number follows the 32-byte key, a 4-byte word and an 8-byte word, so it starts
        // at byte 44. The body must hold at least 48 bytes.
        const std::string word = b.substr(32 + 4 + 8, 4);
        // The word is big-endian: bytes 0, 0, 0, 2 give page 2. The uint8_t casts stop a char of
        // 0x80 or above from being sign-extended into the higher bytes.
        return (uint32_t(uint8_t(word[0])) << 24) | (uint32_t(uint8_t(word[1])) << 16) |
               (uint32_t(uint8_t(word[2])) << 8) | uint32_t(uint8_t(word[3]));
    }
};

// The engine's own conversion builds the value, so it can be compared with getTextColor() without
// knowing how the channels are packed.
unsigned int darkRed() {
    unsigned int colour = 0;
    Rgb(0.8f, 0.0f, 0.0f).formatColor(colour);
    return colour;
}

// Names count up from n0, so the first row of a page tells which page is shown: with eight rows a
// page, n8 opens the second. A count of 0 gives an empty log.
std::vector<Log> logsOf(int count, uint64_t author = kFriend) {
    std::vector<Log> out;
    for (int i = 0; i < count; ++i) out.push_back({author, 8, "n" + std::to_string(i)});
    return out;
}

TEST_F(PersonalListsTest, TheLogShowsEightRowsAPageAndTheArrowsWrap) {
    // Nine entries are the smallest log with a second page: eight rows on the first and one on the
    // second.
    openLog(logsOf(9));
    EXPECT_TRUE(shown(kPersonalPanelId));
    EXPECT_TRUE(shown(kLogPageId));
    EXPECT_EQ(state(kLogTabId), VIEW_STATE_PRESSED);
    EXPECT_EQ(text(kLogCounterId)->getText(), "1/2");
    ASSERT_EQ(rows(kLogGridId).size(), 8u);
    EXPECT_EQ(rowText(rows(kLogGridId)[0], 2), "n0");
    EXPECT_NE(rowText(rows(kLogGridId)[0], 3).find(gbk("偷了")), std::string::npos) << rowText(rows(kLogGridId)[0], 3);

    // The steps build on each other, starting from page 1 of 2: right goes to 2, right again wraps
    // to 1, left wraps back to 2 and left again returns to 1.
    const struct {
        bool right;
        const char* counter;
        std::size_t rows;
        const char* first;
    } steps[] = {{true, "2/2", 1, "n8"}, {true, "1/2", 8, "n0"}, {false, "2/2", 1, "n8"}, {false, "1/2", 8, "n0"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.counter);
        const std::size_t before = server->received().size();
        click(arrow(kLogPageId, s.right));
        EXPECT_EQ(text(kLogCounterId)->getText(), s.counter);
        ASSERT_EQ(rows(kLogGridId).size(), s.rows);
        EXPECT_EQ(rowText(rows(kLogGridId)[0], 2), s.first);
        EXPECT_EQ(server->received().size(), before);  // paging asks nothing
    }
}

TEST_F(PersonalListsTest, PageCountsFollowTheNumberOfEntries) {
    const struct {
        int entries;
        const char* counter;  // after the reply
        bool counterShown;
        std::size_t lastPageRows;
    } cases[] = {{0, "", false, 0}, {8, "1/1", true, 8}, {16, "1/2", true, 8}, {17, "1/3", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // Emptied so that a counter left by the previous case cannot pass for a new one. With 0
        // entries the text has to stay empty, which shows that the reply did not write it.
        text(kLogCounterId)->setText("");
        view(kPersonalPanelId)->setVisible(false);
        openLog(logsOf(c.entries));
        EXPECT_EQ(shown(kLogCounterId), c.counterShown);
        EXPECT_EQ(text(kLogCounterId)->getText(), c.counter);
        // One step left from page 1 wraps to the last page, where the remainder is seen: 17
        // entries leave 17 - 16 = 1 row on page 3, while 16 fill page 2 with 8.
        click(arrow(kLogPageId, false));
        EXPECT_EQ(rows(kLogGridId).size(), c.lastPageRows);
        // Adding 7 rounds the division up: 8 gives 15 / 8 = 1, 16 gives 23 / 8 = 2 and 17 gives 24
        // / 8 = 3. For 0 entries the formula would give 0, but the arrow counts an empty log as
        // one page and writes "1/1".
        const std::string pages = c.entries == 0 ? "1" : std::to_string((c.entries + 7) / 8);
        EXPECT_EQ(text(kLogCounterId)->getText(), pages + "/" + pages);
    }
}

TEST_F(PersonalListsTest, RowsVisitTheirAuthorOnTheOwnFarmOnly) {
    // One entry by a friend, one by the player and one of a kind without a text, so the three row
    // cases share one page.
    openLog({{kFriend, 1, "friend"}, {kMe, 2, "me"}, {kFriend, 99, "odd"}});
    std::vector<G_View*> shownRows = rows(kLogGridId);
    ASSERT_EQ(shownRows.size(), 3u);
    // An unknown kind shows no action rather than the time again.
    EXPECT_EQ(rowText(shownRows[2], 3), "");

    std::vector<GameRequest> sent = sentBy(shownRows[0]->getViewById(4), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 1004u);
    // The author's id follows the 32-byte key as eight big-endian bytes.
    EXPECT_EQ(body(sent[0]).substr(32, 8), be64(kFriend));
    const std::size_t before = server->received().size();
    click(shownRows[1]->getViewById(4));
    // A request reaches the loopback server on its own time, so the count is compared after a
    // pause; compared at once, it could miss a request still under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server->received().size(), before);

    // The same log on a friend's farm: no row can be clicked.
    input->mFarmerID = kFriend;
    view(kPersonalPanelId)->setVisible(false);
    openLog({{kFriend, 1, "friend"}});
    ASSERT_EQ(rows(kLogGridId).size(), 1u);
    EXPECT_FALSE(rows(kLogGridId)[0]->getViewById(4)->isVisible());
}

TEST_F(PersonalListsTest, NoticesShowOneAPageWithTheTitleOnlyWhenThereIsOne) {
    answer(kCmdGetSysNoty, noticePayload({{30, "", "third"}, {20, "T2", "second"}, {10, "T1", "first"}}));
    // Set beforehand so the test can tell clearing the notice mark from clearing both marks.
    marks()->setHasNewLog();
    view(kPersonalPanelId)->setVisible(true);
    frame();
    std::vector<GameRequest> sent = sentBy(view(kNoticeTabId), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 7002u);
    ASSERT_TRUE(untilHandled(7002));
    frame();
    EXPECT_TRUE(shown(kNoticePageId));
    EXPECT_FALSE(shown(kLogCounterId));
    EXPECT_TRUE(shown(kNoticeCounterId));
    EXPECT_FALSE(shown(kNoNoticeTextId));
    EXPECT_FALSE(shown(kPersonalWaitId));
    EXPECT_EQ(state(kNoticeTabId), VIEW_STATE_PRESSED);
    // Reading the notices leaves the new-log mark.
    EXPECT_FALSE(marks()->hasNewNotify());
    EXPECT_TRUE(marks()->hasNewLog());
    const uint64_t newest = pool()->getNoticeVec().front().id;
    EXPECT_EQ(marks()->getNoticeMaxID(), newest);

    // Gives "title|content" for the one visible notice, with "-" when the title view is hidden, so
    // a single comparison covers the title's visibility and both texts. With no row it returns an
    // empty string after the failed expectation.
    const auto shownNotice = [&] {
        std::vector<G_View*> r = rows(kNoticeGridId);
        EXPECT_EQ(r.size(), 1u);
        if (r.empty()) return std::string();
        return (r[0]->getViewById(1)->isVisible() ? rowText(r[0], 1) : std::string("-")) + "|" + rowText(r[0], 2);
    };
    // The expected titles are read from the pool in its own order, so the test does not depend on
    // how the pool sorts the notices. An empty title becomes "-" to match shownNotice.
    const std::vector<std::string> order = {pool()->getNoticeVec()[0].title.empty() ? "-" : pool()->getNoticeVec()[0].title,
                                            pool()->getNoticeVec()[1].title.empty() ? "-" : pool()->getNoticeVec()[1].title,
                                            pool()->getNoticeVec()[2].title.empty() ? "-" : pool()->getNoticeVec()[2].title};
    EXPECT_EQ(text(kNoticeCounterId)->getText(), "1/3");
    EXPECT_EQ(shownNotice(), order[0] + "|" + pool()->getNoticeVec()[0].content);
    click(arrow(kNoticePageId, false));
    EXPECT_EQ(text(kNoticeCounterId)->getText(), "3/3");
    EXPECT_EQ(shownNotice(), order[2] + "|" + pool()->getNoticeVec()[2].content);
    click(arrow(kNoticePageId, true));
    EXPECT_EQ(text(kNoticeCounterId)->getText(), "1/3");
    // Exactly one of the three has no title, and its title view is hidden.
    int untitled = 0;
    for (int i = 0; i < 3; ++i) {
        // rfind with position 0 can match just at the start, so this asks whether the string
        // begins with "-|". Three clicks to the right from page 1 of 3 see each notice once and
        // end on page 1 again.
        if (shownNotice().rfind("-|", 0) == 0) ++untitled;
        click(arrow(kNoticePageId, true));
    }
    EXPECT_EQ(untitled, 1);
    // Clicking the tab again asks nothing and keeps it pressed.
    const std::size_t before = server->received().size();
    click(view(kNoticeTabId));
    EXPECT_EQ(state(kNoticeTabId), VIEW_STATE_PRESSED);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(PersonalListsTest, WithoutNoticesTheEmptyTextShowsAndTheArrowsStayOnOne) {
    view(kPersonalPanelId)->setVisible(true);
    frame();
    sentBy(view(kNoticeTabId), 1);
    ASSERT_TRUE(untilHandled(7002));
    frame();
    EXPECT_TRUE(shown(kNoNoticeTextId));
    EXPECT_FALSE(shown(kNoticeCounterId));
    EXPECT_TRUE(rows(kNoticeGridId).empty());
    // An empty list still counts as one page, so both arrows wrap onto it. The click writes the
    // counter that was hidden after the reply.
    for (bool right : {true, false}) {
        click(arrow(kNoticePageId, right));
        EXPECT_EQ(text(kNoticeCounterId)->getText(), "1/1");
        EXPECT_TRUE(rows(kNoticeGridId).empty());
    }
}

// The fifth field is a pattern for the sender's name and the sixth the name put into its %s, so
// the senders show as w0, w1 and so on.
std::vector<Message> messagesOf(int count) {
    std::vector<Message> out;
    for (int i = 0; i < count; ++i)
        out.push_back({uint64_t(100 + i), uint64_t(200 + i), 1, "text " + std::to_string(i), "%s", "w" + std::to_string(i)});
    return out;
}

TEST_F(PersonalListsTest, LeaveMessagesArePagedByTheServerBothWays) {
    // Seven messages at five a page make two pages, the second with two rows. The client holds one
    // page at a time, so the page count has to come from the total in the reply.
    openMessages(7, messagesOf(5));
    EXPECT_TRUE(shown(kPersonalPanelId));
    EXPECT_TRUE(shown(kLeaveMsgPageId));
    EXPECT_EQ(state(kLeaveMsgTabId), VIEW_STATE_PRESSED);
    EXPECT_EQ(rows(kLeaveMsgGridId).size(), 5u);
    EXPECT_EQ(text(kLogCounterId)->getText(), "1/2");
    EXPECT_TRUE(shown(kLeaveMsgViewButtonId));
    EXPECT_FALSE(shown(kNoLeaveMsgTextId));
    EXPECT_FALSE(shown(kNewMessageIconId));

    const std::vector<GameRequest> first = server->received();
    // After the key and two leading words come page 1 and the page size 5; the body ends with the
    // id of the farm's owner. The page is the word askedPage reads at byte 44.
    const std::string expectedBody = K + be32(1) + be64(0) + be32(1) + be32(5) + be32(1) + be64(kMe);
    EXPECT_EQ(body(first.back()), expectedBody);

    const struct {
        bool right;
        uint32_t page;
        std::size_t rows;
        const char* counter;
    } steps[] = {{true, 2, 2, "2/2"}, {true, 1, 5, "1/2"}, {false, 2, 2, "2/2"}, {false, 1, 5, "1/2"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.counter);
        // Unlike in the log, an arrow here sends a request even when it wraps, so the page to be
        // returned is scripted before the click.
        answer(kCmdGetMsg, messagePayload(7, messagesOf(static_cast<int>(s.rows))));
        std::vector<GameRequest> sent = sentBy(arrow(kLeaveMsgPageId, s.right), 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, 5010u);
        EXPECT_EQ(askedPage(sent[0]), s.page);
        // Looked at before untilHandled, because handling the reply takes the wait view away
        // again.
        EXPECT_TRUE(shown(kPersonalWaitId));
        ASSERT_TRUE(untilHandled(5010));
        frame();
        EXPECT_FALSE(shown(kPersonalWaitId));
        EXPECT_EQ(rows(kLeaveMsgGridId).size(), s.rows);
        EXPECT_EQ(text(kLogCounterId)->getText(), s.counter);
    }
}

TEST_F(PersonalListsTest, WithoutMessagesTheArrowsAskForPageOneAndPageZero) {
    openMessages(0, {});
    EXPECT_TRUE(shown(kNoLeaveMsgTextId));
    EXPECT_FALSE(shown(kLeaveMsgViewButtonId));
    EXPECT_FALSE(shown(kLogCounterId));
    for (bool right : {true, false}) {
        std::vector<GameRequest> sent = sentBy(arrow(kLeaveMsgPageId, right), 1);
        ASSERT_EQ(sent.size(), 1u);
        // With a total of 0 there is no last page to wrap to: right asks for page 1 and left for
        // page 0.
        EXPECT_EQ(askedPage(sent[0]), right ? 1u : 0u);
        ASSERT_TRUE(untilHandled(5010));
    }
}

TEST_F(PersonalListsTest, ARefusedMessageRequestStopsTheWaitAgain) {
    view(kPersonalPanelId)->setVisible(true);
    frame();
    protocol->setTickSource([] { return uint64_t(50000); });  // the clock stands: the second is within 800 ms
    sentBy(view(kLeaveMsgTabId), 1);
    ASSERT_TRUE(untilHandled(5010));
    frame();
    const std::size_t before = server->received().size();
    // The refused request never reaches the server, so no reply would come to hide the wait view.
    // The click itself has to leave it hidden.
    click(arrow(kLeaveMsgPageId, true));
    EXPECT_FALSE(shown(kPersonalWaitId));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(PersonalListsTest, RowsAndTheDetailViewShowNamesTextsAndTheSystemSender) {
    // A row shows at most 36 bytes of the text and then "...". Forty x are cut to 36. The second
    // text has 35 + 4 = 39 bytes in GBK, and a cut at 36 would keep half a character, so it ends
    // after 35.
    const std::string longText(40, 'x');
    const std::string splitText = std::string(35, 'y') + "牧场";  // the 36th byte starts a GBK character
    // The first sender's pattern "System" has no %s, so its name "sys" appears nowhere. The other
    // names have nine and eight letters, one on each side of the detail view's limit.
    openMessages(3, {{100, personal::kSystemSenderId, 7, longText, "System", "sys"},
                     {101, 501, 1, splitText, "%s", "abcdefghi"},
                     {102, 502, 1, "short", "%s", "abcdefgh"}});
    std::vector<G_View*> r = rows(kLeaveMsgGridId);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(rowText(r[0], 2), "2026-12-12 10:00 System:");
    EXPECT_EQ(rowText(r[0], 3), std::string(36, 'x') + "...");
    EXPECT_EQ(rowText(r[1], 3), std::string(35, 'y') + "...");
    EXPECT_EQ(rowText(r[2], 2), "2026-12-12 10:00 abcdefgh:");
    auto* heading = static_cast<G_TextView*>(r[0]->getViewById(2));
    EXPECT_EQ(heading->getTextColor(), darkRed());

    // The view button opens the first message in place of the panel.
    click(view(kLeaveMsgViewButtonId));
    EXPECT_FALSE(shown(kPersonalPanelId));
    EXPECT_TRUE(shown(kLeaveMsgDetailId));
    EXPECT_TRUE(shown(kDetailReplyId));
    EXPECT_EQ(text(kDetailNameId)->getText(), "System");
    EXPECT_EQ(text(kDetailNameId)->getTextColor(), darkRed());
    EXPECT_EQ(text(kDetailTextId)->getText(), longText);
    EXPECT_EQ(text(kDetailTimeId)->getText(), "2026-12-12 10:00");
    EXPECT_EQ(text(kDetailPositionId)->getText(), "1/3");
    // Opening a message also stores its sender and its id in the pool, as the target and the reply
    // id of an answer.
    EXPECT_EQ(pool()->getLeaveMsgTargetID(), personal::kSystemSenderId);
    EXPECT_EQ(pool()->getLeaveMsgReplyID(), 100u);

    // The nine-letter name is cut to eight letters and "..", while the eight-letter one stays
    // whole. The target has to change with each step, or a reply would go to the sender of a
    // message no longer on show.
    const struct {
        bool right;
        const char* position;
        const char* name;
        uint64_t target;
    } steps[] = {{true, "2/3", "abcdefgh..", 501},   {true, "3/3", "abcdefgh", 502},
                 {true, "1/3", "System", personal::kSystemSenderId}, {false, "3/3", "abcdefgh", 502}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.position);
        click(arrow(kLeaveMsgDetailId, s.right));
        EXPECT_EQ(text(kDetailPositionId)->getText(), s.position);
        EXPECT_EQ(text(kDetailNameId)->getText(), s.name);
        EXPECT_EQ(pool()->getLeaveMsgTargetID(), s.target);
    }
    // A position the list no longer holds starts again at the first or the last.
    text(kDetailPositionId)->setText("9/9");
    // The arrows take the current position from the text view itself, so "9/9" acts like a list
    // that has shrunk to three. Left then goes to 3 and right, below, to 1.
    click(arrow(kLeaveMsgDetailId, false));
    EXPECT_EQ(text(kDetailPositionId)->getText(), "3/3");
    text(kDetailPositionId)->setText("9/9");
    click(arrow(kLeaveMsgDetailId, true));
    EXPECT_EQ(text(kDetailPositionId)->getText(), "1/3");

    // The reply button asks the main program for the message dialog.
    click(view(kDetailReplyId));
    EXPECT_EQ(input->mGameRunCode, OpenLeaveMessage);
    click(findByText(view(kLeaveMsgDetailId), str_button_exit));
    EXPECT_FALSE(shown(kLeaveMsgDetailId));
    EXPECT_TRUE(shown(kPersonalPanelId));

    // A row opens its own message; on a friend's farm there is no reply.
    input->mFarmerID = kFriend;
    // The third visible row has index 2 and opens at position 3/3, so the row finds its own
    // message and not the first one.
    click(rows(kLeaveMsgGridId)[2]->getViewById(1));
    EXPECT_TRUE(shown(kLeaveMsgDetailId));
    EXPECT_FALSE(shown(kDetailReplyId));
    EXPECT_EQ(text(kDetailPositionId)->getText(), "3/3");
}

TEST_F(PersonalListsTest, DetailArrowsAndStaleRowsDoNothingWithoutTheirMessage) {
    openMessages(1, messagesOf(1));
    G_View* row = rows(kLeaveMsgGridId)[0];
    // A newer page without messages replaced the list.
    pool()->clearLeaveMsg();
    click(row->getViewById(1));
    EXPECT_FALSE(shown(kLeaveMsgDetailId));
    EXPECT_TRUE(shown(kPersonalPanelId));
    // Forced open over the empty list, a state the click above refuses to enter, to reach the
    // arrows with no message to move to. They have to leave the position text as it is.
    view(kLeaveMsgDetailId)->setVisible(true);
    text(kDetailPositionId)->setText("1/1");
    frame();
    for (bool right : {true, false}) {
        click(arrow(kLeaveMsgDetailId, right));
        EXPECT_EQ(text(kDetailPositionId)->getText(), "1/1");
    }
}

TEST_F(PersonalListsTest, TheSignalIconsWriteANewMessageOrOpenTheList) {
    // The message button on a friend's farm: a new message to its owner.
    input->mFarmerID = kFriend;
    view(kLeaveMessageButtonId)->addMouseListener(new LeaveMsgSendMsgListener(gui, farm));
    view(kNewMessageIconId)->addMouseListener(new LeaveMsgBlinkListener(gui, farm));
    // Leftover ids from an earlier reply. Both must be replaced: the target by the farm's owner
    // and the reply id by 0, as a new message answers none.
    pool()->setLeaveMsgTarget(5, 6);
    click(view(kLeaveMessageButtonId));
    EXPECT_EQ(input->mGameRunCode, OpenLeaveMessage);
    EXPECT_EQ(pool()->getLeaveMsgTargetID(), kFriend);
    EXPECT_EQ(pool()->getLeaveMsgReplyID(), 0u);

    // The new-message icon on the own farm opens page 1 behind the loading view.
    input->mFarmerID = kMe;
    // A tool in hand, to see that opening the list puts it away.
    input->mTool = 1006;
    answer(kCmdGetMsg, messagePayload(2, messagesOf(2)));
    std::vector<GameRequest> sent = sentBy(view(kNewMessageIconId), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(askedPage(sent[0]), 1u);
    EXPECT_EQ(input->mTool, 0);
    EXPECT_TRUE(shown(kLoadingViewId));
    ASSERT_TRUE(untilHandled(5010));
    EXPECT_FALSE(shown(kLoadingViewId));
    EXPECT_TRUE(shown(kPersonalPanelId));
    EXPECT_TRUE(shown(kLeaveMsgPageId));
    // While the panel is open the icon only closes it.
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, view(kNewMessageIconId), 0, 0));
    frame();
    EXPECT_FALSE(shown(kPersonalPanelId));
}

TEST_F(PersonalListsTest, TheFarmStateCheckSetsTheNewsMarks) {
    // Bits 1 and 2 light the news blink and bit 4 the message icon. Without merge the fresh bits
    // replace the old ones, so 4 then 0 gives 0; with merge they are joined, so 2 and 4 give 6. On
    // a friend's farm bit 4 is stored but its icon stays hidden.
    const struct {
        uint32_t before;
        uint32_t fresh;
        bool merge;
        uint64_t shownFarm;
        uint32_t after;
        bool news;
        bool message;
    } cases[] = {
        {0, 0, false, kMe, 0, false, false},   {0, 1, false, kMe, 1, true, false},
        {0, 2, false, kMe, 2, true, false},    {0, 4, false, kMe, 4, false, true},
        {4, 0, false, kMe, 0, false, false},   {4, 0, false, kFriend, 0, false, false},
        {0, 4, false, kFriend, 4, false, false}, {3, 0, true, kMe, 3, true, false},
        {1, 0, true, kMe, 1, true, false},     {4, 0, true, kMe, 4, false, true},
        {2, 4, true, kMe, 6, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " " << c.fresh << " " << c.merge);
        marks()->setCurrentStatus(c.before);
        input->mFarmerID = c.shownFarm;
        // Starts as the opposite of the expected state, so the check passes only if the handler
        // really sets it.
        view(kNewsBlinkId)->setVisible(!c.news);
        view(kNewMessageIconId)->setVisible(false);
        NET_RET_INFO record;
        record.act = kCmdGetState;
        record.status = 10000;
        record.value = static_cast<int>(c.fresh);
        // Here the payload is a yes-or-no mark and not an address: null replaces the status,
        // non-null merges it. It must not be dereferenced or freed.
        record.payload = c.merge ? reinterpret_cast<void*>(1) : nullptr;
        input->mNetRetInfos.push_back(record);
        {
            // The lock is held for the walk alone and given up at the closing brace, before the
            // checks.
            EngineLockGuard lock;
            control->processRusult();
        }
        EXPECT_EQ(marks()->getCurrentStatus(), c.after);
        EXPECT_EQ(shown(kNewsBlinkId), c.news);
        EXPECT_EQ(shown(kNewMessageIconId), c.message);
    }
}

TEST_F(PersonalListsTest, FailedRepliesShowTheFailureToastAndStopTheWait) {
    const struct {
        uint32_t code;
        const char* toast;
    } cases[] = {{10004, str_server_busy}, {10001, str_network_error}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        answerCode(5010, c.code);
        view(kPersonalPanelId)->setVisible(true);
        // Hidden first, so the last check shows that a failed reply does not open the page.
        view(kLeaveMsgPageId)->setVisible(false);
        frame();
        sentBy(view(kLeaveMsgTabId), 1);
        ASSERT_TRUE(untilHandled(5010));
        EXPECT_FALSE(shown(kPersonalWaitId));
        EXPECT_TRUE(shown(kMessageToastId));
        // The toast of the first case may still be up in the second, so it is the text that tells
        // the two failures apart.
        EXPECT_EQ(text(kMessageTextId)->getText(), c.toast);
        EXPECT_FALSE(shown(kLeaveMsgPageId));
    }
}

}  // namespace
