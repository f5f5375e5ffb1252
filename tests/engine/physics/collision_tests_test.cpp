// The nine collision pair tests: contacts, the directions they report and
// the shapes that lie inside one another without crossing.
#include "engine/core/messenger.h"
#include "engine/physics/collision_tests.h"
#include "tests/engine/physics/collision_manager_probe.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Korrin;
using TestSupport::CaptureStdout;

namespace {

const float kRoot2 = std::sqrt(0.5f);

class PairTest : public ::testing::Test {
protected:
    G_SimpleCollisionManager manager;
    CollisionManagerProbe probe{manager};
    G_SimpleCollisionReport report;
    ProbeEntity a{1, false};
    ProbeEntity b{2, false};

    // Runs a pair test; on a hit the report must hold exactly one record of
    // (1, 2) and its direction is returned through `direction`.
    template <class AObj, class BObj>
    bool run(AObj* ao, BObj* bo, Vector3f* direction = nullptr, G_Messenger* messenger = nullptr) {
        const bool hit = probe.test(&report, &a, ao, &b, bo, messenger);
        const std::vector<Record> records = recordsOf(report);
        if (!hit) {
            EXPECT_TRUE(records.empty());
            return false;
        }
        EXPECT_EQ(records.size(), 1u);
        if (records.size() == 1) {
            EXPECT_EQ(records[0].a, 1);
            EXPECT_EQ(records[0].b, 2);
            if (direction) *direction = records[0].d;
        }
        return true;
    }
};

TEST(CollisionPairHelpers, SpheresOverlapOnlyWhenCloserThanTheirRadii) {
    const Vector3f o(0, 0, 0);
    EXPECT_FALSE(CollisionPair::spheresOverlap(o, 1, Vector3f(3, 0, 0), 2));
    EXPECT_TRUE(CollisionPair::spheresOverlap(o, 1, Vector3f(2.999f, 0, 0), 2));
    EXPECT_TRUE(CollisionPair::spheresOverlap(o, 1, o, 0));
}

TEST(CollisionPairHelpers, OrientKeepsPerpendicularAndTurnsOpposite) {
    Vector3f n(0, 1, 0);
    CollisionPair::orientTowards(n, Vector3f(1, 0, 0));
    EXPECT_TRUE(near3(n, Vector3f(0, 1, 0)));
    CollisionPair::orientTowards(n, Vector3f(0, -0.1f, 5));
    EXPECT_TRUE(near3(n, Vector3f(0, -1, 0)));
    EXPECT_FLOAT_EQ(CollisionPair::largestComponent(Vector3f(-5, -2, -3)), -2.0f);
    EXPECT_FLOAT_EQ(CollisionPair::largestComponent(Vector3f(1, 2, 1)), 2.0f);
}

TEST_F(PairTest, SphereWithSphere) {
    struct Case {
        Vector3f centreB;
        float radiusB;
        bool hit;
        Vector3f direction;
    } cases[] = {
        {Vector3f(3, 0, 0), 2, false, Vector3f()},           // exactly touching
        {Vector3f(2.9f, 0, 0), 2, true, Vector3f(-1, 0, 0)},  // pushed away from B
        {Vector3f(0, -1, 0), 0.5f, true, Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 0), 1, true, Vector3f(0, 0, 0)},      // same centre: nowhere to go
    };
    for (const Case& c : cases) {
        report.clear();
        auto sa = makeSphere(Vector3f(0, 0, 0), 1);
        auto sb = makeSphere(c.centreB, c.radiusB);
        Vector3f d;
        EXPECT_EQ(run(sa.get(), sb.get(), &d), c.hit) << c.centreB.x << " " << c.centreB.y;
        if (c.hit) {
            EXPECT_TRUE(near3(d, c.direction));
        }
    }
}

