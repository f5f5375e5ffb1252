// The farm action results over the built HUD, tool bars, toasts and action
// panels: records are put on the user input's list as the reply side
// leaves them (texts and numbers made in the test) and one walk of the
// dispatcher shows them. Payloads are heap objects, so a double free or a
// leak shows under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/farm/action_panels.h"
#include "client/ui/dialogs/failure_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "client/game/farm_entity_manager.h"
#include "engine/core/data_ocean.h"
#include "engine/core/pools.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "client/ui/widgets/panel_widgets.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// The two owners a test can put in mFarmerID. That field decides whether a result refreshes the
// HUD from my record or from the friend's.
constexpr uint64_t kMe = 7;
constexpr uint64_t kFriend = 9;

// Views of panels other helpers build, stood in for by plain views.
constexpr int kPersonalPanel = 42;
constexpr int kPersonalName = 48;
constexpr int kPersonalAvatar = 51;
constexpr int kUpgradeToast = 2010;
constexpr int kUpgradeText = 2011;
constexpr int kAnimalCount = 2060;
constexpr int kPresentSignal = 2106;
constexpr int kPropsItem = 5071;

// The row is a heap object that this helper does not delete; SetUp hands it straight to the goods
// pool.
GRADE_INFOR* gradeRow(int grade, int feedNum, float price) {
    auto* row = new GRADE_INFOR();
    row->grade = grade;
    row->feedNum = feedNum;
    row->price = price;
    return row;
}

// Kept at file scope because the hook set in SetUp captures nothing and has nowhere else to write.
// It outlives a single test, so SetUp empties it.
std::vector<int> sBagRefreshes;

