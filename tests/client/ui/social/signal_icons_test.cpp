// The signal icons: built hidden in their two shared places below view 25,
// which icons show through the prize, visit and farm-entry events, the
// blink pictures changing at their intervals while drawn, and the prize
// panel showing a collected prize's text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/social/social_fixture.h"
#include "tests/support/capture_stdout.h"

using namespace Korrin;
using namespace SocialTest;

namespace {

class SignalIconsTest : public SocialFixture {
protected:
    // Turns on the fixture's GL option, which is off by default; the tests here draw the blinking
    // icons.
    SignalIconsTest() : SocialFixture(true) {}
    // Gives null when the view is of another class, which the caller's ASSERT_NE reports before
    // the pointer is used.
    G_BlinkView* blink(int id) { return dynamic_cast<G_BlinkView*>(view(id)); }
};

TEST_F(SignalIconsTest, BuiltHiddenInTwoSharedPlacesBelowTheHud) {
    for (int id : {kLeaveMessageButtonId, kNewMessageIconId, kPrizeIconId, kPresentButtonId, kPrizePanelId}) {
        EXPECT_FALSE(view(id)->isVisible()) << id;
        expectTexturesInPack(view(id));
    }
    EXPECT_EQ(static_cast<G_TextView*>(view(kPrizeTextId))->getText(), "");
    ASSERT_NE(findByText(view(kPrizePanelId), str_present_got_price), nullptr);
    ASSERT_NE(findByText(view(kPrizePanelId), str_btn_exit), nullptr);

    // Each icon is listed with its number of pictures and the time each picture stays, which
    // together fix the blink sequence traced in the drawing test further down.
    const struct {
        int id;
        int pictures, interval;
    } blinks[] = {{kNewMessageIconId, 2, kNewMessageBlinkMs}, {kPrizeIconId, 3, kPrizeBlinkMs}};
    for (const auto& b : blinks) {
        ASSERT_NE(blink(b.id), nullptr) << b.id;
        EXPECT_EQ(blink(b.id)->getPictureCount(), b.pictures);
        EXPECT_EQ(blink(b.id)->getIntervalTime(), b.interval);
        EXPECT_FALSE(blink(b.id)->isModal());
        EXPECT_TRUE(blink(b.id)->isClickable());
    }

    // Rectangles count upwards from the bottom of the view.
    const int below = view(kLeftBarId)->getAbsoluteRect().y1 - 4;
    // y1 is the bar's lower edge, so the icons' upper edge y2 lies 4 under it: a bar with y1 at
    // 200 gives icons from 158 to 196. Two icons share each place. The first place spans x 16 to
    // 54, which leaves a gap of 6 before the second at 60.
    const struct {
        int id, left;
    } places[] = {{kLeaveMessageButtonId, 16}, {kNewMessageIconId, 16}, {kPrizeIconId, 60}, {kPresentButtonId, 60}};
    for (const auto& p : places) {
        const Rect& r = view(p.id)->getAbsoluteRect();
        EXPECT_EQ(r.x1, p.left) << p.id;
        EXPECT_EQ(r.y2, below) << p.id;
        EXPECT_EQ(r.x2 - r.x1, 38) << p.id;
        EXPECT_EQ(r.y2 - r.y1, 38) << p.id;
    }
}

TEST_F(SignalIconsTest, IconsFollowPrizeVisitAndFarmEntry) {
    TestSupport::CaptureStdout quiet;
    // Stands in for the reply side: it queues a successful record and dispatches it at once,
    // holding the engine lock throughout, since the reply thread uses the same list.
    auto post = [&](int act, void* payload) {
        EngineLockGuard lock;
        NET_RET_INFO record;
        record.act = act;
        record.status = 10000;
        record.payload = payload;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
    };
    // Visits a farm the way a player does, by clicking a head in the friend strip, so the icons
    // change through the strip's own listener.
    auto visitHead = [&](uint64_t owner) {
        {
            EngineLockGuard lock;
            CPersonalInforPool* people = CGameDataOcean::getInstance()->getPersonalInforPool();
            // The old list is dropped first, so the new head is the only friend and sits in the
            // grid's first cell, the one clicked below.
            people->releaseFriendList();
            auto* head = new FRIEND_FARM_INFOR();
            head->userID = owner;
            people->putFriendInfor(head);
            input->mFriendStripMode = true;
        }
        view(kFriendStripId)->setVisible(true);
        auto* grid = static_cast<G_GridView*>(view(kFriendGridId));
        // The cells must be rebuilt from the pool, then laid out and drawn, before the first one
        // exists at a place that can be clicked.
        grid->updateByAdapter();
        layout();
        frame();
        click(grid->getInsertionOrder()[0]->getViewById(friend_strip_row::kClickArea));
    };
    // It only has to differ from kMyId: the two farm-entry events below differ in nothing but the
    // id they carry.
    const uint64_t friendFarm = 4321;
    // The rows run in order on one interface, so each starts from the state the row before it
    // left. A prize shows its icon at home but not during a visit, and coming home clears all four
    // icons, including the earlier new-message one. In no row are 2104 and 2105 shown together,
    // nor 2106 and 2107, as each pair shares one place.
    const struct {
        const char* event;
        std::function<void()> happen;
        bool message, newMessage, prize, present;  // 2104, 2105, 2106, 2107
    } steps[] = {
        {"nothing yet", [] {}, false, false, false, false},
        {"a prize waits", [&] { post(kCmdUserLogin, nullptr); }, false, false, true, false},
        {"new messages", [&] { view(kNewMessageIconId)->setVisible(true); }, false, true, true, false},
        {"visit a friend", [&] { visitHead(friendFarm); }, true, false, false, true},
        {"a prize while visiting", [&] { post(kCmdUserLogin, nullptr); }, true, false, false, true},
        {"the friend's farm entered", [&] { post(kCmdGetUserInfo, new uint64_t(friendFarm)); }, true, false, false, true},
        {"my farm entered", [&] { post(kCmdGetUserInfo, new uint64_t(kMyId)); }, false, false, false, false},
        {"a prize at home", [&] { post(kCmdUserLogin, nullptr); }, false, false, true, false},
    };
    for (const auto& step : steps) {
        // Names the event in a failure message, since every row runs the same four checks.
        SCOPED_TRACE(step.event);
        step.happen();
        EXPECT_EQ(view(kLeaveMessageButtonId)->isVisible(), step.message);
        EXPECT_EQ(view(kNewMessageIconId)->isVisible(), step.newMessage);
        EXPECT_EQ(view(kPrizeIconId)->isVisible(), step.prize);
        EXPECT_EQ(view(kPresentButtonId)->isVisible(), step.present);
    }
}

TEST_F(SignalIconsTest, PrizeIconAndPresentButtonAskForWhatTheyOpen) {
    const struct {
        int id;
        uint32_t command;
        bool visibleAfter;
    } cases[] = {{kPrizeIconId, 2029, false}, {kPresentButtonId, 3001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The replies of the earlier case reach the views on the protocol's
        // thread: the test touches them under the engine lock too.
        G_View* icon = nullptr;
        locked([&] {
            icon = view(c.id);
            // Icons are built hidden, so the test shows this one itself and does not go through
            // the event that would.
            icon->setVisible(true);
            layout();
        });
        frame();
        const std::size_t before = server->received().size();
        click(icon);
        const std::vector<TestSupport::GameRequest> got = requestsAfter(before, 1);
        // Stops the test when no request came, before got[0] is read.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].command, c.command);
        locked([&] {
            // The two cases part here: the prize icon hides itself when clicked, while the present
            // button stays for further use.
            EXPECT_EQ(icon->isVisible(), c.visibleAfter);
            // Hidden again, so that the next case starts without this icon on the screen.
            icon->setVisible(false);
        });
    }
}

TEST_F(SignalIconsTest, BlinkPicturesChangeAtTheirIntervalsEndlessly) {
    // Draw times add up until the interval is reached. For the prize icon 332 ms still leaves
    // picture 0, 1 ms more makes 333 and moves to picture 1, and each further 333 ms gives 2, 0
    // and 1. The new-message icon has two pictures, so it goes back to 0 after 1.
    const struct {
        int id;
        std::vector<std::pair<double, int>> steps;  // draw time, picture shown next
    } cases[] = {
        {kNewMessageIconId, {{499, 0}, {1, 1}, {500, 0}, {500, 1}, {500, 0}}},
        {kPrizeIconId, {{332, 0}, {1, 1}, {333, 2}, {333, 0}, {333, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        G_BlinkView* icon = blink(c.id);
        // The icon is drawn directly from the test here, so the lock has to be held by hand.
        EngineLockGuard lock;
        icon->start();
        for (const auto& [ms, next] : c.steps) {
            icon->draw(ms);
            EXPECT_EQ(icon->getCurrentPicture(), next) << "after " << ms;
        }
        // The icon was built hidden and nothing here calls setVisible, so start is enough to show
        // it, and going round all its pictures does not end the blinking.
        EXPECT_TRUE(icon->isVisible());
        icon->stop();
    }
}

TEST_F(SignalIconsTest, ThePrizePanelShowsTheCollectedPrize) {
    TestSupport::CaptureStdout quiet;
    // Calls the reply side directly with a success code, so no request or server reply is needed
    // to open the panel.
    NetToGameInterface::getInstance()->decodeReceivedPrice(10000, "ten coins", "", 1, 10);
    EXPECT_TRUE(view(kPrizePanelId)->isVisible());
    // The panel puts four spaces before the server's line as an indent.
    EXPECT_EQ(static_cast<G_TextView*>(view(kPrizeTextId))->getText(), "    ten coins");
    // Closing the panel also prepares the failure case below: found hidden there, it cannot have
    // been opened again.
    click(findByText(view(kPrizePanelId), str_btn_exit));
    EXPECT_FALSE(view(kPrizePanelId)->isVisible());

    // A failed reply shows the toast, never the panel.
    NetToGameInterface::getInstance()->decodeReceivedPrice(10001, "", "no prize", 1, 10);
    EXPECT_FALSE(view(kPrizePanelId)->isVisible());
    EXPECT_TRUE(view(kMessageToastId)->isVisible());
    EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(), "no prize");
}

}  // namespace
