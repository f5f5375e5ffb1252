// The simple collision manager: the report's records, which pairs a
// detection pass tests, the collided pairs it writes into the messenger, and
// how the response pushes a mover back.
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/script_physics_entity.h"
#include "tests/engine/physics/collision_manager_probe.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;

namespace {

// Runs the simple collision manager through its two steps. A detection pass takes ids from the
// messenger's sight lists, or from the plain id lists when there are none, looks the entities and
// their collision objects up in the pools, and fills the report with one direction per mover and
// the messenger with the collided pairs. Solving then reads that report and moves the movers, so
// it has to follow a detection or a report filled by hand. The report is rebuilt by each pass, but
// the messenger's pair list keeps growing until it is deleted.
std::vector<int> listOf(const std::list<int>* ids) {
    return ids ? std::vector<int>(ids->begin(), ids->end()) : std::vector<int>{};
}

TEST(CollisionReport, CombineKeepsOneRecordPerMoverAndTurnsItsDirection) {
    G_SimpleCollisionManager manager;
    CollisionManagerProbe probe(manager);
    G_SimpleCollisionReport report;

    // The first direction is stored as given, the next ones are summed and normalised.
    probe.combine(7, 8, Vector3f(0, 0, 2), &report);
    probe.combine(3, 8, Vector3f(0, 1, 0), &report);
    // Records are keyed by the mover alone. Mover 7 already has one, so this contact is merged:
    // (0, 0, 2) + (1, 0, 0) = (1, 0, 2), divided by the square root of 5. The other id stays 8,
    // from the first contact.
    probe.combine(7, 9, Vector3f(1, 0, 0), &report);
    const std::vector<Record> records = recordsOf(report);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].a, 7);
    EXPECT_EQ(records[0].b, 8);
    const float s = 1.0f / std::sqrt(5.0f);
    EXPECT_TRUE(near3(records[0].d, Vector3f(s, 0, 2 * s)));
    EXPECT_EQ(records[1].a, 3);
    EXPECT_EQ(probe.count(&report), 2);

    Vector3f d(5, 5, 5);
    EXPECT_TRUE(probe.direction(3, &report, d));
    EXPECT_TRUE(near3(d, Vector3f(0, 1, 0)));
    // Preset to a value no record holds, to show that a failed lookup leaves the output argument
    // alone.
    d.setValues(5, 5, 5);
    EXPECT_FALSE(probe.direction(4, &report, d));
    EXPECT_TRUE(near3(d, Vector3f(5, 5, 5)));

    // Opposite contacts cancel: the record is left with nowhere to go.
    probe.combine(3, 8, Vector3f(0, -1, 0), &report);
    // The lookup still succeeds, so its return value says that a record exists, not that there is
    // a direction to move in.
    EXPECT_TRUE(probe.direction(3, &report, d));
    EXPECT_TRUE(near3(d, Vector3f(0, 0, 0)));

    // A stray float past the last whole record counts for nothing.
    report.mRecords.push_back(42);
    // Eleven floats at five per record still make two records.
    EXPECT_EQ(probe.count(&report), 2);
    EXPECT_EQ(probe.count(nullptr), 0);

    G_SimpleCollisionReport copy(report);
    EXPECT_EQ(copy.mRecords, report.mRecords);
    report.clear();
    EXPECT_TRUE(report.mRecords.empty());
}

TEST(CollisionReport, CollidedPairsAreRecordedOncePerStep) {
    G_SimpleCollisionManager manager;
    CollisionManagerProbe probe(manager);
    G_Messenger* messenger = G_Messenger::getInstance();
    // Asking before anything was recorded, when the messenger has no list yet, is allowed and
    // answers false.
    EXPECT_FALSE(probe.isAColBRecorded(messenger, 1, 2));
    probe.recordAColB(messenger, 1, 2);  // creates the list
    probe.recordAColB(messenger, 3, 1);
    probe.recordAColB(messenger, 1, 4);
    // The list is flat: two consecutive entries form a pair, mover first.
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 2, 3, 1, 1, 4}));
    struct Case {
        // Order matters: 1,2 is recorded but 2,1 is not, and 3,1 does not stand for 1,3.
        int a, b;
        bool recorded;
    } cases[] = {{1, 2, true}, {3, 1, true}, {1, 4, true}, {2, 1, false}, {4, 9, false}, {1, 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(probe.isAColBRecorded(messenger, c.a, c.b), c.recorded) << c.a << "," << c.b;
    }
    delete messenger;
}

