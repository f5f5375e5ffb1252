/*
 * Drives the calls a script uses to move and turn entities, and checks both the entity and the
 * notes left in the messenger. A move changes the position, stores the earlier placement in
 * entityIdTapeMap and, for an entity with the collision bit, adds its id to sMovedMCEntity. Both
 * containers are reached through pointers that may still be null. The fixture's time step sets the
 * length of each move, so it has to be set before any of them.
 */
#include "engine/script/script_interface.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <vector>

using namespace Korrin;

namespace {

constexpr float kPi = 3.1415927f;

::testing::AssertionResult near3(const Vector3f& v, float x, float y, float z, float eps = 1e-4f) {
    // The limit itself passes. A NaN component compares false and so fails, which the
    // zero-distance case below relies on.
    if (std::fabs(v.x - x) <= eps && std::fabs(v.y - y) <= eps && std::fabs(v.z - z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") != ("
                                         << x << ", " << y << ", " << z << ")";
}

// The entity's front (-z) turned by its direction, flattened.
Vector3f frontOf(const G_ABaseEntity& e) {
    // With no rotation the result is (0, 0, -1). The y component is returned as it comes.
    Matrix4f m;
    e.mDirection.makeToMatrix(m);
    return m * Vector3f(0, 0, -1);
}

// The ids double as pool keys and as the last constructor argument. Entities 1 and 3 are built
// alike except for the physics flag, 1 against 2, so a difference in their results comes from the
// collision bit.
constexpr int32_t kCollidable = 1;  // physics part with collision bit 1
constexpr int32_t kPlain = 2;       // drawable only
constexpr int32_t kGhost = 3;       // physics part without the collision bit

class ScriptInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the pools and the messenger of whatever an earlier test left before the three
        // entities go in.
        Korrin::tearDownEngine();
        G_EntityPool* pool = G_DataOcean::getInstance()->getEntityPool();
        // The entities are not deleted by the fixture; tearDownEngine is the cleanup for what is
        // put in the pool.
        pool->put(kCollidable, new G_FrameRenderPhysicsEntity(WRONG_ID, 1, false, 1, WRONG_ID,
                                                               Vector3f(1, 1, 1), kCollidable));
        pool->put(kPlain, new G_FrameRenderEntity(WRONG_ID, 1, false, kPlain));
        pool->put(kGhost, new G_FrameRenderPhysicsEntity(WRONG_ID, 1, false, 2, WRONG_ID,
                                                          Vector3f(1, 1, 1), kGhost));
        iface = new G_ScriptInterface();
        // 20 ms at the speed of 5 used throughout gives a step of 5 × 0.02 = 0.1 units, the figure
        // behind most expected positions.
        iface->setTimeElapsed(20.0);
        messenger = G_Messenger::getInstance();
    }
    void TearDown() override {
        delete iface;
        Korrin::tearDownEngine();
    }
    // Dereferences without a check, so it is for the three ids from SetUp only.
    G_ABaseEntity& entity(int32_t id) { return *iface->getBaseEntity(id); }
    // Copies the ids in order, repeats included, and treats a missing list as an empty one.
    std::vector<int> moved() {
        return messenger->sMovedMCEntity
                   ? std::vector<int>(messenger->sMovedMCEntity->begin(), messenger->sMovedMCEntity->end())
                   : std::vector<int>{};
    }
    // True once a move has stored the entity's placement. A map that does not exist yet counts as
    // not recorded.
    bool recorded(int32_t id) {
        return messenger->entityIdTapeMap && messenger->entityIdTapeMap->count(id) == 1;
    }

    G_ScriptInterface* iface = nullptr;
    G_Messenger* messenger = nullptr;
};

// An id without the wanted part and an id that is not in the pool both give null, so a caller
// can't tell the two apart by the result.
TEST_F(ScriptInterfaceTest, LookupsReachThePartsOrNull) {
    EXPECT_NE(iface->getRenderEntity(kPlain), nullptr);
    EXPECT_EQ(iface->getPhysicsEntity(kPlain), nullptr);
    EXPECT_NE(iface->getPhysicsEntity(kCollidable), nullptr);
    EXPECT_EQ(iface->getScriptEntity(kCollidable), nullptr);
    EXPECT_EQ(iface->getBaseEntity(99), nullptr);
    EXPECT_EQ(iface->getRenderEntity(99), nullptr);
    EXPECT_EQ(iface->getEntiyPool(), G_DataOcean::getInstance()->getEntityPool());
    EXPECT_EQ(iface->getMessenger(), messenger);

    iface->setEntityFrameToRender(kPlain, 3, 7);
    EXPECT_EQ(iface->getRenderEntity(kPlain)->mStartFrame, 3);
    EXPECT_EQ(iface->getRenderEntity(kPlain)->mEndFrame, 7);
    iface->setEntityFrameToRender(99, 3, 7);  // nothing to do

    iface->setEntityPosition(kPlain, Vector3f(1, 2, 3));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 1, 2, 3));
    // Setting a position directly stores no earlier placement, unlike the move calls.
    EXPECT_FALSE(recorded(kPlain));

    messenger->mNearestPoint.setValues(4, 5, 6);
    EXPECT_TRUE(near3(iface->getNearestPickRayIntersectionPoint(), 4, 5, 6));
}

