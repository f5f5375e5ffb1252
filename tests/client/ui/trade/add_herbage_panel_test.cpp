// The add-herbage panel over the loopback game server: its build with the
// herbage picture of the goods configuration, the four fills (own farm,
// friend's farm, full trough, no herbage), the add button's feed request
// and when it sends none, the amount kept within the bag through the minus
// arrow and the number entry, and the shop button.
#include "client/ui/trade/add_herbage_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/game/bag.h"
#include "client/game/config_file.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/ui_fixture.h"
#include "tools/file_writers/config_ini_writer.h"

using namespace Korrin;
using TestSupport::GameRequest;

namespace {

// Sets a pen, a bag and a shown farmer, fills the add-herbage panel from them and checks the
// views, the amount and the bytes sent. The pen, the bag and the farmer id are shared singletons,
// so the case loops clear or overwrite them before a new fill. A fill needs a pen; the amount then
// follows the pen's free room and the herbage in the bag. Requests are compared whole, starting
// with this key, whose length of 32 is given explicitly.
const std::string K(TestSupport::UiNetFixture::kSessionKey, 32);
constexpr int kPenId = 31;
constexpr int kShopPanel = 2013;

using TestSupport::be32;
using TestSupport::be64;

class AddHerbagePanelTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        // The goods configuration names the herbage picture.
        FileWriters::IniConfig config;
        FileWriters::IniGoods herbage;
        herbage.goodsId = kHerbageGoodsId;
        herbage.picDir = "./resource/TUIRes.vxt";
        herbage.picFile = "money.png";
        config.goodsProps = {herbage};
        const std::string bytes = FileWriters::writeConfigIni(config);
        {
            TestSupport::CaptureStdout quiet;
            // The configuration is decoded before the interface is built, because the panel takes
            // its herbage picture from it while being built.
            ASSERT_TRUE(CFileDecode::getInstance()->decodeData(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                               bytes.size()));
        }
        me()->userID = 1;
        // Equal ids mean the player's own farm; the tests set another farmer id to make it a
        // friend's.
        input->mFarmerID = 1;
        buildFarmUI({FarmUIBuilders::toastTips, FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs,
                     FarmUIBuilders::shop, FarmUIBuilders::addHerbage});
    }
    void TearDown() override {
        // The decoded goods configuration lives in a singleton and would otherwise carry over into
        // the next test.
        delete CFileDecode::getInstance();
        UiNetFixture::TearDown();
    }

    static CGameDataOcean* data() { return CGameDataOcean::getInstance(); }
    static PERSONALINFOR* me() { return data()->getPersonalInforPool()->getMyPersonalInfor(); }
    static void putPen(int grass, int capacity) {
        // The constructor takes the capacity before the grass, the reverse of this helper's
        // parameters. Swapping them would turn 80 of 100 into an overfull pen.
        auto* pen = new CBaseCrib(200, kHerbagePenKey, -1, capacity, grass, -1, Vector3f(), Quaternion());
        // This id comes back as the last four bytes of the feed request.
        pen->mCribID = kPenId;
        ASSERT_TRUE(data()->getSceneStatusPool()->putCrib(pen));
    }
    static BAGINFOR* putHerbage(int count) {
        auto* item = new BAGINFOR();
        item->mGoodsID = kHerbageGoodsId;
        item->mGoodsType = kGoodsHerbage;
        item->mCount = count;
        data()->getBags()->putBagInfor(item);
        // Returned so that a test can change the count of the very record in the bag.
        return item;
    }
    G_SpinView* field() { return static_cast<G_SpinView*>(view(kAddHerbageFieldId)); }
    std::string textOf(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    bool shown(int id) { return view(id)->isVisible(); }
    void post(G_View* target) {
        // Addresses the click to the view directly, so its position does not matter and the
        // coordinates stay 0. The event takes effect in the frame, and the layout afterwards
        // places whatever it changed.
        events->postEvent(new G_MouseEvent(EVENT_MOUSE_CLICKED, target, 0, 0));
        frame();
        layout();
    }
    void fill() {
        // Fails when no pen is set, so putPen has to come first. The bag record is looked up anew
        // at each call, which lets a test replace it between fills.
        ASSERT_TRUE(showAddHerbagePanel(gui, farm, data()->getBags()->getBagInfor(kGoodsHerbage, kHerbageGoodsId)));
        layout();
    }
    // The amount field's parts: its number, minus and plus arrows.
    G_View* fieldPart(std::size_t i) { return static_cast<G_ViewGroup*>(field())->getInsertionOrder().at(i); }
    G_View* minusArrow() { return fieldPart(1); }
};

