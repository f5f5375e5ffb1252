// The personal information panel as built and as the HUD opens it: its
// views, sizes, pictures and first state; the tab group; opening from the
// farm-info button on the own and on a friend's farm (the HUD state, the
// first request and its arguments, the balance request), closing; the
// personal tab's name, balance, experience and head picture; and the small
// buttons that set the request word or explain inviting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/ui_texts.h"
#include "client/ui/personal/farm_log_list.h"
#include "client/ui/personal/leave_messages.h"
#include "client/ui/personal/notice_list.h"
#include "client/game/level_exp_pool.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/personal/personal_test_support.h"
#include "tests/client/ui/ui_test_text.h"

using namespace Korrin;
using namespace personal_test;
using TestSupport::GameRequest;

namespace {

// Drives the built panel by clicking its views and checks three things: view flags and texts, the
// shared player and input data, and the bytes the loopback server received. A test sets its
// starting state, runs a frame, clicks, and waits with untilHandled where the effect comes with
// the reply. PersonalTabTest starts with the panel already visible and gives the player record and
// the HUD views values for the page to pick up. Request bodies begin with K, the 32 session-key
// bytes, followed by big-endian fields.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

class PersonalPanelTest : public PersonalBench {
protected:
    G_View* parentOf(int id) { return view(id)->getParent(); }
    const Rect& rect(int id) { return view(id)->getAbsoluteRect(); }
    // The panel's information area: the parent of the pages.
    G_View* area() { return parentOf(kPersonalPageId); }
    std::vector<GameRequest> open() { return sentBy(farmInfo, 1); }
};

TEST_F(PersonalPanelTest, TheBuildLeavesEachViewInItsParentAndFirstState) {
    const struct {
        int id;
        int parent;  // 0: the information area, -1: the tab strip
        bool visible;
    } views[] = {
        {kPersonalPanelId, kFarmUIRootId, false}, {kPersonalWaitId, kPersonalPanelId, false},
        {kLeaveMsgViewButtonId, 0, true},         {kLogCounterId, 0, true},
        {kNoticeCounterId, 0, true},              {kHarvestPageTextId, 0, false},
        {kFeedbackButtonId, 0, false},            {kInviteButtonId, 0, false},
        {kPersonalPageId, 0, true},               {kHelpButtonId, kPersonalPageId, true},
        {kPersonalHeadId, kPersonalPageId, true}, {kSetHeadButtonId, kPersonalPageId, true},
        {kPersonalNameId, kPersonalPageId, true}, {kNameLinkId, kPersonalPageId, true},
        {kBalanceLabelId, kPersonalPageId, false}, {kBalanceId, kPersonalPageId, false},
        {kPaidLogLinkId, kPersonalPageId, false},
        {kLogPageId, 0, false},                   {kLogGridId, kLogPageId, true},
        {kNoticePageId, 0, false},                {kNoNoticeTextId, kNoticePageId, true},
        {kNoticeGridId, kNoticePageId, true},     {kLeaveMsgPageId, 0, false},
        {kNoLeaveMsgTextId, kLeaveMsgPageId, false}, {kLeaveMsgGridId, kLeaveMsgPageId, true},
        {kHarvestPageId, 0, true},                {kHarvestGridId, kHarvestPageId, true},
        {kHarvestEmptyId, kHarvestPageId, true}, {kLeaveMsgDetailId, kFarmUIRootId, false},
        {kDetailPositionId, kLeaveMsgDetailId, true}, {kDetailReplyId, kLeaveMsgDetailId, true},
        {kLogTabId, -1, true},                    {kHarvestTabId, -1, true},
    };
    // The parent column is resolved at run time, because the information area and the tab strip
    // are reached through a child they are known to hold. For the strip that child is kLogTabId,
    // so it is the kHarvestTabId row that shows two tabs sharing one parent.
    for (const auto& v : views) {
        SCOPED_TRACE(v.id);
        G_View* expected = v.parent == 0 ? area() : v.parent == -1 ? parentOf(kLogTabId) : view(v.parent);
        EXPECT_EQ(parentOf(v.id), expected);
        // isVisible() gives the view's own flag and not whether it can be seen: kLogGridId is
        // expected visible although the page holding it is hidden.
        EXPECT_EQ(view(v.id)->isVisible(), v.visible);
    }
    EXPECT_TRUE(view(kPersonalPanelId)->isModal());
    EXPECT_TRUE(view(kLeaveMsgDetailId)->isModal());
    EXPECT_NE(dynamic_cast<G_BlinkView*>(view(kPersonalWaitId)), nullptr);
    EXPECT_EQ(static_cast<G_BlinkView*>(view(kPersonalWaitId))->getPictureCount(), 6);
    for (int grid : {kLogGridId, kNoticeGridId, kLeaveMsgGridId, kHarvestGridId}) {
        EXPECT_NE(dynamic_cast<G_GridView*>(view(grid)), nullptr) << grid;
        // The grid must carry the id itself, besides being found under it.
        EXPECT_EQ(view(grid)->getId(), grid);
    }
    // The adapters' types are pinned here because the closing test reaches the notice and message
    // adapters with unchecked static casts.
    EXPECT_NE(dynamic_cast<MessageAdapter*>(static_cast<G_GridView*>(view(kLogGridId))->getAdapter()), nullptr);
    EXPECT_NE(dynamic_cast<NoticeAdapter*>(static_cast<G_GridView*>(view(kNoticeGridId))->getAdapter()), nullptr);
    auto* messages = dynamic_cast<LeaveMsgAdapter*>(static_cast<G_GridView*>(view(kLeaveMsgGridId))->getAdapter());
    // An assertion and not an expectation, since the next line dereferences the pointer.
    ASSERT_NE(messages, nullptr);
    // A new message list starts on page 1, while closing the panel puts it on page 0.
    EXPECT_EQ(messages->getPage(), 1);
    // The update screen's ids 43 to 52 name the panel's views now.
    EXPECT_EQ(text(kPersonalTitleId)->getText(), str_panel_persnal_info);
    // These three numbers are texts set at build time, before there is player data. A click on the
    // personal tab replaces them, as PersonalTabTest shows with level 5 and money 345.
    EXPECT_EQ(text(kPersonalLevelId)->getText(), "12");
    EXPECT_EQ(text(kPersonalExperienceId)->getText(), "1024");
    EXPECT_EQ(text(kPersonalMoneyId)->getText(), "2048");
    EXPECT_EQ(text(kNoNoticeTextId)->getText(), str_no_notice_info);
    EXPECT_EQ(text(kHarvestEmptyId)->getText(), str_panel_sort_friends_no_harvest);
    EXPECT_EQ(text(kDetailReplyId)->getText(), str_button_sendback);
    expectTexturesInPack(view(kPersonalPanelId));
    expectTexturesInPack(view(kLeaveMsgDetailId));
}

TEST_F(PersonalPanelTest, SizesComeFromThePicturesAndTheCountersShareOneSpot) {
    const int title = FileWriters::findUiPicture("title.png")->height;
    const int tab = FileWriters::findUiPicture("tab.png")->height;
    const int information = FileWriters::findUiPicture("infomation.png")->height;
    EXPECT_EQ(view(kPersonalPanelId)->getWidth(), 400);
    EXPECT_EQ(view(kPersonalPanelId)->getHeight(), 280);
    // The area takes what the title and the tab row leave of the panel's 280 pixels, so a change
    // in the height of either picture moves this value with it.
    EXPECT_EQ(area()->getHeight(), 280 - title - tab);
    // The personal page is 5 pixels shorter than the other four pages, which take 90 and not 95
    // off the same picture.
    EXPECT_EQ(view(kPersonalPageId)->getHeight(), information - 95);
    for (int page : {kLogPageId, kNoticePageId, kLeaveMsgPageId, kHarvestPageId})
        EXPECT_EQ(view(page)->getHeight(), information - 90) << page;
    EXPECT_EQ(view(kLogTabId)->getHeight(), FileWriters::findUiPicture("tab_up.png")->height - 2);
    EXPECT_EQ(view(kLeaveMsgDetailId)->getWidth(), 351);
    EXPECT_EQ(view(kLeaveMsgDetailId)->getHeight(), 247);
    EXPECT_EQ(view(kDetailTextId)->getWidth(), 180);

    // Only the right and top edges are compared, so two texts of different width still count as
    // being in one spot.
    for (int id : {kNoticeCounterId, kHarvestPageTextId}) {
        EXPECT_EQ(rect(id).x2, rect(kLogCounterId).x2) << id;
        EXPECT_EQ(rect(id).y1, rect(kLogCounterId).y1) << id;
    }
    // 68 pixels from the area's right edge.
    EXPECT_EQ(area()->getAbsoluteRect().x2 - rect(kLogCounterId).x2, 68);
}

// Every tab gives its caption room on either side, the tabs follow one
// another without overlapping, and the row stays inside the panel.
TEST_F(PersonalPanelTest, TheTabsGiveTheirCaptionsRoom) {
    // The room wanted on each side, in pixels. A caption 40 wide therefore needs a tab at least 56
    // wide.
    constexpr int kSideRoom = 8;
    const struct {
        int id;
        const char* caption;
    } tabs[] = {{kLogTabId, str_tab_log},
                {kNoticeTabId, str_tab_notify},
                {kLeaveMsgTabId, str_tab_message},
                {kPersonalTabId, str_tab_person_info},
                {kHarvestTabId, str_panel_sort_friends_my_harvest}};
    const Rect& panel = rect(kPersonalPanelId);
    // Starting at the panel's left edge makes the first tab subject to the same check as the later
    // ones: it may not begin outside the panel.
    int rightOfLast = panel.x1;
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.id);
        auto* caption = static_cast<G_TextView*>(view(tab.id));
        const Rect& r = caption->getAbsoluteRect();
        const int textWidth = caption->lineWidth(tab.caption);
        // With a width of zero the room check below would pass for nearly any tab and prove
        // nothing.
        ASSERT_GT(textWidth, 0);
        EXPECT_GE(r.x2 - r.x1 - textWidth, 2 * kSideRoom) << "width " << r.x2 - r.x1 << ", caption " << textWidth;
        // Equal edges pass, so tabs may touch but not overlap. The list must stay in left-to-right
        // order for this to hold.
        EXPECT_GE(r.x1, rightOfLast) << "after the tab before";
        rightOfLast = r.x2;
    }
    // The last tab has to end at least 8 pixels before the panel's right edge.
    EXPECT_LE(rightOfLast, panel.x2 - kSideRoom);
}

