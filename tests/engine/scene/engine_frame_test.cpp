// The whole engine, set up and run frame after frame as the game does: a
// decoder fills the pools from a pack, the managers are generated in order,
// and each frame picks, runs scripts, culls, draws the scene (ground with a
// shadow, three animated MD2 entities, one of them lit) and the HUD. Key
// pixels are read back; the frame is kept as engine_frame.png in the build tree.
#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/widget/text_view.h"
#include "engine/physics/collision_object.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script_manager.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/demo_scene.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_fixtures.h"
#include "tools/file_writers/fon_writer.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/pack_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Korrin;
using TestSupport::Pixel;

namespace {

// The offscreen window and the engine's view share this size, so projected points can be used
// directly as pixel positions.
constexpr int kWidth = 240;
constexpr int kHeight = 160;

constexpr int32_t kCameraId = 1;
constexpr int32_t kGroundId = 10;
constexpr int32_t kRedId = 11;
constexpr int32_t kBlueId = 12;
constexpr int32_t kYellowId = 13;
constexpr int32_t kLightId = 30;
// Not part of the decoded scene: two tests add this entity while the engine runs. Its collision
// objects, 204 and 304, are decoded in advance.
constexpr int32_t kLateId = 40;

constexpr int32_t kGroundMesh = 1;
constexpr int32_t kQuadMesh = 2;
// The render manager looks for the shadow image under texture id -1 and skips the shadow when it
// is missing, so this value cannot be chosen freely.
constexpr int32_t kShadowTexture = -1;
constexpr int32_t kGrassTexture = 1;
constexpr int32_t kRedTexture = 2;
constexpr int32_t kBlueTexture = 3;
constexpr int32_t kYellowTexture = 4;
constexpr int32_t kWhiteTexture = 5;
constexpr int32_t kScriptId = 500;

// HUD: a panel across the top with a label on it.
constexpr int kPanelHeight = 24;
constexpr int kLabelX = 8;
constexpr int kLabelWidth = 120;
// Red is in the highest byte and alpha in the lowest, so the panel reads back as 0x20, 0x20, 0x60
// and is opaque.
const uint32_t kPanelColour = 0x202060FFu;

// Gives each texture a model of its own, for example 102 for red. The coloured models share one
// quad mesh and differ in texture alone.
int32_t modelFor(int32_t texture) { return 100 + texture; }

// Compares channel by channel and ignores alpha. With an expected green of 100 and a tolerance of
// 16, values from 84 to 116 pass.
bool isColour(const Pixel& p, int r, int g, int b, int tolerance = 12) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}