TEST_F(AddHerbagePanelTest, BuiltHiddenAndModalWithTheHerbagePicture) {
    G_View* panel = view(kAddHerbagePanelId);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isModal());
    const Rect& r = panel->getAbsoluteRect();
    const FileWriters::UiPicture* background = FileWriters::findUiPicture("panel.png");
    ASSERT_NE(background, nullptr);
    // The panel exceeds its background picture by 80 in width and 30 in height.
    EXPECT_EQ(r.x2 - r.x1, background->width + 80);
    EXPECT_EQ(r.y2 - r.y1, background->height + 30);
    EXPECT_EQ(textOf(kAddHerbageTitleId), gbk("添加牧草"));
    EXPECT_EQ(textOf(kAddHerbageNameId), gbk("牧草"));
    // A text from the build; the first fill replaces it with grass and capacity, such as "80/100".
    EXPECT_EQ(textOf(kAddHerbageTroughId), "10");
    EXPECT_EQ(textOf(kAddHerbageBagCountId), "0");
    EXPECT_EQ(textOf(kAddHerbageFullHintId), gbk("食槽中的牧草已经加满啦!"));
    ASSERT_NE(view(kAddHerbagePictureId)->getTexture(), nullptr);
    EXPECT_EQ(view(kAddHerbagePictureId)->getTexture()->mFileName, "money.png");
    // Even views that exclude one another are visible after the build; it is the fill that picks
    // which of them to hide.
    for (int id : {kAddHerbageFieldId, kAddHerbageCountLabelId, kAddHerbageBonusHintId, kAddHerbageShopButtonId,
                   kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageFullHintId})
        EXPECT_TRUE(shown(id)) << id;
    expectTexturesInPack(panel);
}

