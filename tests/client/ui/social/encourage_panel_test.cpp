// The encourage panel over the loopback game server: the builder's tree,
// the user-notify reply opening it on the first notice, cyclic paging and
// captions by type, OK and the phone-only action button.
#include "client/ui/social/encourage_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/dialogs/beginner_tips.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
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

using TestSupport::be32;
using TestSupport::be64;

struct Notice {
    uint32_t type;
    std::string text;  // ASCII: the same bytes in UTF-8 and GBK
};

// The user-notify payload: per notice the user id, the type, 40 raw bytes
// (account and second text) and the text.
std::string noticesPayload(const std::vector<Notice>& notices) {
    std::string out;
    for (const Notice& n : notices) out += be64(7) + be32(n.type) + std::string(40, '\0') + be32(uint32_t(n.text.size())) + n.text;
    return out;
}

const char kInviteAgain[] = "\xD4\xD9\xB4\xCE\xCD\xC6\xBC\xF6";  // 再次推荐
const char kInvite[] = "\xCD\xC6\xBC\xF6";                       // 推荐

class EncouragePanelTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::dialogs, FarmUIBuilders::encourage});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
        responder = [this](const GameRequest& r) {
            return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, status, payload))}, 0,
                               false, 0};
        };
    }
    void TearDown() override {
        delete control;
        UiNetFixture::TearDown();
    }
    // The login's user-notify request answered with these notices, then
    // the frame's finished-request walk.
    void notify(const std::vector<Notice>& notices, uint32_t code = 10000) {
        payload = noticesPayload(notices);
        status = code;
        TestSupport::CaptureStdout quiet;
        ASSERT_TRUE(protocol->getUserNotifyInfo(1, 2, true));
        control->processRusult();
        frame();
    }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    // The panel's buttons in insertion order: OK, action, next, previous.
    G_View* button(int which) {
        std::vector<G_View*> buttons;
        for (G_View* child : static_cast<G_ViewGroup*>(view(kEncouragePanelId))->getInsertionOrder())
            if (dynamic_cast<G_Button*>(child)) buttons.push_back(child);
        EXPECT_EQ(buttons.size(), 4u);
        return buttons.size() == 4 ? buttons[which] : nullptr;
    }
    G_View* next() { return button(2); }
    G_View* previous() { return button(3); }
    void expectNotice(const std::string& body, const std::string& page, const std::string& caption, int type) {
        EXPECT_EQ(text(kEncourageTextId), body);
        EXPECT_EQ(text(kEncouragePageId), page);
        EXPECT_EQ(text(kEncourageActionId), caption);
        EXPECT_EQ(view(kEncourageActionId)->getTag(), type);
    }

    NetUIControl* control = nullptr;
    std::string payload;
    uint32_t status = 10000;
};

TEST_F(EncouragePanelTest, BuildsItsTreeHidden) {
    G_View* panel = view(kEncouragePanelId);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    EXPECT_EQ(panel->getWidth(), 356);
    EXPECT_EQ(panel->getHeight(), 256);
    EXPECT_EQ(panel->getParent(), view(kFarmUIRootId));
    EXPECT_EQ(text(kEncourageTitleId), str_congratulations_text);
    EXPECT_EQ(text(kEncourageTextId), "");
    EXPECT_EQ(text(kEncouragePageId), "1/3");
    EXPECT_EQ(text(kEncourageActionId), "");
    EXPECT_EQ(static_cast<G_Button*>(button(0))->getText(), str_enter_text);
    EXPECT_TRUE(button(0)->isVisible());
    EXPECT_FALSE(view(kEncourageActionId)->isVisible()) << "its action needs a phone client";
    expectTexturesInPack(panel);
}

TEST_F(EncouragePanelTest, ReplyOpensOnTheFirstNoticeAndArrowsWrap) {
    notify({{1, "one"}, {2, "two"}, {3, "three"}});
    ASSERT_TRUE(view(kEncouragePanelId)->isVisible());
    expectNotice("one", "1/3", kInviteAgain, 1);

    click(next());
    expectNotice("two", "2/3", kInvite, 2);
    {
        TestSupport::CaptureStdout out;
        click(next());
        EXPECT_NE(out.finish().find("type = 3"), std::string::npos);
    }
    expectNotice("three", "3/3", "", 3);
    click(next());
    expectNotice("one", "1/3", kInviteAgain, 1);
    click(previous());
    expectNotice("three", "3/3", "", 3);
    click(previous());
    expectNotice("two", "2/3", kInvite, 2);
}

