// engine/render/pick_ray.h
// Picking: which entities lie under a window point, and which of them is
// nearest to the eye.
// - PickRay is a world-space ray with its own copies of view, projection and
//   viewport, built by unprojecting a window point, and tested against the
//   pickable collision-object kinds (box 1000, sphere 1001, horizontal
//   rectangle 1003). It owns the vertex array of its debug ribbon.
// - G_PickRayManager keeps the pickable entities and runs at most one test
//   pass per frame (re-armed by setReusable(false)), leaving every hit in
//   G_Messenger's pickEntityIdIInterPointMap and the nearest in
//   mNearestEntityId / mNearestPoint.
// The manager is a singleton from its first getInstance() until the game
// deletes it. It takes no lock: callers hold the engine lock; window thread.
// Window points are pixels with the origin at the bottom-left.
#pragma once

#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

#include <cstdint>
#include <list>
#include <set>
#include <tuple>

namespace Korrin {

class G_ABaseCObj;
class G_ABaseEntity;
class G_Camera;
class G_DataOcean;
class G_Messenger;
class G_OBBboxCObj;
class G_PlaneHorizontalCObj;
class G_SphereCObj;
class G_ThreadSynchronizer;

class PickRay {
public:
    PickRay();
    ~PickRay();
    PickRay(const PickRay&) = delete;
    PickRay& operator=(const PickRay&) = delete;

    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    // Symmetric perspective (vertical field of view in degrees), as the
    // frustum's.
    void setProjection(float fovy, float aspect, float zNear, float zFar);
    // Off-axis perspective, as glFrustum.
    void setProjection(float left, float right, float bottom, float top, float zNear, float zFar);
    void setProjectionOrtho(float left, float right, float bottom, float top, float zNear,
                            float zFar);
    // The ray from origin through the unprojected window point. False (the
    // ray unchanged) when the point cannot be unprojected or view is null.
    bool calPickRay(const Matrix4f* view, const Vector3f& origin, float winX, float winY,
                    float winZ);
    bool calPickRayOrtho(const Matrix4f* view, const Vector3f& origin, float winX, float winY,
                         float winZ);
    // This ray carried into the object frame of the placement, written into out.
    void transformPickRayAnti(PickRay& out, const Vector3f* position, const Quaternion* direction,
                              const Vector3f* scale) const;
    // Tests by the object's kind; with toWorld the hit point is carried back
    // from the placement's object frame into the world.
    bool isIntersect(const G_ABaseCObj* cObj, const Vector3f* position,
                     const Quaternion* direction, const Vector3f* scale, bool toWorld);
    bool isIntersectSphere(const G_SphereCObj& sphere);
    // The first face hit in face order, not necessarily the nearest.
    bool isIntersectAABBBox(const G_OBBboxCObj& box);
    bool isIntersectPlane(const G_PlaneHorizontalCObj& plane);
    // Debug drawing: a translucent ribbon along the ray.
    void render(Vector3f colour);

    Vector3f& getDirection() { return mDirection; }
    Vector3f& getOrigin() { return mOrigin; }
    void setDirection(const Vector3f& direction);
    void setOrigin(const Vector3f& origin);
    Vector3f getInterPoint() const;
    const double* getProjectionMatrix() const { return mProjectionMatrix; }
    const double* getOrthoProjectionMatrix() const { return mOrthoProjectionMatrix; }
    const int32_t* getViewport() const { return mViewport; }

    Vector3f mDirection;
    Vector3f mOrigin;
    Vector3f mInterPoint;
    double mModelViewMatrix[16];
    double mProjectionMatrix[16];
    double mOrthoProjectionMatrix[16];
    int32_t mViewport[4];
    float* mRenderVertices;
    float mRenderLength;
    float mRenderWidth;

private:
    bool buildRay(const Matrix4f* view, const double* projection, const Vector3f& origin,
                  float winX, float winY, float winZ);
};

class G_PickRayManager {
public:
    static G_PickRayManager* getInstance();
    // The singleton if it exists; never creates one.
    static G_PickRayManager* existingInstance() { return instance; }
    ~G_PickRayManager();
    G_PickRayManager(const G_PickRayManager&) = delete;
    G_PickRayManager& operator=(const G_PickRayManager&) = delete;

    // The camera of the entity with this id, or none.
    void setCamera(int32_t entityId);
    G_Camera* getCamera() const { return mCamera; }
    void generate();
    // A static entity's pick shape is moved into the world here, once; when
    // it is also the entity's culling sphere and a frustum manager runs, the
    // frustum manager places it instead.
    void addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity);
    void regenerateSpecifiedEntity(const G_ABaseEntity* entity);
    // Forgets the first occurrence of the id; false when there is none. The
    // camera's own entity id also unsets the camera.
    bool removeSpecifiedEntity(int32_t entityId);
    void calPickRay(float winX, float winY, float winZ);
    // The frame's one test pass at the window point; a later call in the same
    // frame returns true at once. True when anything was hit; false also
    // when no camera is set.
    bool checkIntersectSituation(float winX, float winY);
    void renderPickRay();
    PickRay* getPickRay() { return &mPickRay; }
    bool getIsReusable() const { return mIsReusable; }
    void setReusable(bool reusable) { mIsReusable = reusable; }
    const std::list<int32_t>& getListPickableEntityIds() const { return mListPickableEntityIds; }
    // Appends the ids; nothing is removed first.
    void setListPickableEntityIds(const std::list<int32_t>& ids);

private:
    G_PickRayManager();
    void applyCameraRule(const G_ABaseEntity* entity);
    // Tests one entity; true and the world-space point on a hit.
    bool testEntity(int32_t id, Vector3f& hit);
    // A broken entity stays broken, and it is placed or tested again at
    // every regeneration and every tap: true only the first time a cause
    // (which line, the entity, the shape it names) comes up.
    bool firstReport(int line, int32_t entityId, int32_t shapeId);

    G_ThreadSynchronizer* mLock;
    G_DataOcean* mDataOcean;
    G_Messenger* mMessenger;
    G_Camera* mCamera;
    PickRay mPickRay;
    PickRay mObjectPickRay;
    bool mIsReusable;
    std::list<int32_t> mListPickableEntityIds;
    std::set<std::tuple<int, int32_t, int32_t>> mReported;

    static G_PickRayManager* instance;
};

}  // namespace Korrin