TEST_F(PairTest, MovingEntitiesAreTestedWhereTheyStandStaticOnesWhereTheirObjectIs) {
    auto sa = makeSphere(Vector3f(0, 0, 0), 1);
    auto sb = makeSphere(Vector3f(11.5f, 0, 0), 1);
    a.mPosition.setValues(10, 0, 0);
    EXPECT_FALSE(run(sa.get(), sb.get()));  // a does not move: its object is at the origin

    a.mMovable = true;
    Vector3f d;
    EXPECT_TRUE(run(sa.get(), sb.get(), &d));
    EXPECT_TRUE(near3(d, Vector3f(-1, 0, 0)));
    // The stored object stays in the model's frame.
    EXPECT_TRUE(near3(sa->getCenter(), Vector3f(0, 0, 0)));

    // Scale times the object scaler grows the radius by the largest factor.
    report.clear();
    a.mPosition.setValues(8, 0, 0);
    EXPECT_FALSE(run(sa.get(), sb.get()));
    a.mCObjScaler.setValues(1, 3, 1);
    EXPECT_TRUE(run(sa.get(), sb.get()));
}

TEST_F(PairTest, SphereWithBoxReportsTheFaceItIsCloseTo) {
    auto box = makeAxisBox(0, 0, -10, 10, 10, 10);  // x 0..10, y 0..10, z -10..0
    struct Case {
        Vector3f centre;
        Vector3f normal;
    } cases[] = {
        {Vector3f(-0.5f, 5, -5), Vector3f(-1, 0, 0)}, {Vector3f(10.5f, 5, -5), Vector3f(1, 0, 0)},
        {Vector3f(5, -0.5f, -5), Vector3f(0, -1, 0)}, {Vector3f(5, 10.5f, -5), Vector3f(0, 1, 0)},
        {Vector3f(5, 5, 0.5f), Vector3f(0, 0, 1)},    {Vector3f(5, 5, -10.5f), Vector3f(0, 0, -1)},
    };
    for (const Case& c : cases) {
        report.clear();
        auto sphere = makeSphere(c.centre, 1);
        Vector3f d;
        ASSERT_TRUE(run(sphere.get(), box.get(), &d));
        // One face only: a second one would have turned the direction.
        EXPECT_TRUE(near3(d, c.normal));
    }

    report.clear();
    auto corner = makeSphere(Vector3f(10.4f, 10.4f, -5), 1);
    Vector3f d;
    ASSERT_TRUE(run(corner.get(), box.get(), &d));
    EXPECT_TRUE(near3(d, Vector3f(kRoot2, kRoot2, 0)));

    report.clear();
    auto inside = makeSphere(Vector3f(3, 4, -6), 1);
    EXPECT_FALSE(run(inside.get(), box.get()));
    auto away = makeSphere(Vector3f(5, 5, 2), 1);
    EXPECT_FALSE(run(away.get(), box.get()));
}

TEST_F(PairTest, SphereWithRectangleTurnsTheNormalToTheSideItCameFrom) {
    auto messenger = G_Messenger::getInstance();
    // The same square at y = 0 with its triangles facing up and down.
    auto up = makeRectangle<G_PlaneHorizontalCObj>(Vector3f(0, 0, 4), Vector3f(4, 0, 0),
                                                   Vector3f(0, 0, -4));
    auto down = makeRectangle<G_PlaneHorizontalCObj>(Vector3f(0, 0, 0), Vector3f(4, 0, 0),
                                                     Vector3f(0, 0, 4));
    ASSERT_TRUE(near3(up->getTriangleData()[0].normal, Vector3f(0, 1, 0)));
    ASSERT_TRUE(near3(down->getTriangleData()[0].normal, Vector3f(0, -1, 0)));

    Vector3f d;
    auto above = makeSphere(Vector3f(1, 0.5f, 1), 1);
    ASSERT_TRUE(run(above.get(), up.get(), &d, messenger));
    EXPECT_TRUE(near3(d, Vector3f(0, 1, 0)));

    report.clear();
    auto below = makeSphere(Vector3f(1, -0.5f, 1), 1);
    ASSERT_TRUE(run(below.get(), down.get(), &d, messenger));
    EXPECT_TRUE(near3(d, Vector3f(0, -1, 0)));

    // Recorded above before this frame's move: pushed back up.
    report.clear();
    messenger->entityIdTapeMap = new std::map<int, G_BaseEntityTape>();
    G_BaseEntityTape tape;
    tape.mEntityId = 1;
    tape.mPosition.setValues(2, 2, 2);
    (*messenger->entityIdTapeMap)[1] = tape;
    ASSERT_TRUE(run(below.get(), down.get(), &d, messenger));
    EXPECT_TRUE(near3(d, Vector3f(0, 1, 0)));
    delete messenger->entityIdTapeMap;
    messenger->entityIdTapeMap = nullptr;

    report.clear();
    auto far = makeSphere(Vector3f(1, 1.5f, 1), 1);
    EXPECT_FALSE(run(far.get(), up.get(), &d, messenger));

    // A vertical rectangle facing +z.
    report.clear();
    auto wallPlane = makeRectangle<G_PlaneVerticalCObj>(Vector3f(0, 0, 0), Vector3f(4, 0, 0),
                                                        Vector3f(0, 4, 0));
    auto front = makeSphere(Vector3f(1, 1, 0.5f), 1);
    ASSERT_TRUE(run(front.get(), wallPlane.get(), &d, messenger));
    EXPECT_TRUE(near3(d, Vector3f(0, 0, 1)));
}

