// The first-time tour and the nickname panel, built by createUI over the
// interface test bench and drawn offscreen: which first-time word builds
// them, the page order with its arrows, frames and buttons, skipping,
// the nickname panel's two buttons, removal in the next frame, tours
// stacked by the help button sharing their data, the tour above what the
// login's replies open, a click right after the help button landing on the
// tour, what the nickname panel says, and a render of the
// first-time screen written as a PNG into the build tree.
#include "client/ui/dialogs/beginner_tips.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/game/ui_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/social/encourage_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/view_group.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::Pixel;

namespace {

struct PageSeen {
    const char* picture;
    int arrow;  // 0: none
    int frame;  // 0: none
};

// The tour's pages in the order the next button shows them.
const PageSeen kPages[] = {
    {"tips_welcome_pc.png", 0, 0},           {"tips_camera_rotate_pc.png", 0, 0},
    {"tips_display_pc.png", 106, 111},       {"tips_package_pc.png", 106, 112},
    {"tips_heal_pc.png", 106, 113},          {"tips_ganchan_pc.png", 106, 114},
    {"tips_fengshou_pc.png", 106, 115},      {"tips_friend_list_pc.png", 106, 116},
    {"tips_shop_pc.png", 106, 117},          {"tips_storage_pc.png", 106, 118},
    {"tips_status_panel_pc.png", 107, 119},  {"tips_status_panel_detail.png", 107, 119},
    {"tips_changeHead_pc.png", 107, 119},    {"tips_goodbye_pc.png", 0, 0},
};
constexpr int kPageCount = 14;

class BeginerTipsTest : public TestSupport::UiGlFixture {
protected:
    void build(int firstTimeWord) {
        input->mNotFirstTimeInGame = firstTimeWord;
        {
            TestSupport::CaptureStdout quiet;
            CFarmUI::getInstance()->createUI(farm);
        }
        layout();
        frame();
    }
    bool shown(int id) {
        G_View* v = gui->getViewById(id);
        return v != nullptr && v->isVisible();
    }
    std::string picture() {
        G_ABaseTexture* t = view(kTipPictureId)->getTexture();
        return t ? t->mFileName : std::string();
    }
    // Every check of the page at `index` of the order.
    void expectPage(int index) {
        SCOPED_TRACE(index);
        const PageSeen& p = kPages[index];
        EXPECT_EQ(picture(), p.picture);
        EXPECT_EQ(shown(kTipPreButtonId), index > 0);
        EXPECT_EQ(shown(kTipNextButtonId), index < kPageCount - 1);
        EXPECT_EQ(shown(kTipDoneButtonId), index == kPageCount - 1) << "the finish button on the last page alone";
        EXPECT_TRUE(shown(kTipSkipButtonId));
        for (int id = 104; id <= 107; ++id) EXPECT_EQ(shown(id), id == p.arrow) << "arrow " << id;
        for (int id = 111; id <= 119; ++id) {
            if (id == p.frame) EXPECT_TRUE(shown(id)) << "frame " << id;
        }
    }
    void removeFinished() {
        TestSupport::CaptureStdout quiet;
        CFarmUI::getInstance()->LogicProcess(farm);
    }
    std::vector<G_View*> rootChildren() { return CFarmUI::getInstance()->getRootView()->getInsertionOrder(); }
};

TEST_F(BeginerTipsTest, AReturningPlayerGetsNoTour) {
    build(1);
    EXPECT_EQ(gui->getViewById(kTipPanelId), nullptr);
    EXPECT_EQ(gui->getViewById(kNamePanelId), nullptr);
    EXPECT_EQ(BeginerTipData::existingInstance(), nullptr);
    EXPECT_EQ(input->mBeginnerTipState, 3);
}

class FirstTimeWordTest : public BeginerTipsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirstTimeWordTest, AnyOtherWordOpensTheTourWithTheNicknamePanelLast) {
    build(GetParam());
    const std::vector<G_View*> children = rootChildren();
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[children.size() - 2], view(kTipPanelId));
    EXPECT_EQ(children.back(), view(kNamePanelId));
    EXPECT_TRUE(shown(kTipPanelId));
    EXPECT_FALSE(shown(kNamePanelId));
    EXPECT_FALSE(view(kTipPanelId)->isModal());
    EXPECT_EQ(input->mBeginnerTipState, 1);
    EXPECT_EQ(view(kTipPanelId)->getWidth(), kScreenW);
    EXPECT_EQ(view(kTipBoxId)->getWidth(), 320);
    EXPECT_EQ(view(kNamePanelId)->getWidth(), 284);
    expectPage(0);
    expectTexturesInPack(view(kTipPanelId));
    expectTexturesInPack(view(kNamePanelId));
}