TEST_F(PersonalPanelTest, PressingATabReleasesTheOtherFour) {
    const std::vector<int> tabs = {kLogTabId, kNoticeTabId, kLeaveMsgTabId, kPersonalTabId, kHarvestTabId};
    for (int id : tabs) EXPECT_EQ(state(id), VIEW_STATE_NORMAL) << id;
    view(kPersonalPanelId)->setVisible(true);
    frame();
    // Two presses are enough: the first starts with no tab pressed, and the second has to release
    // the tab that the first one left pressed.
    for (int pressed : {kHarvestTabId, kPersonalTabId}) {
        TestSupport::CaptureStdout quiet;
        click(view(pressed));
        for (int id : tabs) EXPECT_EQ(state(id), id == pressed ? VIEW_STATE_PRESSED : VIEW_STATE_NORMAL) << id;
    }
}

TEST_F(PersonalPanelTest, OpeningOnTheOwnFarmAsksForTheLogBehindTheLoadingView) {
    me()->hasBind = 1;
    // The state is set up to be wrong on purpose: a chosen tool, a look-at list with its index
    // moved on, the friend bar and the folded right bar showing. Each of these has to be undone by
    // the opening click, so a reset that is dropped shows up below.
    input->mTool = 1006;
    input->mLookAtList = {4, 5};
    input->mLookAtIndex = 1;
    view(1006)->setState(VIEW_STATE_PRESSED);
    view(kFriendToolBarId)->setVisible(true);
    view(kRightBarFoldedId)->setVisible(true);
    frame();
    // A bound account on its own farm sends two requests, and they are checked by position: the
    // log first, then the balance.
    const std::vector<GameRequest> sent = sentBy(farmInfo, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, 5015u);
    std::string time(LogSearchManager::kLastReadSize, '\0');
    // The first 44 bytes are fixed in place: 32 of the key, 8 of the id whose farm is shown, and 4
    // holding 31.
    EXPECT_EQ(body(sent[0]).substr(0, 32 + 8 + 4), K + be64(kMe) + be32(31));
    // The time and the number 48 are searched for in the body and not compared at an offset, so
    // this test does not fix where they stand.
    EXPECT_NE(body(sent[0]).find("2008-12-20 00:00:00"), std::string::npos);
    EXPECT_NE(body(sent[0]).find(be32(48)), std::string::npos);
    EXPECT_EQ(sent[1].command, 1018u);

    // Opening sets the tool to 0, whereas closing sets it to WRONG_ID.
    EXPECT_EQ(input->mTool, 0);
    EXPECT_TRUE(input->mLookAtList.empty());
    EXPECT_EQ(input->mLookAtIndex, 0);
    EXPECT_EQ(state(1006), VIEW_STATE_NORMAL);
    EXPECT_TRUE(shown(kLoadingViewId));
    EXPECT_FALSE(shown(kPersonalPanelId));  // until the reply
    // The tab and the page are switched by the click, while the panel around them is still hidden.
    // When the reply shows the panel, the right page is already in place.
    EXPECT_EQ(state(kLogTabId), VIEW_STATE_PRESSED);
    EXPECT_TRUE(shown(kLogPageId));
    EXPECT_FALSE(shown(kPersonalPageId));
    EXPECT_FALSE(shown(kHarvestPageId));
    EXPECT_TRUE(shown(kLogCounterId));
    EXPECT_FALSE(shown(kNoticeCounterId));
    EXPECT_TRUE(shown(kOwnToolBarId));
    EXPECT_FALSE(shown(kFriendToolBarId));
    EXPECT_TRUE(shown(kStorageButtonId));
    EXPECT_FALSE(shown(kHomeButtonId));
    EXPECT_TRUE(shown(kSetHeadButtonId));
    EXPECT_TRUE(shown(kRightBarId));
    EXPECT_FALSE(shown(kRightBarFoldedId));

    // The reply shows the panel; the next click only closes it.
    ASSERT_TRUE(untilHandled(5015));
    EXPECT_TRUE(shown(kPersonalPanelId));
    EXPECT_FALSE(shown(kLoadingViewId));
    // Counted before the click, so that the comparison at the end can show that closing sent
    // nothing more.
    const std::size_t before = server->received().size();
    // The modal panel takes pointer clicks; the button's own click comes as
    // its event.
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, farmInfo, 0, 0));
    frame();
    EXPECT_FALSE(shown(kPersonalPanelId));
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(PersonalPanelTest, OpeningWithUnreadNoticesAsksOnlyForTheNotices) {
    marks()->setHasNewNotify();
    // All eight bytes differ, so a swapped byte order or a lost half of the id cannot pass the
    // comparison below.
    marks()->mNoticeMaxID = 0x0102030405060708ull;
    const std::vector<GameRequest> sent = sentBy(farmInfo, 1);
    // The unread mark replaces the log request instead of adding to it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 7002u);
    // After the key come 4 bytes of zero, the 8-byte highest notice id, and two 4-byte numbers, 1
    // and 48, which makes 52 bytes in all.
    EXPECT_EQ(body(sent[0]).substr(0, 32 + 4 + 8 + 8), K + be32(0) + be64(0x0102030405060708ull) + be32(1) + be32(48));
    // The click still presses the log tab. The notice tab takes over when the reply is handled, as
    // the checks after untilHandled show.
    EXPECT_EQ(state(kLogTabId), VIEW_STATE_PRESSED);
    answer(kCmdGetSysNoty, noticePayload({{9, "t", "c"}}));
    ASSERT_TRUE(untilHandled(7002));
    EXPECT_EQ(state(kNoticeTabId), VIEW_STATE_PRESSED);
    EXPECT_EQ(state(kLogTabId), VIEW_STATE_NORMAL);
    EXPECT_TRUE(shown(kNoticePageId));
    EXPECT_TRUE(shown(kPersonalPanelId));
}

