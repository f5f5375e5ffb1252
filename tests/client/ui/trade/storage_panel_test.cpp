// The storehouse window, the sale dialog and the sell-all animation over the
// loopback game server: their builders, opening from the HUD button (6001
// queued), the reply filling the panel, paging with wrap-around, the sale
// dialog's fill, field and OK (4001 with the chosen count), and the
// sell-all button (4003 only with something to sell).
#include "client/ui/trade/storage_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/core/messenger.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/trade/storage_test_products.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/wait.h"

using namespace Korrin;
using StorageTest::addProduct;
using StorageTest::addProducts;
using TestSupport::GameRequest;

namespace {

// The explicit length copies exactly 32 bytes, zero bytes included, where a plain C-string
// constructor would stop at the first zero. Expected request bodies start with these bytes.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);

using TestSupport::be32;

// The tests drive both halves of an exchange separately. post() clicks a view, the loopback server
// records the request the click causes, and settle() throws away the server's busy answer. reply()
// then puts a record of the test's choosing on the same queue and has the NetUIControl handle it,
// so the panel's reaction does not depend on network timing.
class StoragePanelTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        // Every request is answered "busy", so no reply changes the
        // storehouse under the test; each leaves one record (see settle).
        responder = [](const GameRequest& r) {
            TestSupport::ReplyScript script;
            script.pieces = {TestSupport::GameTestServer::contentLengthReply(
                TestSupport::GameTestServer::replyBody(r, 10004, ""))};
            return script;
        };
        me()->userID = 1;
        me()->money = 500;
        input->setFarmerID(1);
        // The builders come first because the HUD is hung under the root view of the tree they
        // return. The layout after both gives the views their sizes before a test measures or
        // clicks them.
        ui = buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::loadingEffect,
                          FarmUIBuilders::storage, FarmUIBuilders::sellAllAnimation, FarmUIBuilders::sellAnimal});
        hud = StorageTest::addHud(gui, ui->getRootView(), farm);
        layout();
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), protocol);
    }
    void TearDown() override {
        // The control was built on the base fixture's gui, input and protocol, so it is deleted
        // before the base fixture tears down.
        delete control;
        UiNetFixture::TearDown();
    }
    static PERSONALINFOR* me() {
        return CGameDataOcean::getInstance()->getPersonalInforPool()->getMyPersonalInfor();
    }
    // A click delivered to the view itself (the panels are modal).
    void post(G_View* target) {
        // The event names its target, so the 0, 0 position does not choose the view. The frame
        // after it lets the click take effect, and the layout then places whatever the listener
        // changed.
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
        layout();
    }
    // Waits for the record the loopback's busy reply to `act` leaves, then
    // drops every record.
    void settle(int act) {
        const bool settled = TestSupport::waitUntil([&] {
            // The lock lasts for one poll and is released between polls, so the thread that files
            // the reply can get in. Held across the whole wait, it could keep out the very record
            // being waited for.
            EngineLockGuard lock;
            for (const NET_RET_INFO& r : input->mNetRetInfos) {
                if (r.act == act) {
                    // A record carries raw pointers such as payload, which clear() would drop
                    // without freeing, so the owned ones are released first.
                    for (NET_RET_INFO& each : input->mNetRetInfos) G_WinUserInput::releaseOwnedWords(each);
                    input->mNetRetInfos.clear();
                    // Return at once: clear() has invalidated the iterators of the loop around
                    // this.
                    return true;
                }
            }
            return false;
        });
        // The failure is recorded but does not stop the test, and on this path the queued records
        // are left as they are.
        if (!settled) ADD_FAILURE() << "no reply to " << act;
    }
    // Nothing was queued since `before`: a trough request queued now as a
    // probe (the storehouse never asks for troughs) is the next request the
    // server sees, since the worker sends in queue order.
    bool nothingSentSince(std::size_t before) {
        // Waiting for silence would need a timeout and could still miss a late request. With the
        // probe, an unwanted 4001 queued earlier arrives first, so got[0] is not the bucket
        // command and the result is false.
        EXPECT_TRUE(protocol->getBucketInfo(1, false));
        const std::vector<GameRequest> got = requestsAfter(before, 1);
        // Takes the probe's own busy answer off the queue, so a later reply() does not handle it
        // along with its own record.
        settle(1013);
        return got.size() == 1 && got[0].command == kCmdFetchBucketInfo;
    }
    // The reply's record as the reply side leaves it, then one walk.
    void reply(int act, int status, int value = 0, std::string* text = nullptr) {
        // The lock covers both the push and the walk, because replies to real requests are filed
        // on the same queue from another thread.
        EngineLockGuard lock;
        NET_RET_INFO record;
        record.act = act;
        record.status = status;
        record.value = value;
        // The record takes the bare pointer and nothing here frees it, so a text passed in must
        // come from new and must not be deleted by the caller.
        record.payload = text;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
        frame();
        layout();
    }
    // The cast is unchecked, so the id must belong to a text view. The result is in the views' own
    // encoding, which is why Chinese expectations go through gbk().
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    G_GridView* grid() { return static_cast<G_GridView*>(view(kStorageGridId)); }
    G_SpinView* field() { return static_cast<G_SpinView*>(view(kSaleQuantityId)); }
    int shownCells() {
        int n = 0;
        // Counts by visibility and not by number of children, so a cell that is in the grid but
        // hidden is left out.
        for (G_View* c : grid()->getInsertionOrder()) n += c->isVisible() ? 1 : 0;
        return n;
    }
    // Child ids repeat in each cell, so the lookup starts from the cell and not from the gui: 1 is
    // the view to click, 2 the count text. at() throws if the grid has no such position.
    G_View* cellButton(int position) { return grid()->getInsertionOrder().at(position)->getViewById(1); }
    std::string cellCount(int position) {
        return static_cast<G_TextView*>(grid()->getInsertionOrder().at(position)->getViewById(2))->getText();
    }
    G_View* panelButton(const char* utf8) { return findByText(view(kStoragePanelId), gbk(utf8)); }
    G_View* dialogButton(const char* utf8) { return findByText(view(kSaleDialogId), gbk(utf8)); }
    // The panel as the storehouse reply shows it.
    void open() {
        // The order matters. The click sends a real 6001 that the server answers with busy;
        // settle() removes that answer, or the walk in reply() would handle the failure together
        // with the success record. Products must be filed before this call, since the success
        // reply fills the panel from the storehouse.
        post(hud.storehouse);
        settle(6001);
        reply(6001, 10000);
    }
    // The arrows are the panel's plain buttons without text, right then left.
    G_View* arrow(bool next) {
        std::vector<G_View*> arrows;
        for (G_View* v : static_cast<G_ViewGroup*>(view(kStoragePanelId))->getInsertionOrder()) {
            // typeid matches the exact class, so buttons of a class derived from G_Button are
            // passed over; a dynamic_cast would let them in and upset the count of two.
            if (typeid(*v) == typeid(G_Button)) arrows.push_back(v);
        }
        EXPECT_EQ(arrows.size(), 2u);
        return arrows.size() == 2 ? arrows[next ? 0 : 1] : nullptr;
    }

    CFarmUI* ui = nullptr;
    StorageTest::Hud hud;
    NetUIControl* control = nullptr;
};

