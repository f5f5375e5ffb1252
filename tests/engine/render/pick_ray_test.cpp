/*
 * Checks picking from the window point to the published hit. The first tests use a bare ray: its
 * projection matrices, its unprojection, its move into an object's frame and its hits on single
 * shapes. The rest go through the manager, which shares the entity and collision pools with the
 * scene and leaves its results in the messenger. Entities and shapes must be in their pools before
 * generate() registers them, and a tap then tests them. One pass serves until setReusable(false)
 * arms the next, so tests that tap again call it in between.
 */
#include "engine/render/pick_ray.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/particle_gen_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/render/frustum.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

using namespace Korrin;

namespace {

::testing::AssertionResult near3(const Vector3f& v, float x, float y, float z, float eps = 1e-3f) {
    // Compares each axis on its own, not the distance. A NaN component fails, because a comparison
    // with NaN is false.
    if (std::fabs(v.x - x) <= eps && std::fabs(v.y - y) <= eps && std::fabs(v.z - z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") != ("
                                         << x << ", " << y << ", " << z << ")";
}

TEST(PickRayTest, ProjectionsHaveTheGlElements) {
    PickRay ray;
    ray.setProjection(90.0f, 2.0f, 1.0f, 3.0f);
    // The elements are in column order. cot(45°) is 1, divided by the aspect 2 for x; depth gives
    // (3 + 1) / (1 - 3) = -2 and 2 · 3 · 1 / (1 - 3) = -3.
    const double perspective[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ray.getProjectionMatrix()[i], perspective[i], 1e-6) << "element " << i;

    ray.setProjection(-1.0f, 3.0f, -2.0f, 6.0f, 2.0f, 10.0f);
    // The window is 4 wide and 8 high with near 2, so the scales are 4 / 4 and 4 / 8. Its centre
    // is off the axis, which fills elements 8 and 9: (3 - 1) / 4 and (6 - 2) / 8, both 0.5. Depth
    // gives -12 / 8 and -40 / 8.
    const double offAxis[16] = {1, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0.5, -1.5, -1, 0, 0, -5, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ray.getProjectionMatrix()[i], offAxis[i], 1e-6) << "element " << i;

    ray.setProjectionOrtho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    const double ortho[16] = {2.0 / 800, 0, 0, 0, 0, 2.0 / 600, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ray.getOrthoProjectionMatrix()[i], ortho[i], 1e-9) << "element " << i;
    // The translation column went through single precision.
    ray.setProjectionOrtho(1.0f, 4.0f, 2.0f, 7.0f, 1.0f, 4.0f);
    // Each entry is -(sum of the two bounds) / (their difference), for example -(1 + 4) / (4 - 1)
    // for x. None of the three fits a float exactly, so the EXPECT_NE below can tell a rounded
    // value from a double.
    const double translation[3] = {-5.0 / 3.0, -9.0 / 5.0, -5.0 / 3.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ray.getOrthoProjectionMatrix()[12 + i], static_cast<double>(static_cast<float>(translation[i])))
            << "element " << 12 + i;
        EXPECT_NE(ray.getOrthoProjectionMatrix()[12 + i], translation[i]) << "element " << 12 + i;
    }
    EXPECT_EQ(ray.getOrthoProjectionMatrix()[10], -2.0 / 3.0) << "the rest stays in double precision";
}

TEST(PickRayTest, TheRayRunsFromTheOriginThroughTheUnprojectedPoint) {
    PickRay ray;
    ray.setViewport(0, 0, 100, 100);
    ray.setProjection(90.0f, 1.0f, 1.0f, 100.0f);
    const Matrix4f rotationOnly;
    // The eye position is passed separately from the rotation and becomes the ray's origin. The
    // middle of the viewport maps to 0, 0, so the ray looks straight down -z.
    ASSERT_TRUE(ray.calPickRay(&rotationOnly, Vector3f(5, 6, 7), 50.0f, 50.0f, 0.5f));
    EXPECT_TRUE(near3(ray.getDirection(), 0, 0, -1));
    EXPECT_TRUE(near3(ray.getOrigin(), 5, 6, 7));
    // The right edge of a 90-degree view is 45 degrees off the axis.
    ASSERT_TRUE(ray.calPickRay(&rotationOnly, Vector3f(0, 0, 0), 100.0f, 50.0f, 0.5f));
    EXPECT_TRUE(near3(ray.getDirection(), std::sqrt(0.5f), 0, -std::sqrt(0.5f)));

    // A viewport without area cannot unproject: the ray stays.
    ray.setViewport(0, 0, 0, 0);
    EXPECT_FALSE(ray.calPickRay(&rotationOnly, Vector3f(1, 1, 1), 10.0f, 10.0f, 0.5f));
    EXPECT_TRUE(near3(ray.getOrigin(), 0, 0, 0));
}

TEST(PickRayTest, CarryingTheRayIntoAnObjectFrame) {
    PickRay ray;
    ray.setOrigin(Vector3f(0, 0, 0));
    ray.setDirection(Vector3f(0, 0, -1));
    PickRay local;
    const Vector3f position(0, 0, -20);
    Quaternion turn;
    turn.makeFromAxis(3.1415927f / 2.0f, 0, 1, 0);
    const Vector3f scale(2, 2, 2);
    // The steps are undone in reverse: minus the position gives (0, 0, 20), the turn back by 90
    // degrees about y gives (-20, 0, 0), and dividing by the scale 2 gives (-10, 0, 0).
    ray.transformPickRayAnti(local, &position, &turn, &scale);
    // Origin 20 ahead becomes 10 object units along the object's +x (the turn undone).
    EXPECT_TRUE(near3(local.getOrigin(), -10, 0, 0));
    // The direction is scaled by 1/2 and not normalised again, so a given ray parameter marks the
    // same point in both frames.
    EXPECT_NEAR(local.getDirection().length(), 0.5f, 1e-5);
}

TEST(PickRayTest, ShapesHitByKind) {
    PickRay ray;
    ray.setOrigin(Vector3f(0, 10, 0));
    ray.setDirection(Vector3f(0, -1, 0));

    G_PlaneHorizontalCObj ground(1);
    // Two opposite corners, then the two edges between them: (-5, 0, 5) + (10, 0, 0) + (0, 0, -10)
    // = (5, 0, -5). The data must agree in this way when the numbers are changed.
    float rect[12] = {-5, 0, 5, 5, 0, -5, 10, 0, 0, 0, 0, -10};
    ground.setCollisionData(rect, 12);
    EXPECT_TRUE(ray.isIntersect(&ground, nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(near3(ray.getInterPoint(), 0, 0, 0));

    G_OBBboxCObj box(2);
    // Laid out like the rectangle, with three edges: (-1, 2, 1) plus the edges is (1, 4, -1).
    float boxData[15] = {-1, 2, 1, 1, 4, -1, 2, 0, 0, 0, 0, -2, 0, 2, 0};
    box.setCollisionData(boxData, 15);
    EXPECT_TRUE(ray.isIntersect(&box, nullptr, nullptr, nullptr, false));
    // The ray comes from above, so the hit is the entry at the top, y = 4, and not the exit at y =
    // 2.
    EXPECT_TRUE(near3(ray.getInterPoint(), 0, 4, 0));

    // The ray runs down the line x = 0, z = 0 and passes the centre at distance 3, more than the
    // radius 1.
    G_SphereCObj ball(Vector3f(3, 0, 0), 1.0f);
    EXPECT_FALSE(ray.isIntersect(&ball, nullptr, nullptr, nullptr, false));

    G_LineSegCObj segment(4);
    TestSupport::CaptureStdout capture;
    // A line segment has no ray test: it counts as a miss and is reported on stdout.
    EXPECT_FALSE(ray.isIntersect(&segment, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(capture.finish(), "isIntersect Type = : Unknown Type\n\n");
}

// ---- the manager -------------------------------------------------------------------------

constexpr int32_t kCameraId = 1;

// Each test starts from fresh singletons with a camera at the world origin looking down -z. A
// 90-degree view on a 100 × 100 viewport keeps the arithmetic simple: 50 pixels off centre is a
// slope of 1.
class PickRayManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Korrin::tearDownEngine();
        ocean = G_DataOcean::getInstance();
        messenger = G_Messenger::getInstance();
        manager = G_PickRayManager::getInstance();
        manager->getPickRay()->setViewport(0, 0, 100, 100);
        manager->getPickRay()->setProjection(90.0f, 1.0f, 1.0f, 1000.0f);
        put(new G_CameraEntity(kCameraId, WRONG_ID, G_Camera::CAMERA_TYPE_FREE, Vector3f(0, 0, 0),
                               Vector3f(0, 0, -1), Vector3f(0, 1, 0)));
        // The camera entity has to be in the pool by now, since an id that names no camera entity
        // leaves the camera unset.
        manager->setCamera(kCameraId);
        // A pass without a hit does not write this field, so it needs a known start value.
        messenger->mNearestEntityId = WRONG_ID;
    }
    void TearDown() override { Korrin::tearDownEngine(); }

    // ASSERT_TRUE returns only from this helper; the calling test runs on after a failure.
    void put(G_ABaseEntity* e) { ASSERT_TRUE(ocean->getEntityPool()->put(e->mEntityId, e)); }
    void putSphere(int32_t id, const Vector3f& centre, float radius) {
        G_SphereCObj* s = new G_SphereCObj(centre, radius);
        // The constructor takes no id, so it is set by hand to match the pool key.
        s->mId = id;
        ASSERT_TRUE(ocean->getCollisionObjecPool()->put(id, s));
    }
    // A pickable entity at position with pick shape `shapeId`; frustum -1.
    G_FrameRenderEntity* pickable(int32_t id, const Vector3f& position, int32_t shapeId,
                                  bool movable = false, float scale = 1.0f) {
        G_FrameRenderEntity* e =
            new G_FrameRenderEntity(WRONG_ID, 1, false, id, position, Quaternion(),
                                    Vector3f(scale, scale, scale), true, shapeId, movable, -1, 0);
        put(e);
        return e;
    }
    bool tapCentre() { return manager->checkIntersectSituation(50.0f, 50.0f); }
    std::vector<int> hitIds() {
        std::vector<int> out;
        // The map pointer may be null, which is read here as no hits.
        if (messenger->pickEntityIdIInterPointMap)
            for (auto& hit : *messenger->pickEntityIdIInterPointMap) out.push_back(hit.first);
        return out;
    }

    G_DataOcean* ocean = nullptr;
    G_Messenger* messenger = nullptr;
    G_PickRayManager* manager = nullptr;
};

TEST_F(PickRayManagerTest, TheNearestOfTwoHitsWins) {
    // Each entity gets its own sphere, because generate() moves the shape of an entity that is not
    // movable to its place in the world.
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    putSphere(101, Vector3f(0, 0, 0), 1.0f);
    pickable(10, Vector3f(0, 0, -12), 100);
    pickable(11, Vector3f(0, 0, -7), 101);
    manager->generate();
    EXPECT_EQ(manager->getListPickableEntityIds(), (std::list<int32_t>{10, 11}));

    EXPECT_TRUE(tapCentre());
    EXPECT_EQ(hitIds(), (std::vector<int>{10, 11}));
    EXPECT_EQ(messenger->mNearestEntityId, 11);
    // The front of the nearer sphere: -7 + 1 = -6. For the other it is -12 + 1 = -11.
    EXPECT_TRUE(near3(messenger->mNearestPoint, 0, 0, -6));
    EXPECT_TRUE(near3((*messenger->pickEntityIdIInterPointMap)[10], 0, 0, -11));
    // The pass has run, and its result stands until setReusable(false).
    EXPECT_TRUE(manager->getIsReusable());
}

TEST_F(PickRayManagerTest, OnePassPerFrameUntilReArmed) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    pickable(10, Vector3f(30, 0, -12), 100);  // off to the side: missed from the centre
    manager->generate();
    messenger->mNearestEntityId = 77;
    EXPECT_FALSE(tapCentre());
    EXPECT_TRUE(hitIds().empty());
    EXPECT_EQ(messenger->mNearestEntityId, 77);  // kept as the caller set it

    // The second tap of the frame would hit, but the pass does not run again.
    // Through the sphere's centre, outside the window: unprojection does not clip.
    const float x = 50.0f + 50.0f * 30.0f / 12.0f;
    // True here does not mean a hit: when the pass has already run, the call returns true although
    // the hit map is empty and the nearest id is unchanged.
    EXPECT_TRUE(manager->checkIntersectSituation(x, 50.0f));
    EXPECT_TRUE(hitIds().empty());
    EXPECT_EQ(messenger->mNearestEntityId, 77);

    manager->setReusable(false);
    ocean->getEntityPool()->get(10)->mPosition.x = 0.0f;  // static: its shape stays at x = 30
    EXPECT_FALSE(tapCentre());
    manager->setReusable(false);
    EXPECT_TRUE(manager->checkIntersectSituation(x, 50.0f));
    EXPECT_EQ(messenger->mNearestEntityId, 10);
}

TEST_F(PickRayManagerTest, AMovableEntityIsHitWhereItStandsNow) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    G_FrameRenderEntity* e = pickable(10, Vector3f(30, 0, -20), 100, true, 2.0f);
    manager->generate();
    EXPECT_FALSE(tapCentre());
    e->mPosition.x = 0.0f;
    manager->setReusable(false);
    EXPECT_TRUE(tapCentre());
    EXPECT_EQ(messenger->mNearestEntityId, 10);
    // The scale makes the radius 2, so the front is at -20 + 2 = -18. In the object's frame the
    // ray starts at z = 10 and meets the unit sphere at z = 1, and 1 · 2 - 20 is -18 again.
    EXPECT_TRUE(near3(messenger->mNearestPoint, 0, 0, -18));
    EXPECT_TRUE(near3((*messenger->pickEntityIdIInterPointMap)[10], 0, 0, -18));
    // Its shape stayed in its own frame.
    EXPECT_FLOAT_EQ(static_cast<G_SphereCObj*>(ocean->getCollisionObjecPool()->get(100))->getCenter().x, 0.0f);
}

TEST_F(PickRayManagerTest, WithAFrustumManagerOnlyPickablesInSightAreTested) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    pickable(10, Vector3f(0, 0, -12), 100);
    manager->generate();
    // Creating the instance is enough to change the candidates from the manager's own list to
    // pickableInSight.
    G_FrustumManager* frustum = G_FrustumManager::getInstance();  // its lists are empty
    (void)frustum;
    EXPECT_FALSE(tapCentre());
    // Filled by hand, as no frustum pass runs in this test.
    messenger->pickableInSight->push_back(10);
    manager->setReusable(false);
    EXPECT_TRUE(tapCentre());
}

TEST_F(PickRayManagerTest, StaleIdsMissingShapesAndNoCameraAreSkippedWithALogLine) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    pickable(10, Vector3f(0, 0, -12), 100);
    pickable(11, Vector3f(0, 0, -8), 555);  // names no shape
    pickable(12, Vector3f(0, 0, -9), 100);
    {
        TestSupport::CaptureStdout capture;
        manager->generate();
        EXPECT_NE(capture.finish().find("555"), std::string::npos);
    }
    // Erased from the pool only, so the manager's list still holds the id 12.
    ASSERT_TRUE(ocean->getEntityPool()->erase(12));
    {
        TestSupport::CaptureStdout capture;
        // A skipped entry does not end the pass; entity 10 is still tested and hit.
        EXPECT_TRUE(tapCentre());
        const std::string log = capture.finish();
        EXPECT_NE(log.find("entity 11"), std::string::npos) << log;
        EXPECT_NE(log.find("entity 12"), std::string::npos) << log;
    }
    EXPECT_EQ(hitIds(), (std::vector<int>{10}));

