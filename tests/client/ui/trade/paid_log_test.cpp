// The purchase log panel over the loopback game server: its views, paging
// without wrap-around through synchronous history requests, the rows with
// their friendly time and converted name, the account line, the page count
// and the empty text, a refused request that leaves the page alone, and
// the personal page's link that opens the log on its first page.
#include "client/ui/trade/paid_log_listeners.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// The explicit length copies exactly 32 bytes and does not stop at a zero byte. The expected
// request bodies below all begin with this key.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);
// The two halves of the id differ and neither is zero, so an id cut to 32 bits or sent with its
// halves swapped would fail the body comparisons.
constexpr uint64_t kMe = 0x0000000100000002ull;

using TestSupport::be32;
using TestSupport::be64;
// Copies the float as it lies in memory, unlike the be32 and be64 fields around it. The bytes are
// little-endian only because the host is.
std::string le32f(float f) {
    char bytes[4];
    std::memcpy(bytes, &f, 4);
    return std::string(bytes, 4);
}

// One record of a history reply. The time is sent in a fixed field and the name with its length in
// front, so only the time has a size limit.
struct Purchase {
    std::string time;  // "%d-%d-%d %d:%d:%d"
    std::string name;  // UTF-8
};

// The payload of a history reply: total, spent, a word, the records.
std::string historyPayload(uint32_t total, float spent, const std::vector<Purchase>& rows) {
    // The total and the number of records are separate fields. A reply can report 13 purchases and
    // carry two, as one page of a longer log does.
    std::string out = be32(total) + le32f(spent) + be32(0) + be32(static_cast<uint32_t>(rows.size()));
    for (const Purchase& p : rows) {
        std::string time = p.time;
        // The time field is 20 bytes, filled up with zero bytes. The longest form, such as
        // "2020-12-31 23:59:59", has 19 characters and so keeps one zero at its end; a longer text
        // would be cut here.
        time.resize(20, '\0');
        // The length counts bytes, not characters: "小鸡" is sent as 6 because each of its
        // characters takes three bytes in UTF-8.
        out += be32(1) + be32(2) + le32f(3.5f) + time + be32(static_cast<uint32_t>(p.name.size())) + p.name;
    }
    return out;
}

// Gives a time on the current local day, so that a row falls under the panel's wording for today.
// The parts are not padded: today(9, 5) ends in "9:5:00", and the panel has to show it as 9:05.
std::string today(int hour, int minute) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:00", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, hour,
                  minute);
    return text;
}

// Each request is answered by one responder from the members code and reply. A test sets these
// first, then clicks, then compares the request bodies and the texts the panel shows.
class PaidLogTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
        me->userID = kMe;
        me->balanceText = "acct";
        {
            // The braces end the capture once the UI is built, so output of the test itself is not
            // swallowed.
            TestSupport::CaptureStdout quiet;
            CFarmUI::getInstance()->createUI(farm);
        }
        layout();
        // Captures the fixture rather than copies of code and reply, so both are read when a
        // request arrives and a test can change them between two clicks. The command is not looked
        // at when choosing the payload, so other requests get the same one.
        responder = [this](const GameRequest& r) {
            return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, code, reply))}, 0,
                               false, 0};
        };
    }
    void TearDown() override {
        UiNetFixture::TearDown();
    }
    G_TextView* text(int id) { return static_cast<G_TextView*>(view(id)); }
    // The panel's arrows: the buttons of 6012 without a text.
    G_View* arrow(bool next) {
        // The arrows carry no id, so they are found as the direct children that are buttons with
        // an empty text. The next arrow comes first in insertion order, the previous one second.
        // Another button without text in this panel would break the lookup.
        std::vector<G_View*> arrows;
        for (G_View* child : static_cast<G_ViewGroup*>(view(kPaidLogPanelId))->getInsertionOrder())
            if (dynamic_cast<G_Button*>(child) && static_cast<G_Button*>(child)->getText().empty())
                arrows.push_back(child);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. On a wrong count the caller gets null.
        EXPECT_EQ(arrows.size(), 2u);
        return arrows.size() == 2 ? arrows[next ? 0 : 1] : nullptr;
    }
    // Clicks an arrow with the panel shown; the requests it sent.
    std::vector<GameRequest> page(bool next) {
        // The panel starts hidden, so it is shown and a frame is run before the arrow is clicked.
        view(kPaidLogPanelId)->setVisible(true);
        frame();
        // Counted before the click, so that only the requests this click caused are returned.
        const std::size_t before = server->received().size();
        {
            TestSupport::CaptureStdout quiet;
            click(arrow(next));
        }
        // Kept in a local so that both iterators below come from the same vector.
        const std::vector<GameRequest> all = server->received();
        return std::vector<GameRequest>(all.begin() + static_cast<long>(before), all.end());
    }
    // Sets the two texts the paging starts from: after at(1, 3) the next arrow asks for page 2.
    // The combined "1/3" text is not touched and changes only when the panel writes it.
    void at(int current, int count) {
        text(kPaidLogPageId)->setText(current);
        text(kPaidLogPageCountId)->setText(count);
    }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        auto* grid = static_cast<G_GridView*>(view(kPaidLogGridId));
        // Hidden children are skipped, so only the rows on show are returned. The cast is
        // unchecked and relies on each visible child being a text view.
        for (G_View* child : grid->getInsertionOrder())
            if (child->isVisible()) out.push_back(static_cast<G_TextView*>(child)->getText());
        return out;
    }
    std::string reply;
    uint32_t code = 10000;
};