// Each test fills in the records, queues results with post(), runs walk() once and reads the views
// back by id. Levels and money differ between me (3, 5000) and buddy (8, 777), so those views tell
// whose record was used.
class ActionResultsTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        CGameDataOcean* game = CGameDataOcean::getInstance();
        // The second number is the experience needed to leave the level and also the full length
        // of the bar: 600 at level 3 gives 600/800. There is no row for 7, and the climb test
        // relies on that gap.
        for (GRADE_EXP row : {GRADE_EXP{3, 800, 0}, GRADE_EXP{4, 1000, 0}, GRADE_EXP{5, 1200, 0}, GRADE_EXP{6, 0, 0},
                              GRADE_EXP{8, 400, 0}, GRADE_EXP{12, 5000, 0}})
            game->getLevelExpPool()->putGradeExp(row);
        // Pens of 6 from grade 1, of 8 from grade 5 (1000 to reach), of 10
        // from grade 10 (3000 to reach).
        CGoodsConfigPool* goods = game->getGoodsConfigPool();
        goods->putGradeInfor(gradeRow(1, 6, 0.0f));
        goods->putGradeInfor(gradeRow(5, 8, 1000.0f));
        goods->putGradeInfor(gradeRow(10, 10, 3000.0f));
        me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
        me->userID = kMe;
        me->level = 3;
        me->totalExp = 200;
        me->money = 5000;
        me->landSlots = 6;
        me->nickname = gbk("小农夫");
        me->statueDir = "./resource/TUIRes.vxt";
        me->statueIcon = "1.png";
        buddy = CPersonalInforPool::getInstance()->getFriendPersonalInfor();
        buddy->userID = kFriend;
        buddy->level = 8;
        buddy->totalExp = 100;
        buddy->money = 777;
        input->mFarmerID = kMe;
        buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper, FarmUIBuilders::rightUpperExtends,
                     FarmUIBuilders::lowerOwn, FarmUIBuilders::lowerFriend, FarmUIBuilders::lowerExtends,
                     FarmUIBuilders::toastTips, FarmUIBuilders::toastExperience, FarmUIBuilders::magicBoxToast,
                     FarmUIBuilders::loadingEffect, FarmUIBuilders::dialogs, FarmUIBuilders::steal,
                     FarmUIBuilders::gain, FarmUIBuilders::drug, FarmUIBuilders::cure, FarmUIBuilders::ganchan});
        // These ids get real text views because text() casts to G_TextView without a check. The
        // ids in the next line are read for visibility or texture alone, so a bare G_View is
        // enough.
        for (int id : {kPersonalName, kUpgradeText, kAnimalCount, kPropsItem}) standIn(new G_TextView(), id);
        for (int id : {kPersonalPanel, kPersonalAvatar, kStatueChoicePanelId, kPresentSignal}) standIn(new G_View(), id);
        standIn(new G_Toast(), kUpgradeToast);
        control = new NetUIControl(gui, input, game, nullptr);
        sBagRefreshes.clear();
        // Records the goods type of each refresh the handlers ask for, so a test can compare the
        // whole list and notice a missing or repeated call.
        NetUIControl::setBagRefresh([](NetUIControl*, int goodsType) { sBagRefreshes.push_back(goodsType); });
    }
    void TearDown() override {
        // The hook is static and would stay set after this control is gone, so it is cleared here.
        // The control is deleted before the base TearDown because it was built on the fixture's
        // gui and input.
        NetUIControl::setBagRefresh(nullptr);
        delete control;
        UiFixture::TearDown();
    }
    // Both steps are needed: addView puts the view into the tree, and registerView makes it
    // findable by id, for the handlers as for view().
    void standIn(G_View* v, int id) {
        CFarmUI::getInstance()->getRootView()->addView(v, new G_RelativeLayoutParams(10, 10, 0, 0));
        gui->registerView(id, v);
    }
    // Only queues the record; nothing is shown until walk(). The payload and extra pointers are
    // given away: pass a fresh heap object each time and never delete it in the test. Their types
    // depend on the command, for example a string for a harvest but an int for the magic box.
    void post(int act, int status, int value = 0, void* payload = nullptr, void* extra = nullptr, int reserved = 0) {
        NET_RET_INFO record;
        record.act = act;
        record.status = status;
        record.value = value;
        record.payload = payload;
        record.extra = extra;
        record.reserved = reserved;
        input->mNetRetInfos.push_back(record);
    }
    // One call handles everything queued so far, so several posts before it are shown in the order
    // they were queued and the last one wins a shared view. The capture keeps the dispatcher's
    // printing out of the test log.
    void walk() {
        TestSupport::CaptureStdout quiet;
        control->processRusult();
    }
    // The cast is unchecked, so the id must belong to a text view.
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    float bar() { return static_cast<G_ProgressBar*>(view(kExperienceBarId))->getProgress(); }
    bool shown(int id) { return view(id)->isVisible(); }
    // The message toast, cleared and hidden before a record.
    void resetToast() {
        // All three steps matter between cases. A leftover text could pass for the next expected
        // one, and a toast still showing would break the cases that expect nothing.
        static_cast<G_TextView*>(view(kMessageTextId))->setText("");
        static_cast<G_Toast*>(view(kMessageToastId))->cancel();
        view(kMessageToastId)->setVisible(false);
    }
    // Reads the picture of the plain upgrade button even while that button is hidden, so a test
    // can tell whether the texture was replaced.
    std::string upgradePicture() { return view(kUpgradeDisabledButtonId)->getTexture()->mFileName; }

    PERSONALINFOR* me = nullptr;
    PERSONALINFOR* buddy = nullptr;
    NetUIControl* control = nullptr;
};

// For this command the payload is the harvest text and value is the experience gained.
TEST_F(ActionResultsTest, AHarvestShowsItsTextFloatsTheGainAndMovesTheBar) {
    const std::string harvest = gbk("收获了4个鸡蛋和2瓶牛奶，仓库里又多了好多东西，真是一个丰收的好日子啊！");
    me->totalExp = 600;
    post(kCmdReapProduct, 10000, 30, new std::string(harvest));
    walk();
    EXPECT_EQ(text(kHarvestToastTextId), harvest);  // whole, however long
    EXPECT_TRUE(shown(kHarvestToastId));
    EXPECT_TRUE(shown(kHarvestAnimationId));
    EXPECT_EQ(text(kExperienceTextId), "+30");
    EXPECT_TRUE(shown(kExperienceToastId));
    // The bar stands at 600/800 and not 630/800: the gain of 30 is floated as text, while the
    // total is taken from the record as it already is.
    EXPECT_FLOAT_EQ(bar(), 600.0f / 800.0f);
    EXPECT_EQ(text(kLevelViewId), "3");
    EXPECT_TRUE(input->mNetRetInfos.empty());

    // No gain still floats "+0"; without a text nothing else shows.
    static_cast<G_Toast*>(view(kHarvestToastId))->cancel();
    // The toast is still up from the first record, so it has to be hidden by hand before its
    // absence can mean anything.
    view(kHarvestToastId)->setVisible(false);
    post(kCmdReapProduct, 10000, 0, nullptr);
    walk();
    EXPECT_EQ(text(kExperienceTextId), "+0");
    EXPECT_FALSE(shown(kHarvestToastId));
}

