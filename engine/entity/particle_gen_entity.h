// engine/entity/particle_gen_entity.h
// G_ParticleGenEntity (type 70): a particle generator with a physics part and
// a render part fixed at no model, sphere billboard with blending (0x90),
// animating. Its type code lacks the frame-animation bit, so its draw places
// it and draws its ground shadow but never a model frame, and the render
// cast does not hand it to the render manager. Nothing in the game builds one.
// Owned by G_EntityPool; drawn on the window thread inside the frame.
#pragma once

#include "engine/entity/base_entity.h"

namespace Korrin {

class G_ParticleGenEntity : public G_ABasePhysicsEntity, public G_ABaseRenderEntity, public G_ABaseEntity {
public:
    G_ParticleGenEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id);
    G_ParticleGenEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                        const Vector3f& position, const Vector3f& scale, int32_t frustumId);
    G_ParticleGenEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                        const Vector3f& position, const Vector3f& scale, bool pickable, int32_t pickableId,
                        bool movable, int32_t frustumId);
    ~G_ParticleGenEntity() override;

    // The frame cycle and still pose of the frame-animated entities.
    void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) override;
    void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      uint32_t drawWord) override;
    // The frame-animated draw with the shadow leaving normals and depth test
    // alone, the sphere billboard only, and no texture frames.
    void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
              Matrix4f* view, Vector3f* eye, Vector3f* center) override;
    // No texture frames: these do nothing.
    void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                             double elapsed, int32_t startFrame, int32_t endFrame,
                             uint32_t drawWord) override;
    void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                double elapsed, uint32_t drawWord) override;

    KORRIN_ENTITY_ACCESSORS
};

}  // namespace Korrin
