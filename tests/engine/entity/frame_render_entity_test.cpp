// Frame-animated render entities: what each hands its model frame after
// frame (frame pair, blend, texture), refusals of bad cycles, the GL state
// around the model, billboard placement, and the ground-shadow quad, built
// and drawn into the offscreen context.
#include "engine/entity/frame_render_entity.h"

#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/pools.h"
#include "engine/physics/collision_object.h"
#include "engine/scene/world_tree.h"
#include "tests/engine/entity/recording_model.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korrin;
using namespace EntityFakes;
using TestSupport::CaptureStdout;
using TestSupport::OffscreenGL;
using TestSupport::Pixel;

namespace {

// Pool id of the fixture's recording model. The missing-model cases use ids such as 99 and 42,
// which no test puts in the pool.
constexpr int kModelId = 3;

// The four classes behind one factory: (model id, render flag, animating, entity id).
struct EntityKind {
    const char* name;
    uint32_t type;
    // Arguments are model id, render flag, animating and entity id, so the same loop can build
    // each class. The caller owns the returned entity.
    std::function<G_ABaseEntity*(int32_t, int32_t, bool, int32_t)> make;
};

// Serves as the collision scaler in the factories below and as a neutral entity scale in the
// kept-in-view test, where a quad unit has to stay one pixel.
const Vector3f kScaler(1, 1, 1);

// Loops over this table index it by position as well: tests that need just one class take
// kKinds[0]. The names must match the class tags the entities print, because the refusal test
// builds its expected output from them.
const EntityKind kKinds[] = {
    {"G_FrameRenderEntity", 10,
     [](int32_t m, int32_t f, bool a, int32_t id) -> G_ABaseEntity* { return new G_FrameRenderEntity(m, f, a, id); }},
    {"G_FrameRenderScriptEntity", 11,
     [](int32_t m, int32_t f, bool a, int32_t id) -> G_ABaseEntity* {
         // 77 is the script id, which comes before the entity id in this constructor.
         return new G_FrameRenderScriptEntity(m, f, a, 77, id);
     }},
    {"G_FrameRenderPhysicsEntity", 14,
     [](int32_t m, int32_t f, bool a, int32_t id) -> G_ABaseEntity* {
         // 55 is the collision object id. The entity id again comes last, after the scaler.
         return new G_FrameRenderPhysicsEntity(m, f, a, 2, 55, kScaler, id);
     }},
    {"G_FrameRenderPhyscsScriptEntity", 15,
     [](int32_t m, int32_t f, bool a, int32_t id) -> G_ABaseEntity* {
         return new G_FrameRenderPhyscsScriptEntity(m, f, a, 2, 55, kScaler, 77, id);
     }},
};

class FrameRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test reads pixels or GL
        // state without a context.
        ASSERT_TRUE(gl.ok());
        CaptureStdout quiet;
        ocean = G_DataOcean::getInstance();
        // Four frames make 0 to 3 the valid frame indices. Texture index 3 is still accepted and 4
        // is refused. 8 is the radius the shadow tests expect when the quad comes from the model's
        // sphere. Changing any of these numbers shifts the expected values in the tables below.
        model = new RecordingModel(4, 3, 8.0f);
        // The fixture keeps a plain pointer for reading the recorded calls and does not delete the
        // model itself.
        ocean->getModelPool()->put(kModelId, model);
        // What the render manager switches on around all entities.
        GLAT::pushAttribute();
        GLAT::enableTexture2D();
        GLAT::enableVertexArray();
        GLAT::enableCoordinateArray();
        GLAT::enableCullFace();
        // The model records the modelview matrix as it stands during the draw. Starting from
        // identity makes the recorded matrix the entity's own placement, with no camera mixed in.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        CaptureStdout quiet;
        // Pairs with the push in SetUp and has to come before the release. The context member
        // outlives TearDown, so GL calls are still possible here.
        GLAT::popAttribute();
        GLAT::release();
        // Tests fill the pools and change the world tree's height without undoing it. Deleting the
        // ocean after each test is what clears that away.
        delete ocean;
    }

    // The entity id is fixed at 1, since the tests using this helper don't look at it.
    std::unique_ptr<G_ABaseEntity> make(const EntityKind& kind, int32_t flags, bool animating) {
        return std::unique_ptr<G_ABaseEntity>(kind.make(kModelId, flags, animating, 1));
    }
    // dt is in milliseconds. Leaving out eye and center passes null for both, which gives plain
    // placement even to an entity with a billboard flag.
    void drawOnce(G_ABaseRenderEntity* entity, double dt, Vector3f* eye = nullptr, Vector3f* center = nullptr) {
        entity->draw(ocean->getModelPool(), ocean->getTexturePool(), ocean->getMeshPool(), dt, nullptr, eye,
                     center);
    }

    OffscreenGL gl{64, 64};
    G_DataOcean* ocean = nullptr;
    RecordingModel* model = nullptr;
};

// One expected model call: the frame pair, the blend between them and the texture index. The index
// is 0 when no texture cycle is running.
struct Step {
    int frame, next;
    float blend;
    int tex;
};