TEST_F(ActionResultsTest, FailuresShowTheirTextsInTheOrderOfTheStatuses) {
    // The text depends on the command as well as the status, so one shared table of statuses would
    // not do. For example, 10055 is the general failure for 1012 but the no-product tip for 5003,
    // and 10045 reads differently for 2028 and 2026. These records carry no payload, which leaves
    // the handlers to their fixed texts.
    const struct {
        int act;
        int status;
        const char* text;  // null: nothing shown
    } cases[] = {
        {1012, 10055, str_operator_failed},     {1012, 10004, str_server_busy},
        {1012, 12345, str_network_error},       {2014, 10013, str_feed_animal_failed_tip},
        {2014, 10004, nullptr},                 {2018, 10062, str_doctor_Animal_error},
        {2018, 10051, str_operator_failed},     {2018, 10004, str_server_busy},
        {2018, 4, str_network_error},           {2019, 10059, str_drug_over},
        {2019, 10004, str_server_busy},         {2019, 10052, str_operator_failed},
        {2019, 4, nullptr},                     {5003, 10030, str_steal_error_tip},
        {5003, 10029, str_steal_error_max_tip}, {5003, 10055, str_steal_error_no_product_tip},
        {5003, 10004, str_server_busy},         {5003, 4, str_network_error},
        {5014, 10004, str_server_busy},         {5014, 2, str_steal_error_max_tip},
        {5014, 10030, nullptr},                 {2017, 10050, str_operator_failed},
        {2017, 1, str_network_error},           {2024, 10004, str_server_busy},
        {2024, 10050, str_operator_failed},     {2024, 4, str_network_error},
        {2016, 10019, str_operator_failed},     {2016, 10004, str_server_busy},
        {2016, 4, str_network_error},           {2025, 1, str_operator_failed},
        {2025, 10004, str_server_busy},         {2025, 4, str_network_error},
        {2028, 10045, str_openMaxgic_box_fail_1}, {2028, 10001, str_openMaxgic_box_faid_2},
        {2028, 10004, nullptr},                 {2026, 10035, str_useProps_error},
        {2026, 10045, str_use_props_goods_empty}, {2026, 10014, nullptr},
        {2026, 10004, str_server_busy},         {2026, 4, str_network_error},
        {1007, 4, avatarFailureText()},         {1014, 4, nicknameFailureText()},
    };
    for (const auto& c : cases) {
        resetToast();
        post(c.act, c.status);
        walk();
        if (c.text == nullptr) {
            EXPECT_FALSE(shown(kMessageToastId)) << c.act << " " << c.status;
        } else {
            EXPECT_TRUE(shown(kMessageToastId)) << c.act << " " << c.status;
            EXPECT_EQ(text(kMessageTextId), c.text) << c.act << " " << c.status;
        }
    }
}

TEST_F(ActionResultsTest, TheServersOwnTextIsShownOrDroppedAndFreedOnce) {
    // Handlers with a fallback show it; silent ones drop it; the hurry
    // production's failure carries a gain text that is freed as well.
    for (int act : {kCmdReapProduct, kCmdAccouche, kCmdReapAll, kCmdSteal}) {
        resetToast();
        // A new string for every record, since the handler frees it. Sharing one across the loop
        // would free it several times.
        post(act, 10090, 0, new std::string(gbk("服务器说：不行")));
        walk();
        EXPECT_EQ(text(kMessageTextId), gbk("服务器说：不行")) << act;
    }
    for (int act : {kCmdAddPet, kCmdDoEvil, kCmdSplitPresent, kCmdGetUserInfo}) {
        resetToast();
        post(act, 10090, 0, new std::string("server text"));
        walk();
        EXPECT_FALSE(shown(kMessageToastId)) << act;
    }
    // With status 1 the strings are gains and lines, not messages from the server. They must be
    // freed without being shown, so the toast ends with the fixed text of the second record.
    post(kCmdAccouche, 1, 0, new std::string("+5"));
    post(kCmdReapAll, 1, 0, new std::string("+5"), new std::string("line"));
    walk();
    EXPECT_EQ(text(kMessageTextId), str_operator_failed);
}

