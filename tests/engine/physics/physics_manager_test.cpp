// The physics manager: its four id lists, the placing of static collision
// objects, the step's time in whole seconds and the bounded detect and solve
// loop, alone and over the simple collision manager.
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/physics/physics_manager.h"
#include "tests/engine/physics/collision_manager_probe.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;

namespace {

// Turned into a vector so that an expectation can name the ids and their order as a plain literal.
std::vector<int> listOf(const std::list<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }

// Collides for the first `collisions` detection passes, and counts.
class CountingManager : public G_ABaseCollsionManager {
public:
    // The flag belongs to the caller and must outlive the manager, because the destructor writes
    // through it. Left null, deletion goes unrecorded.
    explicit CountingManager(int collisions, bool* deleted = nullptr)
        : mCollisions(collisions), mDeleted(deleted) {}
    ~CountingManager() override {
        if (mDeleted) *mDeleted = true;
    }

    // The counter goes up before the comparison, so with mCollisions = 2 the passes answer true,
    // true, false. The id lists are copied because the references are good for the call alone,
    // while the tests read them after the step.
    bool detectProcess(G_ABaseCollisionReport* report, std::map<int, G_PhysicsEntity>&,
                       std::list<int>& movCol, std::list<int>& collidable, G_Messenger*,
                       G_DataOcean*, std::list<int>&, float time) override {
        ++detects;
        times.push_back(time);
        lastReport = report;
        lastMovCol = listOf(movCol);
        lastCollidable = listOf(collidable);
        return detects <= mCollisions;
    }
    // Moves nothing, so the number of colliding passes depends on the constructor argument and not
    // on any solving.
    void solveProcess(G_ABaseCollisionReport*, std::map<int, G_PhysicsEntity>&, G_Messenger*,
                      G_DataOcean*, std::list<int>&, float) override {
        ++solves;
    }
    // Hands out a new report on each call. The count lets a test tell how often the physics
    // manager asked for one.
    G_ABaseCollisionReport* tellReportFormat() override {
        ++reportsMade;
        return new G_SimpleCollisionReport();
    }

    int detects = 0;
    int solves = 0;
    int reportsMade = 0;
    std::vector<float> times;
    G_ABaseCollisionReport* lastReport = nullptr;
    std::vector<int> lastMovCol;
    std::vector<int> lastCollidable;

private:
    int mCollisions;
    bool* mDeleted;
};

class PhysicsManagerTest : public ProbePoolsTest {
protected:
    // The singleton goes first, while the pools of the base fixture still stand. A test that has
    // already deleted it leaves instance null, and deleting null does nothing.
    void TearDown() override {
        delete G_PhysicsManager::instance;
        ProbePoolsTest::TearDown();
    }

