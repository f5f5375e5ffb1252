// The finished friend-list requests: a strip page that failed, a friend
// added (act 5018) with the friend-finding lists' rows marked and refilled,
// and the asks to the player counted (the know-me tab and the notice).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/social/friend_ask_texts.h"
#include "client/ui/social/friend_strip.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "tests/client/ui/social/social_fixture.h"

using namespace Korrin;
using namespace SocialTest;

namespace {

// Finished request records are put in front of the UI dispatcher, and the friend-finding grids,
// the loading view, the toast and the know-me tab are then checked for what they show. The fixture
// registers two stand-alone panels whose grids share one id, gives each grid a counting adapter
// and stores three found people in the pool. The first two tests queue a record and run the
// dispatcher themselves through dispatch(). The last one sends the count request through the
// protocol and runs frames until its record has left the queue.
constexpr int kSearchPanel = 65537;
constexpr int kPotentialPanel = 65538;
constexpr int kListGrid = 20000;

// Counts the refills of a friend-finding grid.
class CountingAdapter : public G_ListAdapter {
public:
    int getCount() override { return 0; }
    G_View* getView(int, G_View* reuse, G_GridView*) override { return reuse; }
    // A refill asks first whether there is anything to show.
    bool isEmpty() override {
        ++refills;
        return true;
    }
    // The checks reduce this to zero or more than zero, so a grid that asks several times in one
    // refill still counts as one.
    int refills = 0;
};

class FriendListResultsTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        for (int id : {kSearchPanel, kPotentialPanel}) {
            auto* panel = new G_RelativeLayout();
            auto* grid = new G_GridView();
            panel->addView(grid, new G_RelativeLayoutParams(100, 100, 0, 0));
            // Both grids carry the same id, so a grid has to be looked up through its panel, as
            // TearDown does; the panels are what gets registered with the manager.
            grid->setId(kListGrid);
            root->addView(panel, new G_RelativeLayoutParams(100, 100, 0, 0));
            gui->registerView(id, panel);
            CountingAdapter& adapter = id == kSearchPanel ? search : potential;
            grid->setAdapter(&adapter, false);
        }
        CPersonalInforPool* people = CGameDataOcean::getInstance()->getPersonalInforPool();
        // User 71 is stored twice, so a mark has to reach both entries, while 72 shows that other
        // people stay unmarked.
        for (uint64_t id : {71, 72, 71}) {
            auto* found = new FRIEND_FARM_INFOR();
            found->userID = id;
            people->putMoreFriendsInfo(found);
        }
    }
    void TearDown() override {
        // The adapters are members of this fixture, so the grids let go of them first, while the
        // panels can still be found by id.
        for (int id : {kSearchPanel, kPotentialPanel})
            static_cast<G_GridView*>(view(id)->getViewById(kListGrid))->setAdapter(nullptr, false);
        SocialFixture::TearDown();
    }
    void dispatch(int act, int status, void* payload, int sixth) {
        // One lock covers queueing and handling, and the record is handled on the calling thread,
        // so the checks can follow directly.
        EngineLockGuard lock;
        NET_RET_INFO record;
        record.act = act;
        record.status = status;
        record.payload = payload;
        record.reserved = sixth;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
    }
    // Duplicates are kept in the pool's order: with 71 stored twice, marking that user gives {71,
    // 71}.
    std::vector<uint64_t> added() {
        std::vector<uint64_t> ids;
        for (const FRIEND_FARM_INFOR* f : CGameDataOcean::getInstance()->getPersonalInforPool()->getMoreFriends())
            if (f->added()) ids.push_back(f->userID);
        return ids;
    }
    CountingAdapter search;
    CountingAdapter potential;
};

