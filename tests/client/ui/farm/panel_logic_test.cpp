// The click step of the per-frame panel logic: a click on an animal of a
// generated farm adds one talk bubble and forgets the pick; a click on the
// pen sets the feed byte and the loopback server sees the bag request; a
// farm without a pen says so and reads nothing; only "no tool" reaches the
// step. And the avatar choice panel is removed once.
#include <gtest/gtest.h>

#include <string>

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/farm_ui.h"
#include "client/ui/farm/panel_logic.h"
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/layouts.h"
#include "engine/gui/gui_manager.h"
#include "protocol/commands.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/scene_stand_ins.h"
#include "tests/support/ui_fixture.h"

using namespace Korrin;

namespace {

// Puts a pick, a tool and a release straight into the messenger and the user input, runs
// LogicProcess and reads back what the click step did. No mouse event is involved. TalkBubbleTest
// works on a farm world because a bubble is an engine entity, while PenClickTest gets by with pen
// and trough records in the scene status pool and counts requests at the loopback server. A click
// that was acted on sets the pick back to WRONG_ID; one that was not leaves it as it was.
constexpr int kPenEntity = 777;
constexpr int kTroughEntity = 778;

class TalkBubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        farm = new CFarmScriptInterface(world.manager, &netOwner);
        input = G_WinUserInput::getInstance();
        farm->setUserInput(input);
        ASSERT_TRUE(CFarmUI::getInstance()->createRoot(farm));
    }
    void TearDown() override {
        // The UI root was created with farm, so the UI goes first.
        delete CFarmUI::getInstance();
        delete farm;
    }

    TestSupport::FarmWorld world;
    StandInNetOwner netOwner;
    CFarmScriptInterface* farm = nullptr;
    G_WinUserInput* input = nullptr;
};

TEST_F(TalkBubbleTest, AClickOnAnAnimalAddsOneBubbleAndForgetsThePick) {
    CAnimalPool* animals = CGameDataOcean::getInstance()->getAnimalPool();
    animals->putLandInfo(1, false);
    CBaseAnimal* animal = TestSupport::newFarmAnimal(1, TestSupport::FarmModel::kCow, TestSupport::kFarmAnimalType);
    ASSERT_TRUE(world.manager->addAnimalEntity(animal));
    G_Messenger* messenger = farm->getMessenger();
    // WRONG_ID and 1 both count as no tool for this step. The tool 1006 in the pen cases below
    // does not.
    for (int tool : {static_cast<int>(WRONG_ID), 1}) {
        SCOPED_TRACE(tool);
        // Removes the bubble of the round before, so the second round also starts without one; in
        // the first round there is none to remove.
        world.manager->deleteTalkBillBoardEntity(animal);
        ASSERT_EQ(animal->mTalkBillBoardEntityID, WRONG_ID);
        input->mTool = tool;
        input->mTouchUp = true;
        messenger->mNearestEntityId = animal->mEntityID;
        const std::size_t entities = world.ocean->getEntityPool()->getMap().size();
        // Asking for an id uses it up. If the call returns 20, nextId is 21: the step then takes
        // 21 for the bubble's collision object and 22 for its entity. No other id may be drawn
        // between here and LogicProcess.
        const int nextId = world.decoder->createEntityID() + 1;
        CFarmUI::getInstance()->LogicProcess(farm);
        EXPECT_EQ(messenger->mNearestEntityId, WRONG_ID);
        // The second of the two fresh ids is the bubble's entity.
        EXPECT_EQ(animal->mTalkBillBoardEntityID, nextId + 1);
        EXPECT_EQ(animal->mTalkBillBoardCollisionID, nextId);
        EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities + 1);
        // The same frame's step again: the pick is gone, no second bubble.
        CFarmUI::getInstance()->LogicProcess(farm);
        EXPECT_EQ(world.ocean->getEntityPool()->getMap().size(), entities + 1);
    }
}

class PenClickTest : public TestSupport::UiNetFixture {
protected:
    void SetUp() override {
        UiNetFixture::SetUp();
        // An empty list of builders leaves the bars out; the click step does not need them.
        ui = buildFarmUI({});
        messenger = G_Messenger::getInstance();
    }
    void addPen(int key) {
        auto* pen = new CBaseCrib(1, key, 0, 8, 0, 0, Vector3f(), Quaternion());
        // No engine entity with this number is created: the click is matched against the id stored
        // in the record.
        pen->mEntityID = kPenEntity;
        // A failed ASSERT returns from this helper alone, and the calling test goes on.
        ASSERT_TRUE(CGameDataOcean::getInstance()->getSceneStatusPool()->putCrib(pen));
    }
    // The bag requests the server saw, after a later probe request went
    // through (the worker sends in queue order).
    int bagRequestsBeforeProbe(std::size_t before) {
        // The probe marks the end of what the click sent, so a click that sends nothing is proven
        // without waiting for silence. With a bag request the list grows to bag, probe and the
        // result is 1; without one the probe comes first and the result is 0.
        EXPECT_TRUE(protocol->getBucketInfo(4242, false));
        for (std::size_t wanted = 1; wanted < 4; ++wanted) {
            const auto got = requestsAfter(before, wanted);
            if (!got.empty() && got.back().command == kCmdFetchBucketInfo) {
                int bags = 0;
                for (const auto& r : got) bags += r.command == kCmdFetchPackage;
                return bags;
            }
        }
        ADD_FAILURE() << "the probe never came";
        // Equal to neither expected count, so the caller's comparison fails too.
        return -1;
    }

