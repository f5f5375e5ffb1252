// engine/render/pick_ray.cpp
#include "engine/render/pick_ray.h"

#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/entity/base_entity.h"
#include "engine/math/math_util.h"
#include "engine/math/shapes.h"
#include "engine/physics/collision_object.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"

#include <GL/gl.h>

#include <cmath>
#include <map>

namespace Korrin {

namespace {

// The literal is already a float, which keeps the degree-to-radian step in setProjection in single
// precision.
constexpr float kPi = 3.1415927f;
// Just under the largest finite float (about 3.4028e38), so the first hit at any ordinary distance
// replaces it in checkIntersectSituation.
constexpr float kNoHitYet = 3.4e38f;
// The manager's lines that a broken entity would repeat.
constexpr int kPlacedLine = 0;
// Placing and testing have separate keys, so an entity whose pick shape is missing is logged once
// when it is registered and once more when a ray is tested against it, rather than one message
// hiding the other.
constexpr int kTestedLine = 1;
constexpr int kStaleLine = 2;

// The indices divisible by 5 (0, 5, 10, 15) are the diagonal of a 4x4 matrix stored as 16
// consecutive values.
void setIdentity(double* m) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// The projection setters write only their own entries and count on the rest being zero. Without
// this, an off-axis m[8] or m[9] would survive a later symmetric projection and skew it, and the
// constructor's m[15] = 1 would spoil the perspective divide.
void setZero(double* m) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0;
}

// The value rounded to single precision and back. Through a volatile: GCC 12
// at -O2 drops a float round trip when it vectorises neighbouring stores.
double throughSinglePrecision(double v) {
    // A volatile object must really be stored and read back, so the rounding cannot be optimised
    // away.
    volatile float rounded = static_cast<float>(v);
    return rounded;
}

}  // namespace

// ---- PickRay -----------------------------------------------------------------------

PickRay::PickRay()
    : mDirection(0.0f, 0.0f, 0.0f),
      mOrigin(0.0f, 0.0f, 0.0f),
      mInterPoint(0.0f, 0.0f, 0.0f),
      mViewport{0, 0, 0, 0},
      mRenderVertices(nullptr),
      mRenderLength(5000.0f),
      mRenderWidth(5.0f) {
    setIdentity(mModelViewMatrix);
    setIdentity(mProjectionMatrix);
    setIdentity(mOrthoProjectionMatrix);
}

// The array is created by the first render(), so it may still be null here, which delete[]
// accepts. Copying is deleted, so no second PickRay can free the same array.
PickRay::~PickRay() { delete[] mRenderVertices; }

void PickRay::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    mViewport[0] = x;
    mViewport[1] = y;
    mViewport[2] = width;
    mViewport[3] = height;
}

// Fills a column-major OpenGL matrix. With fovy 90, aspect 2, zNear 1 and zFar 3, f is 1, m[0] is
// 0.5, m[10] is -2 and m[14] is -3. A point at z = -1 then gets depth (2 - 3) / 1 = -1, and one at
// z = -3 gets (6 - 3) / 3 = 1. aspect must not be 0 and zNear must differ from zFar.
void PickRay::setProjection(float fovy, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovy * 0.5f * kPi / 180.0f);
    double* m = mProjectionMatrix;
    setZero(m);
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zNear + zFar) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0f * zNear * zFar / (zNear - zFar);
}

void PickRay::setProjection(float left, float right, float bottom, float top, float zNear,
                            float zFar) {
    double* m = mProjectionMatrix;
    setZero(m);
    m[0] = 2.0f * zNear / (right - left);
    m[5] = 2.0f * zNear / (top - bottom);
    // These two entries shift an off-centre window back to the middle, and both are 0 for a
    // symmetric one. With left 0, right 2 and zNear 1, m[0] and m[8] are both 1, so on the near
    // plane x = 0 maps to -1 and x = 2 maps to 1.
    m[8] = (right + left) / (right - left);
    m[9] = (top + bottom) / (top - bottom);
    m[10] = -(zFar + zNear) / (zFar - zNear);
    m[11] = -1.0;
    m[14] = -2.0f * zFar * zNear / (zFar - zNear);
}

