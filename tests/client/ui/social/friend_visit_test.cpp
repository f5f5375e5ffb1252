// Visiting a farm from a strip head: the HUD of a friend's farm and of the
// player's own (upgrade buttons included), the animals and tool targets of
// the farm shown so far dropped, the configuration, pets and farm-state
// requests in that order with the owner and the last-read time, and the
// HUD's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/animal_pool.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/social/friend_visit.h"
#include "client/ui/social/signal_icons.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "tests/client/ui/social/social_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"

using namespace Korrin;
using namespace SocialTest;
using TestSupport::GameRequest;

namespace {

// Clicks heads in the friend strip and checks what each click leaves in the shared user input, the
// data pools, the HUD views and the requests that reach the test server. The fixture seeds the
// grade and experience tables, showRows() fills the strip, and farmInUse() dirties the state of
// the farm shown, so that a reset can be told from a value that was empty all along. Each test
// notes how many requests had arrived before the click and looks only at later ones. showRows()
// has to run before clickArea(), which picks a cell of the grid it fills.
CGameDataOcean* data() { return CGameDataOcean::getInstance(); }
CPersonalInforPool* pool() { return data()->getPersonalInforPool(); }

using TestSupport::field;

class FriendVisitTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // Grade 1 allows 8 slots and grade 5 allows 10 at a price of 500. A level 5 player with 8
        // slots therefore has an upgrade open, while a level 1 player with 8 has reached the
        // limit.
        for (auto [grade, feed, price] : {std::tuple<int, int, float>{1, 8, 100.0f}, {5, 10, 500.0f}}) {
            auto* row = new GRADE_INFOR();
            row->grade = grade;
            row->feedNum = feed;
            row->price = price;
            data()->getGoodsConfigPool()->putGradeInfor(row);
        }
        // Levels 5 and 11 need 200 points, so the 50 points used below fill 50 / 200 = 0.25 of the
        // bar. Level 1 has no row, and its bar is expected to stay at 0.
        for (int grade : {5, 11}) {
            GRADE_EXP need;
            need.grade = grade;
            need.experience = 200;
            data()->getLevelExpPool()->putGradeExp(need);
        }
    }
    // The strip on one page holding these records, shown.
    void showRows(const std::vector<FRIEND_FARM_INFOR>& records, bool myMode = true) {
        locked([&] {
            pool()->releaseFriendList();
            // The pool takes pointers, so each record goes in as a heap copy that outlives the
            // caller's vector. Releasing the old list first lets a loop call this again without
            // piling up rows.
            for (const FRIEND_FARM_INFOR& r : records) pool()->putFriendInfor(new FRIEND_FARM_INFOR(r));
            input->mFriendStripMode = myMode;
        });
        view(kFriendStripId)->setVisible(true);
        // The grid takes its cells from the pool, so this comes after the fill. Layout and a frame
        // follow so that a click finds the cells in place.
        static_cast<G_GridView*>(view(kFriendGridId))->updateByAdapter();
        layout();
        frame();
    }
    // Position counts cells in the order the grid added them, so 0 is the first record given to
    // showRows(). It must be below the number of cells.
    G_View* clickArea(int position) {
        return static_cast<G_GridView*>(view(kFriendGridId))
            ->getInsertionOrder()[position]
            ->getViewById(friend_strip_row::kClickArea);
    }
    // The shown farm's animals and a tool in use on them.
    void farmInUse() {
        locked([&] {
            for (int id : {3, 4, 9}) {
                data()->getAnimalPool()->putLandInfo(id, true);
                data()->getAnimalPool()->putAnimal(TestSupport::newFarmAnimal(id, 100, TestSupport::kFarmAnimalType));
            }
            data()->mCouchingAnimals[40001] = 2;
            input->mToolTargets = {7, 8};
            // Both indexes start at 1 because a check for 0 after the visit would prove nothing if
            // they had been 0 before.
            input->mToolTargetIndex = 1;
            input->mLookAtList = {17, 18};
            input->mLookAtIndex = 1;
            input->mTintedEntities = {7};
            input->mTool = 1009;
        });
        // The view has the same number as the tool set above. A visit has to put it back to normal
        // together with mTool.
        view(1009)->setState(VIEW_STATE_PRESSED);
        // A visit to a friend must hide all five, which can only be seen if they start out
        // visible.
        for (int id : {kNewMessageIconId, kPrizeIconId, kNewsBlinkId, kOwnToolBarId, kStorageButtonId})
            view(id)->setVisible(true);
    }
    std::string text(int id) { return static_cast<G_TextView*>(view(id))->getText(); }
    // The arguments run level, experience, money, but the record keeps money in value2 and
    // experience in value3. With an empty nickname the farm name falls back to the masked account
    // key.
    FRIEND_FARM_INFOR record(uint64_t id, const std::string& nickname, int level, int exp, int money) {
        FRIEND_FARM_INFOR r;
        r.userID = id;
        r.displayName = nickname;
        r.accountKey = "13912345678";
        r.value1 = level;
        r.value2 = money;
        r.value3 = exp;
        r.statueID = 2;
        r.statueIcon = "icon_bg.png";
        r.statueDir = "./resource/TUIRes.vxt";
        return r;
    }
};

