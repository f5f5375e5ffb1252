/*
 * Checks the order in which the render manager draws entities, which lights are on around them,
 * how ids are registered and removed, and the outlines of the debug path. The fixture starts from
 * a torn-down engine, fills the entity pool and, through sight(), writes the messenger lists that
 * culling would produce; renderScene then works from them. Recording entities append what they see
 * at draw time to gDraws, so a test can compare both the sorted id list and the draws that
 * followed from it. Leaving out sight() before renderScene exercises the path without frustum
 * outputs.
 */
#include "engine/render/render_manager.h"

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/render/frustum.h"
#include "tests/support/capture_stdout.h"
#include "engine/scene/engine_teardown.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

using namespace Korrin;

namespace {

// Drawable with a script part; the test takes the code's casts over (no
// script runs here) and puts the engine's back afterwards.
constexpr uint32_t kRecordingType = 11;

// The light fields are read from GL inside the draw call, because the lights are switched off
// again by the time renderScene returns. withView is false when the entity was handed a null view
// matrix, which is expected on the path without frustum outputs.
struct DrawRecord {
    int32_t id;
    bool lighting;
    bool light0;
    bool light1;
    bool withView;
};

// Global because draw() has no link to the fixture. SetUp empties it, but every draw appends, so a
// test that renders twice and wants the second frame alone has to clear it in between.
std::vector<DrawRecord> gDraws;

// A drawable entity that notes each draw and the GL lighting at that moment.
class RecordingEntity : public G_ABaseRenderEntity, public G_ABaseEntity {
public:
    // The model id is WRONG_ID, so no model, mesh or texture has to exist. With flag 0 the manager
    // still sorts the entity but does not draw it.
    RecordingEntity(int32_t id, const Vector3f& position, int32_t prio, int32_t flag = 1)
        : G_ABaseRenderEntity(WRONG_ID, flag, false, prio),
          G_ABaseEntity(id, kRecordingType, position, Quaternion(), Vector3f(1, 1, 1), -1) {}
    // The overrides other than draw() do nothing: if the manager drew through one of them, gDraws
    // would stay empty and the id checks would fail.
    void drawFrame(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, int32_t, int32_t, uint32_t) override {}
    void drawFrameOne(G_ModelPool*, G_TexturePool*, G_MeshPool*, uint32_t) override {}
    void draw(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, Matrix4f* view, Vector3f*,
              Vector3f*) override {
        // The values are positional, so a field inserted in DrawRecord needs a matching change
        // here, or a bool lands in the wrong field without a compile error.
        gDraws.push_back({mEntityId, glIsEnabled(GL_LIGHTING) == GL_TRUE,
                          glIsEnabled(GL_LIGHT0) == GL_TRUE, glIsEnabled(GL_LIGHT1) == GL_TRUE,
                          view != nullptr});
    }
    void drawFrameWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, int32_t, int32_t,
                             uint32_t) override {}
    void drawFrameOneWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, uint32_t) override {}
    KORRIN_ENTITY_ACCESSORS
};

// A null list gives an empty vector, so a missing list shows up as a failed comparison and not as
// a crash.
std::vector<int> ids(const std::list<int>* list) {
    return list ? std::vector<int>(list->begin(), list->end()) : std::vector<int>{};
}

std::vector<int> drawnIds() {
    std::vector<int> out;
    for (const DrawRecord& d : gDraws) out.push_back(d.id);
    return out;
}