::testing::AssertionResult looksLike(const Pixel& p, int r, int g, int b, int tolerance = 12) {
    // Returns the pixel's real values with a failure, which a plain bool would lose. The int casts
    // keep byte-sized channels from being printed as characters.
    if (isColour(p, r, g, b, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", "
                                         << int(p.b) << ") is not near (" << r << ", " << g << ", "
                                         << b << ")";
}

// SetUp describes the scene to the decoder, builds the engine from it and adds the HUD, so a test
// starts with a generated scene of which no frame has been drawn yet.
class EngineFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        // Capturing starts before the engine is built and ends after it is gone, which keeps the
        // output of both phases out of the test log.
        quiet = std::make_unique<TestSupport::CaptureStdout>();
        font.fillDistinct();
        chineseFont.fillDistinct();
        G_ImageFont::addAsciiLib(font.bytes().data(), 8, 16, 12, 1);
        G_ImageFont::addChineseLib(chineseFont.bytes().data(), 16, 16, 12, 1);

        const std::string quad = FileWriters::uprightGridMd2(2, 16.0f, 2.0f);
        // The pack has to be on disk, with its path in the decoder, before the engine below starts
        // decoding.
        decoder.pack = dir.write(
            "farm.vxt",
            FileWriters::buildPack({{"ground.md2", TestSupport::groundMd2(160.0f)},
                                    {"quad.md2", quad},
                                    {"shadow.tga", TestSupport::solidTgaRgba(0, 0, 0, 128, true)},
                                    {"grass.tga", TestSupport::solidTgaRgba(0, 200, 0, 255, false)},
                                    {"red.tga", TestSupport::solidTgaRgba(230, 0, 0, 255, false)},
                                    {"blue.tga", TestSupport::solidTgaRgba(0, 0, 230, 255, false)},
                                    {"yellow.tga", TestSupport::solidTgaRgba(230, 230, 0, 255, false)},
                                    {"white.tga", TestSupport::solidTgaRgba(255, 255, 255, 255, false)}}));
        // The names have to match the pack entries above exactly, and the ids are what the models
        // refer to.
        decoder.meshes = {{kGroundMesh, "ground.md2"}, {kQuadMesh, "quad.md2"}};
        decoder.textures = {{kShadowTexture, "shadow.tga"}, {kGrassTexture, "grass.tga"},
                            {kRedTexture, "red.tga"},       {kBlueTexture, "blue.tga"},
                            {kYellowTexture, "yellow.tga"}, {kWhiteTexture, "white.tga"}};
        // Each entry joins a model id, a mesh id and its textures. The white model belongs to no
        // decoded entity; it serves the ones added later.
        decoder.models = {{modelFor(kGrassTexture), kGroundMesh, {kGrassTexture}},
                          {modelFor(kRedTexture), kQuadMesh, {kRedTexture}},
                          {modelFor(kBlueTexture), kQuadMesh, {kBlueTexture}},
                          {modelFor(kYellowTexture), kQuadMesh, {kYellowTexture}},
                          {modelFor(kWhiteTexture), kQuadMesh, {kWhiteTexture}}};
        decoder.scripts = {{kScriptId, KORRIN_BEHAVIOUR_PLUGIN, 2}};
        // Stored here and run during decoding. The collision objects are decoded before the
        // entities, although their function is assigned further down.
        decoder.entities = [](G_EntityPool* pool) {
            pool->put(kCameraId, new G_CameraEntity(kCameraId, WRONG_ID, G_Camera::CAMERA_TYPE_FREE,
                                                    Vector3f(0, 50, 100), Vector3f(0, 0, 0),
                                                    Vector3f(0, 1, 0)));
            // Drawn first (higher priority), so the shadow lies on it.
            pool->put(kGroundId, new G_FrameRenderEntity(modelFor(kGrassTexture), 1, false, kGroundId,
                                                         Vector3f(0, 0, 0), Quaternion(), Vector3f(1, 1, 1),
                                                         false, WRONG_ID, false, -1, 1));
            // 301 names its pick sphere and 201 its culling sphere; the other quads follow the
            // same numbering. Of the scene's entities this is the one that carries a script, and
            // the script moves it, so checks on its position have to allow for the time that has
            // passed.
            auto* red = new G_FrameRenderScriptEntity(modelFor(kRedTexture), 1, true, kScriptId, kRedId,
                                                      Vector3f(-40, 0, 0), Quaternion(), Vector3f(1, 1, 1),
                                                      true, 301, false, 201, 0);
            // Flag 0x41 instead of 1 gives this entity its shadow, which one of the tests looks
            // for on the ground in front of it.
            auto* blue = new G_FrameRenderEntity(modelFor(kBlueTexture), 0x41, true, kBlueId,
                                                 Vector3f(0, 0, 0), Quaternion(), Vector3f(1, 1, 1), true,
                                                 302, false, 202, 0);
            blue->mShadowScale = new Vector3f(1, 1, 1);
            auto* yellow = new G_FrameRenderEntity(modelFor(kYellowTexture), 1, true, kYellowId,
                                                   Vector3f(40, 0, 0), Quaternion(), Vector3f(1, 1, 1),
                                                   true, 303, false, 203, 0);
            // The casts are needed because a braced list must have a single element type and red
            // is of another class. The animation runs over frames 0 and 1 at 2 per second, so a
            // frame lasts 500 ms.
            for (G_ABaseRenderEntity* e : {static_cast<G_ABaseRenderEntity*>(red),
                                           static_cast<G_ABaseRenderEntity*>(blue),
                                           static_cast<G_ABaseRenderEntity*>(yellow)})
                e->initiateAFrameAniEntity(0, 1, 2);
            pool->put(kRedId, red);
            pool->put(kBlueId, blue);
            pool->put(kYellowId, yellow);
            // A red light from the front lights the yellow entity only.
            auto* light = new G_LightEntity(kLightId, 0, true, 1, Vector3f(0, 0, 1), -1, false);
            // Just one of the three colours is not black, and it has no green or blue. The yellow
            // texture (230, 230, 0) can therefore keep its red under this light but loses its
            // green.
            Vector3f none(0, 0, 0), red3(1, 0, 0);
            light->setPointLightParas(none, red3, none, 1, 0, 0);
            light->getEnlightenList()->push_back(kYellowId);
            pool->put(kLightId, light);
        };
        decoder.collisionObjects = [](G_CollisionObjecPool* pool) {
            // Ids below 300 are culling spheres and the rest pick spheres; the last digit ties a
            // pair to its entity. Centres are given relative to the entity, 8 above its base, so a
            // pick sphere of radius 8 spans heights 0 to 16.
            for (int32_t id : {201, 202, 203, 204, 301, 302, 303, 304}) {
                // Culling spheres are generous; pick spheres hug the quad.
                auto* s = new G_SphereCObj(Vector3f(0, 8, 0), id < 300 ? 12.0f : 8.0f);
                s->mId = id;
                pool->put(id, s);
            }
        };
        // Decodes and generates the whole scene, so the decoder has to be complete by now. The
        // engine is given a pointer to it, and the decoder must outlive the engine.
        engine = std::make_unique<TestSupport::DemoEngine>(&decoder, kWidth, kHeight, kCameraId);

        // The HUD: a panel across the top and a label on it.
        panelTexture = new TestSupport::SolidTexture(4, 4, kPanelColour);
        G_View* panel = new G_View();
        engine->gui->registerTexture(panelTexture);  // the GUI manager deletes it
        panel->setTexture(panelTexture);
        engine->gui->addContentView(panel, new G_LayoutParams(kWidth, kPanelHeight, 0, 0));
        // Added after the panel, which it overlaps, so that its glyphs end up on top of the
        // panel's colour.
        label = new G_TextView();
        label->setText("FARM 42");
        engine->gui->addContentView(label, new G_LayoutParams(kLabelWidth, 16, kLabelX, 4));
        // Comes after both views have been added, so that one layout pass covers them both.
        engine->gui->requestLayout(kWidth, kHeight);
    }
    // The explicit order matters: the engine is destroyed while the capture is still active and
    // the decoder, fonts and GL context still exist.
    void TearDown() override {
        engine.reset();
        quiet.reset();
    }

    // Reads the last drawn frame where a world point appears, whatever is in front of it there.
    // ASSERT cannot be used in a function that returns a value, so if the projection fails the
    // test is marked as failed and goes on with the starting position (0, 0).
    Pixel at(const Vector3f& world) {
        double x = 0, y = 0;
        EXPECT_TRUE(engine->project(world, x, y));
        return gl.pixel(static_cast<int>(x), static_cast<int>(y));
    }
    G_ABaseEntity* entity(int32_t id) { return G_DataOcean::getInstance()->getEntityPool()->get(id); }

    TestSupport::OffscreenGL gl{kWidth, kHeight};
    TestSupport::TempDir dir;
    FileWriters::FonWriter font = FileWriters::FonWriter::ascii(8, 16);
    FileWriters::FonWriter chineseFont = FileWriters::FonWriter::chinese(16, 16);
    TestSupport::DemoSceneDecoder decoder;
    std::unique_ptr<TestSupport::CaptureStdout> quiet;
    std::unique_ptr<TestSupport::DemoEngine> engine;
    TestSupport::SolidTexture* panelTexture = nullptr;
    G_TextView* label = nullptr;
};