    manager->setReusable(false);
    // No entity has this id, so the camera is unset. The capture starts afterwards and sees only
    // what the tap prints.
    manager->setCamera(999);
    TestSupport::CaptureStdout capture;
    EXPECT_FALSE(tapCentre());
    EXPECT_NE(capture.finish().find("G_PickRayManager: no camera set"), std::string::npos);
}

TEST_F(PickRayManagerTest, ABrokenEntityIsLoggedOncePerCauseNotAtEveryTapOrRegeneration) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    pickable(10, Vector3f(0, 0, -12), 100);
    pickable(11, Vector3f(0, 0, -8), 555);  // names no shape
    pickable(13, Vector3f(0, 0, -9), 556);  // names no shape either
    pickable(12, Vector3f(0, 0, -9), 100);
    TestSupport::CaptureStdout capture;
    manager->generate();
    ASSERT_TRUE(ocean->getEntityPool()->erase(12));
    // Every round gives the tap, the regeneration and the repeated add a chance to log the same
    // causes again.
    for (int frame = 0; frame < 3; ++frame) {
        manager->setReusable(false);
        EXPECT_TRUE(tapCentre());
        manager->regenerateSpecifiedEntity(ocean->getEntityPool()->get(11));
        manager->addAndGenerateSpecifiedEntity(ocean->getEntityPool()->get(11));
    }
    const std::string log = capture.finish();
    const auto count = [&log](const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    // The newline in the first two entries separates the registration message from the tap's,
    // which goes on with ", skipped". Without it they would count both.
    const struct {
        const char* line;
        std::size_t times;
    } lines[] = {
        {"entity 11 names no pick object 555\n", 1},
        {"entity 13 names no pick object 556\n", 1},
        {"entity 11 names no pick object 555, skipped", 1},
        {"entity 13 names no pick object 556, skipped", 1},
        {"entity 12 is no longer in the entity pool", 1},
    };
    for (const auto& l : lines) EXPECT_EQ(count(l.line), l.times) << l.line << "\n" << log;
}