class RenderManagerTest : public ::testing::Test {
protected:
    // Teardown comes first so that the singletons fetched below start without anything from an
    // earlier test. The casts are exchanged before any entity is put in the pool, since the render
    // part of a RecordingEntity is reached through them.
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        Korrin::tearDownEngine();
        saved = setEntityPartCasts(kRecordingType, entityPartCastsOf<RecordingEntity>());
        ocean = G_DataOcean::getInstance();
        messenger = G_Messenger::getInstance();
        manager = G_RenderManager::getInstance();
        gDraws.clear();
    }
    // The engine goes first, while the casts still fit any RecordingEntity left in the pool; the
    // previous casts return after that.
    void TearDown() override {
        Korrin::tearDownEngine();
        setEntityPartCasts(kRecordingType, saved);
    }

    // ASSERT_TRUE returns from this helper alone: a refused id marks the test as failed, but the
    // calling test runs on.
    void put(G_ABaseEntity* e) { ASSERT_TRUE(ocean->getEntityPool()->put(e->mEntityId, e)); }
    // Puts the entity on the negative z axis, so with the eye at the origin, as sight() sets it,
    // its distance equals the argument.
    RecordingEntity* recording(int32_t id, float distance, int32_t prio, int32_t flag = 1) {
        RecordingEntity* e = new RecordingEntity(id, Vector3f(0, 0, -distance), prio, flag);
        put(e);
        return e;
    }
    // id is the key in the entity pool, while lightId picks the GL light: 0 is expected to switch
    // GL_LIGHT0 and 1 GL_LIGHT1. lit may name ids that are not in the pool.
    G_LightEntity* light(int32_t id, int32_t lightId, std::initializer_list<int32_t> lit,
                         int32_t flag = 1) {
        G_LightEntity* l = new G_LightEntity(id, lightId, true, flag, false);
        for (int32_t e : lit) l->getEnlightenList()->push_back(e);
        put(l);
        return l;
    }
    // The frustum manager's outputs, filled by hand.
    void sight(std::initializer_list<int> render, std::initializer_list<int> lights = {}) {
        // Has to come before the lists are written: without a frustum manager renderScene falls
        // back to registration order.
        G_FrustumManager::getInstance();
        messenger->renderInSight->assign(render);
        messenger->lightsInSight->assign(lights);
        messenger->mEye->setValues(0, 0, 0);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TestSupport::OffscreenGL gl{32, 32};
    EntityPartCasts saved;
    G_DataOcean* ocean = nullptr;
    G_Messenger* messenger = nullptr;
    G_RenderManager* manager = nullptr;
};

// ---- distance sort -------------------------------------------------------------------

struct SortCase {
    const char* what;
    std::vector<std::pair<int, float>> prioAndDistance;  // ids 1, 2, ... in input order
    std::vector<int> expected;
};

// In the first case ids 1 and 3 share priority 2 and id 3 is farther (20 against 10), so it leads;
// id 2 with priority 0 comes last although it is nearest. Full ties come out in reverse input
// order, which the second and fourth cases pin down.
TEST_F(RenderManagerTest, DistanceSortOrdersByPriorityThenFarthestFirst) {
    const SortCase cases[] = {
        // Squared distances 10, 5, 20 from distances sqrt(...).
        {"priorities 2, 0, 2", {{2, 10.0f}, {0, 5.0f}, {2, 20.0f}}, {3, 1, 2}},
        {"equal priority and distance reverse", {{1, 4.0f}, {1, 4.0f}, {1, 4.0f}}, {3, 2, 1}},
        {"negative priorities last", {{-1, 100.0f}, {5, 1.0f}, {0, 50.0f}, {5, 9.0f}}, {4, 2, 3, 1}},
        {"ties inside a distance order", {{0, 9.0f}, {0, 1.0f}, {0, 9.0f}, {0, 16.0f}}, {4, 3, 1, 2}},
        {"one entity", {{3, 1.0f}}, {1}},
    };
    for (const SortCase& c : cases) {
        // Ids start at 1 again in each case, so the entities of the previous case have to leave
        // the pool first.
        ocean->getEntityPool()->release();
        std::list<int32_t> list;
        int id = 1;
        for (const auto& [prio, distSq] : c.prioAndDistance) {
            // Equal inputs give bit-identical roots, so entities meant to tie really do tie after
            // the sort computes their distances.
            recording(id, std::sqrt(distSq), prio);
            list.push_back(id++);
        }
        G_FrustumManager::getInstance();
        messenger->mEye->setValues(0, 0, 0);
        distanceSort(ocean, messenger, &list);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.expected) << c.what;
    }
}

