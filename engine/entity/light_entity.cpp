/*
 * Switches one of two fixed-function OpenGL lights on and off as an entity in the drawing
 * sequence. Successive effective draws alternate: the first enables lighting and uploads the
 * stored parameters, the next disables both again, so what is drawn between the two is lit. The
 * setters only store values, which reach GL at the next switch-on.
 */
#include "engine/entity/light_entity.h"

#include "engine/core/gl_state.h"
#include "engine/core/log.h"

#include <GL/gl.h>

namespace Korrin {

namespace {
// Initialising this constant runs the registration during static initialisation; its value is not
// read here. The 34 must stay equal to kLightType, which the constructors hand to the base entity.
[[maybe_unused]] const bool kLightParts = registerEntityClass<G_LightEntity>(34);

constexpr uint32_t kLightType = 34;
}  // namespace

// A light has no model, so the render part gets WRONG_ID and animation off.
G_LightEntity::G_LightEntity(int32_t id, int32_t lightId, bool lightingOn, int32_t renderFlag, bool attenuate)
    : G_ABaseRenderEntity(WRONG_ID, renderFlag, false, 0),
      G_ABaseEntity(id, kLightType),
      mLightingOn(lightingOn),
      mLightId(lightId),
      mAttenuate(attenuate) {}

// Delegates with picking and moving turned off, and WRONG_ID as the pickable id.
G_LightEntity::G_LightEntity(int32_t id, int32_t lightId, bool lightingOn, int32_t renderFlag, Vector3f position,
                             int32_t frustumId, bool attenuate)
    : G_LightEntity(id, lightId, lightingOn, renderFlag, position, false, WRONG_ID, false, frustumId, attenuate) {}

G_LightEntity::G_LightEntity(int32_t id, int32_t lightId, bool lightingOn, int32_t renderFlag, Vector3f position,
                             bool pickable, int32_t pickableId, bool movable, int32_t frustumId, bool attenuate)
    : G_ABaseRenderEntity(WRONG_ID, renderFlag, false, 0),
      G_ABaseEntity(id, kLightType, position, Quaternion(), Vector3f(0, 0, 0), pickable, pickableId, movable,
                    frustumId),
      mLightingOn(lightingOn),
      mLightId(lightId),
      mAttenuate(attenuate) {}

// The entity owns mEnlightenList; deleting a null list does nothing.
G_LightEntity::~G_LightEntity() { delete mEnlightenList; }

// The frame range is irrelevant to a light, and draw reads none of its arguments, so the nulls are
// never dereferenced. Each call counts as one toggle.
void G_LightEntity::drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double, int32_t,
                              int32_t, uint32_t) {
    draw(models, textures, meshes, 1.0, nullptr, nullptr, nullptr);
}

void G_LightEntity::drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, uint32_t) {
    draw(models, textures, meshes, 1.0, nullptr, nullptr, nullptr);
}

void G_LightEntity::drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                           double, uint32_t) {
    draw(models, textures, meshes, 1.0, nullptr, nullptr, nullptr);
}

// Does nothing, so unlike the other draw variants it leaves the on/off alternation unchanged.
void G_LightEntity::drawFrameWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, int32_t, int32_t,
                                        uint32_t) {}

void G_LightEntity::draw(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, Matrix4f*, Vector3f*, Vector3f*) {
    if (!mLightingOn) return;
    // Leaves before the toggle: a bad id, say 2, changes neither GL state nor mLightLit.
    if (mLightId != 0 && mLightId != 1) {
        logPrint("G_LightEntity", "wrong lightId, must be 0 or 1, lighting abandoned");
        return;
    }
    if (!mLightLit) {
        GLAT::enableLighting();
        if (mLightId == 0) {
            GLAT::enableLight0();
            setUpLight(GL_LIGHT0);
        } else {
            GLAT::enableLight1();
            setUpLight(GL_LIGHT1);
        }
    } else {
        GLAT::disableLighting();
        if (mLightId == 0) GLAT::disableLight0();
        else GLAT::disableLight1();
    }
    // Flipped only after a real switch; with id 0, draw one enables GL_LIGHT0 and draw two
    // disables it.
    mLightLit = !mLightLit;
}

void G_LightEntity::setUpLight(unsigned int light) {
    float values[4];
    mAmbient.toFloatArray4(values, 1.0f);
    glLightfv(light, GL_AMBIENT, values);
    mDiffuse.toFloatArray4(values, 1.0f);
    glLightfv(light, GL_DIFFUSE, values);
    mSpecular.toFloatArray4(values, 1.0f);
    glLightfv(light, GL_SPECULAR, values);
    // GL transforms a light position by the modelview matrix current at this call, so the matrix
    // at switch-on matters.
    mPosition.toFloatArray4(values, 0.0f);
    glLightfv(light, GL_POSITION, values);
    // Without mAttenuate, the factors GL already holds for this light stay in force.
    if (mAttenuate) {
        glLightf(light, GL_CONSTANT_ATTENUATION, mAttenuation);
        glLightf(light, GL_LINEAR_ATTENUATION, mLinearAttenuation);
        glLightf(light, GL_QUADRATIC_ATTENUATION, mQuadraticAttenuation);
    }
}

// Values set while the light is lit show only after it has been switched off and on again.
void G_LightEntity::setPointLightParas(const Vector3f& ambient, const Vector3f& diffuse, const Vector3f& specular,
                                       float constant, float linear, float quadratic) {
    mAmbient = ambient;
    mDiffuse = diffuse;
    mSpecular = specular;
    mAttenuation = constant;
    mLinearAttenuation = linear;
    mQuadraticAttenuation = quadratic;
}

void G_LightEntity::setSpotLightParas(const Vector3f& direction, const Vector3f& ambient, const Vector3f& diffuse,
                                      const Vector3f& specular, float constant, float linear, float quadratic,
                                      float cutOff) {
    mLightDirection = direction;
    setPointLightParas(ambient, diffuse, specular, constant, linear, quadratic);
    mCutOff = cutOff;
}

}  // namespace Korrin
