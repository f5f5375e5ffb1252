// The address-book import panel and the importing-result panel over the
// loopback game server: the file button's request word, a failed import,
// the import reply showing the players page, paging without wrap, add-all
// and invite-all (which keep their lists when refused), next step and done.
#include "client/ui/social/address_book_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/social/friend_finding.h"
#include "client/ui/ui_ids.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// Feeds the import panel and its result panel with made-up lists and follows the buttons through
// both steps, players first and contacts second. imported() fills the pool, puts a finished import
// record in the input's list and runs the dispatcher, so the result panel opens without a request
// to the server. Only add-all and invite-all reach the loopback server, where their requests are
// compared. The lists live in the shared pool, so they are emptied before each import and again in
// TearDown.
class AddressBookImportTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        NetToGameInterface::getInstance();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::importAddressBook,
                     FarmUIBuilders::friendImportingResult});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
    }
    void TearDown() override {
        // The tests create the entries with new and hand them over without deleting them, so both
        // lists are emptied here, before the fixture goes.
        pool()->releaseFriendImportingRspInfos();
        pool()->releaseAddrBookEntries();
        delete control;
        UiNetFixture::TearDown();
    }
    CPersonalInforPool* pool() { return CGameDataOcean::getInstance()->getPersonalInforPool(); }
    // Searches inside the result panel and not the whole screen. The cast is unchecked and is also
    // used for buttons, whose texts and enabled state are read through it.
    G_TextView* local(int id) { return static_cast<G_TextView*>(view(kImportingResultId)->getViewById(id)); }
    std::string messageText() { return static_cast<G_TextView*>(view(kMessageTextId))->getText(); }
    // The import reply's lists: `players` who play, `contacts` to invite.
    void imported(int players, int contacts) {
        // Clearing first lets a test import twice, with the second lists replacing the first
        // instead of being added to them.
        pool()->releaseFriendImportingRspInfos();
        pool()->releaseAddrBookEntries();
        for (int i = 0; i < players; ++i) {
            auto* player = new FRIEND_IMPORTING_RSP_INFO;
            // Ids count up from 700, so three players give the 700,701,702 that the add-all test
            // looks for.
            player->userID = 700 + static_cast<uint64_t>(i);
            pool()->putFriendImportingRspInfos(player);
        }
        std::vector<ADDR_BOOK_ENTRY*> book;
        for (int i = 0; i < contacts; ++i) {
            auto* contact = new ADDR_BOOK_ENTRY;
            contact->name = "c" + std::to_string(i);
            contact->email = "c" + std::to_string(i) + "@mail.example";
            book.push_back(contact);
        }
        EngineLockGuard lock;  // as the window thread dispatches
        pool()->setAddrBookEntries(book);
        NET_RET_INFO record;
        record.act = kCmdFriendImporting;
        // 10000 marks the import as successful, which is what makes the dispatcher open the result
        // panel.
        record.status = 10000;
        input->mNetRetInfos.push_back(record);
        TestSupport::CaptureStdout quiet;
        control->processRusult();
        // The panel has only now become visible, so it is laid out and given a frame before a test
        // clicks in it.
        layout();
        frame();
    }
    G_View* arrow(bool next) {
        for (G_View* child : static_cast<G_ViewGroup*>(view(kImportingResultId))->getInsertionOrder()) {
            auto* b = dynamic_cast<G_Button*>(child);
            // The arrows are told apart from the other buttons by their empty text, and from each
            // other by the tag: 1 goes forward, 0 goes back.
            if (b && b->getText().empty() && b->getTag() == (next ? 1 : 0)) return b;
        }
        ADD_FAILURE() << "no arrow";
        return nullptr;
    }
    void clickQuietly(G_View* v) {
        TestSupport::CaptureStdout quiet;
        click(v);
    }

    NetUIControl* control = nullptr;
};

TEST_F(AddressBookImportTest, FileButtonAsksTheProgramAndAFailedImportSaysSo) {
    view(kImportAddressBookId)->setVisible(true);
    layout();
    frame();
    expectTexturesInPack(view(kImportAddressBookId));
    // An entry put in the book beforehand, so that a failed import which cleared or replaced the
    // book would be noticed.
    auto* old = new ADDR_BOOK_ENTRY;
    pool()->setAddrBookEntries({old});
    click(findByText(view(kImportAddressBookId), str_file_importing));
    // The click only leaves a request word; choosing and reading the file is up to the program
    // that picks it up.
    EXPECT_EQ(input->mGameRunCode, ImportContacts);
    // The mail-client importer has no source on this system: it fails.
    clickQuietly(findByText(view(kImportAddressBookId), str_outlook_importing));
    EXPECT_EQ(messageText(), str_fail_to_import);
    // Stops the test if the book is empty, since the next line reads its first entry.
    ASSERT_EQ(pool()->getAddrBookEntries().size(), 1u);
    EXPECT_EQ(pool()->getAddrBookEntries()[0], old) << "a failed import leaves the book";
    click(findByText(view(kImportAddressBookId), str_btn_close));
    EXPECT_FALSE(view(kImportAddressBookId)->isVisible());
}

