// engine/entity/base_entity.h
// The entity model: G_ABaseEntity (id, type code, placement and the flags the
// per-frame managers read), the capability parts a concrete entity class
// combines by multiple inheritance (script, physics, render with its frame
// and texture-frame animation state), and the casts that reach a part from an
// entity pointer by its type code, without run-time type information.
//
// Type code bits: 1 script part, 2 render part, 4 physics part, 8 frame
// animation, 16 skeletal animation (no class), 32 light, 64 camera. The codes
// in use are 1, 4, 5, 10, 11, 14, 15, 34, 65 and 70.
//
// Everywhere in the engine an entity pointer points at its G_ABaseEntity
// part. Each concrete class names its type code once, in its own .cpp, with
//     static const bool kParts = Korrin::registerEntityClass<G_FrameRenderEntity>(10);
// and implements the sixteen accessors of its parts with
// KORRIN_ENTITY_ACCESSORS.
//
// Entities are owned by G_EntityPool from put to erase; they are changed
// under the engine lock (animation state only by their own draw, initiate
// and copy operations, on the window thread).
#pragma once

#include "engine/core/gl_state.h"
#include "engine/core/wrong_id.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

#include <cstdint>
#include <type_traits>

namespace Korrin {

class G_ModelPool;
class G_TexturePool;
class G_MeshPool;
class G_DataOcean;
class G_SphereCObj;
class Matrix4f;

// A recorded copy of an entity's placement.
class G_BaseEntityTape {
public:
    int32_t mEntityId = WRONG_ID;
    Vector3f mPosition;
    Quaternion mDirection;
    Vector3f mScale;
};

class G_ABaseEntity {
public:
    int32_t mEntityId = WRONG_ID;
    uint32_t mEntityType = 0;
    Vector3f mPosition;
    Quaternion mDirection;
    Vector3f mScale;
    bool mPickable = false;
    // The collision object the pick ray tests.
    int32_t mPickableId = WRONG_ID;
    // Its collision objects are moved with it before tests.
    bool mMovable = false;
    // The collision object used for culling; WRONG_ID and -2 keep the entity
    // out of the culling results, -1 keeps it always in sight.
    int32_t mFrustumId = WRONG_ID;

    // Id, type and flags unset (WRONG_ID, 0, false) until the caller fills them.
    G_ABaseEntity();
    G_ABaseEntity(int32_t id, uint32_t type);
    G_ABaseEntity(int32_t id, uint32_t type, const Vector3f& position, const Quaternion& direction,
                  const Vector3f& scale, int32_t frustumId);
    G_ABaseEntity(int32_t id, uint32_t type, const Vector3f& position, const Quaternion& direction,
                  const Vector3f& scale, bool pickable, int32_t pickableId, bool movable,
                  int32_t frustumId);
    virtual ~G_ABaseEntity();

    // Id, placement and flags; the type code stays. A null source is ignored.
    void copyFromWithId(const G_ABaseEntity* other);
    void copyFromWithId(const G_ABaseEntity& other);
    // The same without the id.
    void copyWithoutId(const G_ABaseEntity* other);
    void copyWithoutId(const G_ABaseEntity& other);
    // Writes id, position, direction and scale into the tape.
    void record(G_BaseEntityTape* tape) const;
    void record(G_BaseEntityTape& tape) const;
};

// The script part: which G_Script in G_ScriptPool drives the entity.
class G_ABaseScriptEntity {
public:
    int32_t mScriptId = WRONG_ID;

    explicit G_ABaseScriptEntity(int32_t scriptId = WRONG_ID);
    virtual ~G_ABaseScriptEntity();

    // Implemented by the concrete class on its own G_ABaseEntity part.
    virtual int32_t getEntityId() = 0;
    virtual uint32_t getEntityType() = 0;
    virtual Vector3f& getPosition() = 0;
    virtual void setPosition(const Vector3f& position) = 0;
    virtual Quaternion& getDirection() = 0;
    virtual void setDirection(const Quaternion& direction) = 0;
    virtual Vector3f& getScale() = 0;
    virtual void setScale(const Vector3f& scale) = 0;
    virtual bool isPickable() = 0;
    virtual void setPickable(bool pickable) = 0;
    virtual int32_t getPickableId() = 0;
    virtual void setPickableId(int32_t id) = 0;
    virtual bool isMovable() = 0;
    virtual void setMovable(bool movable) = 0;
    virtual int32_t getFrustumId() = 0;
    virtual void setFrustumId(int32_t id) = 0;

