/*
 * Assembles type 70 entities from a physics, a render and a base part, and forwards their drawing
 * to FrameRenderDrawing. The constructors differ in what reaches G_ABaseEntity; the physics
 * arguments pass through unchanged and the render part gets the same fixed values. Each drawing
 * call hands over the entity itself, so FrameRenderDrawing works on its state and nothing is kept
 * here between frames.
 */
#include "engine/entity/particle_gen_entity.h"

#include "engine/entity/frame_render_entity.h"

namespace Korrin {

namespace {
// Initialising this constant performs the registration at static initialisation; its value is not
// read afterwards. The 70 must agree with kParticleType, which the constructors pass on.
[[maybe_unused]] const bool kParticleParts = registerEntityClass<G_ParticleGenEntity>(70);

// 70 is 64 + 4 + 2, so it contains the 4 that is G_PhysicsEntity's whole type code, in line with
// the physics part here.
constexpr uint32_t kParticleType = 70;
constexpr int32_t kParticleRenderFlag = kRenderFlagSphereBillboard | kRenderFlagBlend;
// The values are matched by position, so their order has to follow Style's declaration.
constexpr FrameRenderDrawing::Style kParticleStyle{true, true, false};
}  // namespace

G_ParticleGenEntity::G_ParticleGenEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseRenderEntity(WRONG_ID, kParticleRenderFlag, true, 0),
      G_ABaseEntity(id, kParticleType) {}

// No direction parameter: the base part receives a default-constructed Quaternion, here and in the
// longer form.
G_ParticleGenEntity::G_ParticleGenEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                                         const Vector3f& position, const Vector3f& scale, int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseRenderEntity(WRONG_ID, kParticleRenderFlag, true, 0),
      G_ABaseEntity(id, kParticleType, position, Quaternion(), scale, frustumId) {}

G_ParticleGenEntity::G_ParticleGenEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                                         const Vector3f& position, const Vector3f& scale, bool pickable,
                                         int32_t pickableId, bool movable, int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseRenderEntity(WRONG_ID, kParticleRenderFlag, true, 0),
      G_ABaseEntity(id, kParticleType, position, Quaternion(), scale, pickable, pickableId, movable, frustumId) {}

G_ParticleGenEntity::~G_ParticleGenEntity() = default;

void G_ParticleGenEntity::drawFrame(G_ModelPool* models, G_TexturePool*, G_MeshPool*, double elapsed,
                                    int32_t startFrame, int32_t endFrame, uint32_t drawWord) {
    FrameRenderDrawing::drawFrame(*this, models, elapsed, startFrame, endFrame, drawWord);
}

void G_ParticleGenEntity::drawFrameOne(G_ModelPool* models, G_TexturePool*, G_MeshPool*, uint32_t drawWord) {
    FrameRenderDrawing::drawFrameOne(*this, models, drawWord);
}

// The view matrix is ignored; eye and center are what the shared drawing receives of the camera.
void G_ParticleGenEntity::draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                               Matrix4f*, Vector3f* eye, Vector3f* center) {
    FrameRenderDrawing::draw(*this, models, textures, meshes, elapsed, eye, center, kParticleStyle);
}

void G_ParticleGenEntity::drawFrameWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, int32_t, int32_t,
                                              uint32_t) {}

void G_ParticleGenEntity::drawFrameOneWithTexAni(G_ModelPool*, G_TexturePool*, G_MeshPool*, double, uint32_t) {}

}  // namespace Korrin