// One move from the origin. The expected vector is therefore both the step and the final position.
struct DirectionMoveCase {
    const char* what;
    int32_t id;
    Vector3f direction;
    Vector3f expected;
    bool listedAsMoved;
};

TEST_F(ScriptInterfaceTest, MovingAlongADirectionStepsSpeedTimesTime) {
    // The direction is normalised first: (30, 0, 40) has length 50 and becomes (0.6, 0, 0.8),
    // which times 0.1 gives (0.06, 0, 0.08). Length does not affect the step, and a zero direction
    // still counts as a move in both records.
    const DirectionMoveCase cases[] = {
        {"long direction, collidable", kCollidable, Vector3f(30, 0, 40), Vector3f(0.06f, 0, 0.08f), true},
        {"unit direction, not physical", kPlain, Vector3f(0, 1, 0), Vector3f(0, 0.1f, 0), false},
        {"physical without the collision bit", kGhost, Vector3f(0, 0, -2), Vector3f(0, 0, -0.1f), false},
        {"zero direction stays but is noted", kCollidable, Vector3f(0, 0, 0), Vector3f(0, 0, 0), true},
    };
    for (const DirectionMoveCase& c : cases) {
        entity(c.id).mPosition.setValues(0, 0, 0);
        // The list may not exist before the first move, so one is made here to be cleared. The
        // tape map is cleared only if it is there.
        messenger->sMovedMCEntity = messenger->sMovedMCEntity ? messenger->sMovedMCEntity : new std::list<int>();
        messenger->sMovedMCEntity->clear();
        if (messenger->entityIdTapeMap) messenger->entityIdTapeMap->clear();
        iface->moveEntityTorwardsDirectionWithSpeed(c.id, 5.0f, c.direction);
        EXPECT_TRUE(near3(entity(c.id).mPosition, c.expected.x, c.expected.y, c.expected.z)) << c.what;
        EXPECT_TRUE(recorded(c.id)) << c.what;
        EXPECT_EQ(moved(), c.listedAsMoved ? std::vector<int>{c.id} : std::vector<int>{}) << c.what;
    }
    TestSupport::CaptureStdout capture;
    // An unknown id is logged and nothing is moved.
    iface->moveEntityTorwardsDirectionWithSpeed(42, 5.0f, Vector3f(1, 0, 0));
    EXPECT_EQ(capture.finish(), "moveEntityTorwardsDirectionWithSpeed: no such entity : 42\n\n");
}

// Two steps take x from 1 to 1.2, while the tape keeps x = 1. A second move in the same frame must
// not overwrite the stored placement, or the original position would be lost.
TEST_F(ScriptInterfaceTest, TheTapeKeepsThePlacementBeforeTheFirstMove) {
    entity(kPlain).mPosition.setValues(1, 0, 0);
    iface->moveEntityTorwardsDirectionWithSpeed(kPlain, 5.0f, Vector3f(1, 0, 0));
    iface->moveEntityTorwardsDirectionWithSpeed(kPlain, 5.0f, Vector3f(1, 0, 0));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 1.2f, 0, 0));
    ASSERT_TRUE(recorded(kPlain));
    const G_BaseEntityTape& tape = messenger->entityIdTapeMap->at(kPlain);
    EXPECT_EQ(tape.mEntityId, kPlain);
    EXPECT_TRUE(near3(tape.mPosition, 1, 0, 0));
}

