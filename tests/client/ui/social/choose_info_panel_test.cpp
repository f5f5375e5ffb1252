// The game-data choice panel over the loopback game server: its tree, the
// toggles as radio buttons, cancel sending nothing, and confirm asking
// again synchronously with the chosen set, a two-set reply filling and
// showing the panel within the same click.
#include "client/ui/social/choose_info_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm_ui.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// Exercises the panel that lets a player pick one of two stored game sets, driven through real
// requests to a loopback server. A scripted check-password reply carrying two sets fills and shows
// the panel, the two toggles write the picked id to NetToGameInterface, and confirm sends that id
// back in a second check-password request. The tests steer the server by changing the reply member
// before the action that sends a request, and they judge the outcome by view states, the stored id
// and the requests the server received.
constexpr uint64_t kFirstSet = 0x1111000000000001ull;
constexpr uint64_t kSecondSet = 0x2222000000000002ull;

using TestSupport::be32;
using TestSupport::be64;

// Packs one set as 8 + 4 + 150 + 4 = 166 bytes. The resize pads a short name with NULs and would
// cut a longer one at 150, so the level lands at the same offset whatever the name.
std::string account(uint64_t id, const std::string& name, uint32_t level) {
    std::string text = name;
    text.resize(150, '\0');
    return be64(id) + be32(0) + text + be32(level);
}

// A check-password reply: choose flag, restart flag, then the two sets.
std::string twoSets() { return std::string("\x01\x00", 2) + account(kFirstSet, "ann", 3) + account(kSecondSet, "", 12); }

class ChooseInfoPanelTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        buildFarmUI({FarmUIBuilders::chooseInfo});
        // The lambda holds the fixture pointer and reads reply when a request arrives, so a test
        // changes the next answer by assigning reply, without installing a new responder.
        responder = [this](const GameRequest& r) {
            return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, reply))}, 0,
                               false, 0};
        };
    }
    void TearDown() override {
        UiNetFixture::TearDown();
    }
    // The first check-password request, whose two-set reply fills and shows
    // the panel (no part of the game sends it; the test does).
    void openWithTwoSets() {
        // The reply must be in place before the check is sent, because the answer is handled
        // inside that call.
        reply = twoSets();
        TestSupport::CaptureStdout quiet;
        // A failed ASSERT here leaves this helper but not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(protocol->CheckPassword("player", "secret", 0, true));
        layout();
        frame();
    }
    eViewState state(int id) { return view(id)->getState(); }
    uint64_t chosen() { return NetToGameInterface::getInstance()->mChosenUserID.load(); }
    G_View* confirm() { return findByText(view(kChooseDataPanelId), str_btn_ok); }
    G_View* cancel() { return findByText(view(kChooseDataPanelId), str_btn_cancel); }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }

    std::string reply;
};

TEST_F(ChooseInfoPanelTest, BuildsItsTreeHidden) {
    G_View* panel = view(kChooseDataPanelId);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(panel->getWidth(), 400);
    EXPECT_EQ(panel->getHeight(), 300);
    // The ids run from 125 without a gap, and the check for 124 below pins where the range starts.
    for (int id : {125, 126, 127, 128, 129, 130, 131, 132}) EXPECT_NE(gui->getViewById(id), nullptr) << id;
    EXPECT_EQ(gui->getViewById(124), nullptr);
    EXPECT_EQ(text(127), "name");
    EXPECT_EQ(text(130), "0");
    ASSERT_NE(findByText(panel, str_choose_data), nullptr);
    // Title bar and information area share the panel's height: the test
    // title picture is 30 high, so 25 and 275.
    G_View* title = findByText(panel, str_choose_data)->getParent();
    EXPECT_EQ(title->getHeight(), 25);
    // The information area is two levels above the toggle, hence the double getParent.
    EXPECT_EQ(view(131)->getParent()->getParent()->getHeight(), 275);
    EXPECT_NE(confirm(), nullptr);
    EXPECT_NE(cancel(), nullptr);
    expectTexturesInPack(panel);
}

