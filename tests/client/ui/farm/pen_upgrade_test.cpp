// The pen upgrade over the built tool bar, HUD, toasts and dialogs, with
// the loopback server: what the locked button says, the blinking button's
// tool release, price check and dialog, OK and Cancel. And the personal
// panel's help button, which brings the beginner tour back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/dialogs/beginner_tips.h"
#include "client/ui/dialogs/help_listener.h"
#include "client/ui/farm/pen_upgrade.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

// Clicks through the pen upgrade with a table of three grades and checks the toast, the dialog,
// the money and the requests the server receives. The offered row depends on the player's level
// and land slots, so the tests move between cases by changing those two and the money. gradeRow
// allocates a row that SetUp hands to the goods pool. Views that were just added or shown are laid
// out again before a button in them is clicked. The last test leaves the upgrade aside and follows
// the help button and the beginner tour over the same fixture.
GRADE_INFOR* gradeRow(int grade, int feedNum, float price) {
    auto* row = new GRADE_INFOR();
    row->grade = grade;
    row->feedNum = feedNum;
    row->price = price;
    return row;
}

class PenUpgradeTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        // Pens of 6 from grade 1; 8 from grade 5 for 1000; 10 from grade 10
        // for 3000.
        CGoodsConfigPool* goods = CGameDataOcean::getInstance()->getGoodsConfigPool();
        goods->putGradeInfor(gradeRow(1, 6, 0.0f));
        goods->putGradeInfor(gradeRow(5, 8, 1000.0f));
        goods->putGradeInfor(gradeRow(10, 10, 3000.0f));
        me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
        me->userID = 1;
        // Level 5 with 6 slots makes the row of 8 for 1000 the next upgrade, and the money is
        // exactly its price. The tests start from here and change what they need.
        me->level = 5;
        me->money = 1000;
        me->landSlots = 6;
        // The same id as me->userID, so the shown farm is my own.
        input->mFarmerID = 1;
        buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::lowerOwn, FarmUIBuilders::toastTips,
                     FarmUIBuilders::dialogs});
        // Shown by hand, because most tests start with a click on it; the test of the locked
        // button hides it again.
        view(kUpgradeBlinkId)->setVisible(true);
        layout();
    }
    bool shown(int id) { return view(id)->isVisible(); }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    void clickQuiet(G_View* v) {
        TestSupport::CaptureStdout quiet;
        click(v);
    }
    void clickDialogButton(const char* caption) {
        // The dialog has just become visible, so it needs a layout before its button can be
        // clicked. The search stays inside this dialog, since others may carry the same caption.
        layout();
        clickQuiet(findByText(view(kUpgradeDialogId), caption));
    }
    // Upgrade requests after the first `before`: once one came, or (when
    // none is expected) after a quiet spell.
    int upgradesSent(std::size_t before, bool expected) {
        int n = 0;
        for (const GameRequest& r : expected ? requestsAfter(before, 1) : requestsWithin(before, 1))
            n += r.command == kCmdUpdateCrib ? 1 : 0;
        return n;
    }

    PERSONALINFOR* me = nullptr;
};

TEST_F(PenUpgradeTest, TheLockedButtonTellsTheLevelThenThePrice) {
    // Level 3 is below the 5 that the next row asks for, so the toast names both the level and the
    // price: 5 and 1000.
    me->level = 3;
    view(kUpgradeBlinkId)->setVisible(false);
    layout();
    clickQuiet(view(kUpgradeDisabledButtonId));
    EXPECT_TRUE(shown(kMessageToastId));
    EXPECT_EQ(text(kMessageTextId), gbk("扩建需要达到5级和1000元宝, 加油吧."));
    EXPECT_FALSE(shown(kUpgradeDialogId));
}

TEST_F(PenUpgradeTest, MoneyEqualToThePriceOpensTheDialogAfterReleasingTheTools) {
    // 1008 is both the id of the button and the value of the tool. A selected tool shows in two
    // places, and the click must release both.
    view(1008)->setState(VIEW_STATE_PRESSED);
    input->mTool = 1008;
    clickQuiet(view(kUpgradeBlinkId));
    EXPECT_NE(view(1008)->getState(), VIEW_STATE_PRESSED);
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_TRUE(shown(kUpgradeDialogId));
    EXPECT_EQ(view(kUpgradeDialogId)->getTag(), 0);
    EXPECT_EQ(text(kUpgradeQuestionId), gbk("升级将花费1000元宝, 确定要升级吗？"));
    EXPECT_FALSE(shown(kMessageToastId));
}

TEST_F(PenUpgradeTest, OneLessThanThePriceOnlyToasts) {
    // One below the price of 1000. Together with the test above this fixes the comparison: equal
    // is enough, less is not.
    me->money = 999;
    clickQuiet(view(kUpgradeBlinkId));
    EXPECT_FALSE(shown(kUpgradeDialogId));
    EXPECT_TRUE(shown(kMessageToastId));
    EXPECT_EQ(text(kMessageTextId), gbk("扩建需要1000元宝, 您的元宝不足."));
}