TEST_F(FriendVisitTest, AFriendsFarmSwitchesTheHudDropsTheAnimalsAndAsksForTheFarm) {
    showRows({record(777, "", 11, 50, 321)});
    farmInUse();
    const std::size_t before = server->received().size();
    click(clickArea(0));

    EXPECT_EQ(input->mFarmerID, 777u);
    const PERSONALINFOR* shown = pool()->getFriendPersonalInfor();
    EXPECT_EQ(shown->userID, 777u);
    EXPECT_EQ(shown->level, 11);
    EXPECT_EQ(shown->totalExp, 50);
    EXPECT_EQ(shown->money, 321);
    // The click only asks for the farm, so the visit stays pending, both arrival flags are down
    // and the loading view is up.
    EXPECT_TRUE(input->mVisitPending);
    EXPECT_FALSE(input->mSceneArrived);
    EXPECT_FALSE(input->mAnimalsArrived);
    EXPECT_TRUE(view(kLoadingViewId)->isVisible());

    const struct {
        int id;
        bool visible;
    } views[] = {
        {kLeaveMessageButtonId, true}, {kPresentButtonId, true}, {kPrizeIconId, false},   {kNewMessageIconId, false},
        {kStorageButtonId, false},  {kHomeButtonId, true},    {kOwnToolBarId, false},  {kFriendToolBarId, true},
        {kFoldedToolBarId, false},     {kRightBarFoldedId, false}, {kRightBarId, true},   {kNewsBlinkId, false},
        {kFriendStripId, false},       {kSetAvatarButtonId, false},
    };
    for (const auto& v : views) EXPECT_EQ(view(v.id)->isVisible(), v.visible) << v.id;

    EXPECT_TRUE(data()->getAnimalPool()->getAnimalMap().empty());
    EXPECT_TRUE(data()->mCouchingAnimals.empty());
    EXPECT_TRUE(input->mToolTargets.empty());
    EXPECT_TRUE(input->mLookAtList.empty());
    // The index has to go back with its list: 1 would point past the end of the emptied list.
    EXPECT_EQ(input->mLookAtIndex, 0);
    EXPECT_TRUE(input->mTintedEntities.empty());
    EXPECT_EQ(input->mToolTargetIndex, 0);
    EXPECT_EQ(input->mTool, WRONG_ID);
    EXPECT_EQ(view(1009)->getState(), VIEW_STATE_NORMAL);

    const std::vector<GameRequest> got = requestsAfter(before, 3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].command, 1011u);
    EXPECT_EQ(got[1].command, 1009u);
    EXPECT_EQ(got[2].command, 5016u);
    // The owner's id takes the eight bytes at offset 32 of each body, so anything that follows
    // starts at 40.
    for (const GameRequest& r : got) EXPECT_EQ(body(r).substr(32, 8), be64(777));
    // No read time is stored for owner 777, so the request carries the fixed starting time.
    EXPECT_EQ(body(got[2]).substr(40), field("2008-12-20 00:00:00 000", 30));

    EXPECT_FLOAT_EQ(static_cast<G_ProgressBar*>(view(kExperienceBarId))->getProgress(), 0.25f);
    // The record has no nickname. Of the eleven digits of its account key the first three and last
    // four stay, and the four between become stars.
    EXPECT_EQ(text(kFarmNameId), "139****5678");
    EXPECT_EQ(text(kLevelViewId), "11");
    EXPECT_EQ(text(kMoneyViewId), "321");
    const G_ABaseTexture* head = view(kAvatarViewId)->getTexture();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->mFileName, "icon_bg.png");
    EXPECT_EQ(head->mPackageFilePath, "./resource/TUIRes.vxt");
}