TEST_F(RenderManagerTest, DistanceSortDropsIdsWithoutADrawablePart) {
    recording(1, 1.0f, 0);
    recording(2, 2.0f, 0);
    // Id 99 was never put in the pool. It is logged and removed, while the other two are still
    // sorted, 2 before 1 because it is farther.
    std::list<int32_t> list{1, 99, 2};
    TestSupport::CaptureStdout capture;
    distanceSort(ocean, messenger, &list);
    EXPECT_NE(capture.finish().find("entity 99"), std::string::npos);
    EXPECT_EQ(list, (std::list<int32_t>{2, 1}));
}

// ---- drawing -------------------------------------------------------------------------

TEST_F(RenderManagerTest, LightsBracketTheEntitiesTheyLightNested) {
    recording(10, 5.0f, 0);
    recording(11, 9.0f, 0);
    recording(12, 1.0f, 0);
    light(20, 0, {11});
    light(21, 1, {11, 12});
    // The lights are passed in both lists. Those in the render list do not keep their place there:
    // the sorted result holds a light's id only as a pair around an entity it lights, the first
    // switching it on and the second off.
    sight({10, 11, 12, 20, 21}, {20, 21});
    manager->renderScene(16.0, false);

    EXPECT_EQ(ids(messenger->renderInSight), (std::vector<int>{20, 21, 11, 21, 20, 10, 21, 12, 21}))
        << "farthest first; light 21 nested inside light 20's pair around 11";
    ASSERT_EQ(drawnIds(), (std::vector<int>{11, 10, 12}));
    EXPECT_TRUE(gDraws[0].lighting && gDraws[0].light0 && gDraws[0].light1);
    EXPECT_FALSE(gDraws[1].lighting || gDraws[1].light0 || gDraws[1].light1);
    EXPECT_TRUE(gDraws[2].lighting && gDraws[2].light1);
    EXPECT_FALSE(gDraws[2].light0);
    EXPECT_TRUE(gDraws[0].withView);
    // Every light ends the frame switched off.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

TEST_F(RenderManagerTest, FlagZeroIsSortedButNotDrawnAndUnlitWithoutItsLight) {
    recording(10, 5.0f, 0, 0);
    recording(11, 9.0f, 0);
    light(20, 0, {11}, 0);  // a light with flag 0 never switches on
    light(21, 1, {99});     // lights nothing visible
    sight({10, 11, 20, 21}, {20, 21});
    manager->renderScene(16.0, false);
    // Light 20 still brackets entity 11 in the list even though its flag keeps it dark, and entity
    // 10 is listed but not drawn. Light 21 is left out, since the one id it lights is not in
    // sight.
    EXPECT_EQ(ids(messenger->renderInSight), (std::vector<int>{20, 11, 20, 10}));
    ASSERT_EQ(drawnIds(), (std::vector<int>{11}));
    EXPECT_FALSE(gDraws[0].lighting);
}

TEST_F(RenderManagerTest, AVisibleEntityWhoseLightIsOutOfSightIsDrawnUnlit) {
    recording(11, 9.0f, 0);
    light(20, 0, {11});
    // Light 20 exists in the pool but is missing from the visible lights, so no pair is put around
    // entity 11.
    sight({11});
    manager->renderScene(16.0, false);
    ASSERT_EQ(drawnIds(), (std::vector<int>{11}));
    EXPECT_FALSE(gDraws[0].lighting);
}

TEST_F(RenderManagerTest, EmptySightDrawsNothingAbsentSightDrawsTheRegistration) {
    recording(10, 5.0f, 0);
    recording(11, 9.0f, 0);
    light(20, 0, {11});
    manager->generate();
    // Registration already puts the light's pair around entity 11, so this list can be drawn as it
    // stands, without culling or sorting.
    EXPECT_EQ(manager->getNoLights(), (std::list<int32_t>{10, 20, 11, 20}));
    EXPECT_EQ(manager->getLights(), (std::list<int32_t>{20}));

    manager->renderScene(16.0, false);  // no frustum manager: registration order
    // Farthest first would have given 11 before 10, so this order shows that no distance sort took
    // place.
    ASSERT_EQ(drawnIds(), (std::vector<int>{10, 11}));
    EXPECT_FALSE(gDraws[0].withView);
    EXPECT_TRUE(gDraws[1].lighting);

    gDraws.clear();
    // From here the lists exist but are empty. An empty list means nothing is visible and must not
    // trigger the fallback to the registered entities.
    sight({});
    manager->renderScene(16.0, false);
    EXPECT_TRUE(gDraws.empty());
}

TEST_F(RenderManagerTest, RegistrationAndRemoval) {
    G_LightEntity* l = light(20, 0, {});
    manager->generate();
    // A second generate must not register the light twice.
    manager->generate();
    EXPECT_EQ(manager->getLights(), (std::list<int32_t>{20}));
    manager->regenerateSpecifiedEntity(l);
    EXPECT_EQ(manager->getLights(), (std::list<int32_t>{20}));
    EXPECT_TRUE(manager->removeSpecifiedEntity(20));
    EXPECT_FALSE(manager->removeSpecifiedEntity(20));
    manager->regenerateSpecifiedEntity(l);  // not registered: appended without a word
    EXPECT_EQ(manager->getLights(), (std::list<int32_t>{20}));

    RecordingEntity* e = recording(10, 1.0f, 0);
    manager->addAndGenerateSpecifiedEntity(e);
    // Entity 10 is registered as drawable but not as a light, so the removal limited to lights
    // fails and leaves it for the next call.
    EXPECT_FALSE(manager->removeSpecifiedLightEntity(10));
    EXPECT_TRUE(manager->removeSpecifiedNoLightEntity(10));

    // Lives on the stack and never enters the pool; without a render part it is not registered
    // either.
    G_ABaseEntity notDrawable(30, 1);
    manager->addAndGenerateSpecifiedEntity(&notDrawable);
    EXPECT_EQ(manager->getNoLights(), (std::list<int32_t>{}));
}

TEST_F(RenderManagerTest, AShadowWithoutTextureMinusOneIsLoggedAndSkipped) {
    // Flag 0x41 asks for a shadow here. With no texture in the pool the shadow vertices stay null,
    // but the entity itself is still registered.
    G_FrameRenderEntity* e = new G_FrameRenderEntity(WRONG_ID, 0x41, false, 10);
    put(e);
    TestSupport::CaptureStdout capture;
    manager->addAndGenerateSpecifiedEntity(e);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("G_RenderManager: "), std::string::npos);
    EXPECT_NE(log.find("texture -1"), std::string::npos) << log;
    EXPECT_EQ(manager->getNoLights(), (std::list<int32_t>{10}));
    EXPECT_EQ(e->mShadowVertices, nullptr);
}