    int32_t getMScriptId() const;
    void setMScriptId(int32_t scriptId);
};

// The physics part: the entity's collision object in G_CollisionObjecPool
// and the scale applied to it.
class G_ABasePhysicsEntity {
public:
    int32_t mPhysicsFlag;
    int32_t mCObjId;
    Vector3f mCObjScaler;

    G_ABasePhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler);
    virtual ~G_ABasePhysicsEntity();

    virtual int32_t getEntityId() = 0;
    virtual uint32_t getEntityType() = 0;
    virtual Vector3f& getPosition() = 0;
    virtual void setPosition(const Vector3f& position) = 0;
    virtual Quaternion& getDirection() = 0;
    virtual void setDirection(const Quaternion& direction) = 0;
    virtual Vector3f& getScale() = 0;
    virtual void setScale(const Vector3f& scale) = 0;
    virtual bool isPickable() = 0;
    virtual void setPickable(bool pickable) = 0;
    virtual int32_t getPickableId() = 0;
    virtual void setPickableId(int32_t id) = 0;
    virtual bool isMovable() = 0;
    virtual void setMovable(bool movable) = 0;
    virtual int32_t getFrustumId() = 0;
    virtual void setFrustumId(int32_t id) = 0;

    int32_t getPhysicsFlag() const;
    void setPhysicsFlag(int32_t flag);
    int32_t getCObjId() const;
    void setCObjId(int32_t id);
    Vector3f& getCObjScaler();
    void setCObjScaler(Vector3f scaler);
};

// Frame-animation state of a render part: a looping cycle of model frames,
// blended over time.
class G_AFrameAniEntity {
public:
    int32_t mFramePerSec = 1;
    int32_t mStartFrame = -1;
    int32_t mEndFrame = -1;
    int32_t mCurrentFrame = -1;
    // The frame being blended towards.
    int32_t mNextFrame = -1;
    // Blend factor between the current and the next frame.
    float mModifier = 0.0f;
    float mAccumMillionsec = 0.0f;
    // Milliseconds per frame, 1000 / mFramePerSec.
    float mStandardMillionsec = 0.0f;

    // elapsed: milliseconds; drawWord: the render-flag word handed on to the
    // model's drawing.
    virtual void drawFrame(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                           double elapsed, int32_t startFrame, int32_t endFrame,
                           uint32_t drawWord) = 0;
    virtual void drawFrameOne(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                              uint32_t drawWord) = 0;
    virtual ~G_AFrameAniEntity();

    int32_t getFramePerSec() const;
    // Also recomputes the milliseconds per frame. 0 is refused (one log
    // line); the rate stays as it was.
    void setMFramePerSec_E(int32_t framePerSec);
    int32_t getMStartFrame() const;
    void setMStartFrame(int32_t frame);
    int32_t getMEndFrame() const;
    void setMEndFrame(int32_t frame);
    int32_t getMCurrentFrame() const;
    void setMCurrentFrame(int32_t frame);
    int32_t getMNextFrame() const;
    void setMNextFrame(int32_t frame);
    float getMModifier() const;
    void setMModifier(float modifier);
    float getMAccumMillionsec() const;
    void setMAccumMillionsec(float millionsec);
    float getMStandardMillionsec() const;
};

// Skeletal animation: declared by the type code bit 16, implemented by no class.
class G_ASkeleAniEntity {
public:
    virtual ~G_ASkeleAniEntity();
};

// Texture-frame animation state: cycles through the model's textures.
class G_ATexFrameAniEntity {
public:
    bool mTexAnimating = false;
    int32_t mStartTexIndex = -1;
    int32_t mEndTexIndex = -1;
    int32_t mCurrentTexIndex = -1;
    float mTexFramePerSec = 1.0f;
    float mTexFrameAccumMillionsec = 0.0f;
    // Milliseconds per texture frame, 1000 / mTexFramePerSec.
    float mTexFrameStandardMillionsec = 0.0f;

    int32_t getStartTexIndex() const;
    void setStartTexIndex(int32_t index);
    int32_t getEndTexIndex() const;
    void setEndTexIndex(int32_t index);
    int32_t getCurrentTexIndex() const;
    void setCurrentTexIndex(int32_t index);
    float getTexFramePerSec() const;
    // Also recomputes the milliseconds per texture frame. 0 is refused (one
    // log line); the rate stays as it was.
    void setTexFramePerSec_E(float texFramePerSec);
    float getTexFrameAccumMillionsec() const;
    void setTexFrameAccumMillionsec(float millionsec);
    float getTexFrameStandardMillionsec() const;
};