TEST(CollisionManagerBase, DoesNothing) {
    G_ABaseCollsionManager base;
    std::map<int, G_PhysicsEntity> cache;
    std::list<int> ids{1, 2};
    // The base class must not touch its arguments, since null is passed for the report, the
    // messenger and the pools.
    EXPECT_FALSE(base.detectProcess(nullptr, cache, ids, ids, nullptr, nullptr, ids, 0));
    EXPECT_EQ(base.tellReportFormat(), nullptr);

    G_SimpleCollisionManager simple;
    // The caller owns the report it gets here and has to delete it.
    G_ABaseCollisionReport* report = simple.tellReportFormat();
    EXPECT_NE(dynamic_cast<G_SimpleCollisionReport*>(report), nullptr);
    delete report;
}

// A scene in the pools (see ProbePoolsTest) and the collision manager's
// arguments.
class CollisionScene : public ProbePoolsTest {
protected:
    // Hands the object over to the pool under the id 100 + id and returns the pooled entity, or
    // null if the entity was refused. The caller must not delete either of them.
    template <class CObj>
    ProbeEntity* add(int id, std::unique_ptr<CObj> object, bool movable,
                     const Vector3f& position = Vector3f(0, 0, 0)) {
        return put(new ProbeEntity(id, movable, position), object.release());
    }

    // A movable sphere of radius 1 standing at `position`.
    ProbeEntity* addMoverSphere(int id, const Vector3f& position) {
        return add(id, makeSphere(Vector3f(0, 0, 0), 1), true, position);
    }

    // Creates the six lists empty. A test then fills those it needs; the rest must still exist,
    // because a pass with one of them missing tests nothing.
    void makeSightLists() {
        for (auto field : kSightLists) messenger->*field = new std::list<int>();
    }

    // Records an earlier placement for an entity. Solving measures the distance between it and the
    // current position to size the push; without it the push falls back to the pair's threshold.
    void tape(int id, const Vector3f& position) {
        if (!messenger->entityIdTapeMap) messenger->entityIdTapeMap = new std::map<int, G_BaseEntityTape>();
        G_BaseEntityTape t;
        t.mEntityId = id;
        t.mPosition = position;
        (*messenger->entityIdTapeMap)[id] = t;
    }

    // True when the pass found at least one collision. It works on the fixture's report, so a
    // second call replaces the records of the first.
    bool detect() {
        return manager.detectProcess(&report, cache, movCol, collidable, messenger, ocean,
                                     toPhysicalize, 0);
    }
    // Acts on whatever the report holds, whether it comes from detect() or was written by the
    // test.
    void solve() { manager.solveProcess(&report, cache, messenger, ocean, toPhysicalize, 0); }

    // Pointers to members, so that one loop can create all the lists.
    static constexpr std::list<int>* G_Messenger::*kSightLists[6] = {
        &G_Messenger::physicsMovableInSight,         &G_Messenger::physicsMovableOutSight,
        &G_Messenger::physicsCollidableInSight,      &G_Messenger::physicsCollidableOutSight,
        &G_Messenger::physicsMovableCollidableInSight, &G_Messenger::physicsMovableCollisionOutSight,
    };

    G_SimpleCollisionManager manager;
    G_SimpleCollisionReport report;
    std::map<int, G_PhysicsEntity> cache;
    std::list<int> movCol;
    std::list<int> collidable;
    std::list<int> toPhysicalize;
};