TEST_F(RenderManagerTest, StaleAndPartlessIdsAreSkippedWithALogLine) {
    recording(10, 5.0f, 0);
    put(new G_ABaseEntity(30, 1));  // no render part
    light(20, 0, {10});
    // Id 30 is an entity without a render part, 77 is not in the pool, and 78 is a light id that
    // does not exist. The valid entity 10 must still be drawn.
    sight({10, 30, 77}, {20, 78});
    TestSupport::CaptureStdout capture;
    manager->renderScene(16.0, false);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("entity 30"), std::string::npos) << log;
    EXPECT_NE(log.find("entity 77"), std::string::npos) << log;
    EXPECT_NE(log.find("G_RenderManager: lightRuntimeSort input lightEntityId invalid, check your "
                       "scene file for error\n"),
              std::string::npos);
    EXPECT_EQ(drawnIds(), (std::vector<int>{10}));
}

TEST_F(RenderManagerTest, TheDebugPathNeedsTheFrustumOutputs) {
    recording(10, 5.0f, 0);
    manager->generate();
    TestSupport::CaptureStdout capture;
    manager->renderScene(16.0, true);
    // Entity 10 is registered and would be drawn with debug off. The exact comparison also means
    // that nothing else may be printed.
    EXPECT_EQ(capture.finish(), "G_RenderManager: mobile version do not support debug without frustum\n\n");
    EXPECT_TRUE(gDraws.empty());

    sight({10});
    manager->renderScene(16.0, true);
    EXPECT_EQ(drawnIds(), (std::vector<int>{10}));
}