// Before the first reply the combined text and the two separate ones do not agree: it reads "1/3"
// while page and page count are both 1.
TEST_F(PaidLogTest, PanelStartsHiddenWithItsTextsAndArrows) {
    G_View* panel = view(kPaidLogPanelId);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(panel->getWidth(), 420);
    EXPECT_EQ(panel->getHeight(), 256);
    EXPECT_EQ(text(kPaidLogPageTextId)->getText(), "1/3");
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "1");
    EXPECT_EQ(text(kPaidLogPageCountId)->getText(), "1");
    EXPECT_FALSE(view(kPaidLogPageId)->isVisible());
    EXPECT_FALSE(view(kPaidLogEmptyId)->isVisible());
    EXPECT_EQ(text(kPaidLogEmptyId)->getText(), str_none_record);
    EXPECT_NE(findByText(panel, str_paid_info_title), nullptr);
    EXPECT_EQ(view(kPaidLogGridId)->getWidth(), 340);
    EXPECT_NE(arrow(true), nullptr);
    expectTexturesInPack(panel);
}

TEST_F(PaidLogTest, ArrowsAskForTheNextPageWithoutWrapping) {
    // 13 purchases at six to a page make three pages. One row is from today and one from an
    // earlier year, to cover both forms of the time.
    reply = historyPayload(13, 2.5f, {{today(9, 5), "小鸡"}, {"2020-3-5 8:09:10", "牧草"}});
    at(1, 3);
    std::vector<GameRequest> sent = page(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 4006u);
    // The body is the key, the user id, the page wanted and the number of rows to a page.
    EXPECT_EQ(body(sent[0]), K + be64(kMe) + be32(2) + be32(6));
    EXPECT_TRUE(view(kPaidLogPanelId)->isVisible());
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "2");
    EXPECT_EQ(text(kPaidLogPageCountId)->getText(), "3");
    EXPECT_EQ(text(kPaidLogPageTextId)->getText(), "2/3");

    char earlier[CPersonalInforPool::kLogTextCapacity] = {};
    char when[] = "2020-3-5 8:09:10";
    // The expected text of the older row comes from the pool's own conversion, so this test checks
    // that the panel uses it, not how it words an old date.
    const std::string earlierTime = CPersonalInforPool::getInstance()->decodeCharToTime(earlier, when);
    const std::vector<std::string> shown = rows();
    ASSERT_EQ(shown.size(), 2u);
    // rfind with position 0 can match only at the start, so this checks that the row begins with
    // the word for today.
    EXPECT_EQ(shown[0].rfind(std::string(str_today), 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find(" 9:05"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].substr(shown[0].size() - gbk(" 小鸡").size()), gbk(" 小鸡"));
    EXPECT_EQ(shown[1], earlierTime + " " + gbk("牧草"));
    EXPECT_EQ(shown[1].find(str_today), std::string::npos);
    EXPECT_NE(text(kPaidLogAccountId)->getText().find("acct"), std::string::npos);
    EXPECT_NE(text(kPaidLogAccountId)->getText().find("2.5"), std::string::npos);

    // On the last page the next arrow must send nothing, and on the first page neither must the
    // previous one.
    at(3, 3);
    EXPECT_TRUE(page(true).empty());
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "3");
    at(1, 3);
    EXPECT_TRUE(page(false).empty());
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "1");

    // Going back from page 3 asks for page 2, so the body is the same as for going forward from
    // page 1.
    at(3, 3);
    sent = page(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), K + be64(kMe) + be32(2) + be32(6));
}