// A box x 0.5..4.5 (its face x = 0.5 half a unit from a sphere mover at the
// origin) and a resting sphere just below the origin.
class ThreeBodies : public CollisionScene {
protected:
    // The base SetUp comes first because it fetches the pools that add() fills. The mover overlaps
    // both bodies: the box face lies at 0.5 within its radius of 1, and the sphere centres are 1.5
    // apart with radii adding up to 2.
    void SetUp() override {
        CollisionScene::SetUp();
        mover = addMoverSphere(1, Vector3f(0, 0, 0));
        add(2, makeAxisBox(0.5f, -2, -2, 4, 4, 4), false);
        add(3, makeSphere(Vector3f(0, -1.5f, 0), 1), false);
    }
    ProbeEntity* mover = nullptr;
};

TEST_F(ThreeBodies, WithoutMessengerListsEveryMoverMeetsEveryCollidable) {
    movCol = {1};
    // The mover's own id is among the collidables and must not be paired with itself.
    collidable = {1, 2, 3};
    EXPECT_TRUE(detect());
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 2, 1, 3}));
    const std::vector<Record> records = recordsOf(report);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].b, 2);
    // The box pushes along (-1, 0, 0) and the sphere along (0, 1, 0); their sum, normalised, has
    // components of size sqrt(0.5).
    EXPECT_TRUE(near3(records[0].d, Vector3f(-std::sqrt(0.5f), std::sqrt(0.5f), 0)));

    // A second pass finds the same pairs; they stand once in the step's list.
    EXPECT_TRUE(detect());
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(recordsOf(report).size(), 1u);
}

TEST_F(ThreeBodies, RecordsLastOnePass) {
    movCol = {1};
    collidable = {2, 3};
    ASSERT_TRUE(detect());
    // Far from both bodies, so the second pass finds nothing. The report must end up empty instead
    // of still holding the first pass's record.
    mover->mPosition.setValues(-10, 0, 0);
    EXPECT_FALSE(detect());
    EXPECT_TRUE(report.mRecords.empty());
}

TEST_F(ThreeBodies, SightPairsInSightWithInSightAndOutWithOut) {
    makeSightLists();
    messenger->physicsMovableCollidableInSight->assign({1});
    messenger->physicsCollidableInSight->assign({1, 3});
    // The box overlaps the mover too, but it is out of sight, so it must not be reported while the
    // mover is in sight.
    messenger->physicsCollidableOutSight->assign({2});
    movCol = {1};
    collidable = {2, 3};  // not used while the sight lists exist
    EXPECT_TRUE(detect());
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 3}));

    // The same mover out of sight meets only what is out of sight.
    delete messenger->collidedEntity;
    // The pair list outlives a pass, so without this reset the next check would still see 1, 3 in
    // front of 1, 2. The pointer is cleared because the list it named was just deleted.
    messenger->collidedEntity = nullptr;
    // The mover has to leave the in-sight list as well, or it would also meet sphere 3 again.
    messenger->physicsMovableCollidableInSight->clear();
    messenger->physicsMovableCollisionOutSight->assign({1});
    EXPECT_TRUE(detect());
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 2}));
}

TEST_F(ThreeBodies, MovedEntitiesArePairedOnlyWhenInSight) {
    makeSightLists();
    messenger->sMovedMCEntity = new std::list<int>{1, 1};
    messenger->physicsCollidableInSight->assign({3});
    // Moved but not listed as a movable collidable in sight: not tested.
    EXPECT_FALSE(detect());
    // The list is created by the first recorded pair, so null means that nothing was recorded.
    EXPECT_EQ(messenger->collidedEntity, nullptr);

    // Moved twice: paired twice, the record's direction is the sum normalised.
    messenger->physicsMovableCollidableInSight->assign({1});
    EXPECT_TRUE(detect());
    const std::vector<Record> records = recordsOf(report);
    ASSERT_EQ(records.size(), 1u);
    // (0, 1, 0) + (0, 1, 0) = (0, 2, 0), which is normalised back to length 1.
    EXPECT_TRUE(near3(records[0].d, Vector3f(0, 1, 0)));
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 3}));

    // With a sight list missing nothing is tested.
    delete messenger->physicsMovableOutSight;
    messenger->physicsMovableOutSight = nullptr;
    // These ids would give a hit if the pass fell back to the plain lists, so an empty report
    // shows that it does not.
    movCol = {1};
    collidable = {3};
    EXPECT_FALSE(detect());
    EXPECT_TRUE(report.mRecords.empty());
}

