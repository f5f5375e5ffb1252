// engine/render/frustum.cpp
#include "engine/render/frustum.h"

#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/entity/base_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/render/camera.h"

#include <cmath>

namespace Korrin {

namespace {

constexpr float kPi = 3.1415927f;
// As a frustum id, puts the entity in sight without any sphere test.
constexpr int32_t kAlwaysInSight = -1;
// Entities with this id may be registered, but classify puts them in neither the in-sight nor the
// out-of-sight lists.
constexpr int32_t kNeverInSight = -2;

bool isListed(int32_t frustumId) { return frustumId != WRONG_ID && frustumId != kNeverInSight; }

// Row k of a column-major matrix: (m[k], m[4+k], m[8+k], m[12+k]).
void setPlaneFromRows(Plane3d& plane, const Matrix4f& clip, int row, float sign) {
    // A point is inside when -w <= x <= w, and likewise for y and z. Row 3 plus a row gives the
    // lower bound and row 3 minus it the upper one, so the normals point inwards and distances are
    // positive inside.
    const float* m = clip.m;
    plane.init(m[3] + sign * m[row], m[7] + sign * m[4 + row], m[11] + sign * m[8 + row],
               m[15] + sign * m[12 + row]);
}

}  // namespace

// ---- ViewportFrustum ----------------------------------------------------------

ViewportFrustum* ViewportFrustum::instance = nullptr;

// Created on first use. The frustum manager takes this pointer in its constructor and deletes it
// in its destructor.
ViewportFrustum* ViewportFrustum::getInstance() {
    if (!instance) instance = new ViewportFrustum();
    return instance;
}

ViewportFrustum::ViewportFrustum() = default;

ViewportFrustum::~ViewportFrustum() {
    // Clearing the pointer lets a later getInstance build a new object instead of returning the
    // deleted one.
    if (instance == this) instance = nullptr;
}

// Takes the vertical angle in degrees and fills a column-major GL perspective matrix. An angle of
// 90 gives f = 1, and with aspect 2 the x scale is 0.5. The aspect must not be zero, and near and
// far must differ.
void ViewportFrustum::setProjection(float fovy, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovy * 0.5f * kPi / 180.0f);
    float* m = mProjectionMatrix.m;
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zNear + zFar) / (zNear - zFar);
    // Moves -z into w, so the later division shrinks distant points. With near 1 and far 3, m[10]
    // is -2 and m[14] is -3, which takes depth 1 to -1 and depth 3 to +1.
    m[11] = -1.0f;
    m[14] = 2.0f * zNear * zFar / (zNear - zFar);
}

// Off-centre variant, given the window's edges on the near plane. m[8] and m[9] shift the view
// sideways and vertically, and are zero when the edges are symmetric. Opposite edges must differ,
// as must near and far.
void ViewportFrustum::setProjection(float left, float right, float bottom, float top, float zNear,
                                    float zFar) {
    float* m = mProjectionMatrix.m;
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = 2.0f * zNear / (right - left);
    m[5] = 2.0f * zNear / (top - bottom);
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(zFar + zNear) / (zFar - zNear);
    m[11] = -1.0f;
    m[14] = -2.0f * zFar * zNear / (zFar - zNear);
}

void ViewportFrustum::calFrustumPlanes(const Matrix4f* view) {
    if (!view) {
        logPrint("ViewportFrustum", "no view matrix, planes kept");
        return;
    }
    // Including the view matrix yields planes in world space, so the spheres tested against them
    // must be in world space too.
    mClipMatrix = mProjectionMatrix * (*view);
    setPlaneFromRows(mPlanes[LEFT], mClipMatrix, 0, 1.0f);
    setPlaneFromRows(mPlanes[RIGHT], mClipMatrix, 0, -1.0f);
    setPlaneFromRows(mPlanes[TOP], mClipMatrix, 1, -1.0f);
    setPlaneFromRows(mPlanes[BOTTOM], mClipMatrix, 1, 1.0f);
    setPlaneFromRows(mPlanes[FRONT], mClipMatrix, 2, 1.0f);
    setPlaneFromRows(mPlanes[BACK], mClipMatrix, 2, -1.0f);
    // Unit normals make plane distances real lengths, which the comparisons with a radius depend
    // on.
    for (Plane3d& plane : mPlanes) plane.normalize();
}