// The render part: the entity is drawn from a model of G_ModelPool.
// Owns its shadow arrays and shadow scale; not copyable.
class G_ABaseRenderEntity : public G_AFrameAniEntity,
                            public G_ASkeleAniEntity,
                            public G_ATexFrameAniEntity {
public:
    // Applied when render flag 0x400 is set.
    G_Color mColorToBlent;
    // The terrain-shadow quad: six vertices of x, y, z and six s, t pairs.
    float* mShadowVertices = nullptr;
    float* mShadowTexCoords = nullptr;
    // Higher values are drawn first.
    int32_t mRenderPrio;
    // Render flag bits; 0 means not drawn.
    int32_t mRenderFlag;
    int32_t mModelId;
    // The frame animation runs; otherwise the mesh's current pose is drawn.
    bool mAnimating;
    // x and z scale of the shadow quad; set by the scene decoder.
    Vector3f* mShadowScale = nullptr;
    // A billboard drawn whole inside the viewport: shifted on screen when
    // its model's box would run past an edge (talk bubbles near the border).
    bool mKeepInView = false;

    explicit G_ABaseRenderEntity(int32_t modelId = WRONG_ID, int32_t renderFlag = 1,
                                 bool animating = false, int32_t renderPrio = 0);
    ~G_ABaseRenderEntity() override;
    G_ABaseRenderEntity(const G_ABaseRenderEntity&) = delete;
    G_ABaseRenderEntity& operator=(const G_ABaseRenderEntity&) = delete;

    // Sets the cycle and the rate and restarts: the next draw begins at the
    // start frame. A rate of 0 is refused as by setMFramePerSec_E; the cycle
    // is still set.
    virtual void initiateAFrameAniEntity(int32_t startFrame, int32_t endFrame,
                                         int32_t framePerSec);
    // Sets the texture cycle, rate and switch and restarts the texture cycle.
    // A rate of 0 is refused as by setTexFramePerSec_E.
    virtual void initiateATexFrameAniEntity(int32_t startTexIndex, int32_t endTexIndex,
                                            float texFramePerSec, bool texAnimating);
    // No entity animates by skeleton: logs and does nothing.
    virtual void initiateASkeleAniEntity();
    // view, eye and center come from the camera; any of them may be null.
    virtual void draw(G_ModelPool* models, G_TexturePool* textures, G_MeshPool* meshes,
                      double elapsed, Matrix4f* view, Vector3f* eye, Vector3f* center) = 0;
    virtual void drawFrameWithTexAni(G_ModelPool* models, G_TexturePool* textures,
                                     G_MeshPool* meshes, double elapsed, int32_t startFrame,
                                     int32_t endFrame, uint32_t drawWord) = 0;
    virtual void drawFrameOneWithTexAni(G_ModelPool* models, G_TexturePool* textures,
                                        G_MeshPool* meshes, double elapsed,
                                        uint32_t drawWord) = 0;
    // Render flag, model, animating switch and the frame state; the end frame
    // stays. A null source is ignored.
    virtual void rFrameAniCopyFrom(G_ABaseRenderEntity* other);
    // No entity animates by skeleton: logs and does nothing.
    virtual void rSkeleAniCopyFrom(G_ABaseRenderEntity* other);
    // The texture cycle and its timing; the texture switch stays.
    virtual void rTexFrameAniCopyFrom(G_ABaseRenderEntity* other);

    virtual int32_t getEntityId() = 0;
    virtual uint32_t getEntityType() = 0;
    virtual Vector3f& getPosition() = 0;
    virtual void setPosition(const Vector3f& position) = 0;
    virtual Quaternion& getDirection() = 0;
    virtual void setDirection(const Quaternion& direction) = 0;
    virtual Vector3f& getScale() = 0;
    virtual void setScale(const Vector3f& scale) = 0;
    virtual bool isPickable() = 0;
    virtual void setPickable(bool pickable) = 0;
    virtual int32_t getPickableId() = 0;
    virtual void setPickableId(int32_t id) = 0;
    virtual bool isMovable() = 0;
    virtual void setMovable(bool movable) = 0;
    virtual int32_t getFrustumId() = 0;
    virtual void setFrustumId(int32_t id) = 0;

    void setColorToBlent(float r, float g, float b, float a);
    void setColorToBlent(const G_Color& color);
    const G_Color& getColorToBlent() const;

    // Shadow quad and billboards; defined with the frame-animated entities.
    void generateTeraShadow(G_DataOcean* ocean);
    void startSphereBillBoarding(const Vector3f& position, const Vector3f& scale,
                                 const Vector3f& eye);
    void startCylindarBillBoarding(const Vector3f& position, const Vector3f& scale,
                                   const Vector3f& eye);
    void startHorizontalBillBoarding(const Vector3f& position, const Vector3f& scale,
                                     const Vector3f& center, const Vector3f& eye);

protected:
    void generateShadowFromSphere(float height, G_SphereCObj* sphere);
};

