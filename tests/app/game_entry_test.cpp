// Entering the game: the steps in order with the player's id, the stop for a
// login that gave no player record, and a missing loading view.
#include "app/game_entry.h"

#include "client/game/personal_infor_pool.h"
#include "tests/support/capture_stdout.h"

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
    void gameInit(uint64_t id) override { calls.push_back("gameInit " + std::to_string(id)); }
    void resetRefreshWord() override { calls.push_back("resetRefreshWord"); }

    PERSONALINFOR record;
    std::string name;
    bool hasLoadingView = true;
    std::vector<std::string> calls;
};

}  // namespace

TEST(EnterGame, RunsItsStepsInOrderOrStopsWithoutAPlayer) {
    const std::vector<std::string> all = {"setFarmerID 5",    "decodeScene",      "initEngine", "decodeOrnamentEx",
                                          "startLoadingView", "gameInit 4294967301", "resetRefreshWord"};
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
    ASSERT_EQ(steps.calls.size(), 7u);
    EXPECT_EQ(steps.calls[5], "gameInit 7");
    // No login name: the record keeps its own.
    EXPECT_EQ(steps.record.account, "");
}