TEST_F(ChooseInfoPanelTest, TogglesActAsRadioButtons) {
    openWithTwoSets();
    ASSERT_TRUE(view(kChooseDataPanelId)->isVisible());
    EXPECT_EQ(text(127), "ann");
    // The second set was sent with an empty name, and the panel puts a tip in its place instead of
    // leaving the label blank.
    EXPECT_EQ(text(128), str_mine_name_tip);
    EXPECT_EQ(text(130), "12\xBC\xB6");
    EXPECT_EQ(state(131), VIEW_STATE_PRESSED);
    EXPECT_EQ(chosen(), kFirstSet) << "the set shown as chosen is the one confirm sends";

    // The first toggle is already pressed when the loop starts. Clicking it twice shows that a
    // press on the chosen toggle neither releases it nor changes the stored id, as a plain on/off
    // button would.
    for (int i = 0; i < 2; ++i) {
        click(view(131));
        EXPECT_EQ(state(131), VIEW_STATE_PRESSED);
        EXPECT_EQ(state(132), VIEW_STATE_NORMAL);
        EXPECT_EQ(chosen(), kFirstSet);
    }
    click(view(132));
    EXPECT_EQ(state(131), VIEW_STATE_NORMAL);
    EXPECT_EQ(state(132), VIEW_STATE_PRESSED);
    EXPECT_EQ(chosen(), kSecondSet);
}

TEST_F(ChooseInfoPanelTest, CancelSendsNothingAndARefillChoosesTheFirstAgain) {
    openWithTwoSets();
    // Moving to the second set first gives the reopening something to undo; otherwise the first
    // toggle would be pressed at the end even if a refill reset nothing.
    click(view(132));
    // Counted after the check-password request of the opening, so the comparison covers cancel
    // alone.
    const std::size_t sent = server->received().size();
    click(cancel());
    EXPECT_FALSE(view(kChooseDataPanelId)->isVisible());
    EXPECT_EQ(server->received().size(), sent);

    openWithTwoSets();
    EXPECT_EQ(state(131), VIEW_STATE_PRESSED);
    EXPECT_EQ(state(132), VIEW_STATE_NORMAL);
    EXPECT_EQ(chosen(), kFirstSet);
}

TEST_F(ChooseInfoPanelTest, ConfirmAsksAgainWithTheChosenSet) {
    openWithTwoSets();
    click(view(132));
    // The count is taken before the click so that requestsAfter skips the opening request and
    // sent[0] is the one confirm caused.
    const std::size_t before = server->received().size();
    // The answer this time: no choice needed.
    reply = std::string("\x00\x00", 2);
    {
        TestSupport::CaptureStdout quiet;
        click(confirm());
    }
    EXPECT_FALSE(view(kChooseDataPanelId)->isVisible());
    const std::vector<GameRequest> sent = requestsAfter(before, 1);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].command, 7013u);
    const std::string b = body(sent[0]);
    // Account and password are 150-byte fields before the id.
    ASSERT_GE(b.size(), 308u);
    // Offsets are taken from the end of the body: 150 + 150 + 8 = 308, so the id is the last 8
    // bytes and the account starts 308 bytes back, whatever precedes it.
    EXPECT_EQ(b.substr(b.size() - 8), be64(kSecondSet));
    EXPECT_EQ(b.substr(b.size() - 308, 7), std::string("player\0", 7)) << "the account the last check was sent with";
}

TEST_F(ChooseInfoPanelTest, ConfirmWhoseReplyAsksAgainShowsThePanelInTheSameClick) {
    openWithTwoSets();
    // The same value the opening left behind, stated again because this test depends on confirm
    // being answered with another choice.
    reply = twoSets();
    {
        TestSupport::CaptureStdout quiet;
        click(confirm());
    }
    EXPECT_TRUE(view(kChooseDataPanelId)->isVisible());
    EXPECT_EQ(state(131), VIEW_STATE_PRESSED);
}

}  // namespace