TEST_F(PersonalPanelTest, OpeningOnAFriendsFarmShowsTheFriendBarAndNoBalance) {
    me()->hasBind = 1;
    input->mFarmerID = kFriend;
    // The own farm's tool bar can be open or folded when the player visits a friend, and in both
    // cases the friend bar has to replace it.
    for (bool folded : {false, true}) {
        SCOPED_TRACE(folded);
        view(kOwnToolBarId)->setVisible(!folded);
        view(kFoldedToolBarId)->setVisible(folded);
        // The previous round's reply showed the panel, and a click on the farm-info button with
        // the panel open would close it and send nothing.
        view(kPersonalPanelId)->setVisible(false);
        frame();
        const std::vector<GameRequest> sent = sentBy(farmInfo, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, 5015u);
        // The 8 bytes after the key name the farm shown, so they now hold the friend's id and not
        // the player's own.
        EXPECT_EQ(body(sent[0]).substr(32, 8), be64(kFriend));
        EXPECT_TRUE(shown(kFriendToolBarId));
        EXPECT_FALSE(shown(kOwnToolBarId));
        EXPECT_FALSE(shown(kFoldedToolBarId));
        EXPECT_TRUE(shown(kHomeButtonId));
        EXPECT_FALSE(shown(kStorageButtonId));
        EXPECT_FALSE(shown(kSetHeadButtonId));
        // The reply must be handled before the next round hides the panel, otherwise it could show
        // the panel again in the middle of that round.
        ASSERT_TRUE(untilHandled(5015));
    }
    // The account is bound here too, so the missing balance request comes from the farm being a
    // friend's.
    for (const GameRequest& r : server->received()) EXPECT_NE(r.command, 1018u);
}