// Runs no frame: everything checked here is the state left by construction.
TEST_F(EngineFrameTest, TheEngineIsSetUpInTheDecodeAndGenerateOrder) {
    EXPECT_EQ(decoder.steps, (std::vector<std::string>{"worldTree", "textures", "meshes", "models",
                                                       "cobjs", "entities", "scripts"}));
    EXPECT_EQ(engine->generated,
              (std::vector<std::string>{"frustum", "render", "script", "scene", "pickRay"}));
    ASSERT_NE(engine->camera, nullptr);
    EXPECT_EQ(engine->pick->getCamera(), engine->camera);
    EXPECT_EQ(engine->scene->getRenderManager(), engine->render);
    EXPECT_EQ(engine->scene->getPhysicsManager(), nullptr);
    // The light's id stands on both sides of the yellow entity, the pair that switches it on and
    // off again.
    EXPECT_EQ(engine->render->getNoLights(),
              (std::list<int32_t>{kGroundId, kRedId, kBlueId, kLightId, kYellowId, kLightId}));
    EXPECT_EQ(engine->scripts->getFrameScriptEntities(), (std::list<int32_t>{kRedId}));
    // The ground is absent because it was built as not pickable and without a pick sphere.
    EXPECT_EQ(engine->pick->getListPickableEntityIds(), (std::list<int32_t>{kRedId, kBlueId, kYellowId}));
    // The scene manager uploaded every model's texture.
    EXPECT_NE(G_DataOcean::getInstance()->getTexturePool()->get(kRedTexture)->m_texID, kNoTexture);
    // Registration placed the static spheres in the world.
    auto* sphere = static_cast<G_SphereCObj*>(G_DataOcean::getInstance()->getCollisionObjecPool()->get(203));
    // Sphere 203 was created at x 0 and belongs to the yellow entity at x 40, so this value shows
    // that the entity's position was applied.
    EXPECT_FLOAT_EQ(sphere->getCenter().x, 40.0f);
}

