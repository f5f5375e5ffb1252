// Particle generators: fixed render part, no cast reaches them, their draw
// never draws a model frame, and their ground shadow leaves the depth test
// as it was (the frame-animated entities switch it off for theirs).
#include "engine/entity/particle_gen_entity.h"

#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "tests/engine/entity/recording_model.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Korrin;
using namespace EntityFakes;
using TestSupport::CaptureStdout;
using TestSupport::OffscreenGL;
using TestSupport::Pixel;

namespace {

// Checks what a particle generator fixes at construction, then what its draw operations pass on to
// a recording model, and last its shadow as real pixels. The construction test needs no context,
// while the drawing tests share a fixture that fills the model and texture pools of the data
// ocean. The drawing tests overwrite the model id and render flag that the constructor fixed,
// because a generator otherwise has no model that could be drawn or cast a shadow.
constexpr int kModelId = 3;

TEST(ParticleGenConstruction, FixedRenderPartAndNoCast) {
    const Vector3f scaler(1, 2, 3), position(4, 5, 6), scale(7, 8, 9);
    std::unique_ptr<G_ParticleGenEntity> forms[] = {
        std::make_unique<G_ParticleGenEntity>(2, 55, scaler, 30),
        std::make_unique<G_ParticleGenEntity>(2, 55, scaler, 30, position, scale, 12),
        std::make_unique<G_ParticleGenEntity>(2, 55, scaler, 30, position, scale, true, 13, true, 12),
    };
    for (int i = 0; i < 3; ++i) {
        G_ParticleGenEntity& p = *forms[i];
        // 70 is 64 + 4 + 2, so it contains the bit 4 that codes 4 and 5 share. The physics cast
        // below must still give null, so testing that single bit is not enough to decide a cast.
        EXPECT_EQ(p.mEntityType, 70u);
        EXPECT_EQ(p.mEntityId, 30);
        EXPECT_EQ(p.mModelId, WRONG_ID);
        EXPECT_EQ(p.mRenderFlag, 0x90);
        EXPECT_TRUE(p.mAnimating);
        EXPECT_EQ(p.mRenderPrio, 0);
        EXPECT_EQ(p.getCObjId(), 55);
        EXPECT_EQ(p.getCObjScaler().z, 3.0f);
        EXPECT_EQ(p.mPosition.x, i == 0 ? 0.0f : 4.0f);
        EXPECT_EQ(p.mScale.z, i == 0 ? 0.0f : 9.0f);
        // No form takes a direction; w is 1 in all three.
        EXPECT_EQ(p.mDirection.w, 1.0f);
        EXPECT_EQ(p.mFrustumId, i == 0 ? WRONG_ID : 12);
        EXPECT_EQ(p.mPickable, i == 2);
        EXPECT_EQ(p.mPickableId, i == 2 ? 13 : WRONG_ID);
        EXPECT_EQ(castToRenderEntity(&p), nullptr);
        EXPECT_EQ(castToPhysicsEntity(&p), nullptr);
        EXPECT_EQ(castToScriptEntity(&p), nullptr);
    }
}

class ParticleDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        CaptureStdout quiet;
        ocean = G_DataOcean::getInstance();
        model = new RecordingModel(4, 2, 8.0f);
        ocean->getModelPool()->put(kModelId, model);
        // The shadow test expects exactly this colour on the ground, so changing it means changing
        // shade there.
        ocean->getTexturePool()->put(-1, new SolidTexture(0, 200, 100));
        GLAT::pushAttribute();
        GLAT::enableTexture2D();
        GLAT::enableVertexArray();
        GLAT::enableCoordinateArray();
        // The shadow test relies on depth testing being on before the entities draw, and checks
        // that it is on again afterwards.
        GLAT::enableDepthTest();
    }
    void TearDown() override {
        CaptureStdout quiet;
        GLAT::popAttribute();
        GLAT::release();
        delete ocean;
    }

    OffscreenGL gl{64, 64};
    G_DataOcean* ocean = nullptr;
    RecordingModel* model = nullptr;
};