bool ViewportFrustum::isSphereInFrustum(const G_ABaseCObj* sphere) const {
    // The type is checked before the static_cast below, which would be invalid for another shape.
    // Null, non-sphere and data-less objects count as out of sight.
    if (!sphere || sphere->mType != kCObjSphere || !sphere->mCollisionData) return false;
    const G_SphereCObj* s = static_cast<const G_SphereCObj*>(sphere);
    const Vector3f centre = s->getCenter();
    const float radius = s->getRadius();
    for (const Plane3d& plane : mPlanes) {
        const float dist = plane.normal.dot(centre) + plane.d;
        // One plane is enough to reject: with radius 2, a distance of -2 is out and -1.9 still in.
        // A large sphere near a corner can pass every plane while lying outside, so the test errs
        // towards visible.
        if (dist <= -radius) return false;
    }
    return true;
}

// Returns 0 for outside, 1 for crossing a plane and 2 for wholly inside. With radius 2, a distance
// of 5 leaves the result at 2 and a distance of 1 lowers it to 1; the loop still goes on, as a
// later plane may reject the sphere.
int32_t ViewportFrustum::isSphereInFrustum(float x, float y, float z, float radius) const {
    int32_t result = 2;
    const Vector3f centre(x, y, z);
    for (const Plane3d& plane : mPlanes) {
        const float dist = plane.normal.dot(centre) + plane.d;
        if (dist <= -radius) return 0;
        if (dist < radius) result = 1;
    }
    return result;
}

bool ViewportFrustum::isObjInFrustum(const G_ABaseCObj* cObj) const {
    if (!cObj || cObj->mType != kCObjSphere) return false;
    return isSphereInFrustum(cObj);
}

G_Camera* cameraOfEntity(G_ABaseEntity* entity) {
    // The cheap bit test comes first: 65 is 64 + 1 and 70 is 64 + 4 + 2, so both pass it and the
    // cast decides.
    if (!entity || !(entity->mEntityType & 64u)) return nullptr;
    // The particle generator (70) carries the camera bit too, but no camera.
    return dynamic_cast<G_Camera*>(entity);
}

// ---- G_FrustumManager -------------------------------------------------------------

G_FrustumManager* G_FrustumManager::mInstance = nullptr;

G_FrustumManager* G_FrustumManager::getInstance() {
    if (!mInstance) mInstance = new G_FrustumManager();
    return mInstance;
}

G_FrustumManager::G_FrustumManager()
    : mLock(G_ThreadSynchronizer::getInstance()),
      mDataOcean(G_DataOcean::getInstance()),
      mMessenger(G_Messenger::getInstance()),
      mCamera(nullptr),
      mViewportFrustum(ViewportFrustum::getInstance()) {
    // The lists have to exist before the first pass, because clearSightLists follows their
    // pointers without a null check.
    ensureMessengerOutputs();
}

G_FrustumManager::~G_FrustumManager() {
    // The viewport frustum goes with the manager, while the lists and vectors placed in the
    // messenger stay there.
    delete mViewportFrustum;
    mViewportFrustum = nullptr;
    if (mInstance == this) mInstance = nullptr;
    logPrint("G_FrustumManager", "released");
}

void G_FrustumManager::ensureMessengerOutputs() {
    // Holds the addresses of the messenger's pointers, not their values, so the loop can fill in
    // those that are still null.
    std::list<int>** lists[] = {
        &mMessenger->pickableInSight,          &mMessenger->renderInSight,
        &mMessenger->physicsInSight,           &mMessenger->physicsOutSight,
        &mMessenger->physicsMovableInSight,    &mMessenger->physicsMovableOutSight,
        &mMessenger->physicsCollidableInSight, &mMessenger->physicsCollidableOutSight,
        &mMessenger->physicsMovableCollidableInSight,
        &mMessenger->physicsMovableCollisionOutSight,
        &mMessenger->frustumableInSight,       &mMessenger->frustumableOutSight,
        &mMessenger->lightsInSight};
    // A second manager (after the first was deleted) finds the lists in place
    // and keeps them rather than leaking them.
    for (std::list<int>** list : lists)
        if (!*list) *list = new std::list<int>();
    if (!mMessenger->mViewMatrix) mMessenger->mViewMatrix = new Matrix4f();
    if (!mMessenger->mEye) mMessenger->mEye = new Vector3f(0.0f, 0.0f, 0.0f);
    if (!mMessenger->mCentre) mMessenger->mCentre = new Vector3f(0.0f, 0.0f, 0.0f);
}