// At a first login the notices arrive while the tour shows: the panel waits
// under neither the tour nor the nickname invitation, and opens filled once
// both are gone.
TEST_F(EncouragePanelTest, NoticesForANewPlayerWaitForTheTourAndTheNickname) {
    G_View* tour = new G_RelativeLayout();
    G_View* nickname = new G_RelativeLayout();
    for (auto [id, stand] : {std::pair<int, G_View*>{kTipPanelId, tour}, {kNamePanelId, nickname}}) {
        static_cast<G_ViewGroup*>(view(kFarmUIRootId))->addView(stand, new G_RelativeLayoutParams(10, 10, 0, 0));
        gui->registerView(id, stand);
    }
    nickname->setVisible(false);
    layout();
    notify({{1, "one"}, {2, "two"}});
    EXPECT_FALSE(view(kEncouragePanelId)->isVisible());
    expectNotice("one", "1/2", kInviteAgain, 1);
    const struct {
        const char* step;
        bool tour, nickname;
        int asking;  // the program's asking dialogs open
        int requested;  // the request word the frame driver reads next
        bool encouragement;
    } steps[] = {
        {"the tour shows", true, false, 0, GameRunNone, false},
        {"skipped: the nickname invitation", false, true, 0, GameRunNone, false},
        {"创建昵称 clicked: its dialog not started yet", false, false, 0, OpenNickname, false},
        {"创建昵称: the program's nickname dialog asks", false, false, 1, GameRunNone, false},
        {"both gone", false, false, 0, GameRunNone, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        tour->setVisible(s.tour);
        nickname->setVisible(s.nickname);
        input->mAskingDialogs = s.asking;
        input->mGameRunCode = s.requested;
        showWaitingEncouragement(gui, input);
        EXPECT_EQ(view(kEncouragePanelId)->isVisible(), s.encouragement);
    }
    // Shown once: closed, it stays closed.
    view(kEncouragePanelId)->setVisible(false);
    showWaitingEncouragement(gui, input);
    EXPECT_FALSE(view(kEncouragePanelId)->isVisible());
}

TEST_F(EncouragePanelTest, OneNoticePagesOntoItself) {
    notify({{2, "only"}});
    for (G_View* arrow : {next(), previous()}) {
        click(arrow);
        expectNotice("only", "1/1", kInvite, 2);
    }
}

TEST_F(EncouragePanelTest, ReplyWithoutNoticesOrFailedLeavesThePanelAlone) {
    notify({});
    EXPECT_FALSE(view(kEncouragePanelId)->isVisible());
    EXPECT_EQ(text(kEncouragePageId), "1/3");

    // A failed reply brings nothing either; an open panel stays as it is.
    notify({{2, "first"}});
    click(next());
    notify({}, 10004);
    EXPECT_TRUE(view(kEncouragePanelId)->isVisible());
    expectNotice("first", "1/1", kInvite, 2);
}

TEST_F(EncouragePanelTest, ArrowsOnAnEmptiedListDoNothing) {
    notify({{2, "a"}, {2, "b"}});
    CGameDataOcean::getInstance()->getPersonalInforPool()->getEncourageList().clear();
    click(next());
    click(previous());
    expectNotice("a", "1/2", kInvite, 2);
}

TEST_F(EncouragePanelTest, OkClosesAndTheActionOnlyExplains) {
    notify({{1, "x"}});
    // Shown, the panel still hides the action that needs a phone client.
    EXPECT_TRUE(view(kEncouragePanelId)->isVisible());
    EXPECT_FALSE(view(kEncourageActionId)->isVisible());
    view(kEncourageActionId)->setVisible(true);
    const std::size_t sent = server->received().size();
    static_cast<G_TextView*>(view(kPhoneOnlyMessageId))->setText("stale");
    click(button(1));
    EXPECT_TRUE(view(kPhoneOnlyDialogId)->isVisible());
    EXPECT_EQ(text(kPhoneOnlyMessageId), str_not_support_in_pc);
    view(kPhoneOnlyDialogId)->setVisible(false);  // it is modal
    click(button(0));
    EXPECT_FALSE(view(kEncouragePanelId)->isVisible());
    EXPECT_EQ(server->received().size(), sent) << "the panel sends nothing";
}

}  // namespace