TEST_F(PairTest, SphereReachOverARectangleGrowsWithTheLargestObjectScaler) {
    auto up = makeRectangle<G_PlaneHorizontalCObj>(Vector3f(0, 0, 4), Vector3f(4, 0, 0),
                                                   Vector3f(0, 0, -4));
    auto sphere = makeSphere(Vector3f(0, 0, 0), 1);
    a.mMovable = true;
    a.mCObjScaler.setValues(1, 2, 1);  // world radius 2, reach 2 · 2
    struct Case {
        float height;
        bool hit;
    } cases[] = {{3.5f, true}, {4.2f, false}};
    for (const Case& c : cases) {
        report.clear();
        a.mPosition.setValues(1, c.height, 1);
        EXPECT_EQ(run(sphere.get(), up.get()), c.hit) << c.height;
    }
    a.mCObjScaler.setValues(1, 1, 1);  // world radius 1, reach 1
    report.clear();
    a.mPosition.setValues(1, 0.9f, 1);
    EXPECT_TRUE(run(sphere.get(), up.get()));
    report.clear();
    a.mPosition.setValues(1, 1.1f, 1);
    EXPECT_FALSE(run(sphere.get(), up.get()));
}

TEST_F(PairTest, SphereWithWallActsAsAFenceOverTheBaseEdges) {
    // Along x from 0 to 10, 1 thick (z from -1 to 0), 3 high.
    auto wall = makeBoxLike<G_OBBWallCObj>(Vector3f(0, 0, 0), Vector3f(10, 0, 0),
                                           Vector3f(0, 0, -1), Vector3f(0, 3, 0));
    struct Case {
        Vector3f centre;
        bool hit;
        Vector3f direction;
    } cases[] = {
        {Vector3f(5, 0, 0.3f), true, Vector3f(0, 0, 1)},
        {Vector3f(5, 2.5f, 0.3f), true, Vector3f(0, 0, 1)},   // any height ...
        {Vector3f(5, 10, 0.3f), false, Vector3f()},           // ... inside the bounding sphere
        {Vector3f(5, 0, -1.3f), true, Vector3f(0, 0, -1)},
        {Vector3f(10.2f, 0, 0.2f), true, Vector3f(kRoot2, 0, kRoot2)},  // two edges
        {Vector3f(5, 0, 0.6f), false, Vector3f()},
    };
    for (const Case& c : cases) {
        report.clear();
        auto sphere = makeSphere(c.centre, 0.5f);
        Vector3f d;
        EXPECT_EQ(run(sphere.get(), wall.get(), &d), c.hit) << c.centre.x << " " << c.centre.y;
        if (c.hit) {
            EXPECT_TRUE(near3(d, c.direction));
        }
    }
    // The object scaler's largest component widens the reach.
    report.clear();
    a.mCObjScaler.setValues(0.5f, 3, 0.5f);
    auto sphere = makeSphere(Vector3f(5, 0, 1.2f), 0.5f);
    EXPECT_TRUE(run(sphere.get(), wall.get()));
}