TEST_F(AddressBookImportTest, PlayersPagePagesWithoutWrap) {
    // Eleven players make three pages, so there is a middle page to pass through and an end to run
    // into on both sides.
    imported(11, 0);
    ASSERT_TRUE(view(kImportingResultId)->isVisible());
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "1/3");
    EXPECT_TRUE(local(kImportingLeftButtonId)->isEnable());
    // Going back from the first page must neither wrap to 3/3 nor leave the range.
    click(arrow(false));
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "1/3");
    click(arrow(true));
    click(arrow(true));
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "3/3");
    // One click more than there are pages, to show that the last page holds.
    click(arrow(true));
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "3/3");

    // An empty import counts as page 0 of 0, not 1 of 1. The add-all button is disabled, and the
    // forward arrow must not move past zero.
    imported(0, 0);
    EXPECT_EQ(local(kImportingInfoId)->getText(), str_importing_nothing_tip_info);
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "0/0");
    EXPECT_FALSE(local(kImportingLeftButtonId)->isEnable());
    click(arrow(true));
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "0/0");
}

TEST_F(AddressBookImportTest, AddAllSendsEveryPlayerThenShowsTheEmptyPage) {
    imported(3, 2);
    const std::size_t before = server->received().size();
    // On the players page the left button is add-all; the next step turns the same button into
    // invite-all.
    click(local(kImportingLeftButtonId));
    const auto sent = requestsAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 5009u);
    const std::string ids = "700,701,702";
    // The ids close the body as a comma-separated text, so comparing the end leaves the fields
    // before them out of this test.
    EXPECT_EQ(body(sent[0]).substr(body(sent[0]).size() - ids.size()), ids);
    EXPECT_TRUE(pool()->getFriendImportingRspInfos().empty());
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "0/0");
    // The panel stays open after adding, because the two contacts are still waiting behind the
    // next step.
    EXPECT_TRUE(view(kImportingResultId)->isVisible());
}

TEST_F(AddressBookImportTest, ARefusedAddAllKeepsThePlayers) {
    uint64_t frozen = 50000;
    // With the tick standing still no time passes between the two requests. The direct call below
    // is accepted, and the click that follows at the same tick is refused.
    protocol->setTickSource([&frozen] { return frozen; });
    imported(2, 0);
    ASSERT_TRUE(protocol->addMultiFriends({1}));
    clickQuietly(local(kImportingLeftButtonId));
    // The players stay in the list, so the button can be pressed again later.
    EXPECT_EQ(pool()->getFriendImportingRspInfos().size(), 2u);
    EXPECT_EQ(messageText(), str_friend_adding_failed);
}

TEST_F(AddressBookImportTest, NextStepThenInviteAllOrDone) {
    imported(1, 3);
    click(local(kImportingRightButtonId));
    // The second step uses the same two buttons with new captions, so the ids stay while the
    // meaning of a click changes.
    EXPECT_EQ(local(kImportingLeftButtonId)->getText(), str_invite_all);
    EXPECT_EQ(local(kImportingRightButtonId)->getText(), str_importing_done);
    EXPECT_EQ(local(kImportingPageTextId)->getText(), "1/1");
    const std::size_t before = server->received().size();
    click(local(kImportingLeftButtonId));
    const auto sent = requestsAfter(before, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 7021u);
    // Unlike add-all, invite-all ends the import: the panel closes, the contacts are dropped and
    // the button is left disabled.
    EXPECT_FALSE(view(kImportingResultId)->isVisible());
    EXPECT_FALSE(local(kImportingLeftButtonId)->isEnable());
    EXPECT_TRUE(pool()->getAddrBookEntries().empty());

    // The next import's players page enables the button again.
    imported(2, 1);
    EXPECT_TRUE(local(kImportingLeftButtonId)->isEnable());
    // The first click goes on to the contacts and the second, on the same button, finishes without
    // inviting.
    click(local(kImportingRightButtonId));
    click(local(kImportingRightButtonId));
    EXPECT_FALSE(view(kImportingResultId)->isVisible()) << "done hides the panel";
}

TEST_F(AddressBookImportTest, RepliesThatFailToast) {
    // The command decides how a status reads: 10001 is a network error for 7020 but a failed
    // invitation for 7021. 10000 for 7021 reports success through the same message view.
    const struct {
        int act;
        int status;
        const char* text;
    } cases[] = {{7020, 10004, str_server_busy}, {7020, 10001, str_network_error}, {7021, 10000, str_invitation_done},
                 {7021, 10001, str_invitation_failed}};
    for (const auto& c : cases) {
        EngineLockGuard lock;
        // The record goes straight into the input's list, so these statuses are tested without the
        // server having to send them.
        NET_RET_INFO record;
        record.act = c.act;
        record.status = c.status;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        EXPECT_EQ(messageText(), c.text) << c.act << " " << c.status;
    }
    // None of these results may open the result panel, and that includes the successful
    // invitation.
    EXPECT_FALSE(view(kImportingResultId)->isVisible());
}

}  // namespace