TEST_F(ScriptInterfaceTest, MovingATotalDistanceStopsAtTheTotal) {
    float travelled = 0.5f;
    // 0.5 travelled plus a step of 0.1 stays below the total of 1, so the counter becomes 0.6 and
    // the result is false. The direction's length of 2 plays no part.
    EXPECT_FALSE(iface->moveEntityTorwardsDirectionWithSpeedTotalDis(kCollidable, 5.0f, 1.0f,
                                                                     travelled, Vector3f(2, 0, 0)));
    EXPECT_NEAR(travelled, 0.6f, 1e-6);
    EXPECT_TRUE(near3(entity(kCollidable).mPosition, 0.1f, 0, 0));

    entity(kCollidable).mPosition.setValues(0, 0, 0);
    travelled = 0.95f;
    // A full step would reach 1.05, so only the remaining 0.05 is walked and the result is true.
    // The caller's counter stays at 0.95, so it can't be used to tell that the total was reached.
    EXPECT_TRUE(iface->moveEntityTorwardsDirectionWithSpeedTotalDis(kCollidable, 5.0f, 1.0f,
                                                                    travelled, Vector3f(2, 0, 0)));
    EXPECT_FLOAT_EQ(travelled, 0.95f);
    EXPECT_TRUE(near3(entity(kCollidable).mPosition, 0.05f, 0, 0));
    // The shortened last step is listed as well, and an id that moves twice appears twice.
    EXPECT_EQ(moved(), (std::vector<int>{kCollidable, kCollidable}));

    TestSupport::CaptureStdout capture;
    EXPECT_FALSE(iface->moveEntityTorwardsDirectionWithSpeedTotalDis(42, 5.0f, 1.0f, travelled,
                                                                     Vector3f(1, 0, 0)));
    EXPECT_EQ(capture.finish(), "moveEntityTorwardsDirectionWithSpeedTotalDis: no such entity : 42\n\n");
}

// The result is true on arrival and false while there is distance left. False also comes back for
// an unknown id.
TEST_F(ScriptInterfaceTest, MovingToADestinationStepsOrSnaps) {
    Vector3f far(0, 0, -10);
    EXPECT_FALSE(iface->moveEntityToDestinationWithSpeed(kCollidable, far, 5.0f));
    EXPECT_TRUE(near3(entity(kCollidable).mPosition, 0, 0, -0.1f));
    EXPECT_EQ(moved(), (std::vector<int>{kCollidable}));

    // The call above made both containers, so they are used here without a null check.
    messenger->sMovedMCEntity->clear();
    messenger->entityIdTapeMap->clear();
    entity(kCollidable).mPosition.setValues(0, 0, 0);
    // The distance is 0.05, less than the step of 0.1, so the entity is put exactly on the target
    // instead of passing it.
    Vector3f close(0.03f, 0, 0.04f);
    EXPECT_TRUE(iface->moveEntityToDestinationWithSpeed(kCollidable, close, 5.0f));
    EXPECT_TRUE(near3(entity(kCollidable).mPosition, 0.03f, 0, 0.04f));
    EXPECT_TRUE(recorded(kCollidable));
    EXPECT_TRUE(moved().empty()) << "arrival is not a move the collision step sees";

    Vector3f up(5, 7, 0);
    entity(kPlain).mPosition.setValues(0, 1, 0);
    // Height is ignored: from (0, 1, 0) towards (5, 7, 0) the step is 0.1 along x and y stays 1.
    // The caller's target keeps its own y of 7.
    EXPECT_FALSE(iface->moveEntityToDestinationWithSpeedPlaneXZ(kPlain, up, 5.0f));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 0.1f, 1, 0));
    EXPECT_FLOAT_EQ(up.y, 7.0f);

    EXPECT_FALSE(iface->moveEntityToDestinationWithSpeed(42, far, 5.0f));

    // Standing on the destination with a negative speed: arrived, not NaN.
    Vector3f here(1, 2, 3);
    entity(kPlain).mPosition.setValues(1, 2, 3);
    // The step is -0.1, which is less than the distance of 0, so a comparison of the two would not
    // report arrival. Zero distance has to count as arrival by itself, since there is no direction
    // to normalise.
    EXPECT_TRUE(iface->moveEntityToDestinationWithSpeed(kPlain, here, -5.0f));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 1, 2, 3));
}

