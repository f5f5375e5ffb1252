// engine/core/messenger.h
// Korrin::G_Messenger, the per-frame blackboard through which the managers
// hand their results to each other and to the game: what is in sight and of
// which kind, what the pick ray hit and where, what collided, what the
// scripts moved and where it stood before, and a copy of the camera's view.
// Each container is owned here through a pointer, null until its writer
// first creates it; every list has one writer, read by the later steps of the
// same frame. Nothing resets the messenger as a whole.
//
// A process-wide singleton created by the first getInstance() and deleted by
// the game at tear-down (a later getInstance() builds a fresh one). No lock
// of its own: all writers and readers run in the frame on the window thread,
// under the engine lock.
#pragma once

#include "engine/math/matrix.h"
#include "engine/math/vector.h"

#include <cstdint>
#include <list>
#include <map>

namespace Korrin {

class G_ABaseCollisionReport;
// Only pointed to: the scripts step fills the map, and its readers include the entity header.
class G_BaseEntityTape;

class G_Messenger {
public:
    static G_Messenger* getInstance();
    // The singleton if it exists; never creates one.
    static G_Messenger* existingInstance() { return sInstance; }
    // Deletes every container and object that exists; clears the singleton.
    ~G_Messenger();
    G_Messenger(const G_Messenger&) = delete;
    G_Messenger& operator=(const G_Messenger&) = delete;

    // Diagnostic dump: the nearest pick and the size of each existing list.
    void logOut();

    // Pick ray: every entity hit and the point where it was hit.
    std::map<int, Vector3f>* pickEntityIdIInterPointMap;
    // Physics step: colliding ids in pairs, A then B.
    std::list<int>* collidedEntity;
    // Scripts: the placement of each entity before this frame's move.
    std::map<int, G_BaseEntityTape>* entityIdTapeMap;
    // Scripts: moved entities whose physics part takes part in collisions.
    std::list<int>* sMovedMCEntity;
    // Frustum classification, refilled each frame.
    std::list<int>* pickableInSight;
    std::list<int>* renderInSight;
    std::list<int>* physicsInSight;
    std::list<int>* physicsOutSight;
    std::list<int>* physicsMovableInSight;
    std::list<int>* physicsMovableOutSight;
    std::list<int>* physicsCollidableInSight;
    std::list<int>* physicsCollidableOutSight;
    std::list<int>* physicsMovableCollidableInSight;
    std::list<int>* physicsMovableCollisionOutSight;
    std::list<int>* frustumableInSight;
    std::list<int>* frustumableOutSight;
    std::list<int>* lightsInSight;
    // The nearest entity the pick ray hit (WRONG_ID: none) and where.
    int32_t mNearestEntityId;
    Vector3f mNearestPoint;
    // The physics step's report; deleted through its virtual destructor.
    G_ABaseCollisionReport* collisionReport;
    // Copies of the camera's view matrix, eye and look-at point.
    Matrix4f* mViewMatrix;
    Vector3f* mEye;
    Vector3f* mCentre;

private:
    G_Messenger();

    static G_Messenger* sInstance;
};

}  // namespace Korrin