TEST_F(PickRayManagerTest, AShapeThatAlsoCullsIsPlacedInTheWorldOnce) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    putSphere(101, Vector3f(0, 0, 0), 1.0f);
    G_FrameRenderEntity* shared = pickable(10, Vector3f(0, 0, -12), 100);
    // The same sphere now serves picking and culling, so both generate() calls below come across
    // it. Placed twice, it would end at z = -24.
    shared->mFrustumId = 100;
    G_FrameRenderEntity* own = pickable(11, Vector3f(0, 0, -7), 101);
    own->mFrustumId = -1;
    G_FrustumManager* frustum = G_FrustumManager::getInstance();
    frustum->getViewportFrustum()->setProjection(90.0f, 1.0f, 1.0f, 1000.0f);
    frustum->generate();
    manager->generate();
    auto centreZ = [this](int32_t id) {
        return static_cast<G_SphereCObj*>(ocean->getCollisionObjecPool()->get(id))->getCenter().z;
    };
    EXPECT_FLOAT_EQ(centreZ(100), -12.0f) << "moved once, not twice";
    EXPECT_FLOAT_EQ(centreZ(101), -7.0f);
    // With a frustum manager present, the tap relies on this call to fill the list of pickables in
    // sight. Entity 11 has no culling shape and still gets through.
    frustum->viewPortFrustumProcess();
    EXPECT_TRUE(tapCentre());
    EXPECT_EQ(hitIds(), (std::vector<int>{10, 11}));
}

