// engine/entity/light_entity.h
// G_LightEntity (type 34): one of the two OpenGL lights, switched on only
// around the entities it lights. The render manager places the light's id
// directly before and after each entity of its enlighten list, so draw runs
// in pairs: the first switches lighting and the light on (sending the
// light's parameters), the second switches them off again.
// Owned by G_EntityPool; drawn on the window thread inside the frame.
#pragma once

#include "engine/entity/base_entity.h"

#include <list>

namespace Korrin {

class G_LightEntity : public G_ABaseRenderEntity, public G_ABaseEntity {
public:
    G_LightEntity(int32_t id, int32_t lightId, bool lightingOn, int32_t renderFlag, bool attenuate);
    G_LightEntity(int32_t id, int32_t lightId, bool lightingOn, int32_t renderFlag, Vector3f position,
                  int32_t frustumId, bool attenuate);
    G_LightEntity(int32_t id, int32_t lightId, bool lightingOn, int32_t renderFlag, Vector3f position,
                  bool pickable, int32_t pickableId, bool movable, int32_t frustumId, bool attenuate);
    ~G_LightEntity() override;

    // Each toggles the light as draw does (elapsed time 1, no camera).
    void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) override;
    void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      uint32_t drawWord) override;
    void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                double elapsed, uint32_t drawWord) override;
    // A light has no texture frames: does nothing.
    void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                             double elapsed, int32_t startFrame, int32_t endFrame,
                             uint32_t drawWord) override;
    // Switches lighting and the light on when it is off, off when it is on;
    // nothing while the light is switched out of drawing or its GL light is
    // neither 0 nor 1 (logged).
    void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
              Matrix4f* view, Vector3f* eye, Vector3f* center) override;

    // Ids of the entities this light lights.
    std::list<int32_t>* getEnlightenList() { return mEnlightenList; }

    Vector3f& getLightPosition() { return mPosition; }
    void setLightPosition(const Vector3f& position) { mPosition.setValues(position.x, position.y, position.z); }
    Vector3f& getAmbient() { return mAmbient; }
    void setAmbient(const Vector3f& ambient) { mAmbient = ambient; }
    Vector3f& getDiffuse() { return mDiffuse; }
    void setDiffuse(const Vector3f& diffuse) { mDiffuse = diffuse; }
    void setSpecular(const Vector3f& specular) { mSpecular = specular; }
    Vector3f& getLightDirection() { return mLightDirection; }
    void setLightDirection(Vector3f direction) { mLightDirection = direction; }
    bool isAttenuate() const { return mAttenuate; }
    void setAttenuate(bool attenuate) { mAttenuate = attenuate; }
    float getAttenuation() const { return mAttenuation; }
    void setAttenuation(float value) { mAttenuation = value; }
    float getLinearAttenuation() const { return mLinearAttenuation; }
    void setLinearAttenuation(float value) { mLinearAttenuation = value; }
    float getQuadraticAttenuation() const { return mQuadraticAttenuation; }
    void setQuadraticAttenuation(float value) { mQuadraticAttenuation = value; }

    // (ambient, diffuse, specular, constant, linear, quadratic attenuation)
    void setPointLightParas(const Vector3f& ambient, const Vector3f& diffuse, const Vector3f& specular,
                            float constant, float linear, float quadratic);
    // (spot direction, ambient, diffuse, specular, the three attenuation
    // factors, cut-off); the direction and cut-off are kept, not sent to GL.
    void setSpotLightParas(const Vector3f& direction, const Vector3f& ambient, const Vector3f& diffuse,
                           const Vector3f& specular, float constant, float linear, float quadratic,
                           float cutOff);

    KORRIN_ENTITY_ACCESSORS

    std::list<int32_t>* mEnlightenList = new std::list<int32_t>();
    // Takes part in drawing at all.
    bool mLightingOn;
    // Switched on at this moment; flips at every draw that switches.
    bool mLightLit = false;
    // Which GL light: 0 or 1.
    int32_t mLightId;
    Vector3f mAmbient{0, 0, 0};
    Vector3f mDiffuse{0, 0, 0};
    Vector3f mSpecular{0, 0, 0};
    Vector3f mLightDirection{0, 0, 0};
    bool mAttenuate;
    float mAttenuation = 0.0f;
    float mLinearAttenuation = 0.0f;
    float mQuadraticAttenuation = 0.0f;
    float mCutOff = 0.0f;

private:
    // Sends colours, position (as a directional light: w 0) and, when
    // attenuated, the attenuation factors to `light`.
    void setUpLight(unsigned int light);
};

}  // namespace Korrin