TEST_F(PaidLogTest, PageCountAndEmptyTextFollowTheTotal) {
    // Six rows fill a page, so 6 gives one page and 7 gives two. A total of 0 still counts as one
    // page and is the only case that shows the empty text.
    const struct {
        uint32_t total;
        const char* pages;
        bool empty;
    } cases[] = {{0, "1", true}, {6, "1", false}, {7, "2", false}, {13, "3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        // No case sends any rows, so the empty text is shown to follow the total and not the
        // number of rows received.
        reply = historyPayload(c.total, 0.0f, {});
        // The count of 9 matches none of the cases, so a count left unchanged by the reply would
        // be noticed. It also lets the next arrow move on from page 1.
        at(1, 9);
        ASSERT_EQ(page(true).size(), 1u);
        EXPECT_EQ(text(kPaidLogPageCountId)->getText(), c.pages);
        EXPECT_EQ(text(kPaidLogPageTextId)->getText(), std::string("2/") + c.pages);
        EXPECT_EQ(view(kPaidLogEmptyId)->isVisible(), c.empty);
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(PaidLogTest, ARefusedRequestLeavesThePageAsItWas) {
    connect();  // a protocol client without a session refuses every request
    // Both directions are tried from pages where the arrow is allowed to move, so it is the
    // refusal and not the end of the range that keeps the page.
    at(1, 3);
    EXPECT_TRUE(page(true).empty());
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "1");
    at(2, 3);
    EXPECT_TRUE(page(false).empty());
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "2");
}

TEST_F(PaidLogTest, AFailedReplyPutsThePageBack) {
    // A good reply first brings the panel to page 2 of 3, the state the failures must leave in
    // place.
    reply = historyPayload(13, 2.5f, {{today(9, 5), "小鸡"}});
    at(1, 3);
    ASSERT_EQ(page(true).size(), 1u);
    ASSERT_EQ(text(kPaidLogPageTextId)->getText(), "2/3");

    // Only the code changes. The payload stays well formed, so the code alone makes the reply a
    // failure.
    code = 10004;
    // Two clicks, because a page left at 3 after the first failure would be the last one, and the
    // second click would then send nothing.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        const std::vector<GameRequest> sent = page(true);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(body(sent[0]), K + be64(kMe) + be32(3) + be32(6)) << "the same page is asked again";
        EXPECT_EQ(text(kPaidLogPageId)->getText(), "2");
        EXPECT_EQ(text(kPaidLogPageTextId)->getText(), "2/3");
    }
    const std::vector<GameRequest> sent = page(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), K + be64(kMe) + be32(1) + be32(6));
    EXPECT_EQ(text(kPaidLogPageId)->getText(), "2");
}

TEST_F(PaidLogTest, ThePersonalPagesLinkOpensTheFirstPage) {
    PERSONALINFOR* me = CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    input->mFarmerID = kMe;
    reply = historyPayload(13, 2.5f, {{today(9, 5), "小鸡"}});
    // The personal tab, as the player opens it: the link stands beside the
    // balance of a platform account, and only there.
    const auto openPersonalTab = [&](int bound) {
        // The page is hidden before the tab is clicked, so the click itself has to bring it up
        // with the new account state. The layout before the click gives the tab its place, the one
        // after it the link.
        me->hasBind = bound;
        view(kPersonalPanelId)->setVisible(true);
        view(kPersonalPageId)->setVisible(false);
        layout();
        TestSupport::CaptureStdout quiet;
        click(view(kPersonalTabId));
        layout();
    };
    openPersonalTab(-1);
    EXPECT_FALSE(view(kPaidLogLinkId)->isVisible());
    openPersonalTab(1);
    ASSERT_TRUE(view(kPaidLogLinkId)->isVisible());
    EXPECT_EQ(static_cast<G_Button*>(view(kPaidLogLinkId))->getText(), str_paid_info_title);

    // Whatever page the log showed last, the link asks for the first.
    at(2, 3);
    const std::size_t before = server->received().size();
    {
        TestSupport::CaptureStdout quiet;
        click(view(kPaidLogLinkId));
    }
    const std::vector<GameRequest> all = server->received();
    std::vector<GameRequest> sent;
    // Only history requests count here; the click may send others without failing the test.
    for (std::size_t i = before; i < all.size(); ++i)
        if (all[i].command == 4006u) sent.push_back(all[i]);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(body(sent[0]), K + be64(kMe) + be32(1) + be32(6));
    EXPECT_TRUE(view(kPaidLogPanelId)->isVisible());
    EXPECT_EQ(text(kPaidLogPageTextId)->getText(), "1/3");
    EXPECT_EQ(rows().size(), 1u);

    // Over the personal panel, the log takes the clicks: its next arrow
    // turns to the second page.
    layout();
    EXPECT_EQ(page(true).size(), 1u);
    EXPECT_EQ(text(kPaidLogPageTextId)->getText(), "2/3");
}

}  // namespace