TEST_F(CollisionScene, OnlySphereAndBoxMoversAreTestedAndBoxesIgnoreSpheres) {
    add(1, makeAxisBox(-1, -1, -1, 2, 2, 2), true);
    add(2, makeSphere(Vector3f(0, 0, 0), 0.5f), false);
    // Lies inside box 4, so the missing hit below comes from the kind of mover and not from
    // distance.
    add(3, makeRectangle<G_PlaneHorizontalCObj>(Vector3f(-1, 0, 1), Vector3f(2, 0, 0),
                                                Vector3f(0, 0, -2)),
        true);
    add(4, makeAxisBox(-1, -1, -1, 2, 2, 2), false);
    add(5, std::make_unique<G_LineSegCObj>(), false);

    // A box mover overlapping a sphere never collides with it.
    movCol = {1};
    collidable = {2, 5};
    EXPECT_FALSE(detect());

    // A rectangle cannot move into anything: one log line per pair.
    movCol = {3};
    collidable = {4};
    // Capturing starts here so that only the output of the rectangle's pass is compared.
    CaptureStdout out;
    EXPECT_FALSE(detect());
    EXPECT_EQ(out.finish(), "G_SimpleCollisionManager::detect: SimpleCollisionManager only support "
                            "sphere , aabbbox -> other collision detection\n\n");
}

TEST_F(CollisionScene, IdsWithoutEntityPhysicsPartOrObjectArePassedOver) {
    addMoverSphere(1, Vector3f(0, 0, 0));
    add(2, makeSphere(Vector3f(0, 0.5f, 0), 1), false);
    ProbeEntity* noObject = add(3, makeSphere(Vector3f(0, 0.5f, 0), 1), false);
    // put() had set this to 103, so it has to be overwritten after the call.
    noObject->mCObjId = 555;  // names no collision object
    auto* scriptOnly = new ProbeEntity(4, false);
    // Must be set before pooling. The object is still a ProbeEntity, but the engine judges its
    // parts by the type code.
    scriptOnly->mEntityType = 1;  // no physics part by its code
    ASSERT_TRUE(ocean->getEntityPool()->put(4, scriptOnly));

    movCol = {1, 9, 4, 3};
    // The usable sphere stands last, so the pass has to get past each unusable id to find it.
    collidable = {9, 4, 3, 2};
    EXPECT_TRUE(detect());
    EXPECT_EQ(listOf(messenger->collidedEntity), (std::vector<int>{1, 2}));
    EXPECT_EQ(recordsOf(report).size(), 1u);
}

// The push per solve: a tenth of the distance travelled since the recorded
// placement, at least the pair's threshold; the threshold without a record.
TEST_F(CollisionScene, ResponsePushesTheMoverBackAlongItsDirection) {
    // Worked out: 0.0005 travelled gives 0.00005, which is raised to the threshold of 0.001
    // against a sphere or 0.01 against a box; 2.0 travelled gives 0.2, above both thresholds.
    struct Case {
        bool againstBox;
        bool taped;
        float travelled;
        float push;
    } cases[] = {
        {false, true, 0.0005f, 0.001f}, {true, true, 0.0005f, 0.01f},
        {false, true, 2.0f, 0.2f},      {true, true, 2.0f, 0.2f},
        {false, false, 0, 0.001f},      {true, false, 0, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.againstBox << c.taped << c.travelled);
        // Each case reuses ids 1 and 2, so the pools and the messenger are emptied and fetched
        // again. Ending on SetUp leaves the fixture ready for the framework's own TearDown.
        TearDown();
        SetUp();
        ProbeEntity* mover = addMoverSphere(1, Vector3f(0, 0, 0));
        if (c.againstBox) {
            add(2, makeAxisBox(0.5f, -2, -2, 4, 4, 4), false);  // pushes towards -x
        } else {
            add(2, makeSphere(Vector3f(1, 0, 0), 0.5f), false);
        }
        // The recorded placement is on the +x side while the push goes towards -x: it sets the
        // size of the push, not its direction.
        if (c.taped) tape(1, Vector3f(c.travelled, 0, 0));
        movCol = {1};
        collidable = {2};
        ASSERT_TRUE(detect());
        solve();
        EXPECT_NEAR(mover->mPosition.x, -c.push, 1e-6f);
        EXPECT_NEAR(mover->mPosition.y, 0, 1e-6f);
        // Read after solving: the body that was hit stays where it was.
        const Vector3f before = static_cast<ProbeEntity*>(ocean->getEntityPool()->get(2))->mPosition;
        EXPECT_TRUE(near3(before, Vector3f(0, 0, 0)));
    }
}

