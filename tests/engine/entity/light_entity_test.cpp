// Light entities: switching GL lighting and one light on and off in pairs
// around what they light, the parameters they send, and the lights that
// never switch. Read back from the offscreen context.
#include "engine/entity/light_entity.h"

#include "engine/core/gl_state.h"
#include "engine/core/pools.h"
#include "engine/entity/frame_render_entity.h"
#include "tests/engine/entity/recording_model.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using namespace Korrin;
using namespace EntityFakes;
using TestSupport::CaptureStdout;
using TestSupport::OffscreenGL;

namespace {

// Draws light entities by hand in the order a frame would use and checks GL's own state after the
// steps. The fixture supplies an offscreen context and a pool holding a model that records the GL
// switches at the moment it is drawn, so the tests see both what a light sets and what a lit
// entity meets. GL state outlives a light object, so a light that was switched on must be drawn
// again before the next case starts. The construction test at the end uses neither fixture nor
// context and checks plain fields.
constexpr int kModelId = 3;

std::array<float, 4> lightParameter(GLenum light, GLenum name) {
    // A failed glGetLightfv leaves its output untouched, so the -1 values survive and cannot match
    // the non-negative values the tests expect.
    std::array<float, 4> v{-1, -1, -1, -1};
    glGetLightfv(light, name, v.data());
    return v;
}

float lightScalar(GLenum light, GLenum name) {
    float v = -1;
    glGetLightfv(light, name, &v);
    return v;
}

// The context is a member, so it exists before SetUp and is destroyed after TearDown; the GL calls
// in both depend on that.
class LightEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        models = G_ModelPool::getInstance();
        model = new RecordingModel(2, 0);
        // The raw pointer stays in the fixture so tests can read the recorded calls; TearDown
        // deletes the pool and not the model.
        models->put(kModelId, model);
        GLAT::pushAttribute();
        GLAT::enableTexture2D();
        GLAT::enableVertexArray();
        GLAT::enableCoordinateArray();
        glMatrixMode(GL_MODELVIEW);
        // GL transforms a light position by the model-view matrix current when it is sent. With
        // the identity, (1, 2, 3) reads back unchanged; another matrix would break the GL_POSITION
        // check.
        glLoadIdentity();
    }
    void TearDown() override {
        CaptureStdout quiet;
        GLAT::popAttribute();
        GLAT::release();
        delete models;
    }
    // A light needs no textures, meshes or view points here, so those arguments are null. One call
    // flips the light, so callers pair them.
    void drawLight(G_LightEntity& light) { light.draw(models, nullptr, nullptr, 16, nullptr, nullptr, nullptr); }

    OffscreenGL gl{16, 16};
    G_ModelPool* models = nullptr;
    RecordingModel* model = nullptr;
};

TEST_F(LightEntityTest, SwitchesLightingAndItsLightOnlyAroundWhatItLights) {
    // Both rounds share one context. In the second, the check that the other light is off holds
    // only if the first round's closing draw really switched GL_LIGHT0 off.
    for (int lightId : {0, 1}) {
        model->calls.clear();
        G_LightEntity light(40 + lightId, lightId, true, 1, Vector3f(1, 2, 3), WRONG_ID, false);
        light.setPointLightParas(Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.4f, 0.5f, 0.6f), Vector3f(0.7f, 0.8f, 0.9f),
                                 1, 0, 0);
        // The list names entity 7, the id of lit, but the test draws by hand: lit and unlit differ
        // in what they meet because of their place between the drawLight calls.
        light.getEnlightenList()->push_back(7);
        G_FrameRenderEntity lit(kModelId, 1, false, 7);
        G_FrameRenderEntity unlit(kModelId, 1, false, 8);
        const GLenum glLight = lightId == 0 ? GL_LIGHT0 : GL_LIGHT1;
        const GLenum otherLight = lightId == 0 ? GL_LIGHT1 : GL_LIGHT0;

        // The render order: light, the entity it lights, light, then the rest.
        drawLight(light);
        EXPECT_TRUE(light.mLightLit);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(glLight));
        EXPECT_FALSE(glIsEnabled(otherLight));
        // The colours are given as three components; the fourth reads back as 1. Exact comparison
        // works because the same float literals are sent and expected.
        EXPECT_EQ(lightParameter(glLight, GL_AMBIENT), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 1}));
        EXPECT_EQ(lightParameter(glLight, GL_DIFFUSE), (std::array<float, 4>{0.4f, 0.5f, 0.6f, 1}));
        EXPECT_EQ(lightParameter(glLight, GL_SPECULAR), (std::array<float, 4>{0.7f, 0.8f, 0.9f, 1}));
        // w 0: a directional light shining from its position.
        EXPECT_EQ(lightParameter(glLight, GL_POSITION), (std::array<float, 4>{1, 2, 3, 0}));
        lit.draw(models, nullptr, nullptr, 16, nullptr, nullptr, nullptr);
        // The second draw of the same light is the closing half of the pair; without it unlit
        // would be recorded with lighting on.
        drawLight(light);
        EXPECT_FALSE(light.mLightLit);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(glLight));
        unlit.draw(models, nullptr, nullptr, 16, nullptr, nullptr, nullptr);

        // Fatal on purpose: the lines below index calls 0 and 1, which must exist.
        ASSERT_EQ(model->calls.size(), 2u);
        EXPECT_TRUE(model->calls[0].lighting) << lightId;
        // Comparing both flags with lightId proves that exactly one light was on while lit was
        // drawn: for lightId 1, light0 must be false and light1 true.
        EXPECT_EQ(model->calls[0].light0, lightId == 0);
        EXPECT_EQ(model->calls[0].light1, lightId == 1);
        EXPECT_FALSE(model->calls[1].lighting) << lightId;
        EXPECT_FALSE(model->calls[1].light0 || model->calls[1].light1) << lightId;
    }
}

