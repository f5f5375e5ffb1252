// The upper HUD bars over the interface test bench: views, kinds, sizes
// taken from the pack's pictures, places from their rules, the values of
// the shown farm's owner, the name rule, and the right bar folding and
// unfolding.
#include "client/ui/hud/hud.h"

#include <gtest/gtest.h>

#include <string>

#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm_ui.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/client/ui/ui_test_text.h"
#include "tests/support/ui_fixture.h"
#include "tools/file_writers/ui_pack.h"

using namespace Korrin;

namespace {

int pictureWidth(const char* name) { return FileWriters::findUiPicture(name)->width; }
int pictureHeight(const char* name) { return FileWriters::findUiPicture(name)->height; }

class HudTest : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        LevelExpPool* levels = CGameDataOcean::getInstance()->getLevelExpPool();
        levels->putGradeExp({3, 800, 0});
        levels->putGradeExp({4, 0, 0});
        PERSONALINFOR* me = CPersonalInforPool::getInstance()->getMyPersonalInfor();
        me->userID = 7;
        me->level = 3;
        me->money = 5000;
        me->totalExp = 200;
        me->nickname = gbk("小农夫");
        me->statueDir = "./resource/TUIRes.vxt";
        me->statueIcon = "1.png";
        input->mFarmerID = 7;
    }
    void build() {
        buildFarmUI({FarmUIBuilders::leftUpper, FarmUIBuilders::rightUpper, FarmUIBuilders::rightUpperExtends});
    }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    const Rect& rect(int id) { return view(id)->getAbsoluteRect(); }
    // Rectangles count y upwards from the screen's bottom; the distance of a
    // view's top edge from the screen's top.
    int top(int id) { return kScreenH - rect(id).y2; }
};

TEST_F(HudTest, BarsShowTheOwnerInViewsSizedByTheirPictures) {
    build();
    struct Expect {
        int id;
        int width;
        int height;
        bool visible;
    };
    const Expect views[] = {
        {kLeftBarId, pictureWidth("panel_renwu.png") + 30, pictureHeight("panel_renwu.png"), true},
        {kAvatarViewId, 54, 54, true},
        {kFarmInfoButtonId, pictureWidth("panel_renwu.png") + 30, pictureHeight("panel_renwu.png"), true},
        {kNewsBlinkId, pictureWidth("level_icon.png") + 6, pictureHeight("level_icon.png") + 5, false},
        {kLevelViewId, pictureWidth("level_icon.png") + 6, pictureHeight("level_icon.png") + 6, true},
        {kExperienceBarId, pictureWidth("experience_back.png"), pictureHeight("experience_back.png"), true},
        {kRightBarId, pictureWidth("panel_shangbu.png") - 10, pictureHeight("panel_shangbu.png"), true},
        {kStorageButtonId, pictureWidth("cangku.png") - 2, pictureHeight("cangku.png"), true},
        {kHomeButtonId, pictureWidth("home.png") - 2, pictureHeight("home.png"), false},
        {kShopButtonId, pictureWidth("shangdian.png"), pictureHeight("shangdian.png"), true},
        {kLogOutButtonId, pictureWidth("LogOut.png"), pictureHeight("LogOut.png"), true},
        {kRightBarFoldedId, pictureWidth("panel_shangbu_shuo.png") - 12, pictureHeight("panel_shangbu_shuo.png"), false},
    };
    for (const Expect& e : views) {
        G_View* v = view(e.id);
        ASSERT_NE(v, nullptr) << e.id;
        EXPECT_EQ(v->getWidth(), e.width) << e.id;
        EXPECT_EQ(v->getHeight(), e.height) << e.id;
        EXPECT_EQ(v->isVisible(), e.visible) << e.id;
    }
    EXPECT_NE(dynamic_cast<G_ProgressBar*>(view(kExperienceBarId)), nullptr);
    EXPECT_NE(dynamic_cast<G_BlinkView*>(view(kNewsBlinkId)), nullptr);
    EXPECT_EQ(static_cast<G_BlinkView*>(view(kNewsBlinkId))->getIntervalTime(), 400);
    EXPECT_TRUE(view(kFarmInfoButtonId)->isModal());
    EXPECT_FLOAT_EQ(view(kFarmInfoButtonId)->getAlpha(), 0.0f);
    for (int id : {kLeftBarId, kRightBarId, kRightBarFoldedId}) expectTexturesInPack(view(id));

    // The values of my record: level and money as numbers, the bar at
    // 200 of the 800 that level 3 needs.
    EXPECT_EQ(text(kFarmNameId), gbk("小农夫"));
    EXPECT_EQ(text(kLevelViewId), "3");
    EXPECT_EQ(text(kMoneyViewId), "5000");
    auto* experience = static_cast<G_ProgressBar*>(view(kExperienceBarId));
    EXPECT_FLOAT_EQ(experience->getProgress(), 0.25f);
    EXPECT_EQ(experience->getProgressView()->getWidth(), pictureWidth("experience_back.png") / 4);
    EXPECT_EQ(view(kAvatarViewId)->getTexture()->mFileName, "1.png");
    EXPECT_EQ(view(kAvatarViewId)->getTexture()->mPackageFilePath, "./resource/TUIRes.vxt");

    // Places: the left bar in the top-left corner, the avatar 5 in and
    // centred on it, the name and level right of the avatar, the bar right
    // of the level; the right bar and its tab in the top-right corner,
    // storehouse and home on one spot.
    EXPECT_EQ(rect(kLeftBarId).x1, 0);
    EXPECT_EQ(top(kLeftBarId), 0);
    EXPECT_EQ(rect(kAvatarViewId).x1, 5);
    EXPECT_EQ(top(kAvatarViewId), (pictureHeight("panel_renwu.png") - 54) / 2);
    EXPECT_EQ(rect(kFarmNameId).x1, 5 + 54 + 5);
    EXPECT_EQ(top(kFarmNameId), 5);
    EXPECT_EQ(rect(kLevelViewId).x1, 5 + 54 + 5);
    EXPECT_EQ(top(kLevelViewId), 20);
    EXPECT_EQ(rect(kExperienceBarId).x1, rect(kLevelViewId).x2 + 5);
    EXPECT_EQ(top(kExperienceBarId), 24);
    EXPECT_EQ(rect(kNewsBlinkId).x2, rect(kLeftBarId).x2 - 4);
    EXPECT_EQ(rect(kMoneyViewId).y1, rect(kLeftBarId).y1 + 3);
    EXPECT_EQ(rect(kRightBarId).x2, kScreenW);
    EXPECT_EQ(top(kRightBarId), 0);
    EXPECT_EQ(rect(kRightBarFoldedId).x2, kScreenW);
    EXPECT_EQ(rect(kStorageButtonId).x1, rect(kRightBarId).x1 + 55);
    EXPECT_EQ(rect(kHomeButtonId).x1, rect(kStorageButtonId).x1);
    EXPECT_EQ(rect(kShopButtonId).x1, rect(kRightBarId).x1 + 116);
    EXPECT_EQ(rect(kLogOutButtonId).x1, rect(kRightBarId).x1 + 180);
    EXPECT_EQ(top(kLogOutButtonId), 2);
}