TEST_F(StoragePanelTest, BuildersMakeTheTreesWithTheirIdsAndSizes) {
    const FileWriters::UiPicture* panel = FileWriters::findUiPicture("panel.png");
    const FileWriters::UiPicture* icon = FileWriters::findUiPicture("money_icon.png");
    // The ids are written as numbers, so renumbering a constant shows up here even where checks
    // made through the constant would still pass.
    for (int id : {2022, 2023, 2024, 2025, 2026, 2027, 2031, 5044, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 5031})
        EXPECT_NE(gui->getViewById(id), nullptr) << id;
    // Sizes are derived from the pack's picture, so a new picture does not break the test. From
    // the same picture, the dialog comes out 40 narrower and 20 lower than the panel.
    EXPECT_EQ(view(kStoragePanelId)->getWidth(), panel->width + 100);
    EXPECT_EQ(view(kStoragePanelId)->getHeight(), panel->height + 10);
    EXPECT_EQ(view(kSaleDialogId)->getWidth(), panel->width + 60);
    EXPECT_EQ(view(kSaleDialogId)->getHeight(), panel->height - 10);
    EXPECT_EQ(view(kStorageMoneyIconId)->getWidth(), icon->width + 8);
    EXPECT_EQ(view(kSellAllAnimationId)->getWidth(), 240);
    EXPECT_EQ(view(kSellAllAnimationId)->getHeight(), 130);
    for (int id : {kStoragePanelId, kSaleDialogId, kSellAllAnimationId}) {
        EXPECT_FALSE(shown(id)) << id;
        EXPECT_TRUE(view(id)->isModal()) << id;
        EXPECT_EQ(view(id)->getParent(), ui->getRootView()) << id;
    }
    // The panel around these views is hidden at this point, yet they count as visible: isVisible()
    // reports the view's own flag, not that of its parents.
    for (int id : {kStorageEmptyTextId, kStorageSellAllId, kStorageMoneyIconId, kStorageValueId})
        EXPECT_TRUE(shown(id)) << id;
    EXPECT_EQ(textOf(kStorageTitleId), gbk("仓库"));
    EXPECT_EQ(textOf(kStorageEmptyTextId), gbk("仓库空空,老鼠都不会光顾"));
    // No reply has come yet, so this page text and the "10)" and product name below are the
    // builders' initial texts, which a reply or a cell click later replaces.
    EXPECT_EQ(textOf(kStoragePageTextId), "1/3");
    EXPECT_EQ(textOf(kStorageValueId), "");
    EXPECT_EQ(textOf(kSaleCountTextId), "10)");
    EXPECT_EQ(textOf(kSaleNameId), gbk("产品名称"));
    EXPECT_NE(panelButton("全部卖出"), nullptr);
    EXPECT_NE(panelButton("关闭"), nullptr);
    EXPECT_NE(dialogButton("确认"), nullptr);
    EXPECT_NE(dialogButton("取消"), nullptr);
    EXPECT_NE(findByText(view(kSaleDialogId), gbk("卖出数量(1-")), nullptr);
    EXPECT_NE(findByText(view(kSaleDialogId), gbk("卖出产品")), nullptr);

    // Sale field: 1 to 99 by 1.
    field()->setValue(1.0f);
    field()->sub();
    EXPECT_EQ(field()->getValue(), 1.0f);
    field()->setValue(99.0f);
    field()->add();
    EXPECT_EQ(field()->getValue(), 99.0f);

    auto* animation = static_cast<G_BlinkView*>(view(kSellAllAnimationId));
    EXPECT_EQ(animation->getPictureCount(), 14);
    EXPECT_EQ(animation->getIntervalTime(), 150);
    EXPECT_EQ(animation->getRepeatCount(), 1);
    auto* ending = dynamic_cast<Sell_ALL_AnimateListener*>(animation->getAnimationListener());
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->mText, "text");
    EXPECT_NE(dynamic_cast<StorageAutoAdapter*>(grid()->getAdapter()), nullptr);
    expectTexturesInPack(view(kStoragePanelId));
    expectTexturesInPack(view(kSaleDialogId));
    expectTexturesInPack(animation);
}