TEST_F(ScriptInterfaceTest, RotationsTurnTheDirection) {
    Quaternion quarter;
    // A positive quarter turn about +y takes the front from -z to -x.
    quarter.makeFromAxis(kPi / 2, 0, 1, 0);
    iface->rotateEntity(kPlain, quarter);
    EXPECT_TRUE(near3(frontOf(entity(kPlain)), -1, 0, 0));
    iface->rotateEntity(kPlain, Matrix4f(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
    EXPECT_TRUE(near3(frontOf(entity(kPlain)), -1, 0, 0)) << "the matrix form does nothing";
    // Turning stores no placement on the tape.
    EXPECT_FALSE(recorded(kPlain));

    // A frame of 0 ms takes the whole small step, one of a second or more none.
    const struct {
        double ms;
        float y;
        float degrees;
    } steps[] = {{0.0, 1.0f, 2.0f}, {0.0, -1.0f, -2.0f}, {1000.0, 1.0f, 0.0f}, {5000.0, -1.0f, 0.0f}};
    for (const auto& s : steps) {
        // Back to no rotation, so each row measures a single call.
        entity(kGhost).mDirection.setValues(1, 0, 0, 0);
        iface->setTimeElapsed(s.ms);
        // Normalised, (1, 0, 1, 0) would be a quarter turn, yet the call turns 2 degrees at most
        // in these rows. The sign of y picks the side.
        iface->rotateEntityWithTimeAxisY(kGhost, Quaternion(1, 0, s.y, 0));
        const Vector3f front = frontOf(entity(kGhost));
        // Gives 0 for a front of (0, 0, -1) and grows towards -x, matching a positive turn about
        // +y.
        const float degrees = std::atan2(-front.x, -front.z) * 180.0f / kPi;
        EXPECT_NEAR(degrees, s.degrees, 0.05f) << s.ms << " ms, y " << s.y;
    }

    TestSupport::CaptureStdout capture;
    iface->rotateEntity(42, quarter);
    iface->rotateEntityWithTimeAxisY(42, quarter);
    // Both forms log under the name rotateEntity, so the text does not show which one was called.
    EXPECT_EQ(capture.finish(), "rotateEntity: no such entity : 42\n\nrotateEntity: no such entity : 42\n\n");
}

// The entity stands at the origin, so each target is also the offset to it. True means there was
// nothing left to turn; a call that turns returns false even though it finishes the turn. The
// order matters, as each call starts from the facing the last one left.
TEST_F(ScriptInterfaceTest, TurningTowardsADestinationAboutTheVerticalAxis) {
    // Straight behind: a half turn, then facing.
    EXPECT_FALSE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(0, 0, 10)));
    EXPECT_TRUE(near3(frontOf(entity(kPlain)), 0, 0, 1, 1e-3f));
    EXPECT_TRUE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(0, 0, 10)));
    // Straight above: nothing to turn to.
    EXPECT_TRUE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(0, 50, 0)));
    // Only an offset the normalisation keeps short counts as none; 0.0005 to
    // the side is a direction like any other.
    EXPECT_TRUE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(0.00005f, 50, 0)));
    // The same height as the line above but ten times the sideways offset, and the entity turns
    // fully to +x.
    EXPECT_FALSE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(0.0005f, 50, 0)));
    EXPECT_TRUE(near3(frontOf(entity(kPlain)), 1, 0, 0, 1e-3f));
    // Turns back to +z so that the sideways cases start from a known facing.
    EXPECT_FALSE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(0, 0, 10)));
    // To either side, whole in one call.
    EXPECT_FALSE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(10, 3, 0)));
    EXPECT_TRUE(near3(frontOf(entity(kPlain)), 1, 0, 0, 1e-3f));
    EXPECT_FALSE(iface->rotateEntityTowardsDestinationAxisY(kPlain, Vector3f(-10, 0, 0)));
    EXPECT_TRUE(near3(frontOf(entity(kPlain)), -1, 0, 0, 1e-3f));
    // An unknown id also gives false, the same answer as a call that turned.
    EXPECT_FALSE(iface->rotateEntityTowardsDestinationAxisY(42, Vector3f(1, 0, 0)));
}

TEST_F(ScriptInterfaceTest, TurnFirstThenWalkInThePlane) {
    entity(kPlain).mPosition.setValues(0, 2, 0);
    Vector3f target(10, 0, 0);
    // The entity faces -z and the target lies along +x, so this call is spent on the turn. The
    // next one finds it facing the target and walks 0.1.
    EXPECT_FALSE(iface->moveEntityTorwardsDestinationWithSpeedAxisY(kPlain, target, 5.0f));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 0, 2, 0)) << "the turning call does not walk";
    EXPECT_FALSE(iface->moveEntityTorwardsDestinationWithSpeedAxisY(kPlain, target, 5.0f));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 0.1f, 2, 0));
    // Moved to 0.05 before the target and still facing it, so the next call snaps to x = 10. The
    // height stays 2 although the target's y is 0.
    entity(kPlain).mPosition.setValues(9.95f, 2, 0);
    EXPECT_TRUE(iface->moveEntityTorwardsDestinationWithSpeedAxisY(kPlain, target, 5.0f));
    EXPECT_TRUE(near3(entity(kPlain).mPosition, 10, 2, 0));
}

}  // namespace