// Every kind of pair goes to its own test and response; without a recorded
// placement the mover is pushed by the pair's threshold.
TEST_F(CollisionScene, EveryPairKindDetectsAndPushesByItsThreshold) {
    using Maker = std::function<G_ABaseCObj*()>;
    // Spans x -5..5 and y 0..3, with its near face at z = -0.3. Both movers reach past that face,
    // the sphere to z = -1 and the box to z = -0.5, and are pushed towards +z. The raw pointer is
    // released for the pool to take.
    auto wall = [] {
        return makeBoxLike<G_OBBWallCObj>(Vector3f(-5, 0, -0.3f), Vector3f(10, 0, 0),
                                          Vector3f(0, 0, -1), Vector3f(0, 3, 0))
            .release();
    };
    // A horizontal rectangle at height y. It lies below the mover's centre in the cases here, so
    // the push goes up.
    auto floor = [](float y) {
        return makeRectangle<G_PlaneHorizontalCObj>(Vector3f(-2, y, 2), Vector3f(4, 0, 0),
                                                    Vector3f(0, 0, -4))
            .release();
    };
    // An upright rectangle at z = -0.3, placed like the wall's near face but without depth.
    auto front = [] {
        return makeRectangle<G_PlaneVerticalCObj>(Vector3f(-2, -2, -0.3f), Vector3f(4, 0, 0),
                                                  Vector3f(0, 4, 0))
            .release();
    };
    auto sphereMover = [] { return makeSphere(Vector3f(0, 0, 0), 1).release(); };
    auto boxMover = [] { return makeAxisBox(-0.5f, -0.5f, -0.5f, 1, 1, 1).release(); };
    // A kind of pair that never collides has hit false and a zero push. Among the colliding ones,
    // sphere against box uses 0.01 and the others 0.001.
    struct Case {
        const char* name;
        Maker mover;
        Maker other;
        bool hit;
        Vector3f push;
    } cases[] = {
        {"sphere-box", sphereMover, [] { return makeAxisBox(0.5f, -2, -2, 4, 4, 4).release(); },
         true, Vector3f(-0.01f, 0, 0)},
        {"sphere-sphere", sphereMover, [] { return makeSphere(Vector3f(1, 0, 0), 0.5f).release(); },
         true, Vector3f(-0.001f, 0, 0)},
        {"sphere-floor", sphereMover, [&] { return floor(-0.5f); }, true, Vector3f(0, 0.001f, 0)},
        {"sphere-wall", sphereMover, wall, true, Vector3f(0, 0, 0.001f)},
        {"sphere-front", sphereMover, front, true, Vector3f(0, 0, 0.001f)},
        {"sphere-segment", sphereMover, [] { return new G_LineSegCObj(); }, false, Vector3f()},
        {"sphere-triangle", sphereMover,
         [] { return new G_TrianglesCObj(Triangle3d(Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0))); },
         false, Vector3f()},
        {"box-box", boxMover, [] { return makeAxisBox(0.3f, -2, -2, 4, 4, 4).release(); }, true,
         Vector3f(-0.001f, 0, 0)},
        {"box-floor", boxMover, [&] { return floor(-0.3f); }, true, Vector3f(0, 0.001f, 0)},
        {"box-wall", boxMover, wall, true, Vector3f(0, 0, 0.001f)},
        {"box-front", boxMover, front, true, Vector3f(0, 0, 0.001f)},
        {"box-sphere", boxMover, [] { return makeSphere(Vector3f(0, 0, 0), 0.5f).release(); }, false,
         Vector3f()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto* mover = new ProbeEntity(1, true);
        mover->mCObjId = 101;
        // Wired up by hand instead of through add(), because the makers return plain base
        // pointers. The id must match mCObjId, or the entity would be passed over.
        ASSERT_TRUE(ocean->getCollisionObjecPool()->put(101, c.mover()));
        ASSERT_TRUE(ocean->getEntityPool()->put(1, mover));
        auto* other = new ProbeEntity(2, false);
        other->mCObjId = 102;
        ASSERT_TRUE(ocean->getCollisionObjecPool()->put(102, c.other()));
        ASSERT_TRUE(ocean->getEntityPool()->put(2, other));
        movCol = {1};
        collidable = {2};
        CaptureStdout out;
        EXPECT_EQ(detect(), c.hit);
        // Pairs with an unsupported other body are skipped silently; the log line seen for a
        // rectangle belongs to an unsupported mover.
        EXPECT_EQ(out.finish(), "");
        // Also run after a miss, when the report is empty and the mover must stay at the origin.
        solve();
        EXPECT_TRUE(near3(mover->mPosition, c.push, 1e-6f));
        EXPECT_TRUE(near3(other->mPosition, Vector3f(0, 0, 0)));
    }
}