// The size check is fatal so that the loop can't index past the recorded calls. It only leaves
// this helper, though: the calling test carries on with its next case.
void expectSteps(const std::vector<ModelCall>& calls, const std::vector<Step>& steps, const std::string& what) {
    ASSERT_EQ(calls.size(), steps.size()) << what;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(calls[i].frame, steps[i].frame) << what << " step " << i;
        EXPECT_EQ(calls[i].nextFrame, steps[i].next) << what << " step " << i;
        // Blends are compared with a tolerance because they come from accumulated float time.
        EXPECT_NEAR(calls[i].blend, steps[i].blend, 1e-4) << what << " step " << i;
        EXPECT_EQ(calls[i].texIndex, steps[i].tex) << what << " step " << i;
    }
}

// Blend is the time accumulated on the current frame divided by the frame period, so it may pass
// 1. At 10 fps the period is 100 ms: draws of 40 ms give 0.4, 0.8 and 1.2. The next draw finds the
// period exceeded, advances one frame and starts again at 0.4, dropping the 20 ms left over.
TEST_F(FrameRenderTest, FrameCycleHandsTheModelItsBlendPairs) {
    struct Case {
        const char* what;
        int start, end, fps;
        double dt;
        // The number of steps also sets the number of draws, one model call being expected for
        // each.
        std::vector<Step> steps;
    };
    // The first case pins the wrap exactly: frame 3 blends towards 0, then comes the pair (0,0),
    // and after it (1,2). In the last case 250 ms covers two and a half periods, yet the frame
    // moves by one and the surplus shows only as a blend of 2.5.
    const std::vector<Case> cases = {
        {"advancing every draw, wrapping through (3,0) and (0,0)", 0, 3, 10, 150,
         {{0, 1, 1.5f, 0}, {1, 2, 1.5f, 0}, {2, 3, 1.5f, 0}, {3, 0, 1.5f, 0}, {0, 0, 1.5f, 0}, {1, 2, 1.5f, 0}}},
        {"blend grows within a frame period", 0, 3, 10, 40,
         {{0, 1, 0.4f, 0}, {0, 1, 0.8f, 0}, {0, 1, 1.2f, 0}, {1, 2, 0.4f, 0}}},
        {"start equal to end blends with itself", 2, 2, 10, 60,
         {{2, 2, 0.6f, 0}, {2, 2, 1.2f, 0}, {2, 2, 0.6f, 0}}},
        {"long frames still advance one frame per draw", 1, 3, 10, 250,
         {{1, 2, 2.5f, 0}, {2, 3, 2.5f, 0}, {3, 1, 2.5f, 0}}},
    };
    for (const EntityKind& kind : kKinds) {
        for (const Case& c : cases) {
            // All entities share one recording model, so its calls are cleared for each case. The
            // entity is built anew as well, because the cycle position lives in it.
            model->calls.clear();
            auto entity = make(kind, 1, true);
            G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
            ASSERT_NE(render, nullptr) << kind.name;
            render->initiateAFrameAniEntity(c.start, c.end, c.fps);
            CaptureStdout out;
            for (std::size_t i = 0; i < c.steps.size(); ++i) drawOnce(render, c.dt);
            // Refusals are printed, so empty output shows that no draw was turned down.
            EXPECT_EQ(out.finish(), "") << kind.name << ": " << c.what;
            expectSteps(model->calls, c.steps, std::string(kind.name) + ": " + c.what);
            for (const ModelCall& call : model->calls) {
                // Not still means the model was drawn through its frame-pair call, not as a fixed
                // pose. The word is the entity's whole render flag, passed on unchanged.
                EXPECT_FALSE(call.still);
                EXPECT_EQ(call.word, 1u);
            }
        }
    }
}

// Both cycles run at 10 fps and are drawn every 60 ms, so each index holds for two draws (0.6,
// then 1.2) and moves on the third. The ranges differ in length, two model frames against three
// textures, which shows that each wraps on its own: on the seventh draw the texture is back at 1
// while the model is at frame 1.
TEST_F(FrameRenderTest, TextureFramesCycleBesideTheModelFrames) {
    for (const EntityKind& kind : kKinds) {
        model->calls.clear();
        auto entity = make(kind, kRenderFlagTexFrames | 1, true);
        G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
        render->initiateAFrameAniEntity(0, 1, 10);
        render->initiateATexFrameAniEntity(1, 3, 10.0f, true);
        for (int i = 0; i < 7; ++i) drawOnce(render, 60);
        expectSteps(model->calls,
                    {{0, 1, 0.6f, 1}, {0, 1, 1.2f, 1}, {1, 0, 0.6f, 2}, {1, 0, 1.2f, 2}, {0, 0, 0.6f, 3},
                     {0, 0, 1.2f, 3}, {1, 0, 0.6f, 1}},
                    kind.name);
        EXPECT_EQ(model->calls[0].word, static_cast<unsigned int>(kRenderFlagTexFrames | 1));
    }
}