TEST_F(StoragePanelTest, HudButtonQueuesTheListAndReleasesTheTools) {
    // The entity id and the tool start from values other than the expected ones, so the checks
    // below prove that the click changed them.
    farm->getMessenger()->mNearestEntityId = 77;
    input->mTool = 1006;
    const std::size_t before = server->received().size();
    post(hud.storehouse);
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 6001u);
    EXPECT_EQ(input->mTool, kStorageTool);
    EXPECT_EQ(farm->getMessenger()->mNearestEntityId, WRONG_ID);
    for (int id : {1004, 1006, 1007, 1008}) EXPECT_EQ(view(id)->getState(), VIEW_STATE_NORMAL) << id;
    // Nothing calls processRusult() in this test, so the busy answer is not handled and the
    // loading effect stays up.
    EXPECT_TRUE(shown(kLoadingViewId));
    EXPECT_FALSE(shown(kStoragePanelId)) << "the reply shows the panel";
}

TEST_F(StoragePanelTest, ReplyFillsThePanelFromTheFirstPage) {
    struct Case {
        int products;
        const char* page;
        int cells;
        const char* value;
    };
    // Product i holds i + 1 at 10 each.
    const Case cases[] = {
        {0, "", 0, "0"}, {1, "1/1", 1, "10"}, {6, "1/1", 6, "210"}, {7, "1/2", 6, "280"}, {13, "1/3", 6, "910"},
    };
    // The value covers the whole storehouse, not just the page shown: 13 products hold 1 + 2 + ...
    // + 13 = 91 pieces, which at 10 each makes 910. At six cells a page they need three pages. An
    // empty storehouse gets an empty page text, not "1/1".
    for (const Case& c : cases) {
        CGameDataOcean::getInstance()->getStoreHouse()->release();
        addProducts(c.products);
        // Whatever page was shown before, the reply starts on the first.
        storageAdapter(gui)->mPage = 1;
        startLoadingEffect(gui);
        open();
        EXPECT_TRUE(shown(kStoragePanelId)) << c.products;
        EXPECT_FALSE(shown(kLoadingViewId)) << c.products;
        EXPECT_EQ(storageAdapter(gui)->mPage, 0) << c.products;
        EXPECT_EQ(textOf(kStoragePageTextId), c.page) << c.products;
        EXPECT_EQ(textOf(kStorageValueId), c.value) << c.products;
        EXPECT_EQ(shown(kStorageEmptyTextId), c.products == 0) << c.products;
        EXPECT_EQ(shownCells(), c.cells) << c.products;
        if (c.cells > 0) EXPECT_EQ(cellCount(0), "1");
        // Hidden by hand, so that the next case's visibility check proves its own reply showed the
        // panel.
        view(kStoragePanelId)->setVisible(false);
    }
}