TEST_F(ActionResultsTest, OnAFriendsFarmCureAndHurryShowTheFriendsValues) {
    input->mFarmerID = kFriend;
    // Here value is the money and the payload is the experience text. The money view shows 777 and
    // not 792: the +15 is floated but not added to the friend's record.
    post(kCmdCurePet, 10000, 15, new std::string("+3"));
    walk();
    EXPECT_EQ(text(kMoneyViewId), "777");
    EXPECT_EQ(text(kMoneyTextId), "+15");
    EXPECT_TRUE(shown(kMoneyToastId));
    EXPECT_EQ(text(kLevelViewId), "8");
    EXPECT_EQ(text(kExperienceTextId), "+3");
    EXPECT_TRUE(shown(kCureAnimationId));
    // My own money must not move when the result belongs to a friend's farm.
    EXPECT_EQ(me->money, 5000);

    post(kCmdAccouche, 10000, 0, new std::string("+4"));
    walk();
    EXPECT_FLOAT_EQ(bar(), 100.0f / 400.0f);
    EXPECT_EQ(text(kExperienceTextId), "+4");
    EXPECT_TRUE(shown(kHurryAnimationId));

    // On my own farm the same results refresh from my record.
    input->mFarmerID = kMe;
    post(kCmdAccoucheAll, 10000, 0, new std::string("+6"));
    walk();
    EXPECT_FLOAT_EQ(bar(), 200.0f / 800.0f);
    EXPECT_EQ(text(kLevelViewId), "3");
    EXPECT_FALSE(shown(5002));
}

// The next upgrade is the pen row with more room than the current pen. With a pen of 6 that is the
// row of 8 (level 5, price 1000), with a pen of 9 the row of 10 (level 10, price 3000), and with a
// pen of 10 there is none.
TEST_F(ActionResultsTest, TheUpgradeButtonFollowsLevelPenAndMoney) {
    const struct {
        int level, pen, money;
        bool blinking, plain;
        const char* picture;
    } cases[] = {
        {5, 6, 1000, true, false, "Update05.png"},         // price equal to money: usable
        {5, 6, 999, true, true, "Update01.png"},           // dearer: the picture only, as it was shown
        {12, 9, 5000, true, false, "Update05.png"},        // the last upgrade, affordable
        {5, 9, 5000, false, true, "UpdateDisable.png"},    // none at this level: locked
        {12, 10, 5000, false, false, "Update05.png"},      // the pen is full grown
    };
    G_ABaseTexture* untouched = gui->registerTexture(kUIPackPath, "Update05.png", kTextureTypePng, true, 0);
    for (const auto& c : cases) {
        me->level = c.level;
        me->landSlots = c.pen;
        me->money = c.money;
        // Both views start visible, so a false in the table means the call hid the view, while a
        // true may mean it was left alone. That is how the 999 case keeps both: one coin short
        // changes the picture and no visibility.
        view(kUpgradeBlinkId)->setVisible(true);
        view(kUpgradeDisabledButtonId)->setVisible(true);
        // An expected Update05.png is therefore the picture set here before the call.
        view(kUpgradeDisabledButtonId)->setTexture(untouched);
        control->setUpgradeBtnState();
        EXPECT_EQ(shown(kUpgradeBlinkId), c.blinking) << c.level << "/" << c.pen << "/" << c.money;
        EXPECT_EQ(shown(kUpgradeDisabledButtonId), c.plain) << c.level << "/" << c.pen << "/" << c.money;
        EXPECT_EQ(upgradePicture(), c.picture) << c.level << "/" << c.pen << "/" << c.money;
    }
    // A friend's farm changes nothing.
    input->mFarmerID = kFriend;
    // On my own farm level 5 with a pen of 9 is the locked case, which hides the blink and changes
    // the picture. Seeing neither shows that the call left the button alone.
    me->level = 5;
    me->landSlots = 9;
    view(kUpgradeBlinkId)->setVisible(true);
    control->setUpgradeBtnState();
    EXPECT_TRUE(shown(kUpgradeBlinkId));
    EXPECT_EQ(upgradePicture(), "Update05.png");
}