TEST_F(AddHerbagePanelTest, TheFourFillsShowTheirViewsAndValues) {
    struct Case {
        const char* name;
        bool ownFarm;
        int grass, capacity;
        int bag;  // -1: no herbage in the bag
        std::vector<int> shownViews;
        std::vector<int> hiddenViews;
        // A value of -1 means that the fill must leave the amount alone, so the 3 set beforehand
        // has to remain.
        int value;
        const char* bagText;
    };
    // On the own farm the amount is the smaller of free room and bag: 100 - 80 = 20 with 50 in the
    // bag, but 50 when the room is 90. On the friend's farm the same room of 20 gives 10 with 25
    // in the bag and 7 with 7.
    const Case cases[] = {
        {"own farm", true, 80, 100, 50, {kAddHerbageFieldId, kAddHerbageCountLabelId},
         {kAddHerbageFullHintId, kAddHerbageBonusHintId, kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId,
          kAddHerbageShopButtonId},
         20, "50"},
        {"own farm, room above the bag", true, 10, 100, 50, {kAddHerbageFieldId}, {kAddHerbageBonusHintId}, 50,
         "50"},
        {"full trough", true, 100, 100, 50, {kAddHerbageFullHintId},
         {kAddHerbageFieldId, kAddHerbageCountLabelId, kAddHerbageBonusHintId, kAddHerbageNoneLeftId,
          kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId},
         -1, "50"},
        {"friend's farm", false, 80, 100, 25, {kAddHerbageFieldId, kAddHerbageCountLabelId, kAddHerbageBonusHintId},
         {kAddHerbageFullHintId, kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId},
         10, "25"},
        {"friend's farm, little herbage", false, 80, 100, 7, {kAddHerbageFieldId, kAddHerbageBonusHintId}, {}, 7,
         "7"},
        {"no herbage", true, 80, 100, -1, {kAddHerbageNoneLeftId, kAddHerbageNoneLeftSecondId, kAddHerbageShopButtonId},
         {kAddHerbageFullHintId, kAddHerbageFieldId, kAddHerbageCountLabelId, kAddHerbageBonusHintId}, -1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data()->getSceneStatusPool()->releaseCrib();
        data()->getBags()->release();
        putPen(c.grass, c.capacity);
        if (c.bag >= 0) putHerbage(c.bag);
        input->mFarmerID = c.ownFarm ? 1 : 2;
        // Hidden and set to 3 before the fill, so nothing left by the previous case can satisfy
        // the checks. No case expects 3 as a filled amount.
        view(kAddHerbagePanelId)->setVisible(false);
        field()->setValue(3.0f);
        fill();
        EXPECT_TRUE(shown(kAddHerbagePanelId));
        EXPECT_EQ(textOf(kAddHerbageTroughId), std::to_string(c.grass) + "/" + std::to_string(c.capacity));
        EXPECT_EQ(textOf(kAddHerbageBagCountId), c.bagText);
        for (int id : c.shownViews) EXPECT_TRUE(shown(id)) << id;
        for (int id : c.hiddenViews) EXPECT_FALSE(shown(id)) << id;
        EXPECT_FLOAT_EQ(field()->getValue(), c.value >= 0 ? float(c.value) : 3.0f);
        // The field carries the goods id of the bag's herbage, even for a full trough, and 0 when
        // the bag has none.
        EXPECT_EQ(addHerbageGoodsOf(field()), c.bag >= 0 ? kHerbageGoodsId : 0);
    }
    // The maximum follows the bag: 20 is the free room, 50 the bag.
    data()->getSceneStatusPool()->releaseCrib();
    data()->getBags()->release();
    putPen(80, 100);
    putHerbage(50);
    input->mFarmerID = 1;
    fill();
    // Starting from 20, eight clicks on plus are enough to reach the bag's 50, where the amount
    // must stop although the trough has room for only 20.
    for (int i = 0; i < 8; ++i) post(fieldPart(2));
    EXPECT_FLOAT_EQ(field()->getValue(), 50.0f);
}

// Herbage is in the bag, so the missing pen alone must stop the opening: the call returns false,
// logs one message and leaves the panel hidden.
TEST_F(AddHerbagePanelTest, WithoutAPenNothingOpens) {
    putHerbage(5);
    TestSupport::CaptureStdout out;
    EXPECT_FALSE(showAddHerbagePanel(gui, farm, data()->getBags()->getBagInfor(kGoodsHerbage, kHerbageGoodsId)));
    EXPECT_EQ(out.finish(), "showAddHerbagePanel: no pen 0\n\n");
    EXPECT_FALSE(shown(kAddHerbagePanelId));
}

TEST_F(AddHerbagePanelTest, AddSendsTheFeedRequestOnlyWithHerbageAndRoomAndAlwaysCloses) {
    struct Case {
        const char* name;
        int grass;
        int bag;
        bool ownFarm;
        bool sends;
    };
    const Case cases[] = {
        {"own farm", 80, 50, true, true},
        {"friend's farm", 80, 50, false, true},
        {"full trough", 100, 50, true, false},
        {"no herbage", 80, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data()->getSceneStatusPool()->releaseCrib();
        data()->getBags()->release();
        putPen(c.grass, 100);
        if (c.bag >= 0) putHerbage(c.bag);
        // The friend's id is larger than 32 bits can hold, so the body check would notice an id
        // cut short on its way.
        input->mFarmerID = c.ownFarm ? 1 : 9000000001ull;
        fill();
        // The fraction is dropped and not rounded: 15.7 is sent as 15.
        if (c.sends) field()->setValue(15.7f);
        const std::size_t before = server->received().size();
        post(view(kAddHerbageOkId));
        EXPECT_FALSE(shown(kAddHerbagePanelId));
        if (c.sends) {
            const std::vector<GameRequest> got = requestsAfter(before, 1);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].command, 2015u);
            // The body is the 32-byte key, the farmer id in 8 bytes, then goods id, amount and pen
            // id in 4 bytes each, 52 bytes together.
            EXPECT_EQ(body(got[0]), K + be64(input->mFarmerID) + be32(kHerbageGoodsId) + be32(15) + be32(kPenId));
        } else {
            // Nothing can be waited for when no request is expected, so a short pause gives an
            // unwanted one time to arrive before the count is compared.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(server->received().size(), before);
        }
    }
    // A parameter that names no herbage (another opener's) still feeds the
    // bag's herbage.
    data()->getBags()->release();
    // The pen is still that of the last case, 80 of 100, so the fill offers 20 of these 40, and 20
    // is the amount expected in the body.
    putHerbage(40);
    input->mFarmerID = 1;
    fill();
    field()->setParam(data()->getBags()->getBagInfor(kGoodsHerbage, kHerbageGoodsId));
    {
        const std::size_t before = server->received().size();
        post(view(kAddHerbageOkId));
        const std::vector<GameRequest> got = requestsAfter(before, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(body(got[0]), K + be64(1) + be32(kHerbageGoodsId) + be32(20) + be32(kPenId));
    }

    // Close only closes.
    fill();
    // Counted after the fill and before the click, so any difference would come from closing.
    const std::size_t before = server->received().size();
    post(findByText(view(kAddHerbagePanelId), gbk("关闭")));
    EXPECT_FALSE(shown(kAddHerbagePanelId));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server->received().size(), before);
}