void G_FrustumManager::clearSightLists() {
    G_Messenger* m = mMessenger;
    std::list<int>* lists[] = {m->renderInSight,
                               m->physicsInSight,
                               m->physicsOutSight,
                               m->pickableInSight,
                               m->physicsMovableInSight,
                               m->physicsMovableOutSight,
                               m->physicsCollidableInSight,
                               m->physicsCollidableOutSight,
                               m->physicsMovableCollidableInSight,
                               m->physicsMovableCollisionOutSight,
                               m->frustumableInSight,
                               m->frustumableOutSight,
                               m->lightsInSight};
    // Empties the lists but keeps the list objects, so pointers to them stay valid from pass to
    // pass.
    for (std::list<int>* list : lists) list->clear();
}

// An id that is unknown or not a camera unsets the current camera, unlike applyCameraRule, which
// then keeps it.
void G_FrustumManager::setCamera(int32_t entityId) {
    mCamera = cameraOfEntity(mDataOcean->getEntityPool()->get(entityId));
    if (!mCamera) logPrint("G_FrustumManager", "no camera entity %d, camera unset", entityId);
}

void G_FrustumManager::applyCameraRule(const G_ABaseEntity* entity) {
    if (!(entity->mEntityType & 64u) || !dynamic_cast<const G_Camera*>(entity)) return;
    // The argument is const, so the writable camera is looked up in the pool by id. When several
    // camera entities pass through here, the last one wins.
    G_Camera* camera = cameraOfEntity(mDataOcean->getEntityPool()->get(entity->mEntityId));
    if (camera)
        mCamera = camera;
    else
        logPrint("G_FrustumManager", "camera entity %d is not in the entity pool", entity->mEntityId);
}

// Rebuilds the id list from the pool and may change the current camera on the way. Static spheres
// are transformed in place, so running it again over the same pool would move them twice.
void G_FrustumManager::generate() {
    mFrustumEntityIds.clear();
    for (auto& entry : mDataOcean->getEntityPool()->getMap())
        addAndGenerateSpecifiedEntity(entry.second);
}

void G_FrustumManager::addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity) {
    if (!entity) return;
    applyCameraRule(entity);
    if (entity->mFrustumId == WRONG_ID) return;
    mFrustumEntityIds.push_back(entity->mEntityId);
    // Movable entities keep their sphere in local space, as classify places a copy in each pass.
    // The two special ids name no sphere at all.
    if (entity->mMovable || entity->mFrustumId == kAlwaysInSight ||
        entity->mFrustumId == kNeverInSight)
        return;
    G_ABaseCObj* sphere = mDataOcean->getCollisionObjecPool()->get(entity->mFrustumId);
    if (!sphere) {
        logPrint("G_FrustumManager", "entity %d names no frustum object %d", entity->mEntityId,
                 entity->mFrustumId);
        return;
    }
    // Source and target are the same object: the pooled sphere itself goes from local to world
    // space, and classify later tests it as it stands.
    sphere->transform(sphere, &entity->mPosition, &entity->mDirection, &entity->mScale);
}

// Removes every occurrence of the id before adding it back, so it is listed once at most, and not
// at all if the entity has lost its frustum id. The sphere is not transformed here.
void G_FrustumManager::regenerateSpecifiedEntity(const G_ABaseEntity* entity) {
    if (!entity) return;
    applyCameraRule(entity);
    std::vector<int32_t>& ids = mFrustumEntityIds;
    for (auto it = ids.begin(); it != ids.end();)
        it = (*it == entity->mEntityId) ? ids.erase(it) : it + 1;
    if (entity->mFrustumId != WRONG_ID) ids.push_back(entity->mEntityId);
}

// The result tells whether the id was in the frustum list; forgetting the camera does not affect
// it.
bool G_FrustumManager::removeSpecifiedEntity(int32_t entityId) {
    // The camera entity leaves the scene before it is deleted: forget it then.
    if (mCamera && mCamera->mEntityId == entityId) mCamera = nullptr;
    for (auto it = mFrustumEntityIds.begin(); it != mFrustumEntityIds.end(); ++it) {
        if (*it == entityId) {
            // Erasing invalidates the iterator, so the function returns at once; just the first
            // occurrence goes.
            mFrustumEntityIds.erase(it);
            return true;
        }
    }
    return false;
}

// Refreshes the planes alone; the sight lists and the messenger's view data change only in
// viewPortFrustumProcess.
void G_FrustumManager::calFrustumPlanes() {
    if (!mCamera) {
        logPrint("G_FrustumManager", "no camera, planes kept");
        return;
    }
    mViewportFrustum->calFrustumPlanes(mCamera->getViewMatrixForFrustum());
}