TEST_F(LightEntityTest, SendsAttenuationOnlyWhenAttenuated) {
    struct Case {
        bool attenuate;
        float constant, linear, quadratic;
    };
    // GL's own values are 1, 0, 0.
    const Case cases[] = {{true, 0.5f, 0.25f, 0.125f}, {false, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // Light parameters persist in the context. Without this reset the second case would read
        // the 0.5, 0.25 and 0.125 left by the first and fail although its light sent nothing.
        glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
        G_LightEntity light(40, 0, true, 1, c.attenuate);
        light.setPointLightParas(Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1), 0.5f, 0.25f, 0.125f);
        EXPECT_EQ(light.isAttenuate(), c.attenuate);
        drawLight(light);
        // The values are powers of two, exact in binary, so no tolerance is needed.
        EXPECT_EQ(lightScalar(GL_LIGHT0, GL_CONSTANT_ATTENUATION), c.constant) << c.attenuate;
        EXPECT_EQ(lightScalar(GL_LIGHT0, GL_LINEAR_ATTENUATION), c.linear) << c.attenuate;
        EXPECT_EQ(lightScalar(GL_LIGHT0, GL_QUADRATIC_ATTENUATION), c.quadratic) << c.attenuate;
        // Closes the pair, so the next case's new light starts with lighting off.
        drawLight(light);
    }
}

TEST_F(LightEntityTest, LightsThatMayNotSwitchNeverTouchGl) {
    struct Case {
        int lightId;
        bool lightingOn;
        const char* log;
    };
    // The first case has a valid id but lighting turned off, and stays silent. Ids 2 and -1 lie
    // just outside either end of the valid range 0 to 1.
    const Case cases[] = {
        {0, false, ""},
        {2, true, "G_LightEntity: wrong lightId, must be 0 or 1, lighting abandoned\n\n"},
        {-1, true, "G_LightEntity: wrong lightId, must be 0 or 1, lighting abandoned\n\n"},
    };
    const std::array<float, 4> defaultAmbient{0, 0, 0, 1};
    for (const Case& c : cases) {
        G_LightEntity light(40, c.lightId, c.lightingOn, 1, Vector3f(5, 5, 5), 3, true);
        // All of these differ from GL's defaults, so a parameter that slipped through would show:
        // ambient would read 1, 1, 1 instead of 0, 0, 0, and constant attenuation 2 instead of 1.
        light.setPointLightParas(Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1), 2, 3, 4);
        CaptureStdout out;
        drawLight(light);
        drawLight(light);
        // The message is expected twice because both draws must complain; a light that was refused
        // once is not remembered as such.
        EXPECT_EQ(out.finish(), std::string(c.log) + c.log) << c.lightId;
        EXPECT_FALSE(light.mLightLit);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
        EXPECT_EQ(lightParameter(GL_LIGHT0, GL_AMBIENT), defaultAmbient);
        EXPECT_EQ(lightScalar(GL_LIGHT0, GL_CONSTANT_ATTENUATION), 1.0f);
    }
}