INSTANTIATE_TEST_SUITE_P(Words, FirstTimeWordTest, ::testing::Values(0, 2, -9000000));

TEST_F(BeginerTipsTest, PagesArrowsFramesAndButtonsForwardAndBack) {
    build(0);
    for (int i = 1; i < kPageCount; ++i) {
        click(view(kTipNextButtonId));
        expectPage(i);
    }
    // The next button is hidden on the last page, the finish button shown in
    // its place (expectPage checks both).
    click(view(kTipPreButtonId));
    expectPage(kPageCount - 2);
    EXPECT_TRUE(shown(119));
    click(view(kTipPreButtonId));
    click(view(kTipPreButtonId));
    expectPage(10);  // the status panel pages share their frame
    EXPECT_TRUE(shown(119));
    click(view(kTipPreButtonId));
    expectPage(9);
    EXPECT_FALSE(shown(119));
    EXPECT_TRUE(shown(118));
    for (int i = 8; i >= 0; --i) {
        click(view(kTipPreButtonId));
        expectPage(i);
    }
    EXPECT_FALSE(shown(kTipPreButtonId));
}

TEST_F(BeginerTipsTest, SkipShowsTheNicknamePanelAndTheHelpTourStartsOver) {
    build(0);
    for (int i = 0; i < 4; ++i) click(view(kTipNextButtonId));
    click(view(kTipSkipButtonId));
    EXPECT_FALSE(shown(kTipPanelId));
    EXPECT_TRUE(shown(kNamePanelId));
    EXPECT_EQ(BeginerTipData::existingInstance()->mCurrentIndex, 0);

    // The help button opened from the personal panel gets it back on skip.
    auto* personal = new G_RelativeLayout();
    CFarmUI::getInstance()->getRootView()->addView(personal, new G_RelativeLayoutParams(10, 10, 0, 0));
    gui->registerView(42, personal);
    personal->setVisible(false);
    input->mHelpFromPersonalPanel = true;
    createBeginerTipPanel(gui, farm);
    layout();
    frame();
    expectPage(0);
    click(view(kTipSkipButtonId));
    EXPECT_TRUE(personal->isVisible());
    EXPECT_FALSE(input->mHelpFromPersonalPanel);
}

// The last page ends with 完成, in the next button's place and clear of the
// skip and previous buttons; it ends the tour as the skip does.
TEST_F(BeginerTipsTest, TheLastPageFinishesTheTour) {
    build(0);
    for (int i = 1; i < kPageCount; ++i) click(view(kTipNextButtonId));
    expectPage(kPageCount - 1);
    auto* done = dynamic_cast<G_Button*>(view(kTipDoneButtonId));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->getText(), "\xCD\xEA\xB3\xC9");  // 完成
    layout();
    const Rect doneAt = done->getAbsoluteRect();
    for (int other : {kTipSkipButtonId, kTipPreButtonId}) {
        const Rect at = view(other)->getAbsoluteRect();
        EXPECT_TRUE(doneAt.x1 >= at.x2 || at.x1 >= doneAt.x2 || doneAt.y1 >= at.y2 || at.y1 >= doneAt.y2)
            << "the finish button overlaps " << other;
    }
    EXPECT_TRUE(doneAt.x1 >= view(kTipBoxId)->getAbsoluteRect().x1 && doneAt.x2 <= view(kTipBoxId)->getAbsoluteRect().x2);
    click(done);
    EXPECT_FALSE(shown(kTipPanelId));
    EXPECT_TRUE(shown(kNamePanelId));
    EXPECT_EQ(BeginerTipData::existingInstance()->mCurrentIndex, 0);
}

// The invitation asks something: a click elsewhere on the game (here the
// storehouse button beside it) opens nothing behind it; its own buttons
// answer it.
TEST_F(BeginerTipsTest, TheNicknameInvitationTakesEveryClickUntilAnswered) {
    build(0);
    click(view(kTipSkipButtonId));
    ASSERT_TRUE(shown(kNamePanelId));
    const int word = input->mGameRunCode;
    {
        TestSupport::CaptureStdout quiet;
        click(view(kStorageButtonId));
    }
    EXPECT_FALSE(shown(kLoadingViewId)) << "the storehouse began to open behind the invitation";
    EXPECT_TRUE(shown(kNamePanelId));
    EXPECT_EQ(input->mGameRunCode, word);
    click(view(kNameCreateButtonId));
    EXPECT_EQ(input->mGameRunCode, OpenNickname);
    EXPECT_FALSE(shown(kNamePanelId));
}

