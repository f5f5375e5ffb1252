/*
 * Implements the parts entities are built from: a base with id, type and placement, and script,
 * physics, animation and render parts, with the methods that copy and restart their state. The
 * rate setters keep each animation rate and its frame length in milliseconds in step, and the
 * render part's initiate methods go through them. A table indexed by type code holds the functions
 * that turn a base entity pointer into one of its parts. setEntityPartCasts has to fill an entry
 * before the castTo functions can return anything but null for that type.
 */
#include "engine/entity/base_entity.h"

#include "engine/core/log.h"

#include <initializer_list>

namespace Korrin {

G_ABaseEntity::G_ABaseEntity() = default;

G_ABaseEntity::G_ABaseEntity(int32_t id, uint32_t type) : mEntityId(id), mEntityType(type) {}

// The short form makes an entity that is neither pickable nor movable and has WRONG_ID as its
// pickable id.
G_ABaseEntity::G_ABaseEntity(int32_t id, uint32_t type, const Vector3f& position,
                             const Quaternion& direction, const Vector3f& scale, int32_t frustumId)
    : G_ABaseEntity(id, type, position, direction, scale, false, WRONG_ID, false, frustumId) {}

G_ABaseEntity::G_ABaseEntity(int32_t id, uint32_t type, const Vector3f& position,
                             const Quaternion& direction, const Vector3f& scale, bool pickable,
                             int32_t pickableId, bool movable, int32_t frustumId)
    : mEntityId(id),
      mEntityType(type),
      mPickable(pickable),
      mPickableId(pickableId),
      mMovable(movable),
      mFrustumId(frustumId) {
    mPosition.setValues(position.x, position.y, position.z);
    mDirection.setValues(direction.w, direction.x, direction.y, direction.z);
    mScale.setValues(scale.x, scale.y, scale.z);
}

G_ABaseEntity::~G_ABaseEntity() = default;

// Takes over the id and leaves the rest to copyWithoutId. Neither copies mEntityType: the castTo
// functions pick a converter by that code, so it has to go on describing this object and not the
// source.
void G_ABaseEntity::copyFromWithId(const G_ABaseEntity* other) {
    if (!other) return;
    mEntityId = other->mEntityId;
    copyWithoutId(other);
}

void G_ABaseEntity::copyFromWithId(const G_ABaseEntity& other) { copyFromWithId(&other); }

void G_ABaseEntity::copyWithoutId(const G_ABaseEntity* other) {
    if (!other) return;
    mPosition.setValues(other->mPosition.x, other->mPosition.y, other->mPosition.z);
    mDirection.setValues(other->mDirection.w, other->mDirection.x, other->mDirection.y,
                         other->mDirection.z);
    mScale.setValues(other->mScale.x, other->mScale.y, other->mScale.z);
    mPickable = other->mPickable;
    mPickableId = other->mPickableId;
    mMovable = other->mMovable;
    mFrustumId = other->mFrustumId;
}

void G_ABaseEntity::copyWithoutId(const G_ABaseEntity& other) { copyWithoutId(&other); }

// Writes only the id and the placement to the tape; the pickable, movable and frustum values are
// not part of a recording.
void G_ABaseEntity::record(G_BaseEntityTape* tape) const {
    if (!tape) return;
    tape->mEntityId = mEntityId;
    tape->mPosition.setValues(mPosition.x, mPosition.y, mPosition.z);
    tape->mDirection.setValues(mDirection.w, mDirection.x, mDirection.y, mDirection.z);
    tape->mScale.setValues(mScale.x, mScale.y, mScale.z);
}

void G_ABaseEntity::record(G_BaseEntityTape& tape) const { record(&tape); }

G_ABaseScriptEntity::G_ABaseScriptEntity(int32_t scriptId) : mScriptId(scriptId) {}

G_ABaseScriptEntity::~G_ABaseScriptEntity() = default;

int32_t G_ABaseScriptEntity::getMScriptId() const { return mScriptId; }

void G_ABaseScriptEntity::setMScriptId(int32_t scriptId) { mScriptId = scriptId; }

G_ABasePhysicsEntity::G_ABasePhysicsEntity(int32_t physicsFlag, int32_t cObjId,
                                           const Vector3f& cObjScaler)
    : mPhysicsFlag(physicsFlag), mCObjId(cObjId), mCObjScaler(cObjScaler) {}

G_ABasePhysicsEntity::~G_ABasePhysicsEntity() = default;

int32_t G_ABasePhysicsEntity::getPhysicsFlag() const { return mPhysicsFlag; }
void G_ABasePhysicsEntity::setPhysicsFlag(int32_t flag) { mPhysicsFlag = flag; }
int32_t G_ABasePhysicsEntity::getCObjId() const { return mCObjId; }
void G_ABasePhysicsEntity::setCObjId(int32_t id) { mCObjId = id; }
// Hands out the member itself, so a caller can change the scale in place without going through
// setCObjScaler.
Vector3f& G_ABasePhysicsEntity::getCObjScaler() { return mCObjScaler; }

void G_ABasePhysicsEntity::setCObjScaler(Vector3f scaler) {
    mCObjScaler.setValues(scaler.x, scaler.y, scaler.z);
}

G_AFrameAniEntity::~G_AFrameAniEntity() = default;

int32_t G_AFrameAniEntity::getFramePerSec() const { return mFramePerSec; }

void G_AFrameAniEntity::setMFramePerSec_E(int32_t framePerSec) {
    // A rate of 0 would make every frame infinitely long.
    if (framePerSec == 0) {
        logPrint("G_AFrameAniEntity", "0 frames per second refused, rate kept at %d", mFramePerSec);
        return;
    }
    mFramePerSec = framePerSec;
    // The double 1000.0 keeps the fraction: 25 frames per second give 40 ms, and 30 give about
    // 33.33 ms where integer division would give 33.
    mStandardMillionsec = static_cast<float>(1000.0 / framePerSec);
}

int32_t G_AFrameAniEntity::getMStartFrame() const { return mStartFrame; }
void G_AFrameAniEntity::setMStartFrame(int32_t frame) { mStartFrame = frame; }
int32_t G_AFrameAniEntity::getMEndFrame() const { return mEndFrame; }
void G_AFrameAniEntity::setMEndFrame(int32_t frame) { mEndFrame = frame; }
int32_t G_AFrameAniEntity::getMCurrentFrame() const { return mCurrentFrame; }
void G_AFrameAniEntity::setMCurrentFrame(int32_t frame) { mCurrentFrame = frame; }
int32_t G_AFrameAniEntity::getMNextFrame() const { return mNextFrame; }
void G_AFrameAniEntity::setMNextFrame(int32_t frame) { mNextFrame = frame; }
float G_AFrameAniEntity::getMModifier() const { return mModifier; }
void G_AFrameAniEntity::setMModifier(float modifier) { mModifier = modifier; }
float G_AFrameAniEntity::getMAccumMillionsec() const { return mAccumMillionsec; }
void G_AFrameAniEntity::setMAccumMillionsec(float millionsec) { mAccumMillionsec = millionsec; }
// Milliseconds one frame lasts, as setMFramePerSec_E last derived it from the rate.
float G_AFrameAniEntity::getMStandardMillionsec() const { return mStandardMillionsec; }

G_ASkeleAniEntity::~G_ASkeleAniEntity() = default;

int32_t G_ATexFrameAniEntity::getStartTexIndex() const { return mStartTexIndex; }
void G_ATexFrameAniEntity::setStartTexIndex(int32_t index) { mStartTexIndex = index; }
int32_t G_ATexFrameAniEntity::getEndTexIndex() const { return mEndTexIndex; }
void G_ATexFrameAniEntity::setEndTexIndex(int32_t index) { mEndTexIndex = index; }
int32_t G_ATexFrameAniEntity::getCurrentTexIndex() const { return mCurrentTexIndex; }
void G_ATexFrameAniEntity::setCurrentTexIndex(int32_t index) { mCurrentTexIndex = index; }
float G_ATexFrameAniEntity::getTexFramePerSec() const { return mTexFramePerSec; }

// The rate is a float, so it can stay below one per second: 0.5 gives 1000.0 / 0.5 = 2000 ms for
// each texture. A rate of 0 is refused before the division, and the old rate and length both stay.
void G_ATexFrameAniEntity::setTexFramePerSec_E(float texFramePerSec) {
    if (texFramePerSec == 0.0f) {
        logPrint("G_ATexFrameAniEntity", "0 texture frames per second refused, rate kept at %g",
                 static_cast<double>(mTexFramePerSec));
        return;
    }
    mTexFramePerSec = texFramePerSec;
    mTexFrameStandardMillionsec = static_cast<float>(1000.0 / texFramePerSec);
}

float G_ATexFrameAniEntity::getTexFrameAccumMillionsec() const { return mTexFrameAccumMillionsec; }

void G_ATexFrameAniEntity::setTexFrameAccumMillionsec(float millionsec) {
    mTexFrameAccumMillionsec = millionsec;
}

float G_ATexFrameAniEntity::getTexFrameStandardMillionsec() const {
    return mTexFrameStandardMillionsec;
}

G_ABaseRenderEntity::G_ABaseRenderEntity(int32_t modelId, int32_t renderFlag, bool animating,
                                         int32_t renderPrio)
    : mRenderPrio(renderPrio), mRenderFlag(renderFlag), mModelId(modelId), mAnimating(animating) {}

// The entity owns its shadow data. mShadowScale must come from new and the two arrays from new[],
// to match the deletes here; null is fine for each. The copy methods below leave these pointers
// out, since a copied pointer would be freed twice.
G_ABaseRenderEntity::~G_ABaseRenderEntity() {
    delete mShadowScale;
    delete[] mShadowVertices;
    delete[] mShadowTexCoords;
}

void G_ABaseRenderEntity::initiateAFrameAniEntity(int32_t startFrame, int32_t endFrame,
                                                  int32_t framePerSec) {
    mStartFrame = startFrame;
    mEndFrame = endFrame;
    // Uses the setter so the frame length follows the rate. A rate of 0 is refused there, but the
    // new range and the restart below still take effect with the earlier rate.
    setMFramePerSec_E(framePerSec);
    // Both cursors restart at -1 and not at startFrame, so they name no frame of a range that
    // begins at 0 or above.
    mCurrentFrame = -1;
    mNextFrame = -1;
    mModifier = 0.0f;
    mAccumMillionsec = 0.0f;
}

// Restarts the texture animation as initiateAFrameAniEntity does for frames, but also switches it
// on or off through texAnimating, while the frame version leaves mAnimating as it was.
void G_ABaseRenderEntity::initiateATexFrameAniEntity(int32_t startTexIndex, int32_t endTexIndex,
                                                     float texFramePerSec, bool texAnimating) {
    mStartTexIndex = startTexIndex;
    mEndTexIndex = endTexIndex;
    setTexFramePerSec_E(texFramePerSec);
    mTexAnimating = texAnimating;
    mCurrentTexIndex = -1;
    mTexFrameAccumMillionsec = 0.0f;
}

void G_ABaseRenderEntity::initiateASkeleAniEntity() {
    logPrint("initiateASkeleAniEntity",
             "unimplemented, this entity may not be an skeletal animation entity");
}

void G_ABaseRenderEntity::rFrameAniCopyFrom(G_ABaseRenderEntity* other) {
    if (!other) return;
    mRenderFlag = other->mRenderFlag;
    mModelId = other->mModelId;
    mAnimating = other->mAnimating;
    // The setter recomputes the frame length from the copied rate; if the source has a rate of 0,
    // this entity keeps its own rate and length.
    setMFramePerSec_E(other->mFramePerSec);
    mStartFrame = other->mStartFrame;
    mCurrentFrame = other->mCurrentFrame;
    mNextFrame = other->mNextFrame;
    mModifier = other->mModifier;
    mAccumMillionsec = other->mAccumMillionsec;
}

void G_ABaseRenderEntity::rSkeleAniCopyFrom(G_ABaseRenderEntity*) {
    logPrint("rSkeleAniCopyFrom", "unimplemented");
}

void G_ABaseRenderEntity::rTexFrameAniCopyFrom(G_ABaseRenderEntity* other) {
    if (!other) return;
    mStartTexIndex = other->mStartTexIndex;
    mEndTexIndex = other->mEndTexIndex;
    mCurrentTexIndex = other->mCurrentTexIndex;
    // Rate and frame length are copied as a pair, so they agree without a call to
    // setTexFramePerSec_E.
    mTexFramePerSec = other->mTexFramePerSec;
    mTexFrameAccumMillionsec = other->mTexFrameAccumMillionsec;
    mTexFrameStandardMillionsec = other->mTexFrameStandardMillionsec;
}

void G_ABaseRenderEntity::setColorToBlent(float r, float g, float b, float a) {
    mColorToBlent = G_Color(r, g, b, a);
}

void G_ABaseRenderEntity::setColorToBlent(const G_Color& color) { mColorToBlent = color; }

const G_Color& G_ABaseRenderEntity::getColorToBlent() const { return mColorToBlent; }

namespace {

// As a static inside the function, the table exists from the first call on, so casts can be
// registered during static initialization, whatever order the files are initialized in.
EntityPartCasts* castTable() {
    static EntityPartCasts table[kEntityTypeLimit];
    return table;
}

bool listed(uint32_t type, std::initializer_list<uint32_t> codes) {
    for (uint32_t code : codes) {
        if (code == type) return true;
    }
    return false;
}

}  // namespace

// Returns the entry it replaced, so a caller can put the earlier casts back by passing that value
// in again. A code at or beyond kEntityTypeLimit stores nothing and gets an empty entry back.
EntityPartCasts setEntityPartCasts(uint32_t typeCode, const EntityPartCasts& casts) {
    if (typeCode >= kEntityTypeLimit) return EntityPartCasts();
    EntityPartCasts previous = castTable()[typeCode];
    castTable()[typeCode] = casts;
    return previous;
}

// The list is checked before the table is read, so an unlisted type code is never used as an
// index. Null comes back for a null entity, an unlisted type, or a listed type with no converter
// registered.
G_ABaseRenderEntity* castToRenderEntity(G_ABaseEntity* entity) {
    if (!entity || !listed(entity->mEntityType, {10, 11, 14, 15, 34})) return nullptr;
    const EntityPartCasts& casts = castTable()[entity->mEntityType];
    return casts.toRender ? casts.toRender(entity) : nullptr;
}

// Works like castToRenderEntity with its own list. Type 14 is in both lists and can yield both
// parts, while type 10 is only in the render list and gets null here even if a physics converter
// was registered for it.
G_ABasePhysicsEntity* castToPhysicsEntity(G_ABaseEntity* entity) {
    if (!entity || !listed(entity->mEntityType, {4, 5, 14, 15})) return nullptr;
    const EntityPartCasts& casts = castTable()[entity->mEntityType];
    return casts.toPhysics ? casts.toPhysics(entity) : nullptr;
}

// Type 15 is the one code in all three lists. A new type code must be added to the list of each
// part it has, as registering its casts alone leaves these functions returning null.
G_ABaseScriptEntity* castToScriptEntity(G_ABaseEntity* entity) {
    if (!entity || !listed(entity->mEntityType, {1, 5, 11, 15, 65})) return nullptr;
    const EntityPartCasts& casts = castTable()[entity->mEntityType];
    return casts.toScript ? casts.toScript(entity) : nullptr;
}

}  // namespace Korrin