TEST_F(PairTest, BoxWithBoxPushesAOutOfB) {
    auto cube = makeAxisBox(0, 0, -2, 2, 2, 2);          // x 0..2
    auto bar = makeAxisBox(1.5f, 0.5f, -1.5f, 2, 1, 1);  // x 1.5..3.5, through the cube's x = 2 face
    Vector3f d;
    // The bar's edges cross the cube's face: the bar leaves along that face's normal.
    ASSERT_TRUE(run(bar.get(), cube.get(), &d));
    EXPECT_TRUE(near3(d, Vector3f(1, 0, 0)));
    // The other way round no edge of the cube crosses the bar; the bar's edges
    // cross the cube's own face and the cube leaves against its normal.
    report.clear();
    ASSERT_TRUE(run(cube.get(), bar.get(), &d));
    EXPECT_TRUE(near3(d, Vector3f(-1, 0, 0)));
}

TEST_F(PairTest, BoxWithBoxIgnoresEdgesLyingInAFacePlane) {
    auto cube = makeAxisBox(0, 0, -2, 2, 2, 2);
    struct Case {
        float thickness;
        bool hit;
    } cases[] = {{0.08f, false}, {0.2f, true}};
    for (const Case& c : cases) {
        report.clear();
        // A flat box centred on the cube's top face: its upright edges cross it.
        auto slab = makeAxisBox(0.5f, 2 - c.thickness / 2, -1.5f, 1, c.thickness, 1);
        Vector3f d;
        EXPECT_EQ(run(slab.get(), cube.get(), &d), c.hit) << c.thickness;
        if (c.hit) {
            EXPECT_TRUE(near3(d, Vector3f(0, 1, 0)));
        }
    }
}

TEST_F(PairTest, BoxInsideBoxIsNoCollisionAndIsLogged) {
    auto big = makeAxisBox(0, 0, -10, 10, 10, 10);
    auto small = makeAxisBox(4, 4, -6, 2, 2, 2);
    CaptureStdout out;
    EXPECT_FALSE(run(small.get(), big.get()));
    EXPECT_FALSE(run(big.get(), small.get()));
    EXPECT_EQ(out.finish(),
              "detectOBBBoxWithOBBBox: penetrate\n\ndetectOBBBoxWithOBBBox: penetrate\n\n");

    CaptureStdout quiet;
    auto apart = makeAxisBox(10.5f, 0, -2, 2, 2, 2);
    auto cube = makeAxisBox(9, 0, -2, 1, 2, 2);
    EXPECT_FALSE(run(apart.get(), cube.get()));
    EXPECT_EQ(quiet.finish(), "");
}

