// The HUD's way home and out: the home button's visible result on every
// view it switches, the own farm's three requests in order at the loopback
// server, the animals and targets of the friend's farm gone; the tool bar
// folded and unfolded after the way home; the log-out confirmation and its
// request word; and the float log's click, which reaches the farm-info
// button only as a posted event and only while that is allowed.
#include "client/ui/hud/hud_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/game_records.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/hud/small_panels.h"
#include "client/ui/social/signal_icons.h"
#include "tests/client/ui/personal/personal_test_support.h"
#include "tests/support/farm_fixture.h"

using namespace Korrin;
using namespace personal_test;
using TestSupport::GameRequest;

namespace {

// The length is given explicitly, so the string takes exactly 32 bytes and does not stop at a zero
// byte.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

// Counts the clicks that reach a view.
class CountingListener : public G_MouseListener {
public:
    // The counter is borrowed, not owned: the caller's int must live for as long as clicks can
    // reach this listener.
    explicit CountingListener(int* count) : mCount(count) {}
    void mouseClicked(const G_MouseEvent&) override { ++*mCount; }

private:
    int* mCount;
};

class HudNavigationTest : public PersonalBench {
protected:
    void SetUp() override {
        PersonalBench::SetUp();
        home = view(kHomeButtonId);
        // The home listener is attached here, so clicking the button in a test runs the code under
        // test.
        home->addMouseListener(new HomeListener(farm, gui));
    }
    // The friend's farm as a visit leaves it.
    void onFriendsFarm() {
        input->mFarmerID = kFriend;
        for (int id : {kHomeButtonId, kFriendToolBarId, kRightBarFoldedId, kLeaveMessageButtonId, kPresentButtonId,
                       kNewsBlinkId, kFriendStripIdForTests})
            view(id)->setVisible(true);
        // These are the views that the way home must bring back; hiding them first makes their
        // return visible to the checks.
        for (int id : {kStorageButtonId, kOwnToolBarId, kRightBarId, kSetHeadButtonId, kPrizeIconId})
            view(id)->setVisible(false);
        view(1011)->setState(VIEW_STATE_PRESSED);
        frame();
    }
    G_View* home = nullptr;
};

TEST_F(HudNavigationTest, ReturningHomeSwitchesTheHudAndAsksForTheOwnFarmInOrder) {
    // Nine letters are one more than the farm name shows, so the expected label is the first eight
    // followed by three dots.
    me()->nickname = "abcdefghi";
    me()->level = 5;
    me()->money = 300;
    me()->totalExp = 50;
    // With this byte at 1 the prize icon must appear after the return; the next test sets it to 0
    // and expects the icon hidden.
    pool()->mLoginByte = 1;
    text(kPresentGivenOrnamentId)->setText("0");
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    for (int id : {3, 4}) ASSERT_TRUE(animals->putAnimal(TestSupport::newFarmAnimal(id, 1, 1)));
    // The lists, the index and the animal pool are filled beforehand, because clearing something
    // already empty would prove nothing.
    input->mLookAtList = {7, 8};
    input->mToolTargets = {7};
    input->mLookAtIndex = 1;
    onFriendsFarm();

    // Clicks the home button and collects the three requests it must cause; the size is asserted
    // before they are indexed.
    const std::vector<GameRequest> sent = sentBy(home, 3);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].command, 1011u);
    EXPECT_EQ(sent[1].command, 1009u);
    EXPECT_EQ(sent[2].command, 5016u);
    // Each body opens with the 32-byte session key and the player's id as 8 big-endian bytes, 40
    // bytes in all. The id must already be the own one, not the friend's.
    for (const GameRequest& r : sent) EXPECT_EQ(body(r).substr(0, 40), K + be64(kMe)) << r.command;
    EXPECT_NE(body(sent[2]).find("2008-12-20 00:00:00"), std::string::npos);

    EXPECT_EQ(input->mFarmerID, kMe);
    EXPECT_EQ(input->mTool, WRONG_ID);
    // The visit is pending and both arrival flags are down, since the requests are sent but their
    // answers have not been taken in; the loading view is expected to show for the same reason.
    EXPECT_TRUE(input->mVisitPending);
    EXPECT_FALSE(input->mSceneArrived);
    EXPECT_FALSE(input->mAnimalsArrived);
    EXPECT_TRUE(input->mLookAtList.empty());
    EXPECT_TRUE(input->mToolTargets.empty());
    EXPECT_EQ(input->mLookAtIndex, 0);
    EXPECT_TRUE(animals->getAnimalMap().empty());
    const struct {
        int id;
        bool visible;
    } views[] = {
        {kStorageButtonId, true},       {kHomeButtonId, false},     {kRightBarId, true},
        {kRightBarFoldedId, false},     {kOwnToolBarId, true},      {kFriendToolBarId, false},
        {kFoldedToolBarId, false},      {kLeaveMessageButtonId, false}, {kPresentButtonId, false},
        {kPrizeIconId, true},           {kNewsBlinkId, false},      {kFriendStripIdForTests, false},
        {kSetHeadButtonId, true},       {kLoadingViewId, true},
    };
    for (const auto& v : views) EXPECT_EQ(shown(v.id), v.visible) << v.id;
    EXPECT_EQ(state(1011), VIEW_STATE_NORMAL);
    EXPECT_EQ(text(kFarmNameId)->getText(), "abcdefgh...");
    EXPECT_EQ(text(kMoneyViewId)->getText(), "300");
    EXPECT_EQ(text(kPresentGivenOrnamentId)->getText(), "0");

    // The home button is hidden now, so unfolding the tool bar brings the
    // own bar back.
    TriangleDownListener(farm).mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, nullptr, 0, 0));
    EXPECT_TRUE(shown(kFoldedToolBarId));
    EXPECT_FALSE(shown(kOwnToolBarId));
    // The listeners are called directly, so their effect can be checked without a frame in
    // between.
    TriangleUpListener(farm).mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, nullptr, 0, 0));
    EXPECT_TRUE(shown(kOwnToolBarId));
    EXPECT_FALSE(shown(kFriendToolBarId));
}