TEST_F(BeginerTipsTest, NicknameButtonsAndRemovalInTheNextFrame) {
    build(0);
    click(view(kTipSkipButtonId));
    click(view(kNameCreateButtonId));
    EXPECT_FALSE(shown(kNamePanelId));
    EXPECT_EQ(input->mGameRunCode, OpenNickname);
    EXPECT_EQ(input->mBeginnerTipState, 1);
    removeFinished();
    EXPECT_NE(gui->getViewById(kTipPanelId), nullptr);  // creating a nickname leaves the tour

    view(kNamePanelId)->setVisible(true);
    frame();
    click(view(kNameCloseButtonId));
    EXPECT_FALSE(shown(kNamePanelId));
    EXPECT_EQ(input->mBeginnerTipState, 2);
    EXPECT_NE(gui->getViewById(kTipPanelId), nullptr);
    removeFinished();
    EXPECT_EQ(gui->getViewById(kTipPanelId), nullptr);
    EXPECT_EQ(input->mBeginnerTipState, 3);
    EXPECT_EQ(BeginerTipData::existingInstance(), nullptr);  // the last tour took its data along
    const std::size_t count = rootChildren().size();
    removeFinished();
    EXPECT_EQ(rootChildren().size(), count);
    frame();  // the data's pictures go at this draw
}

// The help button's tour, skipped, invites a nickname only from a player who
// has none of their own: a new account is named after itself.
TEST_F(BeginerTipsTest, TheHelpTourInvitesANicknameOnlyWithoutOne) {
    const struct {
        const char* name;
        const char* nickname;
        bool invited;
    } cases[] = {
        {"named after the account", "farmer7", true},
        {"no name at all", "", true},
        {"a nickname of their own", "\xC4\xC1\xB3\xA1\xD6\xF7", false},  // 牧场主
    };
    build(0);
    click(view(kTipSkipButtonId));
    click(view(kNameCreateButtonId));
    PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    me->account = "farmer7";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        me->nickname = c.nickname;
        createBeginerTipPanel(gui, farm);  // as the help button does
        layout();
        frame();
        ASSERT_FALSE(shown(kNamePanelId));
        click(view(kTipSkipButtonId));
        EXPECT_EQ(shown(kNamePanelId), c.invited);
        view(kNamePanelId)->setVisible(false);
    }
}

TEST_F(BeginerTipsTest, OpeningSkippingAndClosingAgainAndAgainRunsClean) {
    build(0);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            createBeginerTipPanel(gui, farm);  // as the help button does
            layout();
            frame();
        }
        BeginerTipData* data = BeginerTipData::existingInstance();
        ASSERT_NE(data, nullptr);
        expectPage(0);
        for (int i = 0; i <= round; ++i) click(view(kTipNextButtonId));
        click(view(kTipSkipButtonId));
        click(view(kNameCloseButtonId));
        removeFinished();
        frame();
        EXPECT_EQ(gui->getViewById(kTipPanelId), nullptr);
        EXPECT_EQ(BeginerTipData::existingInstance(), nullptr);
    }
    // Tours stacked by the help button share one data; it outlives the
    // first one removed.
    createBeginerTipPanel(gui, farm);
    BeginerTipData* shared = BeginerTipData::existingInstance();
    createBeginerTipPanel(gui, farm);
    EXPECT_EQ(BeginerTipData::existingInstance(), shared);
    layout();
    frame();
    input->mBeginnerTipState = 2;
    removeFinished();
    EXPECT_EQ(BeginerTipData::existingInstance(), shared);
    frame();
}

TEST_F(BeginerTipsTest, FirstTimeScreenDrawsTheTourOverEverything) {
    build(0);
    frame();
    gl->savePng(std::string(KORRIN_UI_SHOTS_DIR) + "/first_time_screen.png");
    const auto colour = [](const char* name) {
        const uint32_t rgba = FileWriters::findUiPicture(name)->rgba;
        return Pixel{uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), 255};
    };
    const auto near = [](Pixel got, Pixel want) {
        got.a = want.a = 0;
        return TestSupport::near(got, want, 3);
    };
    EXPECT_TRUE(near(gl->pixel(60, 60), colour("bg_mession.png")));
    EXPECT_TRUE(near(gl->pixel(kScreenW - 60, kScreenH - 60), colour("bg_mession.png")));
    const Rect& picture = view(kTipPictureId)->getAbsoluteRect();
    EXPECT_TRUE(near(gl->pixel((picture.x1 + picture.x2) / 2, (picture.y1 + picture.y2) / 2),
                     colour("tips_welcome_pc.png")));
    const Rect& box = view(kTipBoxId)->getAbsoluteRect();
    EXPECT_TRUE(near(gl->pixel(box.x1 + 2, box.y1 + 2), colour("tips_bg.png")) ||
                near(gl->pixel(box.x1 + 2, box.y1 + 2), colour("tips_welcome_pc.png")));
    // The next page's picture replaces the first.
    click(view(kTipNextButtonId));
    frame();
    EXPECT_TRUE(near(gl->pixel((picture.x1 + picture.x2) / 2, (picture.y1 + picture.y2) / 2),
                     colour("tips_camera_rotate_pc.png")));
}