TEST_F(PersonalPanelTest, ClosingEmptiesTheLogAndTurnsTheListsBack) {
    // One log record, a counter text, a tool and two page numbers are put in place first, so that
    // each value checked after closing is one that had to change.
    LOG_MSG log;
    log.type = 1;
    pool()->putLogInfor(log);
    view(kPersonalPanelId)->setVisible(true);
    view(kInviteButtonId)->setVisible(true);
    view(kFeedbackButtonId)->setVisible(true);
    text(kLogCounterId)->setText("1/1");
    input->mTool = 7;
    auto* notices = static_cast<NoticeAdapter*>(static_cast<G_GridView*>(view(kNoticeGridId))->getAdapter());
    auto* messages = static_cast<LeaveMsgAdapter*>(static_cast<G_GridView*>(view(kLeaveMsgGridId))->getAdapter());
    notices->setPage(2);
    messages->setPage(3);
    frame();
    click(findByText(view(kPersonalPanelId), str_button_exit));
    EXPECT_FALSE(shown(kPersonalPanelId));
    EXPECT_TRUE(pool()->getLogVec().empty());
    EXPECT_EQ(text(kLogCounterId)->getText(), "");
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_FALSE(shown(kInviteButtonId));
    EXPECT_FALSE(shown(kFeedbackButtonId));
    // The harvest page is visible from the build on, so finding it hidden means that closing hid
    // it.
    EXPECT_FALSE(shown(kHarvestPageId));
    // Both lists go back to page 0, from 2 and from 3.
    EXPECT_EQ(notices->getPage(), 0);
    EXPECT_EQ(messages->getPage(), 0);
}