TEST_F(FriendListResultsTest, AFriendAddedMarksAndRefillsTheShownFindingList) {
    const struct {
        const char* name;
        int status;
        int sixth;
        bool searchShown;
        bool awaited;  // the next farm is awaited
        std::vector<uint64_t> added;
        int searchRefills, potentialRefills;
    } cases[] = {
        {"from the search result", 10000, 1, true, true, {71, 71}, 1, 0},
        {"from the potential friends", 10000, 1, false, true, {71, 71}, 0, 1},
        {"from the strip", 10000, 0, true, true, {}, 0, 0},
        {"refused", 10031, 1, true, false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks and counters outlive a case, so each case starts by clearing them.
        for (FRIEND_FARM_INFOR* f : CGameDataOcean::getInstance()->getPersonalInforPool()->getMoreFriends())
            f->addedFlag = 0;
        search.refills = potential.refills = 0;
        view(kSearchPanel)->setVisible(c.searchShown);
        // These three start as the opposite of an awaited farm, so a change can come only from the
        // handler.
        input->mVisitPending = false;
        input->mSceneArrived = true;
        input->mAnimalsArrived = true;
        const uint64_t friendId = 71;
        // The payload pointer carries the friend's id itself, not an address; uintptr_t gives the
        // number the width of a pointer before the cast.
        dispatch(5018, c.status, reinterpret_cast<void*>(static_cast<uintptr_t>(friendId)), c.sixth);
        EXPECT_EQ(added(), c.added);
        EXPECT_EQ(search.refills > 0 ? 1 : 0, c.searchRefills);
        EXPECT_EQ(potential.refills > 0 ? 1 : 0, c.potentialRefills);
        EXPECT_EQ(input->mVisitPending, c.awaited);
        EXPECT_EQ(input->mSceneArrived, !c.awaited);
        EXPECT_EQ(input->mAnimalsArrived, !c.awaited);
        // A refused record has to leave the queue as well.
        EXPECT_TRUE(input->mNetRetInfos.empty());
    }
}

TEST_F(FriendListResultsTest, AFailedPageStopsTheWaitAndSaysWhy) {
    const struct {
        int status;
        const char* text;
    } cases[] = {{10004, str_server_busy}, {10031, str_network_error}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The loading view is started first, so finding it hidden afterwards shows that the
        // failure path stopped it.
        startLoadingEffect(gui);
        dispatch(5001, c.status, nullptr, 0);
        EXPECT_FALSE(view(kLoadingViewId)->isVisible());
        EXPECT_TRUE(view(kMessageToastId)->isVisible());
        EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(), c.text);
        EXPECT_FALSE(view(kFriendStripId)->isVisible());
    }
}

}  // namespace

// The timed count of who asked: the 认识我的人 tab shows how many at once,
// while the strip is closed too; the newest asker is told once, long
// enough to read.
TEST_F(FriendListResultsTest, AsksToThePlayerShowOnTheTabAtOnceAndAreToldLongEnough) {
    auto tabText = [&] { return static_cast<G_TextView*>(view(kKnowMeTabId))->getText(); };
    auto count = [&] {
        // Unknown until the reply counts them.
        locked([&] { CPersonalInforPool::getInstance()->askers().count = -1; });
        ASSERT_TRUE(GFarmProtocol::getInstance()->countPeopleWhoKnowMe(false));
        // The pool's count alone is not enough: the tab and the toast are checked next, so the
        // record must also have been taken from the queue.
        ASSERT_TRUE(framesUntil([&] {
            for (const NET_RET_INFO& r : input->mNetRetInfos)
                if (r.act == kActAskersCounted) return false;
            return CPersonalInforPool::getInstance()->askers().count == knowMeTotal;
        }));
    };
    EXPECT_FALSE(view(kFriendStripId)->isVisible());
    knowMeTotal = 2;
    count();
    EXPECT_EQ(tabText(), std::string(str_know_me) + "(2)");
    auto* toast = static_cast<G_Toast*>(view(kMessageToastId));
    EXPECT_TRUE(toast->isVisible());
    // The format's first two bytes are replaced by the asker's name, so this holds while the
    // format begins with a two-byte placeholder.
    EXPECT_EQ(static_cast<G_TextView*>(view(kMessageTextId))->getText(),
              "f0" + std::string(friend_ask_texts::kAskedNoticeFormat).substr(2));
    EXPECT_GE(toast->getDuration(), 5000) << "a sentence to read to the end";

    // The same newest asker again: the count stays, nobody is told twice.
    toast->setVisible(false);
    count();
    EXPECT_EQ(tabText(), std::string(str_know_me) + "(2)");
    EXPECT_FALSE(toast->isVisible());
    // All added back: the tab's plain name.
    knowMeTotal = 0;
    count();
    // A total of zero drops the bracketed number altogether instead of showing "(0)".
    EXPECT_EQ(tabText(), str_know_me);
}