// For this command the payload is an int of experience, value is the money and extra is the text.
// Unlike a harvest, the handler adds both amounts to my record itself: 5000 + 50 gives 5050.
TEST_F(ActionResultsTest, AMagicBoxClimbsTwoLevelsAndKeepsTheRemainder) {
    me->level = 3;
    me->totalExp = 700;
    me->landSlots = 6;
    // 700 + 1500: 800 to leave 3, 1000 to leave 4, 400 left at 5.
    post(kCmdSplitPresent, 10000, 50, new int(1500), new std::string(gbk("打开宝箱")));
    walk();
    EXPECT_EQ(me->level, 5);
    // 700 + 1500 = 2200; less 800 is 1400 at level 4; less 1000 is 400 at level 5, which is short
    // of 1200.
    EXPECT_EQ(me->totalExp, 400);
    EXPECT_EQ(me->money, 5050);
    EXPECT_EQ(text(kLevelViewId), "5");
    EXPECT_FLOAT_EQ(bar(), 400.0f / 1200.0f);
    EXPECT_EQ(text(kExperienceTextId), "1500");
    EXPECT_EQ(text(kMoneyViewId), "5050");
    EXPECT_EQ(text(kMoneyTextId), "+50");
    EXPECT_EQ(text(kMagicBoxTextId), gbk("打开宝箱"));
    EXPECT_TRUE(shown(kMagicBoxToastId));
    EXPECT_EQ(sBagRefreshes, std::vector<int>{10});

    // A level the table does not hold ends the climb.
    post(kCmdSplitPresent, 10000, 0, new int(800), nullptr);
    walk();
    EXPECT_EQ(me->level, 6);
    EXPECT_EQ(me->totalExp, 0);
    // Row 6 asks for 0 experience, so the threshold alone would let the climb go on. With no level
    // 7 to climb to, the 300 stays at level 6.
    post(kCmdSplitPresent, 10000, 0, new int(300), nullptr);
    walk();
    EXPECT_EQ(me->level, 6);
    EXPECT_EQ(me->totalExp, 300);
}

TEST_F(ActionResultsTest, StealAllFindingNothingEmptiesTheTargetsAsHurryAllAlwaysDoes) {
    input->mFarmerID = kFriend;
    input->mLookAtList = {11, 12, 13};
    input->mLookAtIndex = 2;
    // Status 2 means there was nothing to steal. The index must go back to 0 together with the
    // list, or it would still point at the third of no entries.
    post(kCmdStealAll, 2);
    walk();
    EXPECT_TRUE(input->mLookAtList.empty());
    EXPECT_EQ(input->mLookAtIndex, 0);

    input->mLookAtList = {11, 12};
    input->mLookAtIndex = 1;
    post(kCmdStealAll, 10000, 0, new std::string(gbk("偷到了2个鸡蛋")));
    walk();
    // A successful steal leaves the targets in place; compare the hurry-all loop below, where
    // success and failure both empty them.
    EXPECT_EQ(input->mLookAtList.size(), 2u);
    EXPECT_EQ(text(kStealToastTextId), gbk("偷到了2个鸡蛋"));
    EXPECT_TRUE(shown(kStealToastId));
    EXPECT_TRUE(shown(kStealAnimationId));

    for (int status : {10000, 10050}) {
        input->mLookAtList = {11, 12};
        input->mLookAtIndex = 1;
        post(kCmdAccoucheAll, status);
        walk();
        EXPECT_TRUE(input->mLookAtList.empty()) << status;
        EXPECT_EQ(input->mLookAtIndex, 0) << status;
    }
}