TEST_F(HudTest, TheNameKeepsWholeCharactersWithinEightBytes) {
    const struct {
        const char* nickname;
        const char* shown;
    } cases[] = {
        {"12345678", "12345678"},           // exactly 8 bytes: whole
        {"123456789", "12345678..."},       // nine ASCII: eight and the dots
        {"一二三四五", "一二三四..."},      // 10 bytes: four characters
        {"a一二三四", "a一二三..."},        // a double-byte character never split
        {"一二三四", "一二三四"},
        {"", "我的牧场"},
    };
    for (const auto& c : cases) EXPECT_EQ(hudName(gbk(c.nickname), str_mine_name_tip), gbk(c.shown)) << c.nickname;

    // The build uses the rule for my own nickname, and the farm name when
    // I have none.
    CPersonalInforPool::getInstance()->getMyPersonalInfor()->nickname = gbk("一二三四五");
    build();
    EXPECT_EQ(text(kFarmNameId), gbk("一二三四..."));
}

TEST_F(HudTest, WithoutANicknameTheBarShowsTheFarmName) {
    CPersonalInforPool::getInstance()->getMyPersonalInfor()->nickname.clear();
    build();
    EXPECT_EQ(text(kFarmNameId), gbk("我的牧场"));
}

TEST_F(HudTest, AnAccountLongerThanSevenCharactersHidesFourOfThem) {
    const struct {
        const char* account;
        const char* shown;
    } cases[] = {
        {"1234567890", "123****890"},
        {"13800000002", "138****0002"},
        {"12345678", "123****8"},
        {"1234567", "1234567"},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maskedAccount(c.account), c.shown) << c.account;
}

TEST_F(HudTest, ALevelTheTableDoesNotHoldShowsAnEmptyBar) {
    EXPECT_FLOAT_EQ(experienceFraction(200, 3), 0.25f);
    EXPECT_FLOAT_EQ(experienceFraction(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(experienceFraction(500, 4), 0.0f);  // the table answers 0
    EXPECT_FLOAT_EQ(experienceFraction(500, 9), 0.0f);  // the table answers -1
}

TEST_F(HudTest, FoldingTheRightBarLeavesTheStorehouseAndHomeButtonsAlone) {
    build();
    // A friend's farm: home shows, the storehouse hides.
    view(kStorageButtonId)->setVisible(false);
    view(kHomeButtonId)->setVisible(true);
    layout();
    G_View* bar = view(kRightBarId);
    G_View* foldArrow = static_cast<G_ViewGroup*>(bar)->getInsertionOrder().front();
    click(foldArrow);
    EXPECT_FALSE(view(kRightBarId)->isVisible());
    EXPECT_TRUE(view(kRightBarFoldedId)->isVisible());
    layout();
    G_View* unfoldArrow = static_cast<G_ViewGroup*>(view(kRightBarFoldedId))->getInsertionOrder().front();
    click(unfoldArrow);
    EXPECT_TRUE(view(kRightBarId)->isVisible());
    EXPECT_FALSE(view(kRightBarFoldedId)->isVisible());
    EXPECT_FALSE(view(kStorageButtonId)->isVisible());
    EXPECT_TRUE(view(kHomeButtonId)->isVisible());
}

}  // namespace
