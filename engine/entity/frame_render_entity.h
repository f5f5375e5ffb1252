// engine/entity/frame_render_entity.h
// The frame-animated render entities: G_FrameRenderEntity (type 10),
// G_FrameRenderScriptEntity (11), G_FrameRenderPhysicsEntity (14) and
// G_FrameRenderPhyscsScriptEntity (15). They share one drawing behaviour
// (FrameRenderDrawing): a model of G_ModelPool drawn at the entity's
// placement, still or as a looping cycle of blended model frames, optionally
// cycling through the model's textures, turned towards the camera
// (billboards), tinted, with a flat shadow quad on the ground.
//
// Render flag bits read by draw: 0x008 normals, 0x010 blending, 0x020 no
// face culling, 0x040 ground shadow, 0x080 sphere billboard, 0x100 cylinder
// billboard, 0x200 horizontal billboard (the first set wins), 0x400 tint,
// 0x800 texture-frame animation.
//
// Owned by G_EntityPool. Drawn on the window thread inside the frame, under
// the engine lock; every GL switch goes through GLAT and is put back.
#pragma once

#include "engine/entity/base_entity.h"

namespace Korrin {

class G_ABaseModel;

constexpr int32_t kRenderFlagNormals = 0x008;
constexpr int32_t kRenderFlagBlend = 0x010;
constexpr int32_t kRenderFlagNoCullFace = 0x020;
constexpr int32_t kRenderFlagShadow = 0x040;
constexpr int32_t kRenderFlagSphereBillboard = 0x080;
constexpr int32_t kRenderFlagCylinderBillboard = 0x100;
constexpr int32_t kRenderFlagHorizontalBillboard = 0x200;
constexpr int32_t kRenderFlagTint = 0x400;
constexpr int32_t kRenderFlagTexFrames = 0x800;

// The on-screen shift (pixels, x right, y up) that brings a rectangle
// [left, right] x [bottom, top] inside a viewport of width x height. When
// the rectangle is wider (taller) than the viewport its left (top) edge is
// kept, so the start of a bubble's text stays readable.
struct ScreenShift {
    float dx;
    float dy;
};
ScreenShift shiftIntoView(float left, float right, float bottom, float top, float width, float height);

// The drawing every render entity class shares, on the entity's render part.
// `tag` names the class in the log lines of the texture-frame paths.
class FrameRenderDrawing {
public:
    // How `draw` places the model and which shadow and animation paths it takes.
    struct Style {
        // The shadow quad also switches the normal array and the depth test off.
        bool shadowLeavesNormalsAndDepth;
        // Only the sphere billboard is honoured.
        bool sphereBillboardOnly;
        // The texture-frame paths are taken when switched on.
        bool texFrames;
    };
    static constexpr Style kFrameRenderStyle{false, false, true};

    // The render flag steps around the model: GL switches, shadow, placement,
    // tint, then the frame or still path by the animation switches.
    static void draw(G_ABaseRenderEntity& self, G_ModelPool* models, G_TexturePool* textures,
                     G_MeshPool* meshes, double elapsed, Vector3f* eye, Vector3f* center,
                     const Style& style);
    // One step of the frame cycle start..end, drawn with texture 0.
    static void drawFrame(G_ABaseRenderEntity& self, G_ModelPool* models, double elapsed,
                          int32_t startFrame, int32_t endFrame, uint32_t drawWord);
    // The model's current pose with texture 0.
    static void drawFrameOne(G_ABaseRenderEntity& self, G_ModelPool* models, uint32_t drawWord);
    // The frame cycle with the texture cycle beside it.
    static void drawFrameWithTexAni(G_ABaseRenderEntity& self, const char* tag, G_ModelPool* models,
                                    double elapsed, int32_t startFrame, int32_t endFrame,
                                    uint32_t drawWord);
    // The current pose with the texture cycle.
    static void drawFrameOneWithTexAni(G_ABaseRenderEntity& self, const char* tag,
                                       G_ModelPool* models, double elapsed, uint32_t drawWord);

    // glRotatef by the direction's angle (in degrees) about its axis.
    static void rotateBy(const Quaternion& direction);

private:
    // The entity's model, or null (logged) when it is not in the pool.
    static G_ABaseModel* modelOf(G_ABaseRenderEntity& self, G_ModelPool* models);
    // False (logged under `tag`) when start..end is not a cycle of the model's frames.
    static bool framesFit(const G_ABaseModel& model, int32_t startFrame, int32_t endFrame,
                          const char* tag);
    static bool texturesFit(const G_ABaseRenderEntity& self, const G_ABaseModel& model,
                            const char* tag);
    static void restartFrames(G_ABaseRenderEntity& self, int32_t startFrame, int32_t endFrame);
    static void restartTextures(G_ABaseRenderEntity& self);
    static void accumulateFrame(G_ABaseRenderEntity& self, double elapsed);
    static void advanceFrame(G_ABaseRenderEntity& self, int32_t startFrame, int32_t endFrame);
    static void advanceTexture(G_ABaseRenderEntity& self);
    static void drawShadow(G_ABaseRenderEntity& self, G_TexturePool* textures, const Style& style);
};

class G_FrameRenderEntity : public G_ABaseRenderEntity, public G_ABaseEntity {
public:
    G_FrameRenderEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t id);
    G_FrameRenderEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t id,
                        const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                        int32_t frustumId);
    G_FrameRenderEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t id,
                        const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                        bool pickable, int32_t pickableId, bool movable, int32_t frustumId,
                        int32_t renderPrio);
    ~G_FrameRenderEntity() override;

    void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) override;
    void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      uint32_t drawWord) override;
    void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
              Matrix4f* view, Vector3f* eye, Vector3f* center) override;
    void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                             double elapsed, int32_t startFrame, int32_t endFrame,
                             uint32_t drawWord) override;
    void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                double elapsed, uint32_t drawWord) override;

    KORRIN_ENTITY_ACCESSORS
};