// Counts pixels within `radius` of (cx, cy) whose channel `channel` (0 r, 1 g,
// 2 b) clearly leads the other two.
int tinted(const TestSupport::OffscreenGL& gl, int cx, int cy, int radius, int channel) {
    // Scans a square, not a disc: radius 1 covers 9 pixels and radius 2 covers 25. The square has
    // to lie inside the window.
    int count = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const TestSupport::Pixel p = gl.pixel(x, y);
            const int c[3] = {p.r, p.g, p.b};
            // The remainders pick the other two channels: for blue, channel 2, they are 0 and 1.
            // Demanding double their value rejects white and grey.
            if (c[channel] > 40 && c[channel] > 2 * c[(channel + 1) % 3] && c[channel] > 2 * c[(channel + 2) % 3])
                ++count;
        }
    return count;
}

TEST_F(RenderManagerTest, TheDebugPathOutlinesPickAndCullingVolumes) {
    // Identity matrices: the 32 × 32 window shows x and y from -1 to 1.
    auto sphere = [this](int32_t id, float radius) {
        G_SphereCObj* s = new G_SphereCObj(Vector3f(0, 0, 0), radius);
        // The object's own id is set to match the key it is stored under.
        s->mId = id;
        ASSERT_TRUE(ocean->getCollisionObjecPool()->put(id, s));
    };
    sphere(100, 0.5f);   // static pick volume, already in the world at the origin
    sphere(101, 0.875f); // static culling volume
    sphere(102, 0.25f);  // a movable entity's pick volume, in its own frame
    RecordingEntity* still = recording(10, 0.0f, 0);
    still->mPickableId = 100;
    still->mFrustumId = 101;
    RecordingEntity* mover = recording(11, 0.0f, 0);
    // The volume stays at the origin of its own frame, so the circle can only appear around (-0.5,
    // -0.5) if the entity's position is applied.
    mover->mPosition.setValues(-0.5f, -0.5f, 0.0f);
    mover->mMovable = true;
    mover->mPickableId = 102;
    sight({10, 11});
    messenger->pickableInSight->assign({10, 11});
    messenger->frustumableInSight->assign({10});
    glClearColor(0, 0, 0, 1);
    // RecordingEntity draws no pixels, so any colour found after this clear comes from the
    // outlines.
    glClear(GL_COLOR_BUFFER_BIT);

    manager->renderScene(16.0, true);
    EXPECT_EQ(drawnIds().size(), 2u);
    // A coordinate v lands on pixel (v + 1) * 16, with rows counted from the bottom. The top of
    // the pick circle, y 0.5, is row 24, and y 0.875 is row 30. The movable circle has its top at
    // -0.5 + 0.25 = -0.25, row 12, in column 8.
    EXPECT_GT(tinted(gl, 16, 24, 1, 2), 0) << "pick circle of radius 0.5 around the origin, blue";
    EXPECT_GT(tinted(gl, 16, 30, 1, 0), 0) << "culling circle of radius 0.875, red";
    EXPECT_EQ(tinted(gl, 28, 4, 2, 2) + tinted(gl, 28, 4, 2, 0), 0) << "nothing in an empty corner";
    EXPECT_GT(tinted(gl, 8, 12, 1, 2), 0) << "the movable entity's circle, drawn at its place";
}

}  // namespace
