// engine/render/frustum.h
// View-frustum culling.
// - ViewportFrustum holds the projection, derives the six clip planes from
//   projection · view and tests spheres against them.
// - G_FrustumManager keeps the ids of the registered entities and, once per
//   frame, sorts them into G_Messenger's sight lists (in sight, drawable,
//   lights, pickable, physical) by each entity's culling sphere, a sphere
//   collision object named by its mFrustumId (-1: always in sight; -2 and
//   WRONG_ID: in no list).
// Both are singletons made by their first getInstance(); the manager's
// destructor deletes the ViewportFrustum and leaves the messenger's lists in
// place (the messenger owns them). The classification takes the engine lock;
// registration runs under the caller's hold. Window thread, inside the frame.
#pragma once

#include "engine/math/matrix.h"
#include "engine/math/shapes.h"

#include <cstdint>
#include <vector>

namespace Korrin {

class G_ABaseCObj;
class G_ABaseEntity;
class G_Camera;
class G_DataOcean;
class G_Messenger;
class G_ThreadSynchronizer;

class ViewportFrustum {
public:
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;
    static constexpr int TOP = 2;
    static constexpr int BOTTOM = 3;
    static constexpr int FRONT = 4;
    static constexpr int BACK = 5;

    static ViewportFrustum* getInstance();
    ~ViewportFrustum();
    ViewportFrustum(const ViewportFrustum&) = delete;
    ViewportFrustum& operator=(const ViewportFrustum&) = delete;

    // Symmetric perspective: vertical field of view in degrees.
    void setProjection(float fovy, float aspect, float zNear, float zFar);
    // Off-axis perspective, as glFrustum.
    void setProjection(float left, float right, float bottom, float top, float zNear, float zFar);
    // Planes from projection · view; a null view is logged and changes nothing.
    void calFrustumPlanes(const Matrix4f* view);
    // False only when the sphere lies wholly outside one plane (touching from
    // outside counts as outside). A null object or one that is not a sphere
    // is outside.
    bool isSphereInFrustum(const G_ABaseCObj* sphere) const;
    // 0 outside, 1 crossing a plane, 2 wholly inside.
    int32_t isSphereInFrustum(float x, float y, float z, float radius) const;
    // Spheres only; every other kind is reported outside.
    bool isObjInFrustum(const G_ABaseCObj* cObj) const;

    const Matrix4f& getProjectionMatrix() const { return mProjectionMatrix; }
    const Matrix4f& getClipMatrix() const { return mClipMatrix; }
    const Plane3d& getPlane(int index) const { return mPlanes[index]; }

    Matrix4f mClipMatrix;
    Matrix4f mProjectionMatrix;
    Plane3d mPlanes[6];

private:
    ViewportFrustum();

    static ViewportFrustum* instance;
};

// The camera part of a camera entity (type bit 64 on a G_Camera) or null for
// any other entity (the particle generator also carries bit 64) or null. Shared by culling and picking, which follow the camera
// entity the game names.
G_Camera* cameraOfEntity(G_ABaseEntity* entity);

class G_FrustumManager {
public:
    static G_FrustumManager* getInstance();
    // The singleton if it exists; never creates one.
    static G_FrustumManager* existingInstance() { return mInstance; }
    ~G_FrustumManager();
    G_FrustumManager(const G_FrustumManager&) = delete;
    G_FrustumManager& operator=(const G_FrustumManager&) = delete;

    // The camera of the entity with this id, or none when there is no such
    // camera entity.
    void setCamera(int32_t entityId);
    G_Camera* getCamera() const { return mCamera; }
    // Registers the whole entity pool afresh, in ascending id order.
    void generate();
    // A static entity's culling sphere is moved into the world here, once.
    void addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity);
    // Re-lists the entity; its sphere is not moved again.
    void regenerateSpecifiedEntity(const G_ABaseEntity* entity);
    // Forgets the first occurrence of the id; false when there is none. The
    // camera's own entity id also unsets the camera.
    bool removeSpecifiedEntity(int32_t entityId);
    void calFrustumPlanes();
    // Rebuilds the messenger's thirteen sight lists for this frame.
    void viewPortFrustumProcess();
    ViewportFrustum* getViewportFrustum() { return mViewportFrustum; }
    const std::vector<int32_t>& getFrustumEntityIds() const { return mFrustumEntityIds; }

private:
    G_FrustumManager();
    // Creates in the messenger whatever list or view copy is missing.
    void ensureMessengerOutputs();
    void clearSightLists();
    void classify(G_ABaseEntity* entity);
    void applyCameraRule(const G_ABaseEntity* entity);

    G_ThreadSynchronizer* mLock;
    G_DataOcean* mDataOcean;
    G_Messenger* mMessenger;
    G_Camera* mCamera;
    ViewportFrustum* mViewportFrustum;
    std::vector<int32_t> mFrustumEntityIds;

    static G_FrustumManager* mInstance;
};

}  // namespace Korrin
