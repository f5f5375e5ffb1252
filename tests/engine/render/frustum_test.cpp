/*
 * Tests culling on two levels. ViewportFrustum is checked first: its projection matrix against
 * computed elements, then its six planes and the sphere tests made with them. G_FrustumManager
 * follows, working on entities and collision objects filed in the data ocean. There generate
 * registers entities and takes up the camera, and viewPortFrustumProcess sorts the registered ids
 * into the lists that hang in the messenger. Both classes are singletons, so each test deletes the
 * frustum or tears the engine down to keep its state from the next one.
 */
#include "engine/render/frustum.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/particle_gen_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/physics/collision_object.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

using namespace Korrin;

namespace {

// A null list reads as empty here, so the sorting tests cannot tell a missing list from an empty
// one. The constructor test checks the pointers themselves.
std::vector<int> ids(const std::list<int>* list) {
    return list ? std::vector<int>(list->begin(), list->end()) : std::vector<int>{};
}

// ---- projection -------------------------------------------------------------------

struct PerspectiveCase {
    // The opening angle is vertical and in degrees.
    float fovy, aspect, zNear, zFar;
};

TEST(ViewportFrustumTest, PerspectiveProjectionHasTheGluElements) {
    const PerspectiveCase cases[] = {{45.0f, 800.0f / 505.0f, 10.0f, 5000.0f},
                                     {90.0f, 1.0f, 1.0f, 3.0f},
                                     {60.0f, 0.5f, 0.1f, 100.0f}};
    ViewportFrustum* frustum = ViewportFrustum::getInstance();
    for (const PerspectiveCase& c : cases) {
        frustum->setProjection(c.fovy, c.aspect, c.zNear, c.zFar);
        // Half the opening angle in radians is fovy * pi / 360. For 90 degrees that is 45 degrees,
        // so f is 1. With near 1 and far 3, elements 10 and 14 come to 4 / -2 = -2 and 6 / -2 =
        // -3.
        const double f = 1.0 / std::tan(c.fovy * M_PI / 360.0);
        double expected[16] = {};
        expected[0] = f / c.aspect;
        expected[5] = f;
        expected[10] = (double(c.zNear) + c.zFar) / (double(c.zNear) - c.zFar);
        expected[11] = -1.0;
        expected[14] = 2.0 * c.zNear * c.zFar / (double(c.zNear) - c.zFar);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(frustum->getProjectionMatrix().m[i], expected[i],
                        1e-5 * std::max(1.0, std::fabs(expected[i])))
                << "fovy " << c.fovy << " element " << i;
    }
    // The frustum is a singleton, so deleting it keeps this projection from reaching the next
    // test.
    delete frustum;
}

TEST(ViewportFrustumTest, OffAxisProjectionHasTheGlFrustumElements) {
    ViewportFrustum* frustum = ViewportFrustum::getInstance();
    frustum->setProjection(-1.0f, 3.0f, -2.0f, 6.0f, 2.0f, 10.0f);
    // The arguments are left, right, bottom, top, near and far. Elements 0 and 5 are 2 * 2 / 4 = 1
    // and 2 * 2 / 8 = 0.5. The window is off centre, so elements 8 and 9 are not zero: 2 / 4 and 4
    // / 8. The depth terms are -12 / 8 = -1.5 and -2 * 10 * 2 / 8 = -5.
    const float expected[16] = {1.0f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0.5f, -1.5f, -1.0f, 0, 0, -5.0f, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(frustum->getProjectionMatrix().m[i], expected[i]) << "element " << i;
    delete frustum;
}

// Near 1 and far 3 make the near and far planes exact: z = -1 and z = -3.
class ExactFrustumTest : public ::testing::Test {
protected:
    void SetUp() override {
        frustum = ViewportFrustum::getInstance();
        // The projection has to be set before the planes are calculated, since they come from it
        // and the view together. The identity view puts the eye at the origin looking down -z, and
        // 90 degrees with aspect 1 sets the side planes at 45 degrees.
        frustum->setProjection(90.0f, 1.0f, 1.0f, 3.0f);
        const Matrix4f view;
        frustum->calFrustumPlanes(&view);
    }
    void TearDown() override { delete frustum; }
    ViewportFrustum* frustum = nullptr;
};

TEST_F(ExactFrustumTest, PlanesPointIntoTheFrustum) {
    const Plane3d& front = frustum->getPlane(ViewportFrustum::FRONT);
    const Plane3d& back = frustum->getPlane(ViewportFrustum::BACK);
    // Inside means normal * p + d is positive. For the front plane that is -z - 1, for the back
    // plane z + 3, and a point at z = -2 gets 1 from both.
    EXPECT_FLOAT_EQ(front.normal.z, -1.0f);
    EXPECT_FLOAT_EQ(front.d, -1.0f);
    EXPECT_FLOAT_EQ(back.normal.z, 1.0f);
    EXPECT_FLOAT_EQ(back.d, 3.0f);
    const Plane3d& left = frustum->getPlane(ViewportFrustum::LEFT);
    // The left plane holds the line x = z, 45 degrees off the view axis, so its unit normal has
    // two parts of sqrt(0.5), one towards +x and one towards -z.
    EXPECT_NEAR(left.normal.x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(left.normal.z, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(frustum->getPlane(ViewportFrustum::TOP).normal.y, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(frustum->getPlane(ViewportFrustum::BOTTOM).normal.y, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(frustum->getPlane(ViewportFrustum::RIGHT).normal.x, -std::sqrt(0.5f), 1e-6);
}

struct SphereCase {
    const char* what;
    float z, radius;
    bool inSight;
    // 0 is outside, 1 crosses at least one plane and 2 lies wholly inside.
    int32_t classification;
};

TEST_F(ExactFrustumTest, SpheresAtTheNearAndFarPlanes) {
    // A sphere is out once its centre lies a full radius or more behind a plane, so touching from
    // outside does not count. At z = 0 the near distance is -1 against a radius of 1: out. At
    // -1.25 it is 0.25, less than the radius of 0.5: crossing. At -2 the near and far distances
    // are 1, well over 0.1: inside.
    const SphereCase cases[] = {
        {"touching the near plane from outside", 0.0f, 1.0f, false, 0},
        {"one unit further in, centre on the near plane", -1.0f, 1.0f, true, 1},
        {"crossing the near plane", -1.25f, 0.5f, true, 1},
        {"small, in the middle", -2.0f, 0.1f, true, 2},
        {"centre on the far plane", -3.0f, 1.0f, true, 1},
        {"touching the far plane from outside", -4.0f, 1.0f, false, 0},
        {"far beyond", -40.0f, 1.0f, false, 0},
    };
    for (const SphereCase& c : cases) {
        G_SphereCObj sphere(Vector3f(0.0f, 0.0f, c.z), c.radius);
        // Three ways into the same test must agree: the sphere object, the general collision
        // object and bare coordinates. The first two answer yes for both 1 and 2.
        EXPECT_EQ(frustum->isSphereInFrustum(&sphere), c.inSight) << c.what;
        EXPECT_EQ(frustum->isObjInFrustum(&sphere), c.inSight) << c.what;
        EXPECT_EQ(frustum->isSphereInFrustum(0.0f, 0.0f, c.z, c.radius), c.classification) << c.what;
    }
}

// An object of another shape, or none at all, is answered with false and is not tested as if it
// had a centre and a radius.
TEST_F(ExactFrustumTest, OnlySpheresCanBeInSight) {
    G_OBBboxCObj box(7);
    EXPECT_FALSE(frustum->isObjInFrustum(&box));
    EXPECT_FALSE(frustum->isSphereInFrustum(&box));
    EXPECT_FALSE(frustum->isObjInFrustum(nullptr));
}

TEST(ViewportFrustumTest, TheGamesProjectionCullsInFrontOfNearAndBeyondFar) {
    ViewportFrustum* frustum = ViewportFrustum::getInstance();
    frustum->setProjection(45.0f, 800.0f / 505.0f, 10.0f, 5000.0f);
    const Matrix4f view;
    frustum->calFrustumPlanes(&view);
    // With radius 1 the near plane at 10 rejects distance 5, which is 5 in front of it. Distance
    // 4999 just reaches the far plane from inside, and 5002 lies 2 beyond it.
    const struct {
        float distance;
        bool inSight;
    } cases[] = {{5.0f, false}, {12.0f, true}, {4999.0f, true}, {5002.0f, false}};
    for (const auto& c : cases) {
        G_SphereCObj sphere(Vector3f(0.0f, 0.0f, -c.distance), 1.0f);
        EXPECT_EQ(frustum->isSphereInFrustum(&sphere), c.inSight) << "distance " << c.distance;
    }
    delete frustum;
}

// ---- classification -------------------------------------------------------------------

constexpr int32_t kCameraId = 1;

class FrustumManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears whatever singletons an earlier test left, so the ocean, manager and messenger
        // fetched below start empty. The camera goes into the pool here, but the manager does not
        // take it up until a test calls generate.
        Korrin::tearDownEngine();
        ocean = G_DataOcean::getInstance();
        manager = G_FrustumManager::getInstance();
        manager->getViewportFrustum()->setProjection(90.0f, 1.0f, 1.0f, 100.0f);
        // At the origin, looking down -z.
        put(new G_CameraEntity(kCameraId, WRONG_ID, G_Camera::CAMERA_TYPE_FREE,
                               Vector3f(0, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)));
        messenger = G_Messenger::getInstance();
    }
    void TearDown() override { Korrin::tearDownEngine(); }

    // These helpers return nothing because ASSERT_TRUE can only stand in a void function. A
    // failure leaves the helper and not the test that called it.
    void put(G_ABaseEntity* e) { ASSERT_TRUE(ocean->getEntityPool()->put(e->mEntityId, e)); }
    void putSphere(int32_t id, const Vector3f& centre, float radius) {
        G_SphereCObj* s = new G_SphereCObj(centre, radius);
        // The constructor takes just a centre and a radius, so the id is set by hand to match the
        // key in the pool.
        s->mId = id;
        ASSERT_TRUE(ocean->getCollisionObjecPool()->put(id, s));
    }
    G_SphereCObj* sphere(int32_t id) {
        // The cast is unchecked, so this is meant for ids filed through putSphere.
        return static_cast<G_SphereCObj*>(ocean->getCollisionObjecPool()->get(id));
    }
    // A drawable entity at z with its own culling sphere of radius 1.
    G_FrameRenderEntity* drawable(int32_t id, float z, int32_t frustumId, bool pickable = false,
                                  bool movable = false) {
        // The frustum id decides how the entity is culled. With -1 it is in sight wherever it
        // stands, with -2 it is listed but not sorted, and with WRONG_ID it is not registered at
        // all. Otherwise it names the collision object used as culling sphere.
        return new G_FrameRenderEntity(WRONG_ID, 1, false, id, Vector3f(0, 0, z), Quaternion(),
                                       Vector3f(1, 1, 1), pickable, WRONG_ID, movable, frustumId, 0);
    }
    G_FrameRenderPhysicsEntity* physical(int32_t id, float z, int32_t frustumId, int32_t physicsFlag,
                                         bool movable) {
        // A physics flag of 1 together with movable puts the entity into the collidable and the
        // movable lists at once, while 0 leaves it out of the collidable ones.
        return new G_FrameRenderPhysicsEntity(WRONG_ID, 1, false, physicsFlag, WRONG_ID,
                                              Vector3f(1, 1, 1), id, Vector3f(0, 0, z),
                                              Quaternion(), Vector3f(1, 1, 1), false, WRONG_ID,
                                              movable, frustumId, 0);
    }

    G_DataOcean* ocean = nullptr;
    G_FrustumManager* manager = nullptr;
    G_Messenger* messenger = nullptr;
};

TEST_F(FrustumManagerTest, TheConstructorHangsTheOutputsIntoTheMessenger) {
    // SetUp has created the manager but no pass has run. Code that reads the messenger before the
    // first pass therefore finds empty lists and an identity view, not null pointers.
    std::list<int>* lists[] = {messenger->pickableInSight, messenger->renderInSight,
                               messenger->physicsInSight, messenger->physicsOutSight,
                               messenger->physicsMovableInSight, messenger->physicsMovableOutSight,
                               messenger->physicsCollidableInSight,
                               messenger->physicsCollidableOutSight,
                               messenger->physicsMovableCollidableInSight,
                               messenger->physicsMovableCollisionOutSight,
                               messenger->frustumableInSight, messenger->frustumableOutSight,
                               messenger->lightsInSight};
    for (std::list<int>* list : lists) {
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->empty());
    }
    ASSERT_NE(messenger->mViewMatrix, nullptr);
    EXPECT_TRUE(messenger->mViewMatrix->isIdentity());
    ASSERT_NE(messenger->mEye, nullptr);
    ASSERT_NE(messenger->mCentre, nullptr);
}

TEST_F(FrustumManagerTest, ClassifiesEveryKindIntoItsLists) {
    // Each sphere is centred on its own model origin, so where it ends up is decided by the
    // position of the entity that names it.
    putSphere(100, Vector3f(0, 0, 0), 1.0f);  // for 13, in sight at z = -50
    putSphere(101, Vector3f(0, 0, 0), 1.0f);  // for 14, behind the eye
    putSphere(102, Vector3f(0, 0, 0), 1.0f);  // for 15, the light
    putSphere(103, Vector3f(0, 0, 0), 1.0f);  // for 16, movable, behind
    putSphere(104, Vector3f(0, 0, 0), 1.0f);  // for 17, movable, ahead
    put(drawable(10, 50.0f, -1));              // always in sight, even behind
    put(drawable(11, -50.0f, -2));             // in no list
    put(drawable(12, -50.0f, WRONG_ID));       // in no list, not registered
    put(drawable(13, -50.0f, 100, true));
    put(drawable(14, 50.0f, 101, true));
    G_LightEntity* light = new G_LightEntity(15, 0, true, 1, Vector3f(0, 0, -20), true, 102,
                                             false, 102, false);
    put(light);
    put(physical(16, 50.0f, 103, 0, true));
    put(physical(17, -30.0f, 104, 1, true));

    manager->generate();
    // Entity 12 is missing because it has no frustum id, and so is the camera, entity 1. Entity 11
    // is registered although the pass will sort it nowhere.
    EXPECT_EQ(manager->getFrustumEntityIds(), (std::vector<int32_t>{10, 11, 13, 14, 15, 16, 17}));
    // Static spheres moved into the world once, at registration.
    EXPECT_FLOAT_EQ(sphere(100)->getCenter().z, -50.0f);
    // A movable entity's sphere stays in its model frame, because its place in the world is worked
    // out anew in each pass.
    EXPECT_FLOAT_EQ(sphere(103)->getCenter().z, 0.0f);
    manager->viewPortFrustumProcess();

    EXPECT_EQ(ids(messenger->frustumableInSight), (std::vector<int>{10, 13, 15, 17}));
    EXPECT_EQ(ids(messenger->frustumableOutSight), (std::vector<int>{14, 16}));
    // Entity 14 is pickable too but stands behind the eye. Being pickable is not enough; it must
    // also be in sight.
    EXPECT_EQ(ids(messenger->pickableInSight), (std::vector<int>{13, 15}));
    EXPECT_EQ(ids(messenger->renderInSight), (std::vector<int>{10, 13, 15, 17}));
    EXPECT_EQ(ids(messenger->lightsInSight), (std::vector<int>{15}));
    EXPECT_EQ(ids(messenger->physicsInSight), (std::vector<int>{17}));
    EXPECT_EQ(ids(messenger->physicsMovableInSight), (std::vector<int>{17}));
    EXPECT_EQ(ids(messenger->physicsCollidableInSight), (std::vector<int>{17}));
    EXPECT_EQ(ids(messenger->physicsMovableCollidableInSight), (std::vector<int>{17}));
    // Entity 16 is movable with flag 0, so it appears among the movable ones out of sight and the
    // two collidable lists below stay empty.
    EXPECT_EQ(ids(messenger->physicsMovableOutSight), (std::vector<int>{16}));
    EXPECT_TRUE(ids(messenger->physicsCollidableOutSight).empty());
    EXPECT_TRUE(ids(messenger->physicsMovableCollisionOutSight).empty());
    EXPECT_TRUE(ids(messenger->physicsOutSight).empty());
    // The camera's view travels with the lists.
    EXPECT_FLOAT_EQ(messenger->mCentre->z, -1.0f);
    EXPECT_FLOAT_EQ(messenger->mEye->z, 0.0f);
}

// The counterpart to entity 16 above: with flag 1, one entity behind the camera enters the
// movable, the collidable and the combined list.
TEST_F(FrustumManagerTest, CollidableMovableOutOfSightFillsTheOutLists) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    put(physical(20, 50.0f, 100, 1, true));
    manager->generate();
    manager->viewPortFrustumProcess();
    EXPECT_EQ(ids(messenger->physicsMovableOutSight), (std::vector<int>{20}));
    EXPECT_EQ(ids(messenger->physicsCollidableOutSight), (std::vector<int>{20}));
    EXPECT_EQ(ids(messenger->physicsMovableCollisionOutSight), (std::vector<int>{20}));
}

TEST_F(FrustumManagerTest, StaticSpheresStayWhereTheyWereRegisteredMovableOnesFollow) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    putSphere(101, Vector3f(0, 0, 0), 1.0f);
    G_FrameRenderEntity* still = drawable(30, -50.0f, 100);
    G_FrameRenderEntity* mover = drawable(31, -50.0f, 101, false, true);
    put(still);
    put(mover);
    manager->generate();
    // Both entities jump behind the camera after registration. The static sphere was fixed at z =
    // -50 and still counts as in sight, while the movable one is placed from its entity's new
    // position and drops out.
    still->mPosition.z = 50.0f;
    mover->mPosition.z = 50.0f;
    manager->viewPortFrustumProcess();
    EXPECT_EQ(ids(messenger->frustumableInSight), (std::vector<int>{30}));
    EXPECT_EQ(ids(messenger->frustumableOutSight), (std::vector<int>{31}));
    // Re-listing does not move the static sphere again.
    manager->regenerateSpecifiedEntity(still);
    EXPECT_FLOAT_EQ(sphere(100)->getCenter().z, -50.0f);
    manager->viewPortFrustumProcess();
    EXPECT_EQ(ids(messenger->frustumableInSight), (std::vector<int>{30}));
}

TEST_F(FrustumManagerTest, BadCullingObjectsAndStaleIdsAreSkippedWithALogLine) {
    G_OBBboxCObj* box = new G_OBBboxCObj(200);
    ASSERT_TRUE(ocean->getCollisionObjecPool()->put(200, box));
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    put(drawable(40, -50.0f, 200));  // a box cannot cull
    put(drawable(41, -50.0f, 300));  // names nothing
    put(drawable(42, -50.0f, 100));  // erased from the pool behind the manager's back
    put(drawable(43, -50.0f, -1));
    manager->generate();
    // The manager still holds id 42, so the pass meets an id with no entity behind it.
    ASSERT_TRUE(ocean->getEntityPool()->erase(42));

    // Capturing begins after generate, so the log holds what the pass itself prints.
    TestSupport::CaptureStdout capture;
    manager->viewPortFrustumProcess();
    const std::string log = capture.finish();
    EXPECT_NE(log.find("G_FrustumManager: only COLLISION_TYPE_SPHERE for frustum is supported\n"),
              std::string::npos);
    EXPECT_NE(log.find("300"), std::string::npos) << log;
    EXPECT_NE(log.find("42"), std::string::npos) << log;
    // Entity 43 comes after the three bad ones, which shows that a bad entry is skipped and does
    // not end the pass. The skipped ones are not counted as out of sight either.
    EXPECT_EQ(ids(messenger->frustumableInSight), (std::vector<int>{43}));
    EXPECT_TRUE(ids(messenger->frustumableOutSight).empty());
}

TEST_F(FrustumManagerTest, WithoutACameraNothingIsInSight) {
    put(drawable(50, -50.0f, -1));
    manager->generate();
    // A normal pass first, so that the lists hold something. The pass without a camera then has to
    // empty them and not leave 50 as a stale result.
    manager->viewPortFrustumProcess();
    EXPECT_EQ(ids(messenger->renderInSight), (std::vector<int>{50}));

    TestSupport::CaptureStdout capture;
    // An id that names no camera entity unsets the current camera; the earlier one is not kept.
    manager->setCamera(999);
    EXPECT_EQ(manager->getCamera(), nullptr);
    manager->viewPortFrustumProcess();
    const std::string log = capture.finish();
    EXPECT_NE(log.find("G_FrustumManager: "), std::string::npos);
    EXPECT_TRUE(ids(messenger->renderInSight).empty());
    EXPECT_TRUE(ids(messenger->frustumableInSight).empty());

    manager->setCamera(kCameraId);
    EXPECT_NE(manager->getCamera(), nullptr);
}

TEST_F(FrustumManagerTest, RegistrationFollowsTheCameraAndListsOnce) {
    manager->generate();  // the camera entity: its camera is taken, its id is not listed
    EXPECT_NE(manager->getCamera(), nullptr);
    EXPECT_TRUE(manager->getFrustumEntityIds().empty());

    G_FrameRenderEntity* e = drawable(60, -50.0f, -1);
    put(e);
    manager->addAndGenerateSpecifiedEntity(e);
    // Adding does not look for an existing entry, so the id is now listed twice. Use
    // regenerateSpecifiedEntity for an entity that may already be registered.
    manager->addAndGenerateSpecifiedEntity(e);
    EXPECT_EQ(manager->getFrustumEntityIds(), (std::vector<int32_t>{60, 60}));
    manager->regenerateSpecifiedEntity(e);  // every occurrence goes, one comes back
    EXPECT_EQ(manager->getFrustumEntityIds(), (std::vector<int32_t>{60}));
    EXPECT_TRUE(manager->removeSpecifiedEntity(60));
    // The first removal already took the last entry, and the result tells whether anything was
    // listed.
    EXPECT_FALSE(manager->removeSpecifiedEntity(60));
    e->mFrustumId = -2;
    manager->addAndGenerateSpecifiedEntity(e);  // listed, never classified
    EXPECT_EQ(manager->getFrustumEntityIds(), (std::vector<int32_t>{60}));
    manager->viewPortFrustumProcess();
    EXPECT_TRUE(ids(messenger->frustumableInSight).empty());
    EXPECT_TRUE(ids(messenger->frustumableOutSight).empty());
}

TEST_F(FrustumManagerTest, TheParticleGeneratorsCameraBitMakesNoCamera) {
    // Type 70 carries bit 64 like a camera; taking it for one would read a
    // camera out of an object that is none.
    manager->generate();
    G_Camera* camera = manager->getCamera();
    ASSERT_NE(camera, nullptr);
    auto* particles = new G_ParticleGenEntity(0, WRONG_ID, Vector3f(1, 1, 1), 61);
    put(particles);
    TestSupport::CaptureStdout out;
    // The three calls here are the ways by which an entity gets registered, and each must look at
    // more than bit 64: type 70 is 64 + 4 + 2. None may swap the camera or print a line.
    manager->addAndGenerateSpecifiedEntity(particles);
    manager->regenerateSpecifiedEntity(particles);
    manager->generate();
    EXPECT_EQ(manager->getCamera(), camera);
    EXPECT_EQ(out.finish(), "");
    TestSupport::CaptureStdout named;
    // Naming the generator outright is refused as well, but here the camera is unset and a line is
    // logged.
    manager->setCamera(61);
    EXPECT_EQ(manager->getCamera(), nullptr);
    EXPECT_EQ(named.finish(), "G_FrustumManager: no camera entity 61, camera unset\n\n");
}

TEST_F(FrustumManagerTest, TheCameraEntityLeavingTheSceneUnsetsTheCamera) {
    put(drawable(50, -50.0f, -1));
    manager->generate();
    ASSERT_NE(manager->getCamera(), nullptr);
    // The camera is not listed, but removing its id before the entity is
    // deleted must not leave culling reading a freed camera.
    EXPECT_FALSE(manager->removeSpecifiedEntity(kCameraId));
    EXPECT_EQ(manager->getCamera(), nullptr);
    ASSERT_TRUE(ocean->getEntityPool()->erase(kCameraId));
    TestSupport::CaptureStdout capture;
    // Without a camera the pass logs one line and puts nothing in sight, not even entity 50, whose
    // frustum id of -1 otherwise keeps it there.
    manager->viewPortFrustumProcess();
    EXPECT_EQ(capture.finish(), "G_FrustumManager: no camera set, nothing is in sight\n\n");
    EXPECT_TRUE(ids(messenger->renderInSight).empty());
}

}  // namespace
