// The farm's input blackboard: start values, the shown farm's owner, the
// look-at list, and the number-entry queue served newest first under the
// engine lock.
#include "client/game/user_input.h"

#include "engine/core/thread_synchronizer.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/view_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives the input singleton directly and checks its fields and its number-entry queue. A test
// queues {viewID, limit}; ProcEnterNum takes the newest entry, finds the spin view registered
// under that ID and writes a value to it at once, and events->processEvent() then handles the
// click that was posted. The final number is therefore there only after both steps. The singleton
// is deleted after each test, so the next one starts from the initial values.
class UserInputTest : public TestSupport::GuiFixture {
protected:
    void TearDown() override {
        delete input;
        {
            TestSupport::CaptureStdout quiet;
            delete Korrin::G_GUIManager::existingInstance();
        }
        GuiFixture::TearDown();
    }
    // A queue entry carries just an ID, so the registration is what lets the queue find the view.
    Korrin::G_SpinView* spin(int viewID, float interval, float max) {
        auto* view = new Korrin::G_SpinView(Korrin::VALUE_TYPE_INT, Korrin::SPIN_STYLE_BUTTONS);
        view->setMaxValue(max);
        view->setInterval(interval);
        root->addView(view, nullptr);
        Korrin::G_GUIManager::getInstance()->registerView(viewID, view);
        return view;
    }
    G_WinUserInput* input = G_WinUserInput::getInstance();
};

TEST_F(UserInputTest, StartsWithItsDocumentedValues) {
    EXPECT_EQ(G_WinUserInput::getInstance(), input);
    EXPECT_EQ(input->mTool, WRONG_ID);
    // Together with the check above this pins FarmToolId::None to the same number as WRONG_ID.
    EXPECT_EQ(input->mTool, static_cast<int>(FarmToolId::None));
    EXPECT_FALSE(input->mToolWithoutTarget);
    EXPECT_TRUE(input->mOrnamentsPending);
    EXPECT_FALSE(input->mVisitPending || input->mSceneArrived || input->mAnimalsArrived);
    EXPECT_EQ(input->mGameRunCode, 0);
    EXPECT_EQ(input->mNotFirstTimeInGame, 1);
    EXPECT_EQ(input->mBeginnerTipState, 3);
    EXPECT_EQ(input->mStatuePanelState, 3);
    EXPECT_EQ(input->mFarmerID, 0u);
    EXPECT_EQ(input->mFocusedAnimalID, WRONG_ID);
    EXPECT_EQ(input->mFocusedAnimalEntity, WRONG_ID);
    EXPECT_EQ(input->mCameraMode, 4);
    EXPECT_DOUBLE_EQ(input->mIdleTime, 0.0);
    EXPECT_TRUE(input->mFriendStripMode);
    EXPECT_FLOAT_EQ(input->mBuyQuantity, 1.0f);
    EXPECT_EQ(input->mBucketRequests, 0);
    EXPECT_TRUE(input->mEnterNums.empty());
    EXPECT_TRUE(input->mNetRetInfos.empty());
}

TEST_F(UserInputTest, FarmerIdIsSignExtended) {
    input->setFarmerID(-1);
    // The 32-bit -1 keeps its sign when widened to 64 bits; filling with zeros would give
    // 0x00000000FFFFFFFF instead.
    EXPECT_EQ(input->mFarmerID, 0xFFFFFFFFFFFFFFFFull);
    input->setFarmerID(123456);
    EXPECT_EQ(input->mFarmerID, 123456u);
}

TEST_F(UserInputTest, LookAtEntityAnswersWrongIdOutsideTheList) {
    input->mLookAtList = {7, 8, 9};
    // With three entries, 2 is the last valid index and 3 the first one past the end; a negative
    // index must be refused too.
    const struct { int index, entity; } cases[] = {{0, 7}, {2, 9}, {3, WRONG_ID}, {-1, WRONG_ID}, {1000, WRONG_ID}};
    for (const auto& c : cases) EXPECT_EQ(input->getLookAtEntity(c.index), c.entity) << c.index;
}

