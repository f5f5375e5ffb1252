// The confirmation dispatch's requests as the loopback game server sees
// them: each tag's click on dialog 13 or on a list row, the records it ends
// or removes, and what a refused request shows.
#include "client/ui/dialogs/dialog_enter_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "protocol/request_packet.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm_ui.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

// Sets up the confirmation listener's tag and record, clicks its button for real, and compares the
// bytes that reach a loopback server. Dialog 13 and hand-built list rows both feed the same
// listener: it takes the tag and record from the view around the clicked button, so both are set
// before the click. The tests remember how many requests had already arrived and look only at
// those that follow. Expected bodies start with K, the 32-byte session key, followed by
// fixed-width fields. Pool, input and hook state outlives a single click, so the order of clicks
// within a test matters.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be16;
using TestSupport::be32;
using TestSupport::be64;

// The friend strip's adapter as grid 34 holds it: a page of `count` people.
class PagedAdapter : public G_ListAdapter, public CFriendStripPaging {
public:
    explicit PagedAdapter(int count) : mCount(count) {}
    int getCount() override { return mCount; }
    // Hands back whatever it is given and builds no row itself; the page fix-up needs only the
    // count and the page setter.
    G_View* getView(int, G_View* reuse, G_GridView*) override { return reuse; }
    bool isEmpty() override { return mCount == 0; }
    void setPage(int p) override { page = p; }
    // No case expects page -100, so finding it after a click proves that setPage was not called.
    int page = -100;

private:
    int mCount;
};

class ConfirmationTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::dialogs});
        data = CGameDataOcean::getInstance();
        data->getPersonalInforPool()->getMyPersonalInfor()->userID = 1001;
        // Same id as the player's own record, so the tests start on the player's own farm. Placing
        // an animal depends on this, because on a friend's farm the same tag sends nothing.
        input->mFarmerID = 1001;
    }
    void TearDown() override {
        // The hooks are static and may hold lambdas that refer to a finished test's local
        // counters. Left installed, a click in a later test would write to dead stack memory.
        DialogEnterListener::setHooks({});
        UiNetFixture::TearDown();
    }
    // Clicks OK of dialog 13 carrying this tag and record.
    void confirm(int tag, void* record) {
        G_View* dialog = view(13);
        // Tag and record must be in place before the click, as the listener reads them at that
        // moment.
        dialog->setTag(tag);
        dialog->setParam(record);
        dialog->setVisible(true);
        frame();
        click(findByText(dialog, str_btn_ok));
        // Checked for refused requests too: the dialog closes whether or not the request could be
        // sent.
        EXPECT_FALSE(dialog->isVisible());
    }
    // A row as the friend-finding lists build it: head 1, name 2, level 3,
    // button 4 with the listener, status 5 hidden.
    G_RelativeLayout* row(int tag, void* record) {
        auto* r = new G_RelativeLayout();
        for (int id = 1; id <= 5; ++id) {
            G_View* child = id == 4 ? new G_JButton("add") : new G_TextView();
            if (id == 4) child->addMouseListener(new DialogEnterListener(gui, farm));
            // Children are 20 high and 22 apart, so child 5 spans 88 to 108 and still fits the
            // row's height of 120.
            auto* params = new G_RelativeLayoutParams(60, 20, 0, (id - 1) * 22);
            r->addView(child, params);
            child->setId(id);
        }
        r->getViewById(5)->setVisible(false);
        // Tag and record go on the row and not on the button, because the listener asks the
        // button's parent for them. The button therefore has to stay a direct child of the row.
        r->setTag(tag);
        r->setParam(record);
        root->addView(r, new G_RelativeLayoutParams(100, 120, 300, 300));
        layout();
        frame();
        return r;
    }
    CGameDataOcean* data = nullptr;
    uint64_t now = 10000;
};