// A still entity has no frame pair, but its texture may still cycle. That takes both the render
// flag and the switch given to initiateATexFrameAniEntity; with either one missing, texture 0 is
// used on every draw.
TEST_F(FrameRenderTest, StillEntitiesDrawThePoseWithTheirTexture) {
    struct Case {
        const char* what;
        int32_t flags;
        bool texAnimating;
        std::vector<int> textures;
    };
    // At 10 fps and 60 ms per draw a texture lasts two draws, hence 1, 1, 2, 2, 3, 3 and back to
    // 1.
    const Case cases[] = {
        {"texture frames on", kRenderFlagTexFrames | 1, true, {1, 1, 2, 2, 3, 3, 1}},
        {"flag without the switch", kRenderFlagTexFrames | 1, false, {0, 0, 0}},
        {"switch without the flag", 1, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        model->calls.clear();
        auto entity = make(kKinds[0], c.flags, false);
        G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
        render->initiateATexFrameAniEntity(1, 3, 10.0f, c.texAnimating);
        for (std::size_t i = 0; i < c.textures.size(); ++i) drawOnce(render, 60);
        ASSERT_EQ(model->calls.size(), c.textures.size()) << c.what;
        for (std::size_t i = 0; i < c.textures.size(); ++i) {
            EXPECT_TRUE(model->calls[i].still) << c.what;
            EXPECT_EQ(model->calls[i].texIndex, c.textures[i]) << c.what << " draw " << i;
            EXPECT_EQ(model->calls[i].word, static_cast<unsigned int>(c.flags)) << c.what;
        }
        // -1 means the model cycle has not started. Drawing the still pose must leave it so, even
        // while textures advance.
        EXPECT_EQ(render->getMCurrentFrame(), -1) << c.what;
    }
}

// The range is checked when drawing, not when the cycle is set, so a bad one is accepted silently
// and then reported at each draw. A refused draw makes no model call and leaves the cycle
// untouched.
TEST_F(FrameRenderTest, BadCyclesAreRefusedAtEveryDraw) {
    struct Case {
        const char* what;
        int start, end;
        int texStart, texEnd;
        bool texFrames;
        // The text depends on which range failed. With texture frames on, a bad model range is
        // reported as a wrong frame even if the texture range is good, as in the case with
        // textures 0 to 1.
        const char* message;  // after "<tag>: "
        // True where the message carries the concrete class name, which is the texture-frame path.
        // The plain path reports under the base class name whatever the entity's class.
        bool classTag;
    };
    const Case cases[] = {
        {"end equal to the frame count", 0, 4, 0, 0, false, "wrong frame to go, drawFrame abandoned", false},
        {"end past the frame count", 0, 9, 0, 0, false, "wrong frame to go, drawFrame abandoned", false},
        {"negative start", -1, 2, 0, 0, false, "wrong frame to go, drawFrame abandoned", false},
        {"negative end", 0, -1, 0, 0, false, "wrong frame to go, drawFrame abandoned", false},
        {"start after end", 3, 1, 0, 0, false, "wrong frame to go, drawFrame abandoned", false},
        {"texture path, end equal to the frame count", 0, 4, 0, 1, true, "wrong frame to go, drawFrame abandoned",
         true},
        {"texture end past the last texture", 0, 3, 0, 4, true,
         "wrong texture index to go, drawFrame abandoned", true},
        {"negative texture start", 0, 3, -1, 2, true, "wrong texture index to go, drawFrame abandoned", true},
        {"texture start after end", 0, 3, 2, 1, true, "wrong texture index to go, drawFrame abandoned", true},
    };
    for (const EntityKind& kind : kKinds) {
        for (const Case& c : cases) {
            model->calls.clear();
            // The texture range is set in every case, but only entities with the texture flag have
            // it checked.
            auto entity = make(kind, c.texFrames ? (kRenderFlagTexFrames | 1) : 1, true);
            G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
            render->initiateAFrameAniEntity(c.start, c.end, 10);
            render->initiateATexFrameAniEntity(c.texStart, c.texEnd, 10.0f, true);
            CaptureStdout out;
            drawOnce(render, 60);
            drawOnce(render, 60);
            const std::string line =
                std::string(c.classTag ? kind.name : "G_ABaseRenderEntity") + ": " + c.message + "\n\n";
            // Two draws must give the same line twice: the refusal is neither remembered nor
            // silenced after the first time.
            EXPECT_EQ(out.finish(), line + line) << kind.name << ": " << c.what;
            EXPECT_TRUE(model->calls.empty()) << kind.name << ": " << c.what;
            EXPECT_EQ(render->getMCurrentFrame(), -1);
            // Elapsed time is not added up during refused draws, so 120 ms of them leave no trace.
            EXPECT_EQ(render->getMAccumMillionsec(), 0.0f);
        }
    }
}

TEST_F(FrameRenderTest, AModelMissingFromItsPoolIsNotDrawn) {
    auto entity = std::unique_ptr<G_ABaseEntity>(new G_FrameRenderEntity(99, 1, true, 1));
    G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
    render->initiateAFrameAniEntity(0, 1, 10);
    CaptureStdout out;
    drawOnce(render, 60);
    // Switches the same entity from the frame-pair path to the still path. Both must look the
    // model up and report it missing in the same words.
    render->mAnimating = false;
    drawOnce(render, 60);
    const std::string line = "G_ABaseRenderEntity: model 99 is not in the model pool, draw abandoned\n\n";
    EXPECT_EQ(out.finish(), line + line);
    EXPECT_TRUE(model->calls.empty());
    EXPECT_EQ(render->getMCurrentFrame(), -1);
    // Without a model pool at all there is nothing to look in.
    CaptureStdout silent;
    // A null pool differs from a missing model: the draw returns without a message.
    render->draw(nullptr, nullptr, nullptr, 60, nullptr, nullptr, nullptr);
    EXPECT_EQ(silent.finish(), "");
}

// The model records the GL state it sees while being drawn, which is compared with the flags. The
// state after the draw is then compared with what stood before. Tint switches blending on by
// itself, without the blend flag.
TEST_F(FrameRenderTest, SwitchesGlStateAroundTheModelAndPutsItBack) {
    struct Case {
        int32_t flags;
        bool normals, blending, culling;
        bool tinted;
    };
    const Case cases[] = {
        {1, false, false, true, false},
        {kRenderFlagNormals | 1, true, false, true, false},
        {kRenderFlagBlend | 1, false, true, true, false},
        {kRenderFlagNoCullFace | 1, false, false, false, false},
        {kRenderFlagTint | 1, false, true, true, true},
        {kRenderFlagNormals | kRenderFlagBlend | kRenderFlagNoCullFace | kRenderFlagTint, true, true, false, true},
    };
    for (const Case& c : cases) {
        model->calls.clear();
        auto entity = make(kKinds[0], c.flags, false);
        G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
        // The tint colour is set in every case, so the untinted ones also show that it is ignored
        // without the flag.
        render->setColorToBlent(0.5f, 0.25f, 1.0f, 0.75f);
        // Gives the colour a known value before the draw, so that the check for white afterwards
        // shows it was restored.
        GLAT::glColor(1, 1, 1, 1);
        // Equal stack sizes before and after show that each push was matched by a pop. A leak here
        // would not show in the visible state of a single draw.
        const int stackBefore = GLAT::attributeStackSize();
        const int colourStackBefore = GLAT::colorStackSize();
        drawOnce(render, 16);
        ASSERT_EQ(model->calls.size(), 1u) << c.flags;
        const ModelCall& call = model->calls[0];
        EXPECT_EQ(call.normals, c.normals) << c.flags;
        EXPECT_EQ(call.blending, c.blending) << c.flags;
        EXPECT_EQ(call.culling, c.culling) << c.flags;
        const std::array<float, 4> tint{0.5f, 0.25f, 1.0f, 0.75f};
        const std::array<float, 4> white{1, 1, 1, 1};
        EXPECT_EQ(call.colour, c.tinted ? tint : white) << c.flags;
        // Everything is put back.
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        std::array<float, 4> colour{};
        glGetFloatv(GL_CURRENT_COLOR, colour.data());
        EXPECT_EQ(colour, white);
        EXPECT_EQ(GLAT::attributeStackSize(), stackBefore);
        EXPECT_EQ(GLAT::colorStackSize(), colourStackBefore);
        std::array<float, 16> modelView{};
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
        // Elements 0 and 12 are the x scale and x translation. They read 1 and 0 again once the
        // entity's transform has been taken off the identity set in SetUp.
        EXPECT_EQ(modelView[0], 1.0f);
        EXPECT_EQ(modelView[12], 0.0f);
    }
}

// Column `c` of a column-major matrix as a vector.
Vector3f column(const std::array<float, 16>& m, int c) { return Vector3f(m[c * 4], m[c * 4 + 1], m[c * 4 + 2]); }

void expectNear(const Vector3f& a, const Vector3f& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

// normalize changes the vector in place, so the copy is what gets returned.
Vector3f unit(float x, float y, float z) {
    Vector3f v(x, y, z);
    v.normalize();
    return v;
}

// The expected fronts follow from eye, model position and center. Sphere uses eye minus position:
// (11,12,3) - (1,2,3) = (10,10,0), so the front is (1,1,0) normalised. Cylinder drops the y part,
// leaving (1,0,0). Horizontal uses eye minus center and ignores the position: (40,5,40) -
// (30,5,40) gives (1,0,0). With several flags set, sphere comes before cylinder and cylinder
// before horizontal.
TEST_F(FrameRenderTest, BillboardsTurnTheModelsFrontTowardsTheCamera) {
    const Vector3f position(1, 2, 3);
    const Vector3f scale(2, 3, 4);
    struct Case {
        const char* what;
        int32_t flags;
        bool withEye;
        Vector3f eye;
        Vector3f center;
        Vector3f front;  // where the model's +z ends up
    };
    const Case cases[] = {
        {"sphere faces the eye", kRenderFlagSphereBillboard | 1, true, {11, 12, 3}, {0, 0, 0}, unit(1, 1, 0)},
        {"sphere from the side and below", kRenderFlagSphereBillboard | 1, true, {-2, -2, 3}, {0, 0, 0},
         unit(-3, -4, 0)},
        {"sphere wins over cylinder", kRenderFlagSphereBillboard | kRenderFlagCylinderBillboard | 1, true,
         {11, 12, 3}, {0, 0, 0}, unit(1, 1, 0)},
        {"cylinder turns about the vertical only", kRenderFlagCylinderBillboard | 1, true, {11, 12, 3},
         {0, 0, 0}, unit(1, 0, 0)},
        {"cylinder wins over horizontal", kRenderFlagCylinderBillboard | kRenderFlagHorizontalBillboard | 1,
         true, {11, 12, 3}, {50, 50, 50}, unit(1, 0, 0)},
        {"horizontal follows the line of sight", kRenderFlagHorizontalBillboard | 1, true, {-10, 10, 0},
         {0, 0, 0}, unit(-1, 1, 0)},
        {"horizontal ignores where the model stands", kRenderFlagHorizontalBillboard | 1, true, {40, 5, 40},
         {30, 5, 40}, unit(1, 0, 0)},
        {"no eye: plain placement", kRenderFlagSphereBillboard | 1, false, {}, {}, unit(0, 0, 1)},
    };
    for (const Case& c : cases) {
        model->calls.clear();
        auto entity = std::unique_ptr<G_ABaseEntity>(
            new G_FrameRenderEntity(kModelId, c.flags, false, 1, position, Quaternion(), scale, WRONG_ID));
        // The draw takes non-const pointers, so the eye and center are copied out of the const
        // table.
        Vector3f eye = c.eye, center = c.center;
        drawOnce(castToRenderEntity(entity.get()), 16, c.withEye ? &eye : nullptr, c.withEye ? &center : nullptr);
        ASSERT_EQ(model->calls.size(), 1u) << c.what;
        const auto& m = model->calls[0].modelView;
        expectNear(column(m, 3), position, c.what);
        // The columns are the model's axes in view space, still carrying the scale. Their lengths
        // must therefore be checked against 2, 3 and 4 before z is normalised in place.
        Vector3f x = column(m, 0), y = column(m, 1), z = column(m, 2);
        EXPECT_NEAR(x.length(), 2.0f, 1e-3) << c.what;
        EXPECT_NEAR(y.length(), 3.0f, 1e-3) << c.what;
        EXPECT_NEAR(z.length(), 4.0f, 1e-3) << c.what;
        expectNear(z.normalize(), c.front, c.what);
        // The model's x axis stays level: billboards never roll.
        EXPECT_NEAR(x.y, 0.0f, 1e-3) << c.what;
    }
}

// ------------------------------------------------ billboards kept in view

TEST(ShiftIntoView, BringsTheRectangleInsideTheViewport) {
    struct Case {
        const char* what;
        float left, right, bottom, top;
        // The expected shift in pixels, positive to the right and upwards.
        float dx, dy;
    };
    // Viewport 100 x 80, y up.
    const Case cases[] = {
        {"inside: no shift", 10, 30, 10, 20, 0, 0},
        {"touching every edge: no shift", 0, 100, 0, 80, 0, 0},
        {"past the right edge: left", 90, 120, 10, 20, -20, 0},
        {"past the left edge: right", -5, 15, 10, 20, 5, 0},
        {"past the top: down", 10, 30, 70, 95, 0, -15},
        {"below the bottom: up", 10, 30, -8, 12, 0, 8},
        {"past the top right corner", 95, 110, 75, 90, -10, -10},
        {"wider than the view: left edge kept", 40, 160, 10, 20, -40, 0},
        {"taller than the view: top edge kept", 10, 30, -50, 100, 0, -20},
    };
    for (const Case& c : cases) {
        // Each axis is handled by itself. A box from 90 to 120 in a view 100 wide moves by 100 -
        // 120 = -20. One that can't fit keeps a single edge: 40 to 160 moves by -40 to put its
        // left edge at 0, and -50 to 100 in a height of 80 moves by -20 to put its top at 80.
        const ScreenShift s = shiftIntoView(c.left, c.right, c.bottom, c.top, 100, 80);
        EXPECT_FLOAT_EQ(s.dx, c.dx) << c.what;
        EXPECT_FLOAT_EQ(s.dy, c.dy) << c.what;
    }
}

// A flat red quad of 20 x 10 units about the origin, its box reported.
class QuadModel : public TestSupport::NullModel {
public:
    void draw(unsigned int, int) override {
        // The fixture has texturing, vertex arrays and culling on. They are switched off for the
        // immediate-mode quad so that it comes out as plain red whichever way it faces, and the
        // pop puts them back.
        GLAT::pushAttribute();
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_CULL_FACE);
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex3f(-10, -5, 0);
        glVertex3f(10, -5, 0);
        glVertex3f(10, 5, 0);
        glVertex3f(-10, 5, 0);
        glEnd();
        // Sets the colour back to white so that the red does not tint whatever is drawn next.
        glColor3f(1, 1, 1);
        GLAT::popAttribute();
    }
    void getOBBbox(float* out) const override {
        // Two opposite corners, then three edge vectors: 20 along x, a zero one because the quad
        // is flat, and 10 along y. The box must match the vertices drawn above, or the shift would
        // be worked out for a different shape from the one on screen.
        const float box[15] = {-10, -5, 0, 10, 5, 0, 20, 0, 0, 0, 0, 0, 0, 10, 0};
        for (int i = 0; i < 15; ++i) out[i] = box[i];
    }
};

// With one unit per pixel the expected columns can be worked out by hand. At x 60 the quad spans
// 50 to 70, six past the edge of 64, so it moves to 44 to 64 and fills columns 44 to 63. At (3,2)
// it starts at -7 and -3, so it moves right by 7 and up by 3. Without keeping, columns 50 to 63
// remain and the rest is cut.
TEST_F(FrameRenderTest, BillboardsKeptInViewAreDrawnWholeNearTheEdges) {
    constexpr int kQuadId = 9;
    ocean->getModelPool()->put(kQuadId, new QuadModel);
    struct Case {
        const char* what;
        float x, y;
        bool keep;
        int left, right, bottom, top;  // red pixels' columns and rows
    };
    const Case cases[] = {
        {"inside: where it stands", 32, 32, true, 22, 41, 27, 36},
        {"at the right edge: moved left", 60, 32, true, 44, 63, 27, 36},
        {"at the top: moved down", 32, 62, true, 22, 41, 54, 63},
        {"at the bottom left corner: moved up and right", 3, 2, true, 0, 19, 0, 9},
        {"not kept: cut at the right edge", 60, 32, false, 50, 63, 27, 36},
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        // Each case counts red pixels over the whole picture, so the previous quad has to be gone.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Matches the 64 x 64 context, making one world unit one pixel with the origin at the
        // bottom left.
        glOrtho(0, 64, 0, 64, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        auto entity = std::unique_ptr<G_ABaseEntity>(new G_FrameRenderEntity(
            kQuadId, kRenderFlagSphereBillboard | 1, false, 1, Vector3f(c.x, c.y, 0), Quaternion(), kScaler,
            WRONG_ID));
        G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
        render->mKeepInView = c.keep;
        // The eye is straight in front of the quad along +z, so facing it involves no turn and the
        // quad stays an upright rectangle on screen.
        Vector3f eye(c.x, c.y, 50), center(c.x, c.y, 0);
        drawOnce(render, 16, &eye, &center);
        // The bounds start inside out, so a picture without red ends with left 64 and right -1 and
        // fails the checks.
        int left = 64, right = -1, bottom = 64, top = -1, red = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (gl.pixel(x, y).r > 200) {
                    ++red;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(right, c.right) << c.what;
        EXPECT_EQ(bottom, c.bottom) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
        // The bounds alone would also fit a quad with holes. The pixel count shows that the
        // rectangle is filled.
        EXPECT_EQ(red, (c.right - c.left + 1) * (c.top - c.bottom + 1)) << c.what;
        // The shift is undone: the projection is the caller's again.
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // glOrtho from 0 to 64 puts -(64 + 0) / (64 - 0) = -1 in the x and y translation. A shift
        // left behind in the projection would change these two elements.
        EXPECT_NEAR(projection[12], -1.0f, 1e-5) << c.what;
        EXPECT_NEAR(projection[13], -1.0f, 1e-5) << c.what;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(FrameRenderTest, PlainPlacementTurnsByTheDirection) {
    Quaternion quarterTurn;
    // The angle is in radians and comes before the axis. A quarter turn about y carries +z to +x,
    // which is the value expected of column 2 below.
    quarterTurn.makeFromAxis(3.14159265f / 2, 0, 1, 0);
    auto entity = std::unique_ptr<G_ABaseEntity>(
        new G_FrameRenderEntity(kModelId, 1, false, 1, Vector3f(5, 6, 7), quarterTurn, Vector3f(1, 1, 1), 0));
    drawOnce(castToRenderEntity(entity.get()), 16);
    ASSERT_EQ(model->calls.size(), 1u);
    const auto& m = model->calls[0].modelView;
    expectNear(column(m, 3), Vector3f(5, 6, 7), "translation");
    expectNear(column(m, 2), Vector3f(1, 0, 0), "+z turned a quarter about y");
}

// ------------------------------------------------------------ ground shadow

struct ShadowCase {
    const char* what;
    int32_t frustumId;
    int32_t modelId;
    // Half the side of the quad, since the sphere's radius is used as the reach in x and z.
    float expectedRadius;  // 0: no quad
    const char* log;
};

// A real culling object id decides alone: if the object is absent or no sphere, no quad is made
// and nothing is printed, with no fallback to the model. WRONG_ID, -1 and -2 name no such object,
// so the model's sphere is used, and a message appears only when there is no model either.
TEST_F(FrameRenderTest, ShadowQuadComesFromTheCullingSphereOrTheModel) {
    ocean->getWorldTree()->height = 2.0f;
    // The centre away from the origin is deliberate input: the expected vertices stay centred on
    // zero, so only the radius of the sphere may be used.
    ocean->getCollisionObjecPool()->put(7, new G_SphereCObj(Vector3f(9, 9, 9), 5.0f));
    ocean->getCollisionObjecPool()->put(8, new G_OBBboxCObj(8));
    const ShadowCase cases[] = {
        {"culling sphere", 7, kModelId, 5.0f, ""},
        {"culling object that is no sphere", 8, kModelId, 0.0f, ""},
        {"culling object that is absent", 9, kModelId, 0.0f, ""},
        {"no culling object: the model's sphere", WRONG_ID, kModelId, 8.0f, ""},
        {"always in sight: the model's sphere", -1, kModelId, 8.0f, ""},
        {"never culled: the model's sphere", -2, kModelId, 8.0f, ""},
        {"no model", WRONG_ID, WRONG_ID, 0.0f,
         "G_ABaseRenderEntity: generateTeraShadow: no way to generate, shadow generation abandoned\n\n"},
        {"model missing from the pool", -1, 42, 0.0f,
         "G_ABaseRenderEntity: generateTeraShadow: no way to generate, shadow generation abandoned\n\n"},
    };
    for (const ShadowCase& c : cases) {
        auto entity = std::unique_ptr<G_ABaseEntity>(new G_FrameRenderEntity(
            c.modelId, kRenderFlagShadow | 1, false, 1, Vector3f(), Quaternion(), Vector3f(), c.frustumId));
        G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
        CaptureStdout out;
        render->generateTeraShadow(ocean);
        EXPECT_EQ(out.finish(), c.log) << c.what;
        if (c.expectedRadius == 0.0f) {
            EXPECT_EQ(render->mShadowVertices, nullptr) << c.what;
            EXPECT_EQ(render->mShadowTexCoords, nullptr) << c.what;
            // Without a quad there are no arrays to compare.
            continue;
        }
        ASSERT_NE(render->mShadowVertices, nullptr) << c.what;
        // The quad lies 0.4 above the world tree's height of 2.
        const float r = c.expectedRadius, y = 2.4f;
        // Two triangles of three corners each, making 18 coordinates and 12 texture values. The
        // texture's u grows with x and its v falls as z grows, so corner (-r, -r) gets (0, 1) and
        // (r, r) gets (1, 0).
        const std::vector<float> vertices = {-r, y, -r, -r, y, r, r, y, r, -r, y, -r, r, y, r, r, y, -r};
        const std::vector<float> texCoords = {0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1};
        EXPECT_EQ(std::vector<float>(render->mShadowVertices, render->mShadowVertices + 18), vertices) << c.what;
        EXPECT_EQ(std::vector<float>(render->mShadowTexCoords, render->mShadowTexCoords + 12), texCoords)
            << c.what;
    }
}

TEST_F(FrameRenderTest, SecondShadowGenerationReplacesTheFirst) {
    auto entity = std::unique_ptr<G_ABaseEntity>(new G_FrameRenderEntity(kModelId, kRenderFlagShadow | 1, false, 1));
    G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
    render->generateTeraShadow(ocean);
    ASSERT_NE(render->mShadowVertices, nullptr);
    EXPECT_EQ(render->mShadowVertices[0], -8.0f);
    // The leak checker fails this test if the first pair is not freed.
    ocean->getWorldTree()->height = 1.0f;
    render->generateTeraShadow(ocean);
    // Element 1 is the y of the first corner. It is now 1 + 0.4, which shows that the second call
    // rebuilt the quad from the new height.
    EXPECT_EQ(render->mShadowVertices[1], 1.4f);
}

TEST_F(FrameRenderTest, ShadowQuadIsDrawnUnderTheEntity) {
    // With culling off, the quad's winding plays no part in whether it shows up.
    GLAT::disableCullFace();
    // The shadow texture is looked up under id -1. A solid colour lets single pixels tell shadow
    // from background.
    ocean->getTexturePool()->put(-1, new SolidTexture(0, 200, 100));
    const Pixel shade{0, 200, 100, 255}, black{0, 0, 0, 255};
    struct Case {
        const char* what;
        bool withScale;
        Vector3f shadowScale;
        // Window positions expected inside and outside the shadow. With the model's radius of 8
        // the unscaled quad covers 34 to 50 both ways about (42, 42). Scaled by 2 and 0.5 it
        // covers columns 26 to 58 and rows 38 to 46, so (56, 42) is shaded and (42, 48) is not.
        std::vector<std::array<int, 2>> shaded, clear;
    };
    // The entity stands at x 10, z -10 (window 42, 42); the quad is 16 wide.
    const Case cases[] = {
        {"unscaled", true, {1, 1, 1}, {{{42, 42}}, {{49, 42}}, {{42, 35}}}, {{{52, 42}}, {{22, 22}}, {{42, 52}}}},
        {"scaled in x and z", true, {2, 1, 0.5f}, {{{56, 42}}, {{28, 42}}, {{42, 45}}}, {{{42, 48}}, {{42, 36}}}},
        {"no shadow scale: no shadow", false, {}, {}, {{{42, 42}}}},
    };
    for (const Case& c : cases) {
        auto entity = std::unique_ptr<G_ABaseEntity>(new G_FrameRenderEntity(
            kModelId, kRenderFlagShadow | 1, false, 1, Vector3f(10, 5, -10), Quaternion(), Vector3f(1, 1, 1), -1));
        G_ABaseRenderEntity* render = castToRenderEntity(entity.get());
        render->generateTeraShadow(ocean);
        // The scale is optional and stays null unless set. A null scale turns the shadow off even
        // though the quad was generated.
        if (c.withScale) render->mShadowScale = new Vector3f(c.shadowScale);
        lookStraightDown();
        CaptureStdout out;
        drawOnce(render, 16);
        EXPECT_EQ(out.finish(), "") << c.what;
        for (const auto& p : c.shaded) EXPECT_EQ(gl.pixel(p[0], p[1]), shade) << c.what << " at " << p[0] << "," << p[1];
        for (const auto& p : c.clear) EXPECT_EQ(gl.pixel(p[0], p[1]), black) << c.what << " at " << p[0] << "," << p[1];
        // The shadow's own switches are undone before the model is drawn.
        ASSERT_FALSE(model->calls.empty());
        EXPECT_FALSE(model->calls.back().blending);
    }
    // Without a generated quad the flag draws nothing and says nothing.
    auto bare = std::unique_ptr<G_ABaseEntity>(new G_FrameRenderEntity(kModelId, kRenderFlagShadow | 1, false, 1));
    // Here the scale is set but no quad was generated, the reverse of the last case above. The
    // entity stands at the origin, so a shadow would cover the centre pixel checked below.
    castToRenderEntity(bare.get())->mShadowScale = new Vector3f(1, 1, 1);
    lookStraightDown();
    CaptureStdout out;
    drawOnce(castToRenderEntity(bare.get()), 16);
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(gl.pixel(32, 32), black);
}

// ------------------------------------------------------------ construction

TEST(FrameRenderConstruction, EachClassHasItsCodePartsAndDefaults) {
    // The values differ from one another so that swapped constructor arguments show up in the
    // checks.
    const Vector3f position(1, 2, 3), scale(4, 5, 6), scaler(7, 8, 9);
    // The second component is x, as the check of getDirection().x against 1 shows.
    const Quaternion direction(0, 1, 0, 0);
    std::vector<std::unique_ptr<G_ABaseEntity>> shortForms;
    shortForms.emplace_back(new G_FrameRenderEntity(5, 0x11, true, 21));
    shortForms.emplace_back(new G_FrameRenderScriptEntity(5, 0x11, true, 31, 21));
    shortForms.emplace_back(new G_FrameRenderPhysicsEntity(5, 0x11, true, 2, 41, scaler, 21));
    shortForms.emplace_back(new G_FrameRenderPhyscsScriptEntity(5, 0x11, true, 2, 41, scaler, 31, 21));
    std::vector<std::unique_ptr<G_ABaseEntity>> longForms;
    // After the placement, 61 is the pickable id, 71 the frustum id and 9 the render priority. The
    // other classes end with the same arguments after their own ids.
    longForms.emplace_back(
        new G_FrameRenderEntity(5, 0x11, true, 21, position, direction, scale, true, 61, true, 71, 9));
    longForms.emplace_back(
        new G_FrameRenderScriptEntity(5, 0x11, true, 31, 21, position, direction, scale, true, 61, true, 71, 9));
    longForms.emplace_back(new G_FrameRenderPhysicsEntity(5, 0x11, true, 2, 41, scaler, 21, position, direction,
                                                          scale, true, 61, true, 71, 9));
    longForms.emplace_back(new G_FrameRenderPhyscsScriptEntity(5, 0x11, true, 2, 41, scaler, 31, 21, position,
                                                               direction, scale, true, 61, true, 71, 9));
    // These three tables follow the order in which the entities were added above, so a class added
    // there needs an entry in each of them.
    const uint32_t codes[] = {10, 11, 14, 15};
    const bool scripted[] = {false, true, false, true};
    const bool physical[] = {false, false, true, true};
    for (int i = 0; i < 4; ++i) {
        for (bool isLong : {false, true}) {
            G_ABaseEntity* e = (isLong ? longForms : shortForms)[i].get();
            EXPECT_EQ(e->mEntityType, codes[i]);
            EXPECT_EQ(e->mEntityId, 21);
            G_ABaseRenderEntity* render = castToRenderEntity(e);
            ASSERT_NE(render, nullptr);
            // The id is read through the entity, the render part and, where there is one, the
            // script part. All must give 21, so that a lookup through any of them finds the same
            // entity.
            EXPECT_EQ(render->getEntityId(), 21);
            EXPECT_EQ(render->mModelId, 5);
            EXPECT_EQ(render->mRenderFlag, 0x11);
            EXPECT_TRUE(render->mAnimating);
            // The short form leaves priority at 0, the frustum and pickable ids at WRONG_ID, and
            // scale and direction at zero.
            EXPECT_EQ(render->mRenderPrio, isLong ? 9 : 0);
            EXPECT_EQ(render->mCurrentFrame, -1);
            EXPECT_EQ(e->mFrustumId, isLong ? 71 : WRONG_ID);
            EXPECT_EQ(e->mPickable, isLong);
            EXPECT_EQ(e->mPickableId, isLong ? 61 : WRONG_ID);
            EXPECT_EQ(e->mScale.x, isLong ? 4.0f : 0.0f);
            EXPECT_EQ(render->getDirection().x, isLong ? 1.0f : 0.0f);
            G_ABaseScriptEntity* script = castToScriptEntity(e);
            // The cast gives null for a class without a script part, so callers can use it to ask
            // whether an entity has one. The physics cast below works the same way.
            EXPECT_EQ(script != nullptr, scripted[i]);
            if (script) {
                EXPECT_EQ(script->getMScriptId(), 31);
                EXPECT_EQ(script->getEntityId(), 21);
            }
            G_ABasePhysicsEntity* physics = castToPhysicsEntity(e);
            EXPECT_EQ(physics != nullptr, physical[i]);
            if (physics) {
                EXPECT_EQ(physics->getCObjId(), 41);
                EXPECT_EQ(physics->getCObjScaler().y, 8.0f);
                // The position is given once to the constructor, yet it must also be reachable
                // through the physics part.
                EXPECT_EQ(physics->getPosition().z, isLong ? 3.0f : 0.0f);
            }
        }
    }
    // The medium form leaves the pick flags unset.
    G_FrameRenderEntity medium(5, 1, false, 21, position, direction, scale, 71);
    EXPECT_EQ(medium.mFrustumId, 71);
    EXPECT_FALSE(medium.mPickable);
    EXPECT_EQ(medium.mPosition.y, 2.0f);
    EXPECT_EQ(medium.mRenderPrio, 0);
}

}  // namespace