TEST_F(ParticleDrawTest, DrawNeverDrawsAModelFrame) {
    G_ParticleGenEntity particle(0, WRONG_ID, Vector3f(1, 1, 1), 30);
    // The constructor leaves WRONG_ID here. With a real model in place, an empty call list means
    // that draw skipped the model, not that it found none.
    particle.mModelId = kModelId;
    particle.initiateAFrameAniEntity(0, 3, 10);
    particle.initiateATexFrameAniEntity(0, 2, 10.0f, true);
    Vector3f eye(0, 10, 10), center(0, 0, 0);
    for (bool animating : {true, false}) {
        particle.mAnimating = animating;
        // Set again in each round, so both the animating and the still case run with texture
        // frames requested.
        particle.mRenderFlag = 0x90 | kRenderFlagTexFrames;
        particle.draw(ocean->getModelPool(), ocean->getTexturePool(), ocean->getMeshPool(), 60, nullptr, &eye,
                      &center);
    }
    EXPECT_TRUE(model->calls.empty());
    // The texture-frame operations do nothing; the frame operations are the
    // frame-animated entities' own.
    particle.drawFrameWithTexAni(ocean->getModelPool(), nullptr, nullptr, 60, 0, 3, 1);
    particle.drawFrameOneWithTexAni(ocean->getModelPool(), nullptr, nullptr, 60, 1);
    EXPECT_TRUE(model->calls.empty());
    particle.drawFrame(ocean->getModelPool(), nullptr, nullptr, 60, 0, 3, 1);
    particle.drawFrameOne(ocean->getModelPool(), nullptr, nullptr, 1);
    ASSERT_EQ(model->calls.size(), 2u);
    EXPECT_EQ(model->calls[0].frame, 0);
    EXPECT_EQ(model->calls[0].nextFrame, 1);
    // 60 * 10 / 1000 = 0.6 of the way from frame 0 to frame 1. The earlier calls also passed 60,
    // so this holds only if they did not advance the frame animation.
    EXPECT_NEAR(model->calls[0].blend, 0.6f, 1e-5);
    EXPECT_TRUE(model->calls[1].still);
    CaptureStdout out;
    // The model has 4 frames, numbered 0 to 3. An end frame of 3 was accepted above; 4 is the
    // first one past the end.
    particle.drawFrame(ocean->getModelPool(), nullptr, nullptr, 60, 0, 4, 1);
    EXPECT_EQ(out.finish(), "G_ABaseRenderEntity: wrong frame to go, drawFrame abandoned\n\n");
}

// A red square over the entity (window x 40 to 52) at world height 10, nearer than the shadow,
// drawn with the depth test on so it writes depth.
void drawOccluder() {
    // With texturing on, the square would be tinted by whatever texture is bound; it is switched
    // back on below for the shadow.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    // z from -20 to 0 maps to window y 52 down to 32, so pixel (42, 42) lies inside the square.
    glVertex3f(8, 10, -20);
    glVertex3f(20, 10, -20);
    glVertex3f(20, 10, 0);
    glVertex3f(8, 10, 0);
    glEnd();
    // Back to white, so the red does not tint what is drawn next.
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

TEST_F(ParticleDrawTest, ShadowKeepsTheDepthTestWhereFrameEntitiesDropIt) {
    const Pixel red{255, 0, 0, 255}, shade{0, 200, 100, 255};
    // World (10, 0, -10) lands at window (32 + 10, 32 + 10) = (42, 42), the pixel checked under
    // the occluder.
    G_ParticleGenEntity particle(0, WRONG_ID, Vector3f(1, 1, 1), 30, Vector3f(10, 0, -10), Vector3f(1, 1, 1), -1);
    G_FrameRenderEntity frame(kModelId, kRenderFlagShadow | 1, false, 31, Vector3f(10, 0, -10), Quaternion(),
                              Vector3f(1, 1, 1), -1);
    struct Case {
        G_ABaseRenderEntity* entity;
        Pixel underOccluder;
    };
    particle.mRenderFlag = 0x90 | kRenderFlagShadow;
    particle.mModelId = kModelId;
    const Case cases[] = {{&particle, red}, {&frame, shade}};
    for (const Case& c : cases) {
        c.entity->generateTeraShadow(ocean);
        c.entity->mShadowScale = new Vector3f(1, 1, 1);
        // Clears colour and depth, so the second entity does not meet the shadow or depth values
        // of the first.
        lookStraightDown();
        drawOccluder();
        // Confirms the occluder is really there first; otherwise a result under it would prove
        // nothing.
        ASSERT_EQ(gl.pixel(42, 42), red);
        c.entity->draw(ocean->getModelPool(), ocean->getTexturePool(), ocean->getMeshPool(), 16, nullptr, nullptr,
                       nullptr);
        EXPECT_EQ(gl.pixel(42, 42), c.underOccluder);
        // Outside the occluder both shadows show.
        EXPECT_EQ(gl.pixel(36, 42), shade);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

}  // namespace