TEST_F(HudNavigationTest, AnEmptyNicknameShowsTheDefaultNameAndNoPrizeSignal) {
    pool()->mLoginByte = 0;
    onFriendsFarm();
    // onFriendsFarm() has just hidden the icon, so it is shown again here; without this the last
    // check would pass even if the way home left the icon alone.
    view(kPrizeIconId)->setVisible(true);
    sentBy(home, 3);
    EXPECT_EQ(text(kFarmNameId)->getText(), str_mine_name_tip);
    EXPECT_FALSE(shown(kPrizeIconId));
}

TEST_F(HudNavigationTest, LoggingOutAsksFirstAndThenForANewLogin) {
    auto* out = new G_Button();
    out->addMouseListener(new LogOutListener(farm, gui));
    CFarmUI::getInstance()->getRootView()->addView(out, new G_RelativeLayoutParams(20, 20, 600, 300));
    layout();
    frame();
    click(out);
    EXPECT_TRUE(shown(kConfirmDialogId));
    // The tag marks the shared confirmation dialog as asking about the log-out.
    EXPECT_EQ(view(kConfirmDialogId)->getTag(), LogOutListener::kLogOutTag);
    EXPECT_EQ(text(kConfirmQuestionId)->getText(), str_logout);
    // Opening the question must not change the run code; only the click on OK below sets it to
    // Relogin.
    EXPECT_EQ(input->mGameRunCode, GameRunNone);
    click(findByText(view(kConfirmDialogId), str_btn_ok));
    EXPECT_EQ(input->mGameRunCode, Relogin);
}

TEST_F(HudNavigationTest, TheFloatLogClicksTheFarmInfoButtonOnlyWhenAllowed) {
    int clicks = 0;
    // The listener keeps the address of the local counter, which is why each case can simply reset
    // it to zero.
    farmInfo->addMouseListener(new CountingListener(&clicks));
    NotifyShowListener floatLog;
    const struct {
        bool panelOpen;
        bool loading;
        int clicks;
    } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.panelOpen << c.loading);
        clicks = 0;
        view(kPersonalPanelId)->setVisible(c.panelOpen);
        view(kLoadingViewId)->setVisible(c.loading);
        // Runs a frame with the new visibility before the click, so that the zero check afterwards
        // concerns this click alone.
        frame();
        {
            TestSupport::CaptureStdout quiet;
            floatLog.mouseClicked(G_MouseEvent(EVENT_MOUSE_CLICKED, nullptr, 0, 0));
        }
        // Nothing runs before the next dispatch.
        EXPECT_EQ(clicks, 0);
        {
            TestSupport::CaptureStdout quiet;
            frame();
        }
        // Only the first case, with neither the personal panel nor the loading view open, lets the
        // posted click through; either one alone must block it.
        EXPECT_EQ(clicks, c.clicks);
        {
            TestSupport::CaptureStdout quiet;
            // Waits for as many 5015 requests as there were clicks, one in the first case and none
            // in the others, so that no answer spills into the next case.
            untilHandled(5015, c.clicks);
        }
    }
}

}  // namespace