TEST_F(PairTest, BoxThroughARectangleTakesTheSideItCameFrom) {
    auto up = makeRectangle<G_PlaneHorizontalCObj>(Vector3f(0, 0, 4), Vector3f(4, 0, 0),
                                                   Vector3f(0, 0, -4));
    auto down = makeRectangle<G_PlaneHorizontalCObj>(Vector3f(0, 0, 0), Vector3f(4, 0, 0),
                                                     Vector3f(0, 0, 4));
    // Mostly above the plane, its upright edges through it.
    auto box = makeAxisBox(1, -0.3f, 1, 1, 1, 1);
    G_Messenger* messenger = G_Messenger::getInstance();
    for (G_PlaneHorizontalCObj* plane : {up.get(), down.get()}) {
        report.clear();
        Vector3f d;
        ASSERT_TRUE(run(box.get(), plane, &d, messenger));
        EXPECT_TRUE(near3(d, Vector3f(0, 1, 0)));
    }
    // Recorded below before the move: pushed back down, whichever way the plane faces.
    messenger->entityIdTapeMap = new std::map<int, G_BaseEntityTape>();
    G_BaseEntityTape tape;
    tape.mPosition.setValues(1.5f, -5, 1.5f);
    (*messenger->entityIdTapeMap)[1] = tape;
    for (G_PlaneHorizontalCObj* plane : {up.get(), down.get()}) {
        report.clear();
        Vector3f d;
        ASSERT_TRUE(run(box.get(), plane, &d, messenger));
        EXPECT_TRUE(near3(d, Vector3f(0, -1, 0)));
    }
    delete messenger->entityIdTapeMap;
    messenger->entityIdTapeMap = nullptr;

    // No box edge meets the plane, but the plane's edges run through the box.
    auto across = makeAxisBox(3.5f, -0.4f, -1, 1, 1, 6);  // z -1..5 overhangs the plane
    for (G_PlaneHorizontalCObj* plane : {up.get(), down.get()}) {
        report.clear();
        Vector3f d;
        ASSERT_TRUE(run(across.get(), plane, &d));
        EXPECT_TRUE(near3(d, Vector3f(0, 1, 0)));
    }

    auto vertical = makeRectangle<G_PlaneVerticalCObj>(Vector3f(0, 0, 0), Vector3f(4, 0, 0),
                                                       Vector3f(0, 4, 0));
    auto post = makeAxisBox(1, 1, -0.3f, 1, 1, 1);  // z -0.3..0.7
    report.clear();
    Vector3f d;
    ASSERT_TRUE(run(post.get(), vertical.get(), &d));
    EXPECT_TRUE(near3(d, Vector3f(0, 0, 1)));
}

TEST_F(PairTest, RectangleInsideABoxIsNoCollision) {
    auto big = makeAxisBox(0, -2, 0, 4, 4, 4);
    auto horizontal = makeRectangle<G_PlaneHorizontalCObj>(Vector3f(1, 0, 2), Vector3f(1, 0, 0),
                                                           Vector3f(0, 0, -1));
    auto vertical = makeRectangle<G_PlaneVerticalCObj>(Vector3f(1, -1, 2), Vector3f(1, 0, 0),
                                                       Vector3f(0, 1, 0));
    CaptureStdout out;
    EXPECT_FALSE(run(big.get(), horizontal.get()));
    EXPECT_FALSE(run(big.get(), vertical.get()));
    // Only the horizontal test watches for it.
    EXPECT_EQ(out.finish(), "penetrate: penetrate111\n\n");
}

TEST_F(PairTest, BoxWithWallCountsCrossingsBetweenTheColumns) {
    auto wall = makeBoxLike<G_OBBWallCObj>(Vector3f(0, 0, 0), Vector3f(10, 0, 0),
                                           Vector3f(0, 0, -1), Vector3f(0, 3, 0));
    struct Case {
        float x0;
        float z0;
        bool hit;
        Vector3f direction;
    } cases[] = {
        {4, -0.5f, true, Vector3f(0, 0, 1)},    // through the front face
        {4, -1.5f, true, Vector3f(0, 0, -1)},   // through the back face
        {10.2f, -0.5f, false, Vector3f()},      // beyond the end column
    };
    for (const Case& c : cases) {
        report.clear();
        auto box = makeAxisBox(c.x0, 0, c.z0, 1, 1, 1);
        Vector3f d;
        EXPECT_EQ(run(box.get(), wall.get(), &d), c.hit) << c.x0 << " " << c.z0;
        if (c.hit) {
            EXPECT_TRUE(near3(d, c.direction));
        }
    }

    // Wholly inside a thick wall: no crossing, one log line.
    auto thick = makeBoxLike<G_OBBWallCObj>(Vector3f(0, 0, 0), Vector3f(10, 0, 0),
                                            Vector3f(0, 0, -4), Vector3f(0, 3, 0));
    auto box = makeAxisBox(4, 0, -2.5f, 1, 1, 1);
    report.clear();
    CaptureStdout out;
    EXPECT_FALSE(run(box.get(), thick.get()));
    EXPECT_EQ(out.finish(), "penetrate: penetrate\n\n");
}

}  // namespace