void PickRay::setProjectionOrtho(float left, float right, float bottom, float top, float zNear,
                                 float zFar) {
    double* m = mOrthoProjectionMatrix;
    // The bounds are widened before any arithmetic, so the scale entries keep double precision
    // while only the three translations below are rounded to float. With left 0 and right 800,
    // m[0] is 0.0025 and m[12] is -1, which maps x = 0 to -1 and x = 800 to 1.
    const double l = left, r = right, b = bottom, t = top, n = zNear, f = zFar;
    setZero(m);
    m[0] = 2.0 / (r - l);
    m[5] = 2.0 / (t - b);
    m[10] = -2.0 / (f - n);
    m[12] = throughSinglePrecision(-(r + l) / (r - l));
    m[13] = throughSinglePrecision(-(t + b) / (t - b));
    m[14] = throughSinglePrecision(-(f + n) / (f - n));
    m[15] = 1.0;
}

// Shared by the perspective and orthographic entry points, which differ only in the projection
// they pass. The direction and origin are written only after the unprojection succeeds, so a
// failure keeps the previous ray, although mModelViewMatrix has been replaced by then. The
// viewport must have been set first, because the constructor leaves its width and height at 0.
bool PickRay::buildRay(const Matrix4f* view, const double* projection, const Vector3f& origin,
                       float winX, float winY, float winZ) {
    if (!view) {
        logPrint("PickRay", "no view matrix, ray kept");
        return false;
    }
    for (int i = 0; i < 16; ++i) mModelViewMatrix[i] = view->m[i];
    double x = 0.0, y = 0.0, z = 0.0;
    if (GLUExt::gluUnProject(winX, winY, winZ, mModelViewMatrix, projection, mViewport, &x, &y,
                             &z) != 1)
        return false;
    // The unprojected point is used as the direction just as it stands, with no origin subtracted.
    // This gives the ray from the eye only when the view matrix has its eye at the world origin,
    // so that the point is already relative to the eye.
    mDirection.setValues(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    mDirection.normalize();
    mOrigin.setValues(origin.x, origin.y, origin.z);
    return true;
}

bool PickRay::calPickRay(const Matrix4f* view, const Vector3f& origin, float winX, float winY,
                         float winZ) {
    return buildRay(view, mProjectionMatrix, origin, winX, winY, winZ);
}

bool PickRay::calPickRayOrtho(const Matrix4f* view, const Vector3f& origin, float winX,
                              float winY, float winZ) {
    return buildRay(view, mOrthoProjectionMatrix, origin, winX, winY, winZ);
}

void PickRay::transformPickRayAnti(PickRay& out, const Vector3f* position,
                                   const Quaternion* direction, const Vector3f* scale) const {
    Matrix4f toObject;
    toObject.setTransormMatrixAnti(position, direction, scale);
    const Vector3f origin = toObject * mOrigin;
    // Only the 3x3 part is applied, because a direction must not pick up the translation that the
    // origin does. The result is not normalised again, so under a scaled placement its length can
    // differ from 1.
    const Vector3f dir = toObject.getMatrix3f() * mDirection;
    out.mOrigin.setValues(origin.x, origin.y, origin.z);
    out.mDirection.setValues(dir.x, dir.y, dir.z);
}

// Chooses the test by mType and casts without a runtime check, so mType has to match the object's
// real class. The placement pointers are read only when toWorld is set. In that case mInterPoint
// is overwritten with its world position, and the object-space point is lost.
bool PickRay::isIntersect(const G_ABaseCObj* cObj, const Vector3f* position,
                          const Quaternion* direction, const Vector3f* scale, bool toWorld) {
    if (!cObj) return false;
    bool hit = false;
    switch (cObj->mType) {
        case kCObjOBBbox:
            hit = isIntersectAABBBox(*static_cast<const G_OBBboxCObj*>(cObj));
            break;
        case kCObjSphere:
            hit = isIntersectSphere(*static_cast<const G_SphereCObj*>(cObj));
            break;
        case kCObjPlaneHorizontal:
            hit = isIntersectPlane(*static_cast<const G_PlaneHorizontalCObj*>(cObj));
            break;
        default:
            logPrint("isIntersect Type = ", "Unknown Type");
            return false;
    }
    if (!hit) return false;
    if (toWorld) {
        Matrix4f toWorldMatrix;
        toWorldMatrix.setTransormMatrix(position, direction, scale);
        const Vector3f p = toWorldMatrix * mInterPoint;
        mInterPoint.setValues(p.x, p.y, p.z);
    }
    return true;
}

bool PickRay::isIntersectSphere(const G_SphereCObj& sphere) {
    // A sphere without collision data counts as a miss, decided before its centre and radius are
    // asked for.
    if (!sphere.mCollisionData) return false;
    const Ray3f ray(mDirection, mOrigin);
    const Sphere3d shape(sphere.getCenter(), sphere.getRadius());
    return IntersectMathUtil::intersect_RayToSphere(mInterPoint, ray, shape);
}

// mPlaneData holds four corners per face, so face 2 starts at index 8 and uses corners 8 to 11.
// Each face is split along the diagonal from corner 0 to corner 2. The facing test uses only the
// first triangle's normal, which relies on the four corners being coplanar and wound so that
// normals point out of the box.
bool PickRay::isIntersectAABBBox(const G_OBBboxCObj& box) {
    const Ray3f ray(mDirection, mOrigin);
    for (int face = 0; face < 6; ++face) {
        const Vector3f* f = &box.mPlaneData[face * 4];
        const Triangle3d first(f[0], f[1], f[2]);
        // A face turned away from the ray cannot be its entry; edge-on (0) is still tested.
        if (mDirection.dot(first.normal) > 0.0f) continue;
        if (IntersectMathUtil::intersect_RayToTriangle(mInterPoint, ray, first)) return true;
        const Triangle3d second(f[0], f[2], f[3]);
        if (IntersectMathUtil::intersect_RayToTriangle(mInterPoint, ray, second)) return true;
    }
    return false;
}

bool PickRay::isIntersectPlane(const G_PlaneHorizontalCObj& plane) {
    const Ray3f ray(mDirection, mOrigin);
    // The second triangle is tested only when the first is missed, so mInterPoint comes from the
    // triangle that reported the hit.
    return IntersectMathUtil::intersect_RayToTriangle(mInterPoint, ray, plane.mTriangleData[0]) ||
           IntersectMathUtil::intersect_RayToTriangle(mInterPoint, ray, plane.mTriangleData[1]);
}

// The four corners run near-low, near-high, far-low, far-high, the zigzag a triangle strip needs
// to form a quad from two triangles. The width is added along y, so a ray pointing straight up or
// down gives a ribbon with no area.
void PickRay::render(Vector3f colour) {
    if (!mRenderVertices) mRenderVertices = new float[12];
    const Vector3f& o = mOrigin;
    const Vector3f far = mOrigin + mDirection * mRenderLength;
    const float w = mRenderWidth;
    const float v[12] = {o.x,   o.y,     o.z,   o.x,   o.y + w, o.z,
                         far.x, far.y,   far.z, far.x, far.y + w, far.z};
    for (int i = 0; i < 12; ++i) mRenderVertices[i] = v[i];
    GLAT::pushAttribute();
    GLAT::pushColor();
    GLAT::enableBlend();
    GLAT::glColor(colour.x, colour.y, colour.z, 0.3f);
    // The ribbon is a single sheet, so culling is switched off to keep it visible from both sides.
    GLAT::disableCullFace();
    GLAT::enableVertexArray();
    // OpenGL keeps the address rather than a copy of the data, which is why the corners sit in a
    // member array and not in the local v.
    glVertexPointer(3, GL_FLOAT, 0, mRenderVertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    GLAT::popColor();
    GLAT::popAttribute();
}

void PickRay::setDirection(const Vector3f& direction) {
    mDirection.setValues(direction.x, direction.y, direction.z);
}

void PickRay::setOrigin(const Vector3f& origin) { mOrigin.setValues(origin.x, origin.y, origin.z); }

Vector3f PickRay::getInterPoint() const { return Vector3f(mInterPoint); }

// ---- G_PickRayManager ----------------------------------------------------------------

G_PickRayManager* G_PickRayManager::instance = nullptr;

G_PickRayManager* G_PickRayManager::getInstance() {
    if (!instance) instance = new G_PickRayManager();
    return instance;
}

G_PickRayManager::G_PickRayManager()
    : mLock(G_ThreadSynchronizer::getInstance()),
      mDataOcean(G_DataOcean::getInstance()),
      mMessenger(G_Messenger::getInstance()),
      mCamera(nullptr),
      mIsReusable(false) {}

G_PickRayManager::~G_PickRayManager() {
    // Clearing the pointer lets a later getInstance() build a new manager instead of returning a
    // deleted one.
    if (instance == this) instance = nullptr;
    logPrint("G_PickRayManager", "released");
}

// An id that yields no camera drops the current one, unlike applyCameraRule, which then keeps what
// it had.
void G_PickRayManager::setCamera(int32_t entityId) {
    mCamera = cameraOfEntity(mDataOcean->getEntityPool()->get(entityId));
    if (!mCamera) logPrint("G_PickRayManager", "no camera entity %d, camera unset", entityId);
}

void G_PickRayManager::applyCameraRule(const G_ABaseEntity* entity) {
    // Only cameras: the particle generator carries the camera bit too.
    if (!(entity->mEntityType & 64u) || !dynamic_cast<const G_Camera*>(entity)) return;
    // The camera is taken from the pool by id and not from the pointer passed in. The last camera
    // entity registered becomes the picking camera.
    G_Camera* camera = cameraOfEntity(mDataOcean->getEntityPool()->get(entity->mEntityId));
    if (camera)
        mCamera = camera;
    else
        logPrint("G_PickRayManager", "camera entity %d is not in the entity pool", entity->mEntityId);
}

void G_PickRayManager::generate() {
    mListPickableEntityIds.clear();
    for (auto& entry : mDataOcean->getEntityPool()->getMap())
        addAndGenerateSpecifiedEntity(entry.second);
}

void G_PickRayManager::addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity) {
    if (!entity) return;
    applyCameraRule(entity);
    if (!entity->mPickable) return;
    mListPickableEntityIds.push_back(entity->mEntityId);
    // A movable entity's shape stays in object space, and testEntity brings the ray to it instead.
    if (entity->mMovable) return;
    // A shape that is also the entity's culling sphere is placed by the
    // frustum manager; placing it here too would move it twice.
    const bool culledByIt = entity->mFrustumId != WRONG_ID && entity->mFrustumId != -1 &&
                            entity->mFrustumId != -2 && entity->mPickableId == entity->mFrustumId;
    // The existence of this list is taken as the sign that a frustum manager is running.
    if (culledByIt && mMessenger->frustumableInSight) return;
    G_ABaseCObj* shape = mDataOcean->getCollisionObjecPool()->get(entity->mPickableId);
    if (!shape) {
        if (firstReport(kPlacedLine, entity->mEntityId, entity->mPickableId))
            logPrint("G_PickRayManager", "entity %d names no pick object %d", entity->mEntityId,
                     entity->mPickableId);
        return;
    }
    // This changes the pooled shape itself, which lets testEntity use the world ray directly for
    // static entities. Doing it again for the same entity would place an already placed shape, so
    // regenerateSpecifiedEntity leaves it out.
    shape->transform(shape, &entity->mPosition, &entity->mDirection, &entity->mScale);
}

bool G_PickRayManager::firstReport(int line, int32_t entityId, int32_t shapeId) {
    // emplace reports true only when the key was new. The shape id is part of the key, so an
    // entity that is switched from one missing shape to another is logged again.
    return mReported.emplace(line, entityId, shapeId).second;
}

void G_PickRayManager::regenerateSpecifiedEntity(const G_ABaseEntity* entity) {
    if (!entity) return;
    applyCameraRule(entity);
    // remove() drops every occurrence, so afterwards the entity is listed once, at the end, or not
    // at all if it is no longer pickable.
    mListPickableEntityIds.remove(entity->mEntityId);
    if (entity->mPickable) mListPickableEntityIds.push_back(entity->mEntityId);
}

bool G_PickRayManager::removeSpecifiedEntity(int32_t entityId) {
    // The camera entity leaves the scene before it is deleted: forget it then.
    if (mCamera && mCamera->mEntityId == entityId) mCamera = nullptr;
    // The camera check above comes before this search, so removing a camera that was never
    // pickable still unsets it although the result is false.
    for (auto it = mListPickableEntityIds.begin(); it != mListPickableEntityIds.end(); ++it) {
        if (*it == entityId) {
            mListPickableEntityIds.erase(it);
            return true;
        }
    }
    return false;
}

void G_PickRayManager::calPickRay(float winX, float winY, float winZ) {
    if (!mCamera) return;
    mPickRay.calPickRay(mCamera->getViewMatrixForPicking(), mCamera->mEye, winX, winY, winZ);
}

// Writes hit only when it returns true. Both branches deliver a world-space point, which lets
// checkIntersectSituation compare distances between movable and static entities.
bool G_PickRayManager::testEntity(int32_t id, Vector3f& hit) {
    G_ABaseEntity* e = mDataOcean->getEntityPool()->get(id);
    if (!e) {
        if (firstReport(kStaleLine, id, WRONG_ID))
            logPrint("G_PickRayManager", "entity %d is no longer in the entity pool, skipped", id);
        return false;
    }
    G_ABaseCObj* shape = mDataOcean->getCollisionObjecPool()->get(e->mPickableId);
    if (!shape) {
        if (firstReport(kTestedLine, id, e->mPickableId))
            logPrint("G_PickRayManager", "entity %d names no pick object %d, skipped", id,
                     e->mPickableId);
        return false;
    }
    if (e->mMovable) {
        // The shape is still in object space, so the ray goes into that frame and the final true
        // brings the hit point back out. The second PickRay leaves the world ray intact for the
        // next entity.
        mPickRay.transformPickRayAnti(mObjectPickRay, &e->mPosition, &e->mDirection, &e->mScale);
        if (!mObjectPickRay.isIntersect(shape, &e->mPosition, &e->mDirection, &e->mScale, true))
            return false;
        hit = mObjectPickRay.mInterPoint;
        return true;
    }
    bool found = false;
    switch (shape->mType) {
        case kCObjOBBbox:
            found = mPickRay.isIntersectAABBBox(*static_cast<G_OBBboxCObj*>(shape));
            break;
        case kCObjSphere:
            found = mPickRay.isIntersectSphere(*static_cast<G_SphereCObj*>(shape));
            break;
        case kCObjPlaneHorizontal:
            found = mPickRay.isIntersectPlane(*static_cast<G_PlaneHorizontalCObj*>(shape));
            break;
        default:
            logPrint("isIntersect Type = ", "Unknown Type");
            return false;
    }
    if (found) hit = mPickRay.mInterPoint;
    return found;
}

bool G_PickRayManager::checkIntersectSituation(float winX, float winY) {
    if (mIsReusable) return true;
    if (!mCamera) {
        logPrint("G_PickRayManager", "no camera set, picking abandoned");
        return false;
    }
    // The depth of 0.5 only has to lie between the near and far planes, because under a
    // perspective projection every depth at one pixel lies on the same line through the eye.
    mPickRay.calPickRay(mCamera->getViewMatrixForPicking(), mCamera->mEye, winX, winY, 0.5f);
    if (!mMessenger->pickEntityIdIInterPointMap)
        mMessenger->pickEntityIdIInterPointMap = new std::map<int, Vector3f>();
    std::map<int, Vector3f>& hits = *mMessenger->pickEntityIdIInterPointMap;
    // The map outlives the pass, so hits from the previous pass have to go before new ones are
    // added.
    hits.clear();

    // The previous frame's classification when a frustum manager runs.
    const std::list<int>& ids =
        mMessenger->pickableInSight ? *mMessenger->pickableInSight : mListPickableEntityIds;
    float nearest = kNoHitYet;
    for (int32_t id : ids) {
        Vector3f hit(0.0f, 0.0f, 0.0f);
        if (!testEntity(id, hit)) continue;
        hits.emplace(id, hit);
        const float dist = (mCamera->mEye - hit).length();
        // The strict comparison keeps the earlier entity on a tie. With distances 12, 7.5 and 7.5
        // in list order, the second entity ends up as the nearest.
        if (dist < nearest) {
            nearest = dist;
            mMessenger->mNearestEntityId = id;
            mMessenger->mNearestPoint = hit;
        }
    }
    // Set after a full pass even when nothing was hit. The return for a missing camera comes
    // earlier and leaves the flag clear, so a later call in the same frame can still run the pass.
    mIsReusable = true;
    return !hits.empty();
}

void G_PickRayManager::renderPickRay() {
    if (!mCamera) return;
    mPickRay.render(Vector3f(0.3f, 0.7f, 0.6f));
}

// Only the ids are taken over. No shape is placed and no camera adopted, as
// addAndGenerateSpecifiedEntity would do.
void G_PickRayManager::setListPickableEntityIds(const std::list<int32_t>& ids) {
    for (int32_t id : ids) mListPickableEntityIds.push_back(id);
}

}  // namespace Korrin