TEST_F(PenUpgradeTest, OkTakesTheMoneyAtOnceAndSendsTheUpgrade) {
    me->money = 1500;
    clickQuiet(view(kUpgradeBlinkId));
    ASSERT_TRUE(shown(kUpgradeDialogId));
    // Counted with the dialog already open, so what is found afterwards was sent by the OK button.
    const std::size_t before = server->received().size();
    clickDialogButton(str_btn_ok);
    // 1500 - 1000 = 500, in the record and in the HUD. Both are checked before the test waits for
    // the request, so the change does not depend on an answer.
    EXPECT_EQ(me->money, 500);
    EXPECT_EQ(text(kMoneyViewId), "500");
    EXPECT_FALSE(shown(kUpgradeDialogId));
    EXPECT_EQ(upgradesSent(before, true), 1);
}

TEST_F(PenUpgradeTest, CancelChangesNothingAndReopeningAsksTheNewPrice) {
    me->money = 5000;
    // Changing the record does not update the HUD, so the view is set as well; otherwise the check
    // after Cancel would compare against an older text.
    static_cast<G_TextView*>(view(kMoneyViewId))->setText(5000);
    clickQuiet(view(kUpgradeBlinkId));
    const std::size_t before = server->received().size();
    clickDialogButton(str_btn_cancel);
    EXPECT_FALSE(shown(kUpgradeDialogId));
    EXPECT_EQ(me->money, 5000);
    EXPECT_EQ(text(kMoneyViewId), "5000");
    EXPECT_EQ(upgradesSent(before, false), 0);

    me->level = 12;
    // With 9 slots the row of 8 offers nothing more, and level 12 reaches the row of 10, so the
    // question must name 3000. A price kept from the first opening would show 1000.
    me->landSlots = 9;
    clickQuiet(view(kUpgradeBlinkId));
    EXPECT_EQ(text(kUpgradeQuestionId), gbk("升级将花费3000元宝, 确定要升级吗？"));
}

TEST_F(PenUpgradeTest, WithoutAnUpgradeInTheTableNothingOpensAndNothingIsTaken) {
    me->level = 12;
    // 10 slots are the most the table offers, so no row is left, and neither the dialog nor a
    // toast about money appears.
    me->landSlots = 10;
    clickQuiet(view(kUpgradeBlinkId));
    EXPECT_FALSE(shown(kUpgradeDialogId));
    EXPECT_FALSE(shown(kMessageToastId));

    // A dialog left open from before the pen grew: OK takes nothing.
    view(kUpgradeDialogId)->setVisible(true);
    view(kUpgradeDialogId)->setTag(0);
    const std::size_t before = server->received().size();
    clickDialogButton(str_btn_ok);
    // OK works out the upgrade anew instead of relying on the open dialog: with no row left it
    // closes the dialog, takes no money and sends nothing.
    EXPECT_EQ(me->money, 1000);
    EXPECT_FALSE(shown(kUpgradeDialogId));
    EXPECT_EQ(upgradesSent(before, false), 0);
}

TEST_F(PenUpgradeTest, HelpAddsATourThatAnswersTo101AndClosingItBringsThePanelBackOnce) {
    constexpr int kPersonalPanel = 42;
    G_RelativeLayout* rootView = CFarmUI::getInstance()->getRootView();
    auto* panel = new G_RelativeLayout();
    rootView->addView(panel, new G_RelativeLayoutParams(300, 200, 0, 0));
    gui->registerView(kPersonalPanel, panel);
    auto* help = new G_Button();
    help->setText("?");
    help->addMouseListener(new HelpListener(gui, farm));
    panel->addView(help, new G_RelativeLayoutParams(40, 40, 0, 0));
    layout();
    // Counted with the panel already in place, so later growth comes from tours alone.
    const std::size_t children = rootView->getInsertionOrder().size();

    clickQuiet(help);
    EXPECT_FALSE(shown(kPersonalPanel));
    G_View* firstTour = view(kTipPanelId);
    ASSERT_NE(firstTour, nullptr);
    EXPECT_EQ(firstTour->getParent(), rootView);
    // The flag remembers where the tour was opened from. Skipping the tour reads it, shows the
    // panel again and clears it.
    EXPECT_TRUE(input->mHelpFromPersonalPanel);
    layout();
    clickQuiet(view(kTipSkipButtonId));
    EXPECT_FALSE(firstTour->isVisible());
    EXPECT_TRUE(shown(kPersonalPanel));
    EXPECT_FALSE(input->mHelpFromPersonalPanel);

    // Again: a second tour joins the first; only the newest answers to 101.
    clickQuiet(help);
    G_View* secondTour = view(kTipPanelId);
    EXPECT_NE(secondTour, firstTour);
    // The first tour was hidden, not removed, so it still counts as a child of the root: two
    // clicks on help make two more children.
    EXPECT_EQ(rootView->getInsertionOrder().size(), children + 2);
    layout();
    clickQuiet(view(kTipSkipButtonId));
    EXPECT_TRUE(shown(kPersonalPanel));
    // A tour closed without the help's flag leaves the panel as it is.
    panel->setVisible(false);
    // Brought back by hand, so the help listener has not set the flag; the last closing had
    // cleared it. The skip button found here belongs to this newest tour.
    secondTour->setVisible(true);
    layout();
    clickQuiet(view(kTipSkipButtonId));
    EXPECT_FALSE(shown(kPersonalPanel));
}

}  // namespace