// Shows the panel directly, without the farm-info click, so a test meets only what the personal
// tab does. The page is hidden first because a tab click fills it only when it was not already
// showing.
class PersonalTabTest : public PersonalPanelTest {
protected:
    void SetUp() override {
        PersonalPanelTest::SetUp();
        me()->level = 5;
        me()->totalExp = 70;
        text(kLevelViewId)->setText("5");
        // The amount is written only into the HUD's text view, so the page can show 345 only by
        // reading it from there.
        text(kMoneyViewId)->setText("345");
        view(kAvatarViewId)->setTexture(gui->registerTexture(kUIPackPath, "money.png", kTextureTypePng, true, 0));
        view(kPersonalPanelId)->setVisible(true);
        view(kPersonalPageId)->setVisible(false);
        frame();
    }
    // Hides the page before clicking, so that each call makes the tab fill it afresh. Without this
    // the second case of a loop would still show the first case's values.
    void openTab() {
        view(kPersonalPageId)->setVisible(false);
        frame();
        click(view(kPersonalTabId));
    }
};

TEST_F(PersonalTabTest, TheNameFollowsNicknameAccountAndDefault) {
    // The nickname comes first, then the account, then the default text. Eight bytes of nickname
    // fit, and a ninth cuts it to eight and adds dots. The Chinese character takes two bytes in
    // GBK, so seven letters and that character make nine bytes; a cut at eight would split it, so
    // only the seven letters stay. An account of 11 digits keeps its first three and last four,
    // and one of seven is shown whole.
    const struct {
        std::string nickname;
        std::string account;
        std::string shownName;
    } cases[] = {
        {"abcdefgh", "13812345678", "abcdefgh"},
        {"abcdefghi", "", "abcdefgh..."},
        {"abcdefg" + gbk("牧"), "", "abcdefg..."},
        {"", "13812345678", "138****5678"},
        {"", "1234567", "1234567"},
        {"", "", str_mine_name_tip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nickname + "/" + c.account);
        me()->nickname = c.nickname;
        me()->account = c.account;
        openTab();
        EXPECT_EQ(text(kPersonalNameId)->getText(), c.shownName);
    }
}