TEST_F(EngineFrameTest, AWholeFrameDrawsTheSceneAndTheHud) {
    for (int i = 0; i < 3; ++i) engine->frame(16.0);
    quiet->finish();
    EXPECT_TRUE(gl.savePng("engine_frame.png"));

    // Squared distances behind the order below: yellow 40² + 50² + 100² = 14100, blue 12500. Red
    // walks 5 units per second for 48 ms, to x -39.76, which gives about 14081. Without that walk
    // red and yellow would tie.
    G_Messenger* m = engine->messenger;
    // The ground and the light were built with -1 where the quads name a culling sphere, yet both
    // count as in sight. The camera is not listed.
    EXPECT_EQ(std::vector<int>(m->frustumableInSight->begin(), m->frustumableInSight->end()),
              (std::vector<int>{kGroundId, kRedId, kBlueId, kYellowId, kLightId}));
    // The draw order of the last frame: the ground first by priority, then
    // farthest first from the eye at (0, 50, 100) (yellow just beyond red,
    // which its script walks towards the middle), the light around yellow.
    EXPECT_EQ(std::vector<int>(m->renderInSight->begin(), m->renderInSight->end()),
              (std::vector<int>{kGroundId, kLightId, kYellowId, kLightId, kRedId, kBlueId}));

    // Height 8 is the middle of a quad, and red's 0.24 units of movement are far too small to
    // leave this point uncovered.
    EXPECT_TRUE(looksLike(at(Vector3f(-40, 8, 0)), 230, 0, 0)) << "red entity";
    EXPECT_TRUE(looksLike(at(Vector3f(0, 8, 0)), 0, 0, 230)) << "blue entity";
    const Pixel lit = at(Vector3f(40, 8, 0));
    EXPECT_GT(lit.r, 120) << "the red light reaches the yellow entity";
    EXPECT_LT(lit.g, 60) << "the yellow entity is lit red, not drawn plain yellow";
    EXPECT_TRUE(looksLike(at(Vector3f(30, 0, 25)), 0, 200, 0)) << "open ground";
    // The shadow is black with alpha 128, so the ground's green of 200 becomes 200 * (1 -
    // 128/255), about 100.
    EXPECT_TRUE(looksLike(at(Vector3f(0, 0, 9)), 0, 100, 0, 16)) << "blue entity's shadow";
    EXPECT_TRUE(looksLike(at(Vector3f(-20, 0, 9)), 0, 200, 0)) << "beside the shadow";

    // The HUD is drawn last, over the scene.
    const Pixel panel = gl.pixel(kWidth - 10, kHeight - 4);
    // Pixel rows count from the bottom and HUD positions from the top, so this point is 4 pixels
    // below the upper edge. Column 230 lies well right of the label, which ends at 128.
    EXPECT_TRUE(looksLike(panel, 0x20, 0x20, 0x60, 3));
    // The area is the label's text: seven characters of 8 pixels in columns 8 to 63, and 16 rows
    // starting 4 below the top. A pixel must be white or panel-coloured; a blend of the two counts
    // as other.
    int white = 0, other = 0;
    for (int y = kHeight - 4 - 16; y < kHeight - 4; ++y)
        for (int x = kLabelX; x < kLabelX + 7 * 8; ++x) {
            const Pixel p = gl.pixel(x, y);
            if (isColour(p, 255, 255, 255, 3))
                ++white;
            else if (!isColour(p, 0x20, 0x20, 0x60, 3))
                ++other;
        }
    EXPECT_GT(white, 50) << "the label's glyphs";
    EXPECT_EQ(other, 0) << "the label draws white on the panel";
}