TEST_F(PickRayManagerTest, RegistrationLists) {
    putSphere(100, Vector3f(0, 0, 0), 1.0f);
    G_FrameRenderEntity* e = pickable(10, Vector3f(0, 0, -12), 100);
    // Adding twice and regenerating must leave a single entry.
    manager->addAndGenerateSpecifiedEntity(e);
    manager->addAndGenerateSpecifiedEntity(e);
    manager->regenerateSpecifiedEntity(e);
    EXPECT_EQ(manager->getListPickableEntityIds(), (std::list<int32_t>{10}));
    e->mPickable = false;
    // Regenerating reads the flag again and drops the entity, so the removal below finds nothing
    // and returns false.
    manager->regenerateSpecifiedEntity(e);
    EXPECT_TRUE(manager->getListPickableEntityIds().empty());
    EXPECT_FALSE(manager->removeSpecifiedEntity(10));

    manager->setListPickableEntityIds({1, 2});
    // The setter appends to the list instead of replacing it.
    manager->setListPickableEntityIds({3, 4, 5});
    EXPECT_EQ(manager->getListPickableEntityIds(), (std::list<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(manager->removeSpecifiedEntity(3));
    EXPECT_EQ(manager->getListPickableEntityIds(), (std::list<int32_t>{1, 2, 4, 5}));
}

TEST_F(PickRayManagerTest, TheParticleGeneratorsCameraBitMakesNoCamera) {
    // Type 70 carries bit 64 like a camera; taking it for one would read a
    // camera out of an object that is none.
    G_Camera* camera = manager->getCamera();
    ASSERT_NE(camera, nullptr);
    auto* particles = new G_ParticleGenEntity(0, WRONG_ID, Vector3f(1, 1, 1), 61);
    put(particles);
    TestSupport::CaptureStdout out;
    manager->addAndGenerateSpecifiedEntity(particles);
    manager->regenerateSpecifiedEntity(particles);
    manager->generate();
    EXPECT_EQ(manager->getCamera(), camera);
    // Nothing is logged and the camera stays, whichever of the three calls meets the generator.
    EXPECT_EQ(out.finish(), "");
    TestSupport::CaptureStdout named;
    // Naming the generator outright is refused too, and the camera set before is lost, not kept.
    manager->setCamera(61);
    EXPECT_EQ(manager->getCamera(), nullptr);
    EXPECT_EQ(named.finish(), "G_PickRayManager: no camera entity 61, camera unset\n\n");
}

TEST_F(PickRayManagerTest, TheCameraEntityLeavingTheSceneUnsetsTheCamera) {
    ASSERT_NE(manager->getCamera(), nullptr);
    // The result tells only whether the id was in the pickable list. The camera is not in it, yet
    // the call unsets it.
    EXPECT_FALSE(manager->removeSpecifiedEntity(kCameraId));
    EXPECT_EQ(manager->getCamera(), nullptr);
    // The manager hands out a plain camera pointer, so it is told before the entity leaves the
    // pool.
    ASSERT_TRUE(ocean->getEntityPool()->erase(kCameraId));
    manager->setReusable(false);
    TestSupport::CaptureStdout capture;
    EXPECT_FALSE(tapCentre());
    EXPECT_NE(capture.finish().find("G_PickRayManager: no camera set"), std::string::npos);
}

}  // namespace