    CFarmUI* ui = nullptr;
    G_Messenger* messenger = nullptr;
};

// The pen or a trough: a click on either feeds the pen.
TEST_F(PenClickTest, AClickOnThePenOrATroughSetsTheFeedByteAndAsksForTheBag) {
    addPen(0);
    auto* trough = new CBaseLookum(1, 2, 0, Vector3f(), Quaternion());
    trough->mEntityID = kTroughEntity;
    ASSERT_TRUE(CGameDataOcean::getInstance()->getSceneStatusPool()->putLookum(trough));
    // The last column decides all three checks: whether the feed byte is set, whether the pick is
    // forgotten and whether a bag request goes out.
    const struct {
        const char* name;
        int tool;
        bool touchUp;
        int picked;
        bool asks;
    } cases[] = {
        {"pen, no tool", WRONG_ID, true, kPenEntity, true},
        {"pen, control 1", 1, true, kPenEntity, true},
        {"pen, cure selected", 1006, true, kPenEntity, false},
        {"pen, release taken by a panel", WRONG_ID, false, kPenEntity, false},
        {"trough, no tool", WRONG_ID, true, kTroughEntity, true},
        {"trough, cure selected", 1006, true, kTroughEntity, false},
        {"something else", WRONG_ID, true, 5, false},
        {"nothing picked", WRONG_ID, true, WRONG_ID, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round, since a true left by the case before would hide a click that did
        // nothing.
        input->mCribPicked = false;
        input->mTool = c.tool;
        input->mTouchUp = c.touchUp;
        messenger->mNearestEntityId = c.picked;
        // The probe of the case before has already arrived, because the count waited for it, so it
        // cannot slip in among the new requests.
        const std::size_t before = server->received().size();
        ui->LogicProcess(farm);
        EXPECT_EQ(input->mCribPicked, c.asks);
        EXPECT_EQ(messenger->mNearestEntityId, c.asks ? WRONG_ID : c.picked);
        EXPECT_EQ(bagRequestsBeforeProbe(before), c.asks ? 1 : 0);
    }
}

TEST_F(PenClickTest, AFarmWithoutThePenOfKeyZeroSaysSoAndReadsNothing) {
    // The entity id matches the pick and the tool and release would allow the click, so the key 3
    // is all that stands in the way.
    addPen(3);
    input->mTool = WRONG_ID;
    input->mTouchUp = true;
    messenger->mNearestEntityId = kPenEntity;
    const std::size_t before = server->received().size();
    TestSupport::CaptureStdout out;
    ui->LogicProcess(farm);
    EXPECT_NE(out.finish().find("Not Crib error: \n"), std::string::npos);
    EXPECT_FALSE(input->mCribPicked);
    // The pick stays, unlike after a click that fed the pen.
    EXPECT_EQ(messenger->mNearestEntityId, kPenEntity);
    EXPECT_EQ(bagRequestsBeforeProbe(before), 0);
}

TEST_F(PenClickTest, TheAvatarChoicePanelIsRemovedOnce) {
    auto* panel = new G_RelativeLayout();
    ui->getRootView()->addView(panel, new G_RelativeLayoutParams(10, 10, 0, 0));
    gui->registerView(kStatueChoicePanelId, panel);
    const std::size_t children = ui->getRootView()->getInsertionOrder().size();
    // The state, not the presence of the panel, triggers the removal, and the step moves it on to
    // kPanelRemoved.
    input->mStatuePanelState = kPanelToRemove;
    ui->LogicProcess(farm);
    EXPECT_EQ(ui->getRootView()->getInsertionOrder().size(), children - 1);
    EXPECT_EQ(input->mStatuePanelState, kPanelRemoved);

    auto* later = new G_RelativeLayout();
    ui->getRootView()->addView(later, new G_RelativeLayoutParams(10, 10, 0, 0));
    gui->registerView(kStatueChoicePanelId, later);
    ui->LogicProcess(farm);
    // The root had lost one child and gained this one, so it is back at the first count. The state
    // is still kPanelRemoved, so a new panel under the same id is left alone.
    EXPECT_EQ(ui->getRootView()->getInsertionOrder().size(), children);
}

}  // namespace