TEST_F(StoragePanelTest, FailedReplyToastsAndLeavesThePanelHidden) {
    // The failure records are fed in directly, with no request sent. The loading effect is
    // restarted for each status because the reply before has already hidden it.
    for (int status : {10004, 10002}) {
        startLoadingEffect(gui);
        reply(6001, status);
        EXPECT_FALSE(shown(kStoragePanelId));
        EXPECT_FALSE(shown(kLoadingViewId));
        EXPECT_EQ(textOf(kMessageTextId), status == 10004 ? gbk("服务器忙,请稍候重试") : gbk("网络出错啦，请稍候重试！"));
    }
}

TEST_F(StoragePanelTest, ArrowsPageWithWrapAroundAtBothEnds) {
    struct Step {
        bool next;
        const char* page;
        int cells;
    };
    struct Case {
        int products;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {7, {{true, "2/2", 1}, {true, "1/2", 6}, {false, "2/2", 1}, {false, "1/2", 6}}},
        {6, {{true, "1/1", 6}, {false, "1/1", 6}}},
        {13, {{false, "3/3", 1}, {false, "2/3", 6}, {true, "3/3", 1}, {true, "1/3", 6}}},
        {0, {{true, "1/1", 0}, {false, "1/1", 0}}},
    };
    for (const Case& c : cases) {
        CGameDataOcean::getInstance()->getStoreHouse()->release();
        addProducts(c.products);
        open();
        // Steps run on from one another, so each expected page depends on the one before. With 13
        // products, previous from the first page wraps to 3/3, which holds 13 - 12 = 1 cell. With
        // none, the arrows write "1/1" although the reply left the text empty.
        for (const Step& s : c.steps) {
            post(arrow(s.next));
            EXPECT_EQ(textOf(kStoragePageTextId), s.page) << c.products << (s.next ? " next" : " previous");
            EXPECT_EQ(shownCells(), s.cells) << c.products << " " << s.page;
        }
        view(kStoragePanelId)->setVisible(false);
    }
    // The second page's only cell is the seventh product.
    CGameDataOcean::getInstance()->getStoreHouse()->release();
    addProducts(7);
    open();
    post(arrow(true));
    // Product i holds i + 1 pieces, so the count text identifies the product: "7" can only be the
    // seventh.
    EXPECT_EQ(cellCount(0), "7");
}