TEST_F(ConfirmationTest, DialogTagsSendTheirRequests) {
    // Supplies the 4 that ends the body of the animal case; the choice itself carries only the
    // type 51 and the id 3.
    data->getAnimalPool()->putLandInfo(4, false);
    // The BagItem tag looks its record up in the bag at the click, so both goods must be there or
    // nothing is sent.
    for (auto [type, id] : {std::pair<int, int>{10, 23}, {51, 3}}) {
        auto* item = new BAGINFOR();
        item->mGoodsType = type;
        item->mGoodsID = id;
        data->getBags()->putBagInfor(item);
    }
    // The request does not copy this array in order: it sends elements 1, 3 and 0, that is 32, 33
    // and 31. The 99 is there to show that element 2 stays out of the body.
    uint32_t sale[4] = {31, 32, 99, 33};
    const struct {
        const char* name;
        int tag;
        // A function rather than a pointer, so that a heap choice is created only when its case
        // runs and the click that follows can free it.
        std::function<void*()> record;
        uint32_t command;
        std::string body;
    } cases[] = {
        {"sell", SellProduct, [&] { return static_cast<void*>(sale); }, 4001, K + be32(32) + be32(33) + be32(31)},
        {"open box", BagItem, [] { return static_cast<void*>(new BagItemChoice{10, 23}); }, 2028, K + be32(23)},
        {"place animal", BagItem, [] { return static_cast<void*>(new BagItemChoice{51, 3}); }, 2014,
         K + be32(3) + be32(4)},
        {"present", Present, [] { return static_cast<void*>(new PresentChoice{21, 22}); }, 2027,
         K + be32(21) + be64(1001) + be32(22) + std::string(128, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server->received().size();
        confirm(c.tag, c.record());
        const std::vector<GameRequest> got = requestsAfter(before, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].command, c.command);
        EXPECT_TRUE(got[0].signatureOk);
        EXPECT_EQ(body(got[0]), c.body);
        // Only these two tags hand the dialog a heap record, which must be freed and cleared. The
        // sale record is a local array that the listener must not delete.
        if (c.tag == BagItem || c.tag == Present) {
            EXPECT_EQ(view(13)->getParam(), nullptr);
        }
    }
}

// The present goes to whoever owns the shown farm at the click, and the
// choice is freed even when the request is refused.
TEST_F(ConfirmationTest, PresentGoesToTheShownFarmAndEndsTheChoiceWhateverTheResult) {
    // Differs from the player's own id 1001, so finding 88 in the body proves that the receiver is
    // taken from the farm on screen.
    input->mFarmerID = 88;
    TestSupport::CaptureStdout out;
    confirm(Present, new PresentChoice{5, 1});
    const std::string log = out.finish();
    EXPECT_NE(log.find("case PRESENT: begin\n\n"), std::string::npos);
    EXPECT_LT(log.find("begin"), log.find("case PRESENT: end\n\n"));
    const std::vector<GameRequest> got = requestsAfter(0, 1);
    ASSERT_EQ(got.size(), 1u);
    // Skips the 32 bytes of the session key and takes the next 4 + 8 + 4 bytes: 5, 88 and 1.
    EXPECT_EQ(body(got[0]).substr(32, 16), be32(5) + be64(88) + be32(1));

    connect();  // no session: refused
    confirm(Present, new PresentChoice{6, 1});
    EXPECT_EQ(view(13)->getParam(), nullptr);
}

TEST_F(ConfirmationTest, AddingBackFixesTheKnowMePageAndStaysOnTheFarmShown) {
    FRIEND_FARM_INFOR person;
    person.userID = 4242;
    person.displayName = "Ann";
    data->getPersonalInforPool()->getFriendPersonalInfor()->userID = 77;
    auto* grid = new G_GridView();
    root->addView(grid, new G_RelativeLayoutParams(10, 10, 0, 0));
    gui->registerView(34, grid);
    // Answering the only person on a know-me page leaves it empty, so the page steps back: 3
    // becomes 2, while 0 stays 0. With two people on the page, or outside know-me mode, page 3 is
    // kept.
    const struct {
        int count;
        bool knowMeMode;
        int page, expectedPage;
    } cases[] = {{1, true, 0, 0}, {1, true, 3, 2}, {2, true, 3, 3}, {1, false, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " people, know-me " << c.knowMeMode << " page " << c.page);
        // Lives for one pass of the loop only, so the grid has to let go of it before the pass
        // ends; the setAdapter(nullptr, false) below does that.
        PagedAdapter adapter(c.count);
        grid->setAdapter(&adapter, false);
        input->mFriendStripMode = !c.knowMeMode;
        input->mKnowMePage = c.page;
        input->mFarmerID = 1001;
        const std::size_t before = server->received().size();
        // The person is a local object used again by the next case, so the listener may read it
        // but not free it.
        confirm(AddFriendAndVisit, &person);
        EXPECT_EQ(input->mKnowMePage, c.expectedPage);
        // The adapter's page is set only when the fix-up applies.
        EXPECT_EQ(adapter.page, c.knowMeMode && c.count == 1 ? c.expectedPage : -100);
        // No visit: the farm shown stays, and so does the friend it is.
        EXPECT_EQ(input->mFarmerID, 1001u);
        EXPECT_EQ(data->getPersonalInforPool()->getFriendPersonalInfor()->userID, 77u);
        const std::vector<GameRequest> got = requestsAfter(before, 1);
        ASSERT_EQ(got.size(), 1u) << "the ask back alone, no farm's requests";
        EXPECT_EQ(got[0].command, 5008u);
        EXPECT_EQ(body(got[0]), K + be64(4242));
        grid->setAdapter(nullptr, false);
    }
}

TEST_F(ConfirmationTest, RowsAddAndInvite) {
    int addableRefreshes = 0, inviteRefreshes = 0;
    // The first hook counts refreshes of the addable list, the second those of the invitation
    // list.
    DialogEnterListener::setHooks({[&] { ++addableRefreshes; }, [&] { ++inviteRefreshes; }});

    // A row's record is one of the pool's friend-finding list.
    auto* found = new FRIEND_FARM_INFOR;
    found->userID = 92;
    data->getPersonalInforPool()->putMoreFriendsInfo(found);
    G_RelativeLayout* searched = row(AddSearchedFriend, found);
    click(searched->getViewById(4));
    std::vector<GameRequest> got = requestsAfter(0, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(body(got[0]), K + be64(92));
    EXPECT_TRUE(searched->isVisible());
    // On success the button gives way to the status text in the same row, while the row itself
    // stays.
    EXPECT_FALSE(searched->getViewById(4)->isVisible());
    EXPECT_TRUE(searched->getViewById(5)->isVisible());
    EXPECT_EQ(static_cast<G_TextView*>(searched->getViewById(5))->getText(), gbk("正在添加"));

    auto* player = new FRIEND_IMPORTING_RSP_INFO();
    player->userID = 93;
    data->getPersonalInforPool()->putFriendImportingRspInfos(player);
    G_RelativeLayout* imported = row(AddImportedPlayer, player);
    click(imported->getViewById(4));
    // The first argument counts the requests sent by the rows before, so this skips the searched
    // row's request and the next call skips two.
    got = requestsAfter(1, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(body(got[0]), K + be64(93));
    EXPECT_TRUE(imported->isVisible());
    // Unlike the row, which stays visible, the player's record leaves the pool once the request is
    // sent.
    EXPECT_TRUE(data->getPersonalInforPool()->getFriendImportingRspInfos().empty());
    // Two adds have run by now, yet the count is 1: adding a searched friend does not call this
    // hook.
    EXPECT_EQ(addableRefreshes, 1);

    auto* contact = new ADDR_BOOK_ENTRY();
    contact->name = "Ann";
    contact->email = "ann@x.cn";
    data->getPersonalInforPool()->setAddrBookEntries({contact});
    G_RelativeLayout* invited = row(InviteContact, contact);
    click(invited->getViewById(4));
    got = requestsAfter(2, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 7021u);
    // After the key come a 32-bit 1 and two strings, each led by its length in 16 bits: 3 for the
    // name and 8 for the address.
    EXPECT_EQ(body(got[0]), K + be32(1) + be16(3) + "Ann" + be16(8) + "ann@x.cn");
    EXPECT_FALSE(invited->isVisible());
    EXPECT_TRUE(data->getPersonalInforPool()->getAddrBookEntries().empty());
    EXPECT_EQ(inviteRefreshes, 1);
}

// Without a session every request is refused: the searched row stays as it
// was, the other two toast their failure for a second.
TEST_F(ConfirmationTest, RefusedRowRequestsShowTheirFailure) {
    connect();
    // A row's record is one of the pool's friend-finding list.
    auto* found = new FRIEND_FARM_INFOR;
    found->userID = 92;
    data->getPersonalInforPool()->putMoreFriendsInfo(found);
    G_RelativeLayout* searched = row(AddSearchedFriend, found);
    click(searched->getViewById(4));
    EXPECT_TRUE(searched->getViewById(4)->isVisible());
    EXPECT_FALSE(searched->getViewById(5)->isVisible());

    auto* player = new FRIEND_IMPORTING_RSP_INFO();
    data->getPersonalInforPool()->putFriendImportingRspInfos(player);
    click(row(AddImportedPlayer, player)->getViewById(4));
    EXPECT_EQ(static_cast<G_TextView*>(view(17))->getText(), gbk("添加好友失败"));
    // A refused add keeps the record in the pool, whereas a sent one removes it.
    EXPECT_EQ(data->getPersonalInforPool()->getFriendImportingRspInfos().size(), 1u);

    auto* contact = new ADDR_BOOK_ENTRY();
    contact->email = "ann@x.cn";
    data->getPersonalInforPool()->setAddrBookEntries({contact});
    G_RelativeLayout* invited = row(InviteContact, contact);
    click(invited->getViewById(4));
    EXPECT_EQ(static_cast<G_TextView*>(view(17))->getText(), gbk("发送邀请失败"));
    EXPECT_TRUE(view(14)->isVisible());
    // The invited row is hidden after a refusal as well as after a success, so only the toast
    // tells the two apart.
    EXPECT_FALSE(invited->isVisible());
    EXPECT_EQ(server->received().size(), 0u);
}

}  // namespace