void G_FrustumManager::viewPortFrustumProcess() {
    // Held to the end of the pass, so the camera, the pool and the sight lists stay consistent for
    // others that take this lock.
    EngineLockGuard hold(mLock);
    ensureMessengerOutputs();
    // Clearing comes before the camera check, so a pass without a camera leaves empty lists
    // instead of the previous results.
    clearSightLists();
    if (!mCamera) {
        logPrint("G_FrustumManager", "no camera set, nothing is in sight");
        return;
    }
    // The planes must match the camera's present position before any entity is classified against
    // them.
    mViewportFrustum->calFrustumPlanes(mCamera->getViewMatrixForFrustum());
    *mMessenger->mViewMatrix = *mCamera->getViewMatrixForFrustum();
    mMessenger->mEye->setValues(mCamera->mEye.x, mCamera->mEye.y, mCamera->mEye.z);
    mMessenger->mCentre->setValues(mCamera->mCenter.x, mCamera->mCenter.y, mCamera->mCenter.z);

    G_EntityPool* entities = mDataOcean->getEntityPool();
    for (size_t i = 0; i < mFrustumEntityIds.size(); ++i) {
        const int32_t id = mFrustumEntityIds[i];
        G_ABaseEntity* entity = entities->get(id);
        // A stale id is skipped in this pass but stays in the list until removeSpecifiedEntity or
        // generate drops it.
        if (!entity) {
            logPrint("G_FrustumManager", "entity %d is no longer in the entity pool, skipped", id);
            continue;
        }
        classify(entity);
    }
}

// Decides whether the entity is in sight, then files its id by type bit, movability and
// collidability. One id can land in several lists: type 6 (2 + 4) in sight goes to both the render
// and the physics list.
void G_FrustumManager::classify(G_ABaseEntity* e) {
    const int32_t f = e->mFrustumId;
    if (!isListed(f)) return;
    bool inSight = true;
    if (f != kAlwaysInSight) {
        G_ABaseCObj* cObj = mDataOcean->getCollisionObjecPool()->get(f);
        if (!cObj) {
            logPrint("G_FrustumManager", "entity %d names no frustum object %d, skipped",
                     e->mEntityId, f);
            return;
        }
        if (cObj->mType != kCObjSphere) {
            logPrint("G_FrustumManager", "only COLLISION_TYPE_SPHERE for frustum is supported");
            return;
        }
        if (e->mMovable) {
            // A temporary takes the placed sphere. Writing back to the pooled one would add this
            // pass's position on top of the last one's.
            G_SphereCObj placed;
            cObj->transform(&placed, &e->mPosition, &e->mDirection, &e->mScale);
            inSight = mViewportFrustum->isSphereInFrustum(&placed);
        } else {
            inSight = mViewportFrustum->isSphereInFrustum(cObj);
        }
    }

    G_Messenger* m = mMessenger;
    const int32_t id = e->mEntityId;
    const uint32_t type = e->mEntityType;
    // The physics bit does not guarantee a physics part, so the cast result is checked for null
    // before its flag is read. An entity with the bit but no part can still enter the general
    // physics lists, though not the collidable ones.
    const G_ABasePhysicsEntity* physics = (type & 4u) ? castToPhysicsEntity(e) : nullptr;
    const bool collidable = physics && (physics->mPhysicsFlag & 1);
    if (inSight) {
        m->frustumableInSight->push_back(id);
        if (e->mPickable) m->pickableInSight->push_back(id);
        if (type & 2u) m->renderInSight->push_back(id);
        if (type & 32u) m->lightsInSight->push_back(id);
        if (type & 4u) {
            m->physicsInSight->push_back(id);
            if (e->mMovable) m->physicsMovableInSight->push_back(id);
            if (collidable) {
                m->physicsCollidableInSight->push_back(id);
                if (e->mMovable) m->physicsMovableCollidableInSight->push_back(id);
            }
        }
    } else {
        // Pickable, render and light ids are recorded only when in sight; out of sight, just the
        // frustum and physics lists apply.
        m->frustumableOutSight->push_back(id);
        if (type & 4u) {
            if (e->mMovable) m->physicsMovableOutSight->push_back(id);
            if (collidable) {
                m->physicsCollidableOutSight->push_back(id);
                if (e->mMovable) m->physicsMovableCollisionOutSight->push_back(id);
            }
        }
    }
}

}  // namespace Korrin