TEST_F(StoragePanelTest, CellFillsTheSaleDialog) {
    struct Case {
        int count;
        int price;
        const char* countText;
        const char* unitText;
        const char* totalText;
        float max;
    };
    const Case cases[] = {
        {7, 5, "7)", "5 元宝", "35 元宝", 7.0f},
        {1, 12, "1)", "12 元宝", "12 元宝", 1.0f},
        {150, 3, "150)", "3 元宝", "450 元宝", 150.0f},
    };
    // The count of 150 lies above the builder's maximum of 99, so that case passes only if the
    // click on the cell sets a new maximum. The field starts at the full count, which makes the
    // first total 7 * 5 = 35.
    for (const Case& c : cases) {
        CGameDataOcean::getInstance()->getStoreHouse()->release();
        addProduct({53, 9, c.count, c.price, gbk("牛奶")});
        open();
        post(cellButton(0));
        ASSERT_TRUE(shown(kSaleDialogId)) << c.count;
        EXPECT_TRUE(shown(kStoragePanelId)) << "the storehouse stays open under the dialog";
        EXPECT_EQ(textOf(kSaleCountTextId), c.countText);
        EXPECT_EQ(textOf(kSaleNameId), gbk("牛奶"));
        EXPECT_EQ(textOf(kSaleUnitPriceId), gbk(c.unitText));
        EXPECT_EQ(textOf(kSaleTotalId), gbk(c.totalText));
        EXPECT_EQ(field()->getValue(), static_cast<float>(c.count));
        // The field carries the unit price as its tag, next to the chosen count as its value.
        EXPECT_EQ(field()->getTag(), c.price);
        // The maximum follows the count: plus stays, minus moves by one.
        post(field()->GetAddButton());
        EXPECT_EQ(field()->getValue(), c.max) << c.count;
        EXPECT_EQ(textOf(kSaleTotalId), gbk(c.totalText));
        post(field()->GetSubButton());
        // From 7 the minus button gives 6 and from 150 it gives 149, while a single piece stays at
        // the minimum of 1.
        EXPECT_EQ(field()->getValue(), c.count > 1 ? c.max - 1.0f : 1.0f);
        view(kSaleDialogId)->setVisible(false);
        view(kStoragePanelId)->setVisible(false);
    }
    expectTexturesInPack(view(kSaleDialogId));
}

TEST_F(StoragePanelTest, FieldRewritesTheTotalByButtonsAndByNumberEntry) {
    addProduct({53, 9, 40, 6});
    open();
    post(cellButton(0));
    field()->setValue(10.0f);
    // The price is 6, so stepping down from 10 to 9 gives 54, and stepping back up gives 60.
    post(field()->GetSubButton());
    EXPECT_EQ(textOf(kSaleTotalId), gbk("54 元宝"));
    post(field()->GetAddButton());
    const std::string byButtons = textOf(kSaleTotalId);
    EXPECT_EQ(byButtons, gbk("60 元宝"));

    // Emptied first, so that the size check counts just the entry this click adds.
    input->mEnterNums.clear();
    post(field()->getEditView());
    ASSERT_EQ(input->mEnterNums.size(), 1u);
    EXPECT_EQ(input->mEnterNums.back().viewID, kSaleQuantityId);
    EXPECT_EQ(input->mEnterNums.back().limit, 100);
    EXPECT_EQ(input->mGameRunCode, EnterNumber);
    // Moves the total away from 60 first: 3 steps down to 2, giving 12. Without this, the last
    // check would pass even if number entry left the total alone.
    field()->setValue(3.0f);
    post(field()->GetSubButton());
    EXPECT_EQ(textOf(kSaleTotalId), gbk("12 元宝"));
    input->ProcEnterNum(10);
    frame();
    EXPECT_EQ(field()->getValue(), 10.0f);
    EXPECT_EQ(textOf(kSaleTotalId), byButtons);
}