// The steps add up to 632 ms, so the script should have moved the entity by 3.16 units, from -40
// to -36.84.
TEST_F(EngineFrameTest, EntitiesAnimateAndScriptsRunEveryFrame) {
    auto* red = castToRenderEntity(entity(kRedId));
    engine->frame(16.0);
    const int32_t first = red->mCurrentFrame;
    engine->frame(600.0);  // longer than one frame period at 2 per second
    engine->frame(16.0);
    EXPECT_NE(red->mCurrentFrame, first);
    // The plug-in walks its entity along +x at 5 units per second.
    EXPECT_NEAR(entity(kRedId)->mPosition.x, -40.0f + 5.0f * (16 + 600 + 16) / 1000.0f, 1e-3);
}

// A tap only takes effect in the frame that follows it, so each pick is tap, frame, check.
// project() yields the coordinates that tap() expects.
TEST_F(EngineFrameTest, ATapPicksTheEntityUnderItOncePerFrame) {
    engine->frame(16.0);
    double x = 0, y = 0;
    ASSERT_TRUE(engine->project(Vector3f(0, 8, 0), x, y));
    engine->tap(static_cast<float>(x), static_cast<float>(y));
    engine->frame(16.0);
    EXPECT_EQ(engine->messenger->mNearestEntityId, kBlueId);
    EXPECT_EQ(engine->messenger->pickEntityIdIInterPointMap->count(kBlueId), 1u);
    EXPECT_FALSE(engine->pick->getIsReusable()) << "re-armed after drawing";

    ASSERT_TRUE(engine->project(Vector3f(-40, 8, 0), x, y));
    engine->tap(static_cast<float>(x), static_cast<float>(y));
    engine->frame(16.0);
    EXPECT_EQ(engine->messenger->mNearestEntityId, kRedId);

    // Nothing pickable lies here. The result of the previous tap has to be replaced by WRONG_ID
    // and not linger as the red entity.
    ASSERT_TRUE(engine->project(Vector3f(30, 0, 25), x, y));  // open ground
    engine->tap(static_cast<float>(x), static_cast<float>(y));
    engine->frame(16.0);
    EXPECT_EQ(engine->messenger->mNearestEntityId, WRONG_ID);
}