class G_FrameRenderScriptEntity : public G_ABaseRenderEntity,
                                  public G_ABaseScriptEntity,
                                  public G_ABaseEntity {
public:
    G_FrameRenderScriptEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t scriptId,
                              int32_t id);
    G_FrameRenderScriptEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t scriptId,
                              int32_t id, const Vector3f& position, const Quaternion& direction,
                              const Vector3f& scale, int32_t frustumId);
    G_FrameRenderScriptEntity(int32_t modelId, int32_t renderFlag, bool animating, int32_t scriptId,
                              int32_t id, const Vector3f& position, const Quaternion& direction,
                              const Vector3f& scale, bool pickable, int32_t pickableId,
                              bool movable, int32_t frustumId, int32_t renderPrio);
    ~G_FrameRenderScriptEntity() override;

    void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) override;
    void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      uint32_t drawWord) override;
    void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
              Matrix4f* view, Vector3f* eye, Vector3f* center) override;
    void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                             double elapsed, int32_t startFrame, int32_t endFrame,
                             uint32_t drawWord) override;
    void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                double elapsed, uint32_t drawWord) override;

    KORRIN_ENTITY_ACCESSORS
};

class G_FrameRenderPhysicsEntity : public G_ABaseRenderEntity,
                                   public G_ABasePhysicsEntity,
                                   public G_ABaseEntity {
public:
    G_FrameRenderPhysicsEntity(int32_t modelId, int32_t renderFlag, bool animating,
                               int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler,
                               int32_t id);
    G_FrameRenderPhysicsEntity(int32_t modelId, int32_t renderFlag, bool animating,
                               int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler,
                               int32_t id, const Vector3f& position, const Quaternion& direction,
                               const Vector3f& scale, int32_t frustumId);
    G_FrameRenderPhysicsEntity(int32_t modelId, int32_t renderFlag, bool animating,
                               int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler,
                               int32_t id, const Vector3f& position, const Quaternion& direction,
                               const Vector3f& scale, bool pickable, int32_t pickableId,
                               bool movable, int32_t frustumId, int32_t renderPrio);
    ~G_FrameRenderPhysicsEntity() override;

    void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) override;
    void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      uint32_t drawWord) override;
    void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
              Matrix4f* view, Vector3f* eye, Vector3f* center) override;
    void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                             double elapsed, int32_t startFrame, int32_t endFrame,
                             uint32_t drawWord) override;
    void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                double elapsed, uint32_t drawWord) override;

    KORRIN_ENTITY_ACCESSORS
};

class G_FrameRenderPhyscsScriptEntity : public G_ABasePhysicsEntity,
                                        public G_ABaseRenderEntity,
                                        public G_ABaseScriptEntity,
                                        public G_ABaseEntity {
public:
    G_FrameRenderPhyscsScriptEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                    int32_t physicsFlag, int32_t cObjId,
                                    const Vector3f& cObjScaler, int32_t scriptId, int32_t id);
    G_FrameRenderPhyscsScriptEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                    int32_t physicsFlag, int32_t cObjId,
                                    const Vector3f& cObjScaler, int32_t scriptId, int32_t id,
                                    const Vector3f& position, const Quaternion& direction,
                                    const Vector3f& scale, int32_t frustumId);
    G_FrameRenderPhyscsScriptEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                    int32_t physicsFlag, int32_t cObjId,
                                    const Vector3f& cObjScaler, int32_t scriptId, int32_t id,
                                    const Vector3f& position, const Quaternion& direction,
                                    const Vector3f& scale, bool pickable, int32_t pickableId,
                                    bool movable, int32_t frustumId, int32_t renderPrio);
    ~G_FrameRenderPhyscsScriptEntity() override;

    void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
                   int32_t startFrame, int32_t endFrame, uint32_t drawWord) override;
    void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      uint32_t drawWord) override;
    void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes, double elapsed,
              Matrix4f* view, Vector3f* eye, Vector3f* center) override;
    void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                             double elapsed, int32_t startFrame, int32_t endFrame,
                             uint32_t drawWord) override;
    void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                                double elapsed, uint32_t drawWord) override;

    KORRIN_ENTITY_ACCESSORS
};

}  // namespace Korrin