TEST_F(StoragePanelTest, OkSellsTheChosenCountAndCancelSendsNothing) {
    addProduct({53, 9, 40, 6});
    open();
    post(cellButton(0));
    field()->setValue(12.0f);
    // Taken after open(), so the 6001 sent there is not mistaken for the sale.
    std::size_t before = server->received().size();
    post(dialogButton("确认"));
    std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 4001u);
    // Goods id, count, goods type.
    EXPECT_EQ(body(got[0]), K + be32(9) + be32(12) + be32(53));
    settle(4001);
    EXPECT_FALSE(shown(kSaleDialogId));
    EXPECT_TRUE(shown(kStoragePanelId));

    // The busy answer sold nothing, so the product is still there and its cell can open the dialog
    // again for the cancel half.
    post(cellButton(0));
    before = server->received().size();
    post(dialogButton("取消"));
    EXPECT_FALSE(shown(kSaleDialogId));
    EXPECT_TRUE(nothingSentSince(before));
}

TEST_F(StoragePanelTest, ProductSoldMeanwhileClosesTheDialogWithoutARequest) {
    addProduct({53, 9, 40, 6});
    open();
    post(cellButton(0));
    // The product goes while the dialog is open, so OK has to look it up again and cannot rely on
    // what the dialog was filled with.
    CGameDataOcean::getInstance()->getStoreHouse()->erase(53, 9);
    const std::size_t before = server->received().size();
    post(dialogButton("确认"));
    EXPECT_FALSE(shown(kSaleDialogId));
    EXPECT_TRUE(nothingSentSince(before));
    // A cell of a product gone does not open the dialog.
    addProduct({53, 10, 4, 6});
    open();
    // Erased after open() has filled the grid, so the cell is still there to be clicked although
    // its product is gone.
    CGameDataOcean::getInstance()->getStoreHouse()->erase(53, 10);
    post(cellButton(0));
    EXPECT_FALSE(shown(kSaleDialogId));
}

TEST_F(StoragePanelTest, SellAllQueuesOnlyWithSomethingToSellAndAlwaysCloses) {
    for (int products : {0, 3}) {
        CGameDataOcean::getInstance()->getStoreHouse()->release();
        addProducts(products);
        open();
        ASSERT_TRUE(shown(kStoragePanelId));
        // Cleared for each case, so a true value afterwards can only come from this click.
        input->mSellAllPending = false;
        const std::size_t before = server->received().size();
        post(panelButton("全部卖出"));
        // Asking for zero requests proves nothing by itself; for the empty storehouse the probe
        // below shows that none was sent.
        const std::vector<GameRequest> got = requestsAfter(before, products ? 1 : 0);
        if (products) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].command, 4003u);
            // Selling everything names no product, so the body is the key bytes alone.
            EXPECT_EQ(body(got[0]), K);
            settle(4003);
        } else {
            EXPECT_TRUE(nothingSentSince(before));
        }
        EXPECT_EQ(input->mSellAllPending, products > 0) << products;
        EXPECT_FALSE(shown(kStoragePanelId));
        EXPECT_EQ(input->mTool, WRONG_ID);
    }
}

TEST_F(StoragePanelTest, CloseHidesThePanelAndResetsTheToolWord) {
    open();
    // Checked before closing, so the reset below is seen to be a real change.
    EXPECT_EQ(input->mTool, kStorageTool);
    post(panelButton("关闭"));
    EXPECT_FALSE(shown(kStoragePanelId));
    EXPECT_EQ(input->mTool, WRONG_ID);
}

}  // namespace

namespace {

// The storehouse and the real upper-right HUD bar, in their build order.
class StorageHudTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::storage,
                     FarmUIBuilders::rightUpper});
    }
};

TEST_F(StorageHudTest, HudStorehouseButtonOpensTheStorehouse) {
    EXPECT_NE(storageAdapter(gui), nullptr) << "the button's listener installs the grid's adapter";
    const std::size_t before = server->received().size();
    // The click is posted by hand because post() belongs to StoragePanelTest, which this fixture
    // does not derive from.
    events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, view(kStorageButtonId), 0, 0));
    frame();
    const std::vector<GameRequest> got = requestsAfter(before, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 6001u);
    EXPECT_EQ(input->mTool, kStorageTool);
}

}  // namespace