TEST_F(EngineFrameTest, EntitiesJoinAndLeaveARunningScene) {
    engine->frame(16.0);
    const Vector3f spot(-25, 8, 30);
    // Before the quad exists, the line of sight through this point runs on to the ground at about
    // (-30, 0, 17), which is plain grass. This rules out that the spot was white beforehand.
    EXPECT_TRUE(looksLike(at(spot), 0, 200, 0));
    {
        // One lock spans both the pool and the scene change, so no frame can run between them and
        // meet an entity that is only half added. The block ends the lock before the next frame.
        EngineLockGuard hold;
        auto* late = new G_FrameRenderEntity(modelFor(kWhiteTexture), 1, false, kLateId,
                                             Vector3f(-25, 0, 30), Quaternion(), Vector3f(1, 1, 1),
                                             true, 304, false, 204, 0);
        ASSERT_TRUE(G_DataOcean::getInstance()->getEntityPool()->put(kLateId, late));
        engine->scene->generateSpecifiedEntity(late);
    }
    engine->frame(16.0);
    EXPECT_TRUE(looksLike(at(spot), 255, 255, 255)) << "the new entity is drawn";

    {
        EngineLockGuard hold;
        // The reverse of joining: the managers give up the id first and the pool drops the entity
        // second, so they are not left holding an id without an entity.
        EXPECT_TRUE(engine->scene->degenerateSpecifiedEntity(kLateId));
        EXPECT_TRUE(G_DataOcean::getInstance()->getEntityPool()->erase(kLateId));
    }
    engine->frame(16.0);
    EXPECT_FALSE(isColour(at(spot), 255, 255, 255)) << "the removed entity is gone";
    const auto& sight = *engine->messenger->frustumableInSight;
    // A missing pixel could also mean a drawing fault, so the visibility list is checked as well.
    EXPECT_EQ(std::count(sight.begin(), sight.end(), kLateId), 0);
}

// A reply thread adds and removes an entity under the engine lock while the
// window thread runs frames: every frame sees the entity wholly in or out.
TEST_F(EngineFrameTest, AnotherThreadChangesTheSceneUnderTheLock) {
    // Atomic because the reply thread writes it while the window thread reads it without holding
    // the lock.
    std::atomic<bool> done{false};
    std::thread replies([&] {
        for (int i = 0; i < 40; ++i) {
            {
                EngineLockGuard hold;
                auto* late = new G_FrameRenderEntity(modelFor(kWhiteTexture), 1, false, kLateId,
                                                     Vector3f(-25, 0, 30), Quaternion(), Vector3f(1, 1, 1),
                                                     true, 304, true, 204, 0);
                G_DataOcean::getInstance()->getEntityPool()->put(kLateId, late);
                engine->scene->generateSpecifiedEntity(late);
            }
            // Called with the lock released, to give the window thread a chance to draw a frame
            // while the entity is present.
            std::this_thread::yield();
            {
                EngineLockGuard hold;
                engine->scene->degenerateSpecifiedEntity(kLateId);
                G_DataOcean::getInstance()->getEntityPool()->erase(kLateId);
            }
        }
        done = true;
    });
    int frames = 0;
    // Goes on until the other thread has finished, and for at least three frames even if that
    // happens at once.
    while (!done || frames < 3) {
        engine->frame(16.0);
        ++frames;
    }
    // After the join no one else touches the scene, so the checks below can read the lists without
    // the lock. The lambda also refers to locals of this test, which must not end before the
    // thread does.
    replies.join();
    // One more frame rebuilds the visibility list, which may still hold the late entity from a
    // frame drawn before its last removal.
    engine->frame(16.0);
    const auto& sight = *engine->messenger->frustumableInSight;
    EXPECT_EQ(std::count(sight.begin(), sight.end(), kLateId), 0);
    // Six entries as after generation: the ground, three quads and the light's id twice. A larger
    // number would mean that one of the 40 rounds left something registered.
    EXPECT_EQ(engine->render->getNoLights().size(), 6u);
}

}  // namespace