TEST_F(FriendVisitTest, MyOwnHeadShowsMyFarmWithItsUpgradeButtons) {
    // At level 5 with 8 slots the upgrade costs 500: money 1000 makes the button blink, money 100
    // only changes the picture. Level 1 with 8 slots and level 5 with 10 are both at their limit,
    // but only level 1 shows the disabled button.
    const struct {
        const char* name;
        int level, capacity, money;
        bool disabledShown, blinkShown;
        const char* picture;  // of button 2000, when it changes
    } cases[] = {
        {"affordable upgrade", 5, 8, 1000, false, true, nullptr},
        {"upgrade too dear", 5, 8, 100, false, false, "Update01.png"},
        {"no upgrade yet", 1, 8, 1000, true, false, "UpdateDisable.png"},
        {"fully upgraded", 5, 10, 1000, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        locked([&] {
            PERSONALINFOR* me = pool()->getMyPersonalInfor();
            me->level = c.level;
            me->landSlots = c.capacity;
            me->money = c.money;
            me->totalExp = 50;
            me->account = "13800001111";
            me->statueIcon = "icon_bg.png";
            me->statueDir = "./resource/TUIRes.vxt";
            // Starting on a friend's farm makes the return to kMyId a real change.
            input->mFarmerID = 777;
        });
        // The strip's row for the player carries other values than the player's own record. The
        // HUD must show "me" and the level and money of the case, never "ignored" or 1 from the
        // row.
        showRows({record(kMyId, "ignored", 1, 1, 1), record(778, "b", 1, 1, 1)});
        farmInUse();
        // Views are set against the expected result, because the cases share one HUD and would
        // otherwise pass on what the case before left.
        view(kUpgradeDisabledButtonId)->setVisible(false);
        view(kUpgradeBlinkId)->setVisible(false);
        // Without this the picture set by the "no upgrade yet" case would still be there for
        // "fully upgraded", which expects none.
        view(kUpgradeDisabledButtonId)->setTexture(nullptr);
        view(kHomeButtonId)->setVisible(true);
        view(kFriendToolBarId)->setVisible(true);
        view(kOwnToolBarId)->setVisible(false);
        view(kStorageButtonId)->setVisible(false);
        view(kSetAvatarButtonId)->setVisible(false);
        const std::size_t before = server->received().size();
        click(clickArea(0));

        EXPECT_EQ(input->mFarmerID, kMyId);
        for (int id : {kStorageButtonId, kOwnToolBarId, kSetAvatarButtonId, kRightBarId})
            EXPECT_TRUE(view(id)->isVisible()) << id;
        for (int id : {kHomeButtonId, kFriendToolBarId, kFoldedToolBarId, kPrizeIconId})
            EXPECT_FALSE(view(id)->isVisible()) << id;
        EXPECT_EQ(view(kUpgradeDisabledButtonId)->isVisible(), c.disabledShown);
        EXPECT_EQ(view(kUpgradeBlinkId)->isVisible(), c.blinkShown);
        const G_ABaseTexture* picture = view(kUpgradeDisabledButtonId)->getTexture();
        if (c.picture) {
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->mFileName, c.picture);
        } else {
            EXPECT_EQ(picture, nullptr);
        }
        EXPECT_EQ(text(kFarmNameId), "me");
        EXPECT_EQ(text(kLevelViewId), std::to_string(c.level));
        EXPECT_EQ(text(kMoneyViewId), std::to_string(c.money));
        EXPECT_FLOAT_EQ(static_cast<G_ProgressBar*>(view(kExperienceBarId))->getProgress(),
                        c.level == 5 ? 0.25f : 0.0f);
        EXPECT_TRUE(data()->getAnimalPool()->getAnimalMap().empty());
        const std::vector<GameRequest> got = requestsAfter(before, 3);
        ASSERT_EQ(got.size(), 3u);
        for (const GameRequest& r : got) EXPECT_EQ(body(r).substr(32, 8), be64(kMyId));
    }
}

// farmInUse() is not called, so there are no animals to drop, and the farm-state request must
// still go out as the third.
TEST_F(FriendVisitTest, AFarmWithoutAnimalsIsAskedForAllTheSame) {
    showRows({record(779, "c", 11, 0, 0)});
    const std::size_t before = server->received().size();
    click(clickArea(0));
    const std::vector<GameRequest> got = requestsAfter(before, 3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].command, 5016u);
}

TEST_F(FriendVisitTest, LastReadTimeIsKeptByTheOwnersLow32Bits) {
    LogSearchManager* seen = LogSearchManager::getInstance(pool());
    // The stored time has no leading zeros. farmStateTime() pads each part, so the trailing 6
    // comes back as 006.
    char kept[] = "2024-1-2 3:4:5 6";
    seen->putLastTime(kept, 101);
    EXPECT_EQ(farmStateTime(101), "2024-01-02 03:04:05 006");
    // The high half of the id is ignored: (1 << 32) + 101 finds the entry of 101. Owner 102 has no
    // entry and gets the starting time.
    EXPECT_EQ(farmStateTime((1ull << 32) | 101), "2024-01-02 03:04:05 006");
    EXPECT_EQ(farmStateTime(102), "2008-12-20 00:00:00 000");

    showRows({record((7ull << 32) | 101, "d", 11, 0, 0)});
    const std::size_t before = server->received().size();
    click(clickArea(0));
    ASSERT_EQ(requestsAfter(before, 3).size(), 3u);
    ASSERT_EQ(requestsOf(5016, before).size(), 1u);
    EXPECT_EQ(body(requestsOf(5016, before)[0]).substr(40), field("2024-01-02 03:04:05 006", 30));
    // The log manager is a shared instance, so the entry is removed to keep it out of other tests.
    seen->deleteSearchInfo(101);
}

// With the strip in its other mode the click opens the confirm dialog and stops there: the farmer,
// the three animals and the icons stay, and no request is sent.
TEST_F(FriendVisitTest, AKnowMeHeadOnlyAsks) {
    showRows({record(780, "e", 11, 0, 0)}, false);
    farmInUse();
    const std::size_t before = server->received().size();
    click(clickArea(0));
    EXPECT_TRUE(view(kConfirmDialogId)->isVisible());
    EXPECT_EQ(input->mFarmerID, kMyId);
    EXPECT_EQ(data()->getAnimalPool()->getAnimalMap().size(), 3u);
    EXPECT_TRUE(view(kNewMessageIconId)->isVisible());
    EXPECT_EQ(server->received().size(), before);
}

}  // namespace