TEST_F(UserInputTest, EnteredNumberReachesTheSpinThroughItsButtons) {
    const struct {
        const char* what;
        int viewID;
        float interval;
        int limit;
        int n;
        float set;  // the value before the posted click is handled
        float final;
    } cases[] = {
        {"below the limit", 900, 1, 100, 99, 100, 99},
        {"at the limit", 901, 1, 100, 100, 100, 100},
        {"over the limit", 902, 1, 100, 150, 150, 100},
        {"large limit", 903, 1, 1050, 1049, 1050, 1049},
        {"grass steps by 50", 40006, 50, 1050, 300, 350, 300},
        {"steps by 5, always down", 5005, 5, 100, 120, 125, 120},
        {"always down", 5133, 1, 100, 150, 151, 150},
    };
    for (const auto& c : cases) {
        // Views 5005 and 5133 keep this wider maximum: n = 120 over a limit of 100 gives 130, so
        // the intermediate 125 still fits.
        Korrin::G_SpinView* view = spin(c.viewID, c.interval, static_cast<float>(c.limit > c.n ? c.limit : c.n + 10));
        // The other views get the limit back as their maximum. With n = 150 and a limit of 100 the
        // spin holds 150 until the click, which brings it to 100.
        if (c.viewID != 5005 && c.viewID != 5133) view->setMaxValue(static_cast<float>(c.limit));
        view->setValue(1.0f);
        input->PutIDEnterNum({c.viewID, c.limit});
        EXPECT_EQ(input->GetInputCtrlID(), c.viewID) << c.what;
        EXPECT_EQ(input->GetInputCtrlValue(), 1) << c.what;
        input->ProcEnterNum(c.n);
        // Below the limit the value is set one interval too high, and the click takes that
        // interval off: 300 becomes 350, then 300 again.
        EXPECT_FLOAT_EQ(view->getValue(), c.set) << c.what;
        EXPECT_TRUE(input->mEnterNums.empty()) << c.what;
        events->processEvent();
        EXPECT_FLOAT_EQ(view->getValue(), c.final) << c.what;
    }
}

TEST_F(UserInputTest, NewestNumberEntryIsServedFirst) {
    Korrin::G_SpinView* first = spin(910, 1, 100);
    Korrin::G_SpinView* second = spin(911, 1, 100);
    input->PutIDEnterNum({910, 100});
    input->PutIDEnterNum({911, 100});
    EXPECT_EQ(input->GetInputCtrlID(), 911);
    input->ProcEnterNum(40);
    events->processEvent();
    EXPECT_FLOAT_EQ(second->getValue(), 40.0f);
    EXPECT_FLOAT_EQ(first->getValue(), 0.0f);
    EXPECT_EQ(input->GetInputCtrlID(), 910);
}

TEST_F(UserInputTest, EmptyNumberQueueAnswersWrongIdAndDoesNothing) {
    EXPECT_EQ(input->GetInputCtrlID(), WRONG_ID);
    EXPECT_EQ(input->GetInputCtrlValue(), WRONG_ID);
    TestSupport::CaptureStdout log;
    input->ProcEnterNum(5);
    EXPECT_NE(log.finish().find("ProcEnterNum"), std::string::npos);
    EXPECT_EQ(events->processEvent(), -1);  // nothing was posted
    input->PutIDEnterNum({999, 100});        // no such view
    // An entry without a view gives the same answer as an empty queue, so the value alone cannot
    // tell them apart.
    EXPECT_EQ(input->GetInputCtrlValue(), WRONG_ID);
}

TEST_F(UserInputTest, NumberEntryFromAnotherThreadWaitsForTheFrame) {
    spin(920, 1, 100);
    input->PutIDEnterNum({920, 100});
    Korrin::G_ThreadSynchronizer* lock = Korrin::G_ThreadSynchronizer::getInstance();
    lock->requireLock();  // a frame is running
    std::atomic<bool> done{false};
    std::thread dialog([&] {
        input->ProcEnterNum(10);
        done = true;
    });
    // A slow start of the thread cannot fail the check below; the pause only gives a missing lock
    // time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(input->mEnterNums.size(), 1u);
    lock->releaseLock();
    // The lock has to be released first, or join would wait for a thread that is itself waiting.
    dialog.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(input->mEnterNums.empty());
}

}  // namespace