TEST_F(AddHerbagePanelTest, TheAmountStaysWithinTheHerbageTheBagHoldsWhenClicked) {
    // With 1000 free the room does not limit the amounts tested here, which leaves the bag's count
    // as the one bound.
    putPen(0, 1000);
    BAGINFOR* herbage = putHerbage(25);
    fill();
    ASSERT_FLOAT_EQ(field()->getValue(), 25.0f);
    // The minus arrow steps by 5, then keeps the amount within the bag.
    field()->setValue(40.0f);
    post(minusArrow());
    EXPECT_FLOAT_EQ(field()->getValue(), 25.0f);
    field()->setValue(22.0f);
    post(minusArrow());
    EXPECT_FLOAT_EQ(field()->getValue(), 17.0f);

    // A bag reply replaced the record while the panel was open: the count
    // of the record in the bag now is the limit.
    data()->getBags()->release();
    // The limit must come from the new record: 30 - 5 = 25 would pass under the old count of 25
    // but is cut to 12.
    herbage = putHerbage(12);
    field()->setValue(30.0f);
    post(minusArrow());
    EXPECT_FLOAT_EQ(field()->getValue(), 12.0f);

    // The number entry asks for up to 1050 and comes back through the
    // minus arrow, which keeps it within the bag.
    post(fieldPart(0));
    EXPECT_EQ(input->mGameRunCode, EnterLargeNumber);
    ASSERT_FALSE(input->mEnterNums.empty());
    EXPECT_EQ(input->mEnterNums.back().viewID, kAddHerbageFieldId);
    // The entry's limit is 1050 although the bag holds 12, so the reduction has to happen after
    // the number is typed.
    EXPECT_EQ(input->mEnterNums.back().limit, 1050);
    {
        // The number is handed in under the engine lock, and the scope releases it before frame()
        // lets the field take the number over.
        EngineLockGuard lock;
        input->ProcEnterNum(500);
    }
    frame();
    EXPECT_FLOAT_EQ(field()->getValue(), 12.0f);
    // Below the bag's count the typed number stands.
    herbage->mCount = 600;
    fill();
    post(fieldPart(0));
    {
        EngineLockGuard lock;
        input->ProcEnterNum(500);
    }
    frame();
    // Exactly 500, not 495: a typed number is held to the bag's count without the arrow's step of
    // 5 being taken off.
    EXPECT_FLOAT_EQ(field()->getValue(), 500.0f);

    // With the herbage gone from the bag the arrow leaves the amount.
    data()->getBags()->release();
    field()->setValue(300.0f);
    TestSupport::CaptureStdout out;
    post(minusArrow());
    // The step still applies, 300 - 5 = 295, but with no record there is no count to hold it to,
    // so the arrow logs that and goes on.
    EXPECT_FLOAT_EQ(field()->getValue(), 295.0f);
    EXPECT_NE(out.finish().find("_Sub_Herbage_SpinSubListener: no herbage 40006 in the bag"), std::string::npos);
}

TEST_F(AddHerbagePanelTest, TheShopButtonOpensTheShopAndClosesThePanel) {
    // The pen is needed even though nothing can be fed, because without it the panel would not
    // open and the shop button could not be reached.
    putPen(80, 100);
    fill();  // no herbage: the line with the shop button
    ASSERT_TRUE(shown(kAddHerbageShopButtonId));
    post(view(kAddHerbageShopButtonId));
    // One click has to do both: hide this panel and show the shop, whose panel SetUp built along
    // with the others.
    EXPECT_FALSE(shown(kAddHerbagePanelId));
    EXPECT_TRUE(shown(kShopPanel));
    EXPECT_EQ(input->mTool, 1002);
}

}  // namespace