TEST_F(CollisionScene, ZeroDirectionMovesNothing) {
    ProbeEntity* mover = addMoverSphere(1, Vector3f(2, 3, 4));
    // Both centres coincide, so the pair collides but the difference of the centres gives no
    // direction to push in.
    add(2, makeSphere(Vector3f(2, 3, 4), 1), false);
    movCol = {1};
    collidable = {2};
    ASSERT_TRUE(detect());
    solve();
    EXPECT_TRUE(near3(mover->mPosition, Vector3f(2, 3, 4)));
}

TEST_F(CollisionScene, SolveSkipsVanishedEntitiesAndCopiesTheRecords) {
    ProbeEntity* mover = addMoverSphere(1, Vector3f(0, 0, 0));
    add(2, makeSphere(Vector3f(1, 0, 0), 0.5f), false);
    const float vanished[5] = {9, 2, 1, 0, 0};
    const float noObject[5] = {1, 7, 0, 1, 0};  // 7: no entity either
    const float noPart[5] = {4, 2, 0, 0, 1};    // 4: no physics part by its code
    auto* scriptOnly = new ProbeEntity(4, true);
    scriptOnly->mEntityType = 1;
    ASSERT_TRUE(ocean->getEntityPool()->put(4, scriptOnly));
    // The report is written by hand, without a detection pass. The one usable record stands
    // between unusable ones, so solving has to skip a bad record and carry on, not stop at it.
    report.mRecords.assign(vanished, vanished + 5);
    report.mRecords.insert(report.mRecords.end(), {1, 2, -1, 0, 0});
    report.mRecords.insert(report.mRecords.end(), noObject, noObject + 5);
    report.mRecords.insert(report.mRecords.end(), noPart, noPart + 5);
    solve();
    EXPECT_NEAR(mover->mPosition.x, -0.001f, 1e-6f);
    EXPECT_TRUE(near3(scriptOnly->mPosition, Vector3f(0, 0, 0)));
    // Skipped records are counted as well, and the messenger's copy below contains them too.
    EXPECT_EQ(manager.mRecordCount, 4);
    ASSERT_NE(messenger->collisionReport, nullptr);
    EXPECT_EQ(messenger->collisionReport->mRecords, report.mRecords);

    // A record whose mover's collision object is gone is skipped too.
    ocean->getCollisionObjecPool()->erase(101);
    solve();
    EXPECT_NEAR(mover->mPosition.x, -0.001f, 1e-6f);

    // An empty report empties the messenger's copy.
    report.mRecords.clear();
    solve();
    EXPECT_TRUE(messenger->collisionReport->mRecords.empty());
}

}  // namespace