// The login's replies open panels while the tour shows, the day's
// encouragement first of all: a new player still meets the tour first,
// then the nickname panel, and the encouragement only after both.
TEST_F(BeginerTipsTest, AtAFirstLoginTheTourStaysAbovePanelsTheLoginOpens) {
    build(0);
    view(kEncouragePanelId)->setVisible(true);  // as the encouragement reply shows it
    layout();
    frame();
    const std::vector<G_View*>& drawn = CFarmUI::getInstance()->getRootView()->getDrawOrder();
    const auto place = [&](int id) { return std::find(drawn.begin(), drawn.end(), view(id)) - drawn.begin(); };
    EXPECT_LT(place(kEncouragePanelId), place(kTipPanelId));
    EXPECT_LT(place(kEncouragePanelId), place(kNamePanelId));
    EXPECT_TRUE(TestSupport::pixelShows(pixelAt(view(kTipPictureId), 165, 78),
                                        TestSupport::uiPictureColour("tips_welcome_pc.png"),
                                        "the tour's first page over the encouragement"));

    // The tour's buttons take the clicks, not the modal encouragement.
    click(view(kTipNextButtonId));
    expectPage(1);
    click(view(kTipSkipButtonId));
    ASSERT_TRUE(shown(kNamePanelId));
    ASSERT_TRUE(shown(kEncouragePanelId));
    EXPECT_TRUE(TestSupport::pixelShows(pixelAt(view(kNamePanelId), 8, 60), TestSupport::uiPictureColour("name.png"),
                                        "the nickname panel over the encouragement"));
    click(view(kNameCloseButtonId));
    removeFinished();
    frame();
    EXPECT_FALSE(shown(kNamePanelId));
    EXPECT_TRUE(shown(kEncouragePanelId)) << "the encouragement waits its turn";
}

// The help button's tour covers the personal panel at once: a click that
// follows ? before the next frame is the tour's, even where the panel's
// 反馈 shows.
TEST_F(BeginerTipsTest, AClickRightAfterTheHelpButtonIsTheTours) {
    build(1);
    view(kPersonalPanelId)->setVisible(true);
    view(kPersonalPageId)->setVisible(false);
    frame();
    click(view(kPersonalTabId));
    ASSERT_TRUE(shown(kFeedbackButtonId));
    for (int id : {kHelpButtonId, kFeedbackButtonId}) {
        const Rect& r = view(id)->getAbsoluteRect();
        events->importMouseDown((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
        events->importMouseUp((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
    }
    frame();
    EXPECT_TRUE(shown(kTipPanelId));
    EXPECT_NE(input->mGameRunCode, OpenFeedback);
}

// The nickname panel's picture is a bare frame: its own text views say what
// it asks, whole, between the top edge and its two buttons, inside the panel.
TEST_F(BeginerTipsTest, TheNicknamePanelSaysWhatItAsks) {
    build(0);
    click(view(kTipSkipButtonId));
    ASSERT_TRUE(shown(kNamePanelId));
    auto* panel = static_cast<G_ViewGroup*>(view(kNamePanelId));
    const Rect& box = panel->getAbsoluteRect();
    const Rect& button = view(kNameCreateButtonId)->getAbsoluteRect();
    const std::string nickname = "\xEA\xC7\xB3\xC6";  // 昵称
    int texts = 0, naming = 0;
    for (G_View* child : panel->getInsertionOrder()) {
        auto* text = dynamic_cast<G_TextView*>(child);
        if (text == nullptr || dynamic_cast<G_Button*>(child) != nullptr) continue;
        ++texts;
        naming += text->getText().find(nickname) != std::string::npos ? 1 : 0;
        const Rect& r = text->getAbsoluteRect();
        SCOPED_TRACE(text->getText());
        EXPECT_FALSE(text->getText().empty());
        EXPECT_GE(r.x1, box.x1);
        EXPECT_LE(r.x2, box.x2);
        EXPECT_LE(r.y2, box.y2);
        EXPECT_GT(r.y1, button.y2) << "above the buttons (rectangles count y upwards)";
        EXPECT_LE(text->getTextHeight(), r.getHeight()) << "every line shows";
    }
    EXPECT_GE(texts, 2) << "a title and what it asks";
    EXPECT_GE(naming, 2) << "both name the nickname";
}

}  // namespace