// The extra int is the kind of building and picks the sentence: 21 and 20 have their own, and
// another kind such as 7 writes an empty text over the previous one.
TEST_F(ActionResultsTest, APenUpgradeNamesTheBuildingOrExplainsTheRefusal) {
    const struct {
        int kind;
        std::string text;
    } cases[] = {
        {21, gbk("恭喜成功升级棚, 你可以饲养多一只动物了")},
        {20, gbk("恭喜成功升级窝, 你可以饲养多一只动物了")},
        {7, ""},
    };
    // Level 12 opens the pen of 10, but 100 is far below its price of 3000. The pen stays at 9
    // through all three results, because the handler does not raise landSlots; the test does so
    // further down.
    me->level = 12;
    me->landSlots = 9;
    me->money = 100;
    for (const auto& c : cases) {
        post(kCmdUpdateCrib, 10000, 0, nullptr, new int(c.kind));
        walk();
        EXPECT_EQ(text(kUpgradeText), c.text) << c.kind;
        // Upgrade open but dearer than my money: the plain button.
        EXPECT_FALSE(shown(kUpgradeBlinkId));
        EXPECT_TRUE(shown(kUpgradeDisabledButtonId));
        EXPECT_EQ(upgradePicture(), "Update01.png");
    }
    // Ten is the largest pen in the table, so no upgrade is left and the plain button goes too.
    me->landSlots = 10;
    post(kCmdUpdateCrib, 10000, 0, nullptr, new int(21));
    walk();
    EXPECT_FALSE(shown(kUpgradeDisabledButtonId));

    for (const auto& failure : {std::make_pair(10034, str_update_tip2), std::make_pair(10035, str_update_tip4)}) {
        // Hidden first because the earlier results used the same toast; otherwise it could count
        // as shown without the refusal doing anything.
        view(kUpgradeToast)->setVisible(false);
        post(kCmdUpdateCrib, failure.first);
        walk();
        EXPECT_EQ(text(kUpgradeText), failure.second);
        EXPECT_TRUE(shown(kUpgradeToast));
    }
}

// Names are cut at 8 bytes of GBK, not at 8 characters. Eight digits fit whole, nine lose the
// last, and five Chinese characters are 10 bytes, so four of them remain before the dots.
TEST_F(ActionResultsTest, NicknameAndAvatarChangesRewriteTheHud) {
    const struct {
        const char* nickname;
        const char* shown;
    } cases[] = {{"12345678", "12345678"}, {"123456789", "12345678..."}, {"一二三四五", "一二三四..."}};
    for (const auto& c : cases) {
        me->nickname = gbk(c.nickname);
        post(1014, 10000);
        walk();
        EXPECT_EQ(text(kFarmNameId), gbk(c.shown));
    }
    // An empty name falls back to the tip text, in the HUD and in the personal panel alike.
    me->nickname.clear();
    post(1014, 10000);
    walk();
    EXPECT_EQ(text(kFarmNameId), str_mine_name_tip);
    EXPECT_EQ(text(kPersonalName), str_mine_name_tip);

    me->statueIcon = "2.png";
    // A tool is made active so that its reset to WRONG_ID after the avatar change can be seen.
    input->mTool = 1008;
    post(kCmdModyImage, 10000);
    walk();
    EXPECT_EQ(view(kAvatarViewId)->getTexture()->mFileName, "2.png");
    EXPECT_EQ(view(kPersonalAvatar)->getTexture()->mFileName, "2.png");
    EXPECT_FALSE(shown(kStatueChoicePanelId));
    EXPECT_FALSE(shown(kPersonalPanel));
    EXPECT_EQ(input->mStatuePanelState, 2);
    EXPECT_EQ(input->mTool, WRONG_ID);
}

TEST_F(ActionResultsTest, FeedingPropsPricesAndTheConfigurationRefreshTheirViews) {
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    // Two animals in the pool and a pen of 6 make the 2/6 expected below.
    animals->putAnimal(TestSupport::newFarmAnimal(1, 100, 40001));
    animals->putAnimal(TestSupport::newFarmAnimal(2, 100, 40001));
    post(kCmdAddPet, 10000, 0, new std::string("+9"));
    walk();
    EXPECT_EQ(text(kAnimalCount), gbk("饲养动物数: 2/6"));
    EXPECT_EQ(text(kExperienceTextId), "+9");
    EXPECT_EQ(sBagRefreshes, std::vector<int>{51});

    auto* potion = new BAGINFOR();
    // The same id goes into the record's value further down; it is how the handler finds this bag
    // entry. The label shows the count as it stands in the bag, 3, so the handler takes nothing
    // off it.
    potion->mGoodsID = 30001;
    potion->mGoodsType = 50;
    potion->mCount = 3;
    potion->mName = gbk("药水");
    CGameDataOcean::getInstance()->getBags()->putBagInfor(potion);
    post(kCmdUseProps, 10000, 30001);
    walk();
    EXPECT_EQ(text(kPropsItem), gbk("药水") + "\n  x3");

    post(kCmdUserLogin, 10000);
    walk();
    EXPECT_TRUE(shown(kPresentSignal));
    // The same login result must now hide the present signal, and the level result queued with it
    // must draw the bar from the friend's record.
    input->mFarmerID = kFriend;
    post(kCmdUserLogin, 10000);
    post(kCmdExpLevel, 10000);
    walk();
    EXPECT_FALSE(shown(kPresentSignal));
    EXPECT_FLOAT_EQ(bar(), 100.0f / 400.0f);
}

