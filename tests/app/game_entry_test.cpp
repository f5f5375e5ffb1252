// Entering the game: the steps in order with the player's id, the stop for a
// login that gave no player record, a missing loading view, the loading
// view stopped by the farm's own scene and animal replies, or at once when
// the start is refused.
#include "app/game_entry.h"

#include "client/game/data_ocean.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/ui/farm_ui.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/ui_ids.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/ui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingSteps : public GameEntrySteps {
public:
    PERSONALINFOR* myRecord() override { return &record; }
    bool loginName(std::string& n) override {
        n = name;
        return !name.empty();
    }
    void setFarmerID(int id) override { calls.push_back("setFarmerID " + std::to_string(id)); }
    void decodeScene() override { calls.push_back("decodeScene"); }
    void initEngine() override { calls.push_back("initEngine"); }
    void decodeOrnamentEx() override { calls.push_back("decodeOrnamentEx"); }
    bool startLoadingView() override {
        calls.push_back("startLoadingView");
        return hasLoadingView;
    }
    void awaitFarmReplies() override { calls.push_back("awaitFarmReplies"); }
    bool gameInit(uint64_t id) override {
        calls.push_back("gameInit " + std::to_string(id));
        return true;
    }
    void abandonFarmReplies() override { calls.push_back("abandonFarmReplies"); }
    void resetRefreshWord() override { calls.push_back("resetRefreshWord"); }

    PERSONALINFOR record;
    std::string name;
    bool hasLoadingView = true;
    std::vector<std::string> calls;
};

}  // namespace

TEST(EnterGame, RunsItsStepsInOrderOrStopsWithoutAPlayer) {
    const std::vector<std::string> all = {"setFarmerID 5",      "decodeScene",         "initEngine",
                                          "decodeOrnamentEx",   "startLoadingView",    "awaitFarmReplies",
                                          "gameInit 4294967301", "resetRefreshWord"};
    const struct {
        uint64_t id;
        bool entered;
    } cases[] = {{0x100000005ull, true}, {0xFFFFFFFFull, false}, {0x7FFFFFFFFFFFFFFFull, false},
                 {~0ull, false},          {0xFFFFFFFEull, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        RecordingSteps steps;
        steps.record.userID = c.id;
        steps.name = "13800000001";
        TestSupport::CaptureStdout capture;
        EnterGame(steps);
        const std::string log = capture.finish();
        // The login reply's name text is the player's account.
        EXPECT_EQ(steps.record.account, "13800000001");
        EXPECT_EQ(steps.record.nickname, "");
        if (!c.entered) {
            EXPECT_TRUE(steps.calls.empty());
            EXPECT_NE(log.find(std::string(kNoPlayerTag) + ": \n"), std::string::npos) << log;
            EXPECT_EQ(log.find("entered the farm"), std::string::npos) << log;
        } else if (c.id == 0x100000005ull) {
            EXPECT_EQ(steps.calls, all);
            EXPECT_EQ(log.find(kNoPlayerTag), std::string::npos);
            EXPECT_NE(log.find("EnterGame: entered the farm of player 4294967301\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(steps.calls.front(), "setFarmerID -2");
            EXPECT_EQ(steps.calls.size(), all.size());
        }
    }
}

TEST(EnterGame, WithoutTheLoadingViewTheFarmStillLoads) {
    RecordingSteps steps;
    steps.record.userID = 7;
    steps.hasLoadingView = false;
    TestSupport::CaptureStdout capture;
    EnterGame(steps);
    EXPECT_NE(capture.finish().find("no loading view 1199"), std::string::npos);
    ASSERT_EQ(steps.calls.size(), 8u);
    EXPECT_EQ(steps.calls[6], "gameInit 7");
    // No login name: the record keeps its own.
    EXPECT_EQ(steps.record.account, "");
}

namespace {

// The farm's own steps where they touch the farm input and the loading
// view; the engine, the scene and the protocol stay out.
class InterfaceOnlySteps : public FarmGameEntrySteps {
public:
    explicit InterfaceOnlySteps(Korrin::G_GUIManager* gui) : FarmGameEntrySteps(nullptr), mGUIManager(gui) {}
    PERSONALINFOR* myRecord() override { return &record; }
    bool loginName(std::string&) override { return false; }
    void decodeScene() override {}
    void initEngine() override {}
    void decodeOrnamentEx() override {}
    bool gameInit(uint64_t) override { return accepted; }
    void resetRefreshWord() override {}

    PERSONALINFOR record;
    bool accepted = true;

protected:
    Korrin::G_GUIManager* guiManager() override { return mGUIManager; }

private:
    Korrin::G_GUIManager* mGUIManager;
};

class EnterGameLoading : public TestSupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        buildFarmUI({FarmUIBuilders::loadingEffect});
        control = new NetUIControl(gui, input, CGameDataOcean::getInstance(), nullptr);
    }
    void TearDown() override {
        delete control;
        UiFixture::TearDown();
    }
    void apply(int act) {
        NET_RET_INFO record;
        record.act = act;
        record.status = 10000;
        TestSupport::CaptureStdout quiet;
        Korrin::EngineLockGuard lock;
        input->mNetRetInfos.push_back(record);
        control->processRusult();
    }
    bool loading() { return view(kLoadingViewId)->isVisible(); }

    NetUIControl* control = nullptr;
};

}  // namespace

TEST_F(EnterGameLoading, TheSecondOfTheFarmsSceneAndAnimalRepliesStopsTheLoadingView) {
    for (const std::vector<int>& order : {std::vector<int>{kCmdFarmConfig, kCmdPetsInfo},
                                          std::vector<int>{kCmdPetsInfo, kCmdFarmConfig}}) {
        SCOPED_TRACE(order[0]);
        // Left over from an earlier farm: a reply that had already come.
        input->mSceneArrived = order[0] == kCmdPetsInfo;
        input->mAnimalsArrived = order[0] == kCmdFarmConfig;
        InterfaceOnlySteps steps(gui);
        steps.record.userID = 10001;
        {
            TestSupport::CaptureStdout quiet;
            EnterGame(steps);
        }
        EXPECT_EQ(input->mFarmerID, 10001u);
        EXPECT_TRUE(loading());
        apply(order[0]);
        EXPECT_TRUE(loading());
        apply(order[1]);
        EXPECT_FALSE(loading());
        EXPECT_FALSE(input->mVisitPending || input->mSceneArrived || input->mAnimalsArrived);
    }
}

// A start the protocol refused brings no scene or animal reply: the loading
// view stops and no reply is awaited.
TEST_F(EnterGameLoading, ARefusedStartLeavesNoLoadingViewAndAwaitsNothing) {
    InterfaceOnlySteps steps(gui);
    steps.record.userID = 10001;
    steps.accepted = false;
    input->mAnimalsArrived = true;
    {
        TestSupport::CaptureStdout quiet;
        EnterGame(steps);
    }
    EXPECT_FALSE(loading());
    EXPECT_FALSE(input->mVisitPending || input->mSceneArrived || input->mAnimalsArrived);
    // A farm reply that comes all the same (a refused start may have had
    // some answered) starts no wait either.
    apply(kCmdFarmConfig);
    EXPECT_FALSE(input->mVisitPending || input->mSceneArrived || input->mAnimalsArrived);
}