// Each returns null for a null entity or a type code it does not list:
// render 10, 11, 14, 15, 34; physics 4, 5, 14, 15; script 1, 5, 11, 15, 65.
// The code is trusted to name the entity's concrete class.
G_ABaseRenderEntity* castToRenderEntity(G_ABaseEntity* entity);
G_ABasePhysicsEntity* castToPhysicsEntity(G_ABaseEntity* entity);
G_ABaseScriptEntity* castToScriptEntity(G_ABaseEntity* entity);

// How one concrete class reaches its parts from its G_ABaseEntity part; null
// where the class has no such part.
struct EntityPartCasts {
    G_ABaseRenderEntity* (*toRender)(G_ABaseEntity*) = nullptr;
    G_ABasePhysicsEntity* (*toPhysics)(G_ABaseEntity*) = nullptr;
    G_ABaseScriptEntity* (*toScript)(G_ABaseEntity*) = nullptr;
};

// Type codes run from 0 to kEntityTypeLimit - 1.
constexpr uint32_t kEntityTypeLimit = 128;

// Installs the part casts of the class with `typeCode` and returns those it
// replaces (tests put them back). Codes outside the range are ignored. Call
// at library load (static initialisation) or in single-threaded tests.
EntityPartCasts setEntityPartCasts(uint32_t typeCode, const EntityPartCasts& casts);

template <class Concrete>
EntityPartCasts entityPartCastsOf() {
    EntityPartCasts casts;
    if constexpr (std::is_base_of_v<G_ABaseRenderEntity, Concrete>) {
        casts.toRender = [](G_ABaseEntity* e) -> G_ABaseRenderEntity* {
            return static_cast<Concrete*>(e);
        };
    }
    if constexpr (std::is_base_of_v<G_ABasePhysicsEntity, Concrete>) {
        casts.toPhysics = [](G_ABaseEntity* e) -> G_ABasePhysicsEntity* {
            return static_cast<Concrete*>(e);
        };
    }
    if constexpr (std::is_base_of_v<G_ABaseScriptEntity, Concrete>) {
        casts.toScript = [](G_ABaseEntity* e) -> G_ABaseScriptEntity* {
            return static_cast<Concrete*>(e);
        };
    }
    return casts;
}

template <class Concrete>
bool registerEntityClass(uint32_t typeCode) {
    static_assert(std::is_base_of_v<G_ABaseEntity, Concrete>, "an entity class derives from G_ABaseEntity");
    setEntityPartCasts(typeCode, entityPartCastsOf<Concrete>());
    return true;
}

}  // namespace Korrin

// The sixteen entity accessors of the capability parts, implemented on the
// class's own G_ABaseEntity part; placed inside each concrete entity class.
#define KORRIN_ENTITY_ACCESSORS                                                               \
    int32_t getEntityId() override { return mEntityId; }                                      \
    uint32_t getEntityType() override { return mEntityType; }                                 \
    ::Korrin::Vector3f& getPosition() override { return mPosition; }                          \
    void setPosition(const ::Korrin::Vector3f& p) override { mPosition.setValues(p.x, p.y, p.z); } \
    ::Korrin::Quaternion& getDirection() override { return mDirection; }                      \
    void setDirection(const ::Korrin::Quaternion& q) override {                               \
        mDirection.setValues(q.w, q.x, q.y, q.z);                                             \
    }                                                                                         \
    ::Korrin::Vector3f& getScale() override { return mScale; }                                \
    void setScale(const ::Korrin::Vector3f& s) override { mScale.setValues(s.x, s.y, s.z); }  \
    bool isPickable() override { return mPickable; }                                          \
    void setPickable(bool pickable) override { mPickable = pickable; }                        \
    int32_t getPickableId() override { return mPickableId; }                                  \
    void setPickableId(int32_t id) override { mPickableId = id; }                             \
    bool isMovable() override { return mMovable; }                                            \
    void setMovable(bool movable) override { mMovable = movable; }                            \
    int32_t getFrustumId() override { return mFrustumId; }                                    \
    void setFrustumId(int32_t id) override { mFrustumId = id; }