// A harvested animal leaves the farm; a record naming an animal already
// gone changes nothing else.
TEST(HarvestAnimalResult, TheNamedAnimalLeavesTheFarmAndAGoneOneIsSkipped) {
    TestSupport::FarmWorld world;
    ASSERT_TRUE(world.ok());
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    ASSERT_TRUE(world.manager->addAnimalEntity(TestSupport::newFarmAnimal(4, TestSupport::FarmModel::kCow,
                                                                         TestSupport::kFarmAnimalType)));
    ASSERT_TRUE(world.manager->addAnimalEntity(TestSupport::newFarmAnimal(5, TestSupport::FarmModel::kCow,
                                                                         TestSupport::kFarmAnimalType)));
    // Read now, because after the walk the animal is gone from the pool and there is nothing left
    // to ask for its entity id.
    const int entity = animals->getBaseAnimal(4)->mEntityID;
    G_WinUserInput* input = G_WinUserInput::getInstance();
    NetUIControl control(G_GUIManager::getInstance(), input, CGameDataOcean::getInstance(), nullptr);
    // The first record removes animal 4, the second names it again once it is gone, and 77 was
    // never on the farm. All three go through one walk, so the later two must not stop it or touch
    // animal 5.
    for (int gone : {4, 4, 77}) {
        NET_RET_INFO record;
        record.act = kCmdCatchAnimal;
        record.status = 10000;
        record.payload = new std::string("+12");
        // For this command the animal's id travels in reserved; the payload is the experience
        // text.
        record.reserved = gone;
        input->mNetRetInfos.push_back(record);
    }
    {
        // The inner block ends the capture before the checks, so a failure message is not
        // swallowed.
        TestSupport::CaptureStdout quiet;
        control.processRusult();
    }
    EXPECT_EQ(animals->getBaseAnimal(4), nullptr);
    // The animal has to leave the entity pool as well as the animal pool, or its entity would stay
    // behind in the scene.
    EXPECT_EQ(world.ocean->getEntityPool()->get(entity), nullptr);
    EXPECT_NE(animals->getBaseAnimal(5), nullptr);
    EXPECT_EQ(animals->getAnimalMap().size(), 1u);
}

}  // namespace

TEST_F(ActionResultsTest, AFullFarmsHarvestAllTextShowsWholeInItsToast) {
    // Every trough product at the trough's limit and every kind of animal
    // caught: three wrapped lines.
    const std::string line = gbk("获取:鸡蛋30个牛奶30斤羊毛30斤黑松露30颗兔毛30两奶牛12只 绵羊12只 小猪12只 母鸡12只 兔子12只 ");
    // For harvest-all the payload is the experience and the text to show is in extra, the other
    // way round from steal-all, whose text is the payload.
    post(kCmdReapAll, 10000, 0, new std::string("+120"), new std::string(line));
    walk();
    // Lines, heights and rectangles are worked out by the layout, so it has to run after the text
    // is set and before they are read.
    layout();
    ASSERT_TRUE(shown(kHarvestToastId));
    auto* shownText = static_cast<G_TextView*>(view(kHarvestToastTextId));
    ASSERT_EQ(shownText->getText(), line);
    EXPECT_EQ(shownText->getLines().size(), 3u);
    EXPECT_LE(shownText->getTextHeight(), shownText->getHeight());
    // Nothing of it is cut by the toast's frame.
    const Rect whole = shownText->getAbsoluteRect();
    // The clipped rectangle is what remains of the view inside its parents. Equal top and bottom
    // edges mean no line is lost; the sides are not compared.
    const Rect drawn = shownText->getClippedRect();
    EXPECT_EQ(drawn.y1, whole.y1);
    EXPECT_EQ(drawn.y2, whole.y2);
}