    // Type and flag are written straight into the entity, so a test can combine them freely. The
    // collision object is filed under 100 plus the entity id, which is why entity 2 is looked up
    // as 102 and entity 7 is reported with 107. A null object leaves that id without an entry.
    ProbeEntity* add(int id, uint32_t type, bool movable, int32_t flag, G_ABaseCObj* object) {
        auto* entity = new ProbeEntity(id, movable);
        entity->mEntityType = type;
        entity->mPhysicsFlag = flag;
        return put(entity, object);
    }
};

// Membership hangs on bit 4 of the type, on the movable state and on the flag being 1. Type 70 is
// 64 + 4 + 2 and has the bit, type 10 is 8 + 2 and has not. Entity 5 shows that the bit alone is
// not enough.
TEST_F(PhysicsManagerTest, GenerateSortsPhysicsEntitiesIntoFourLists) {
    // 1: static collidable box, placed at (10, 0, 0) with its object scaled twice in x.
    G_OBBboxCObj* staticBox = makeAxisBox(0, 0, -1, 1, 1, 1).release();
    ProbeEntity* one = add(1, 4, false, 1, staticBox);
    one->mPosition.setValues(10, 0, 0);
    one->mCObjScaler.setValues(2, 1, 1);
    add(2, 4, true, 1, makeSphere(Vector3f(0, 0, 0), 1).release());   // movable collidable
    add(3, 4, true, 0, makeSphere(Vector3f(0, 0, 0), 1).release());   // movable, flag 0
    add(4, 4, false, 2, makeSphere(Vector3f(0, 0, 0), 1).release());  // static, not collidable
    add(5, 70, false, 1, nullptr);  // particle generator: the bit, but no physics part
    add(6, 10, false, 1, nullptr);  // no physics bit
    add(7, 4, false, 1, nullptr);   // static collidable without its object

    G_PhysicsManager* physics = G_PhysicsManager::getInstance(new CountingManager(0));
    // A leftover id that belongs to no entity. It is gone from the collidable list checked below,
    // so generate starts its lists afresh and does not add to them.
    physics->setListCollidableEntityId({99});
    CaptureStdout out;
    physics->generate();
    // One line for entity 7 and none for entity 5, which has no object either but is passed over
    // before its object matters.
    EXPECT_EQ(out.finish(),
              "G_PhysicsManager::generate: entity 7 has no collision object 107, not collidable\n\n");

    // Entity 7 stays among the physics entities even though its missing object keeps it out of the
    // collidable list.
    EXPECT_EQ(listOf(physics->getListEntityToPhysicalizeId()), (std::vector<int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(listOf(physics->getListMovableEntityId()), (std::vector<int>{2, 3}));
    EXPECT_EQ(listOf(physics->getListMovColEntityId()), (std::vector<int>{2}));
    EXPECT_EQ(listOf(physics->getListCollidableEntityId()), (std::vector<int>{1, 2}));

    // The static box now stands in the world: x 10..12.
    EXPECT_TRUE(near3(staticBox->mEightCorners[0], Vector3f(10, 0, 0)));
    // The model box runs from x 0 to 1. Scaling gives 0 to 2, and the position then adds 10, so
    // scaling has to come before the move: the other order would end at 22.
    EXPECT_TRUE(near3(staticBox->mEightCorners[1], Vector3f(12, 0, 0)));
    // Movable objects stay in their model frame.
    EXPECT_TRUE(near3(static_cast<G_SphereCObj*>(ocean->getCollisionObjecPool()->get(102))->getCenter(),
                      Vector3f(0, 0, 0)));
}

// Each setter adds its ids behind those already there, so a second call does not replace the
// first. Code that wants a clean list needs generate or a new manager.
TEST_F(PhysicsManagerTest, ListSettersAppend) {
    G_PhysicsManager* physics = G_PhysicsManager::getInstance(new CountingManager(0));
    physics->setListCollidableEntityId({4, 5});
    physics->setListCollidableEntityId({1, 2, 3});
    EXPECT_EQ(listOf(physics->getListCollidableEntityId()), (std::vector<int>{4, 5, 1, 2, 3}));
    physics->setListEntityToPhysicalizeId({8});
    physics->setListMovableEntityId({9});
    physics->setListMovColEntityId({10, 11});
    EXPECT_EQ(listOf(physics->getListEntityToPhysicalizeId()), (std::vector<int>{8}));
    EXPECT_EQ(listOf(physics->getListMovableEntityId()), (std::vector<int>{9}));
    EXPECT_EQ(listOf(physics->getListMovColEntityId()), (std::vector<int>{10, 11}));
    EXPECT_TRUE(physics->removeSpecifiedEntity(10));
    EXPECT_EQ(listOf(physics->getListMovColEntityId()), (std::vector<int>{10, 11}));
}

// The collision manager and the reports are static members beside the singleton. Passing another
// manager swaps it in the same physics manager and deletes the old one, whereas passing the
// installed one again must not delete it.
TEST_F(PhysicsManagerTest, GetInstanceInstallsEachManagerWithANewReport) {
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new CountingManager(0, &firstDeleted);
    G_PhysicsManager* physics = G_PhysicsManager::getInstance(first);
    EXPECT_EQ(G_PhysicsManager::mCollsionManagerPtr, first);
    EXPECT_EQ(first->reportsMade, 1);
    EXPECT_EQ(G_PhysicsManager::mFinalReportPtr, nullptr);

    auto* second = new CountingManager(0, &secondDeleted);
    EXPECT_EQ(G_PhysicsManager::getInstance(second), physics);
    EXPECT_EQ(G_PhysicsManager::mCollsionManagerPtr, second);
    EXPECT_EQ(second->reportsMade, 1);
    EXPECT_TRUE(firstDeleted);  // owned, so not leaked

    // The same manager again keeps it and renews the report.
    EXPECT_EQ(G_PhysicsManager::getInstance(second), physics);
    EXPECT_FALSE(secondDeleted);
    EXPECT_EQ(second->reportsMade, 2);

    CaptureStdout out;
    EXPECT_EQ(G_PhysicsManager::getInstance(nullptr), physics);
    EXPECT_EQ(out.finish(),
              "G_PhysicsManager::getInstance: no collision manager given, the current one stays\n\n");
    EXPECT_EQ(G_PhysicsManager::mCollsionManagerPtr, second);

    // Deleting the singleton takes the installed manager with it and clears the static pointers,
    // so a later getInstance cannot meet stale ones.
    delete physics;
    EXPECT_TRUE(secondDeleted);
    EXPECT_EQ(G_PhysicsManager::instance, nullptr);
    EXPECT_EQ(G_PhysicsManager::mCollsionManagerPtr, nullptr);
    EXPECT_EQ(G_PhysicsManager::mReportPtr, nullptr);
}

TEST_F(PhysicsManagerTest, StepsHandOnWholeSeconds) {
    auto* counting = new CountingManager(0);
    G_PhysicsManager* physics = G_PhysicsManager::getInstance(counting);
    // The milliseconds are divided as whole numbers and the rest is dropped: 999 gives 0, 2500
    // gives 2 and 1000 gives 1.
    for (long ms : {999L, 2500L, 1000L, 0L}) physics->physicalizeScene(ms);
    EXPECT_EQ(counting->times, (std::vector<float>{0, 2, 1, 0}));
    EXPECT_EQ(counting->lastReport, G_PhysicsManager::mReportPtr);
}

TEST_F(PhysicsManagerTest, SolvesUntilClearOrFiftyPasses) {
    // A solve is followed by another detection, so there is one more detection than solves. With 2
    // collisions the order is detect, solve, detect, solve, detect. At 50 the last detection is
    // clear; at INT_MAX it still collides, but the limit of 50 solves ends the loop.
    struct Case {
        int collisions;
        int detects;
        int solves;
    } cases[] = {{0, 1, 0}, {2, 3, 2}, {50, 51, 50}, {INT_MAX, 51, 50}};
    for (const Case& c : cases) {
        auto* counting = new CountingManager(c.collisions);
        G_PhysicsManager* physics = G_PhysicsManager::getInstance(counting);
        physics->setListMovColEntityId({1});
        physics->physicalizeScene(16);
        EXPECT_EQ(counting->detects, c.detects) << c.collisions;
        EXPECT_EQ(counting->solves, c.solves) << c.collisions;
        EXPECT_EQ(counting->lastMovCol, (std::vector<int>{1}));
        // The counters had to be read before this, as the counting manager is deleted too. Without
        // the deletion the next case would append to the same list and see {1, 1}.
        delete physics;
    }
}

TEST_F(PhysicsManagerTest, EachStepStartsAFreshCollidedListAndKeepsTheMessengerReport) {
    auto* counting = new CountingManager(0);
    G_PhysicsManager* physics = G_PhysicsManager::getInstance(counting);
    physics->physicalizeScene(10);
    ASSERT_NE(messenger->collidedEntity, nullptr);
    ASSERT_NE(messenger->collisionReport, nullptr);
    G_ABaseCollisionReport* kept = messenger->collisionReport;
    // Stands in for the result of an earlier step, so that the next step has something to clear.
    messenger->collidedEntity->assign({1, 2});
    physics->physicalizeScene(10);
    EXPECT_TRUE(messenger->collidedEntity->empty());
    EXPECT_EQ(messenger->collisionReport, kept);
    EXPECT_EQ(counting->reportsMade, 2);  // the working one and the messenger's
}

// A sphere mover 0.8 into a box face, over the simple collision manager.
class SimpleStep : public PhysicsManagerTest {
protected:
    // The base fixture must run first because add files into its pools, and generate must run last
    // because it builds its lists from what is filed there. The sphere reaches x = 1 and the box
    // begins at 0.2.
    void SetUp() override {
        PhysicsManagerTest::SetUp();
        mover = add(1, 4, true, 1, makeSphere(Vector3f(0, 0, 0), 1).release());
        add(2, 4, false, 1, makeAxisBox(0.2f, -2, -2, 4, 4, 4).release());
        physics = G_PhysicsManager::getInstance(new G_SimpleCollisionManager());
        physics->generate();
    }
    ProbeEntity* mover = nullptr;
    G_PhysicsManager* physics = nullptr;
};

// The recorded placement is x = 2 and the mover stands at 0, so the first tenth is 0.2. The
// distance is measured from 2 again on each pass: from -0.2 it is 2.2, which gives 0.22. After
// three passes x is -0.662, still short of the -0.8 that clears the box, and the fourth reaches
// -0.9282.
TEST_F(SimpleStep, TenthsOfTheLastMoveUntilClear) {
    messenger->entityIdTapeMap = new std::map<int, G_BaseEntityTape>();
    G_BaseEntityTape tape;
    tape.mPosition.setValues(2, 0, 0);
    (*messenger->entityIdTapeMap)[1] = tape;
    physics->physicalizeScene(16);
    // 0.2, 0.22, 0.242, then 0.2662: clear after four passes.
    EXPECT_NEAR(mover->mPosition.x, -0.9282f, 1e-4f);
    // Four colliding passes still leave each id in the list once.
    EXPECT_EQ(std::vector<int>(messenger->collidedEntity->begin(), messenger->collidedEntity->end()),
              (std::vector<int>{1, 2}));
    EXPECT_EQ(messenger->collisionReport->mRecords, (std::vector<float>{1, 2, -1, 0, 0}));
}

// With no tape to measure a last move from, a pass shifts the mover by 0.01. Fifty passes make
// 0.5, less than the 0.8 overlap, so the limit ends the loop while the two still touch.
TEST_F(SimpleStep, WithoutARecordedPlacementFiftySmallStepsAndNoMore) {
    physics->physicalizeScene(16);
    EXPECT_NEAR(mover->mPosition.x, -50 * 0.01f, 1e-4f);
}

}  // namespace