// The calls form one chain on a single light, so each check depends on the toggles before it: on,
// off, on, unchanged, off. Adding or removing a toggling call flips the later expectations.
TEST_F(LightEntityTest, FrameOperationsToggleLikeDrawExceptTheTextureCycle) {
    G_LightEntity light(40, 1, true, 1, false);
    light.drawFrame(models, nullptr, nullptr, 16, 0, 1, 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    light.drawFrameOne(models, nullptr, nullptr, 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    light.drawFrameOneWithTexAni(models, nullptr, nullptr, 16, 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // This one must leave the light as it is. If it toggled, GL_LIGHT1 would go off here and the
    // draw below would switch lighting on again instead of off.
    light.drawFrameWithTexAni(models, nullptr, nullptr, 16, 0, 1, 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(light.mLightLit);
    light.draw(models, nullptr, nullptr, 16, nullptr, nullptr, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST(LightEntityConstruction, IsARenderEntityWithoutModel) {
    struct Case {
        std::unique_ptr<G_LightEntity> light;
        Vector3f position;
        int32_t frustumId;
        bool pickable;
    };
    // The three constructor forms: without placement, with position and frustum id, and the long
    // one that also makes the entity pickable. The unplaced form is expected to fall back to zeros
    // and WRONG_ID.
    Case cases[3];
    cases[0] = {std::make_unique<G_LightEntity>(40, 1, true, 0x21, false), Vector3f(0, 0, 0), WRONG_ID, false};
    cases[1] = {std::make_unique<G_LightEntity>(40, 1, true, 0x21, Vector3f(1, 2, 3), 6, false), Vector3f(1, 2, 3),
                6, false};
    cases[2] = {std::make_unique<G_LightEntity>(40, 1, true, 0x21, Vector3f(1, 2, 3), true, 9, true, 6, false),
                Vector3f(1, 2, 3), 6, true};
    for (Case& c : cases) {
        G_ABaseEntity* entity = c.light.get();
        EXPECT_EQ(entity->mEntityType, 34u);
        G_ABaseRenderEntity* render = castToRenderEntity(entity);
        // Compares against the static_cast so that the cast must return this light's own render
        // part. It is fatal because render is dereferenced below.
        ASSERT_EQ(render, static_cast<G_ABaseRenderEntity*>(c.light.get()));
        EXPECT_EQ(render->getEntityId(), 40);
        EXPECT_EQ(render->mModelId, WRONG_ID);
        EXPECT_EQ(render->mRenderFlag, 0x21);
        EXPECT_FALSE(render->mAnimating);
        EXPECT_EQ(render->mRenderPrio, 0);
        EXPECT_EQ(castToScriptEntity(entity), nullptr);
        EXPECT_EQ(castToPhysicsEntity(entity), nullptr);
        EXPECT_EQ(c.light->getLightPosition().y, c.position.y);
        // None of the forms takes a scale, so it stays zero even for the placed lights.
        EXPECT_EQ(entity->mScale.x, 0.0f);
        EXPECT_EQ(entity->mFrustumId, c.frustumId);
        EXPECT_EQ(entity->mPickable, c.pickable);
        EXPECT_FALSE(c.light->mLightLit);
        EXPECT_TRUE(c.light->getEnlightenList()->empty());
        EXPECT_EQ(c.light->getAttenuation(), 0.0f);
        EXPECT_EQ(c.light->getQuadraticAttenuation(), 0.0f);
    }
    G_LightEntity spot(41, 0, true, 1, true);
    // Ambient, diffuse and specular each use a different axis, so swapped arguments would show:
    // ambient is checked on x and diffuse on y, where the other one is 0.
    spot.setSpotLightParas(Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), 1, 2, 3, 45);
    EXPECT_EQ(spot.getLightDirection().y, -1.0f);
    EXPECT_EQ(spot.getAmbient().x, 1.0f);
    EXPECT_EQ(spot.getDiffuse().y, 1.0f);
    EXPECT_EQ(spot.getLinearAttenuation(), 2.0f);
    EXPECT_EQ(spot.mCutOff, 45.0f);
    spot.setLightPosition(Vector3f(4, 5, 6));
    // Set through the light's setter and read through getPosition, which shows that both reach the
    // same position.
    EXPECT_EQ(spot.getPosition().z, 6.0f);
}

}  // namespace
