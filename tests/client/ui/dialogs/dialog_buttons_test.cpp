// The purchase dialogs' chaining buttons: the wrong-password reset, the
// retry of the pay panel, the currency explanation, the pay page, the
// synchronous real-money purchase (also against a silent server) and the
// text-message purchase.
#include "client/ui/dialogs/dialog_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/scene_config_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/socket_client.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;

namespace {

// Clicks the purchase dialogs' listeners from temporary buttons and checks which panels show,
// which callback runs and what the server receives. Plain panels under the real ids stand in for
// the dialogs, so only the listeners' own effects are seen. Pending purchase, last login code and
// message texts live in shared objects that a test fills before its click. SetUp empties the
// recorded results, and TearDown drops the singletons and restores the timeouts so that no test
// inherits them.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be32;

// The callbacks are plain functions with no fixture to write to, so their results land in these
// file-level vectors, which SetUp clears.
std::vector<std::string> gVisits;
std::vector<std::pair<std::string, std::string>> gSmsOrders;
void recordVisit(const std::string& address) { gVisits.push_back(address); }
void recordSms(const std::string& a, const std::string& b) { gSmsOrders.emplace_back(a, b); }

class DialogButtonsTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        gVisits.clear();
        gSmsOrders.clear();
        NetToGameInterface::getInstance();
        for (int id : {6002, 6003, 6027, 6050, 6053, 6054}) panel(id);
    }
    void TearDown() override {
        delete NetToGameInterface::existingInstance();
        GNetToLogin::destroyInstance();
        // Undoes the 300 ms wait of the silent-server test, which later tests would otherwise run
        // with.
        setNetTimeouts(30000, 30000);
        UiNetFixture::TearDown();
    }
    // A hidden panel registered under the id, as the purchase dialogs are.
    G_View* panel(int id) {
        auto* p = new G_RelativeLayout();
        root->addView(p, new G_RelativeLayoutParams(200, 100, 0, 0));
        // Registration is what lets both view(id) and the listeners find the panel by number.
        gui->registerView(id, p);
        p->setVisible(false);
        return p;
    }
    // A button with the listener inside a shown dialog, clicked once.
    void clickIn(G_View* dialog, G_MouseListener* listener) {
        dialog->setVisible(true);
        // A new button is added per call, at the same spot. A dialog clicked repeatedly, as 6002
        // is, therefore gathers several, and the check is on the listener of the latest.
        auto* button = new G_Button();
        button->addMouseListener(listener);
        // The cast is valid only because panel() builds its views as G_RelativeLayout; a dialog of
        // another type must not be passed here.
        static_cast<G_RelativeLayout*>(dialog)->addView(button, new G_RelativeLayoutParams(40, 40, 10, 10));
        layout();
        frame();
        click(button);
    }
};

TEST_F(DialogButtonsTest, ClosingAfterAWrongPasswordForgetsItOnly) {
    // Only 10065 is cleared to 0. Another code such as 10034 survives the close, and 0 stays 0.
    const struct {
        int code;
        int after;
    } cases[] = {{10065, 0}, {10034, 10034}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        GNetToLogin::getInstance()->setLastCode(c.code);
        G_View* dialog = view(6002);
        clickIn(dialog, new CloseDialog5(gui, farm, dialog));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(GNetToLogin::getInstance()->getLastCode(), c.after);
    }
}

TEST_F(DialogButtonsTest, RetryHidesTheDialogAndOpensThePayPanel) {
    G_View* dialog = view(6053);
    clickIn(dialog, new RetryDialog(gui, farm, dialog));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(view(6054)->isVisible());
}

TEST_F(DialogButtonsTest, CurrencyLinkShowsItsExplanation) {
    clickIn(view(6054), new WhatAnimalDialog(gui, farm));
    // The explanation opens in addition to the pay panel, which must remain visible behind it.
    EXPECT_TRUE(view(6050)->isVisible());
    EXPECT_TRUE(view(6054)->isVisible());
}