TEST_F(PersonalTabTest, ThePageShowsTheHudValuesExperienceAndHeadPicture) {
    // Level 5 is given 200 points. With the 70 set in SetUp this makes the text 70/200.
    CGameDataOcean::getInstance()->getLevelExpPool()->putGradeExp(GRADE_EXP{5, 200, 0});
    me()->statueDir = "./resource/TUIRes.vxt";
    openTab();
    EXPECT_TRUE(shown(kPersonalPageId));
    for (int id : {kLogPageId, kNoticePageId, kLeaveMsgPageId, kHarvestPageId, kLogCounterId, kNoticeCounterId,
                   kHarvestPageTextId, kLeaveMsgViewButtonId})
        EXPECT_FALSE(shown(id)) << id;
    // Feedback is sent from here; inviting would need a phone client.
    EXPECT_FALSE(shown(kInviteButtonId));
    EXPECT_TRUE(shown(kFeedbackButtonId));
    EXPECT_EQ(state(kPersonalTabId), VIEW_STATE_PRESSED);
    EXPECT_EQ(text(kPersonalLevelId)->getText(), "5");
    EXPECT_EQ(text(kPersonalMoneyId)->getText(), "345");
    EXPECT_EQ(text(kPersonalExperienceId)->getText(), "70/200");
    G_ABaseTexture* head = view(kPersonalHeadId)->getTexture();
    ASSERT_NE(head, nullptr);
    // This is the file SetUp gave the HUD's avatar view, so the head picture follows that view.
    EXPECT_EQ(head->mFileName, "money.png");
    EXPECT_EQ(head->mPackageFilePath, "./resource/TUIRes.vxt");

    // A second click while the page is shown only keeps the tab pressed.
    text(kPersonalLevelId)->setText("x");
    click(view(kPersonalTabId));
    EXPECT_EQ(state(kPersonalTabId), VIEW_STATE_PRESSED);
    // The x written above is still there; filling the page again would have put back 5.
    EXPECT_EQ(text(kPersonalLevelId)->getText(), "x");
}

TEST_F(PersonalTabTest, TheBalanceShowsOnlyForAPlatformAccountOnTheOwnFarm) {
    // Each row changes one thing. The balance needs both the flag 1 and the own farm, while the
    // link beside the name needs only the own farm and stays with the flag at -1.
    const struct {
        int flag;
        uint64_t shownFarm;
        bool balance;
        bool nameLink;
    } cases[] = {{1, kMe, true, true}, {-1, kMe, false, true}, {1, kFriend, false, false}};
    me()->balance = 3.14f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        me()->hasBind = c.flag;
        input->mFarmerID = c.shownFarm;
        openTab();
        EXPECT_EQ(shown(kBalanceLabelId), c.balance);
        EXPECT_EQ(shown(kBalanceId), c.balance);
        EXPECT_EQ(shown(kPaidLogLinkId), c.balance);
        // The amount is rounded to one decimal. It is compared only where it is shown, since a
        // hidden view's text is not part of the rule.
        if (c.balance) EXPECT_EQ(text(kBalanceId)->getText(), "3.1");
        for (int id : {kNameOpenBracketId, kNameLinkId, kNameCloseBracketId}) EXPECT_EQ(shown(id), c.nameLink) << id;
    }
}

TEST_F(PersonalTabTest, SmallButtonsSetTheRequestWordOrExplainInviting) {
    openTab();
    click(view(kPersonalNameId));
    EXPECT_EQ(input->mGameRunCode, OpenNickname);
    input->mGameRunCode = GameRunNone;
    // The tab was opened on the own farm, so the link is still visible and takes the click. That
    // no request word appears is therefore decided when the click is handled, not by hiding the
    // link.
    input->mFarmerID = kFriend;
    click(view(kNameLinkId));
    EXPECT_EQ(input->mGameRunCode, GameRunNone);
    // Opening the personal tab leaves the invite button hidden, so it is shown by hand to be
    // clicked.
    view(kFeedbackButtonId)->setVisible(true);
    view(kInviteButtonId)->setVisible(true);
    frame();
    click(view(kFeedbackButtonId));
    EXPECT_EQ(input->mGameRunCode, OpenFeedback);
    click(view(kInviteButtonId));
    EXPECT_TRUE(shown(kPhoneOnlyDialogId));
    EXPECT_EQ(text(kPhoneOnlyMessageId)->getText(), str_not_support_in_pc);
}

}  // namespace