TEST_F(DialogButtonsTest, PayButtonOpensThePayPageOnlyThroughAnInstalledListener) {
    // The address ends in a slash and the expected page follows it directly, so the result holds a
    // single slash between the two.
    CSceneConfigPool::getInstance()->setIP("http://127.0.0.1:8345/");
    clickIn(view(6053), new WillPayDialog(gui, farm));
    // With no listener installed the click has nobody to hand the page to, and it must pass
    // without effect.
    EXPECT_TRUE(gVisits.empty());
    protocol->addVisitListener(recordVisit);
    clickIn(view(6050), new WillPayDialog(gui, farm));
    ASSERT_EQ(gVisits.size(), 1u);
    // The world the game plays on serves it.
    EXPECT_EQ(gVisits[0], "http://127.0.0.1:8345/Pay/VIPStorePay.aspx");
}

TEST_F(DialogButtonsTest, BuySendsThePendingPurchaseAtOnceEachTime) {
    protocol->setPendingPurchase(40017, 12, 6.0f);
    // Carries the first two values of the pending purchase and 150 zero bytes, 190 bytes with the
    // key; the 6.0 does not appear in it.
    const std::string expected = K + be32(40017) + be32(12) + std::string(150, '\0');
    // The second round sets no new purchase and expects the same body, so sending must leave the
    // pending one in place.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t before = server->received().size();
        G_View* dialog = view(round == 0 ? 6054 : 6003);
        clickIn(dialog, new BuyListener(gui, farm, dialog));
        EXPECT_FALSE(dialog->isVisible());
        // Sent from the click itself: the server has it when the frame ends.
        const std::vector<GameRequest> got = server->received();
        ASSERT_EQ(got.size(), before + 1);
        EXPECT_EQ(got.back().command, 4004u);
        EXPECT_TRUE(got.back().signatureOk);
        EXPECT_EQ(body(got.back()), expected);
    }
}

TEST_F(DialogButtonsTest, BuyReturnsAfterTheWaitWhenTheServerStaysSilent) {
    // The reply is held back and only the 300 ms wait is shorter than the
    // hold: a click that returns before the reply went out ended by it.
    setNetTimeouts(2 * TestSupport::kHoldBackMs, 300);
    // The reply is well formed and carries code 10000; only its delay makes the server look
    // silent.
    responder = [](const GameRequest& r) {
        return GameTestServer::heldReply(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, "")));
    };
    protocol->setPendingPurchase(5, 1, 1.0f);
    G_View* dialog = view(6054);
    clickIn(dialog, new BuyListener(gui, farm, dialog));
    EXPECT_EQ(server->repliesWritten(), 0) << "the click waited for the held reply";
    // The dialog closes although no answer came, so its closing says nothing about the purchase's
    // outcome.
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(server->received().size(), 1u);
    EXPECT_EQ(body(server->received()[0]), K + be32(5) + be32(1) + std::string(150, '\0'));
}

TEST_F(DialogButtonsTest, TextMessagePurchaseHandsTheOrderOverAndShowsItsNotice) {
    NetToGameInterface::getInstance()->mSmsText1 = "order";
    NetToGameInterface::getInstance()->mSmsText2 = "text";
    G_View* dialog = panel(6019);
    clickIn(dialog, new SmsBuyDialog(gui, farm, dialog));
    // Without a listener the order goes nowhere, yet the notice still opens and the dialog still
    // closes.
    EXPECT_TRUE(gSmsOrders.empty());
    EXPECT_TRUE(view(6027)->isVisible());
    EXPECT_FALSE(dialog->isVisible());

    // Hidden again so that the second click has to show the notice itself.
    view(6027)->setVisible(false);
    protocol->addSmsListener(recordSms);
    clickIn(dialog, new SmsBuyDialog(gui, farm, dialog));
    ASSERT_EQ(gSmsOrders.size(), 1u);
    EXPECT_EQ(gSmsOrders[0], std::make_pair(std::string("order"), std::string("text")));
    EXPECT_TRUE(view(6027)->isVisible());
    EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
