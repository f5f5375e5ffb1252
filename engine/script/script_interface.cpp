// engine/script/script_interface.cpp
#include "engine/script/script_interface.h"

#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/event_manager.h"
#include "engine/gui/gui_manager.h"
#include "engine/render/pick_ray.h"
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>

namespace Korrin {

// The singletons are fetched once, here, and the pointers are used from then on. With mTimeElapsed
// at 0 the move methods compute a step of 0, so it has to be set before scripts move anything.
G_ScriptInterface::G_ScriptInterface()
    : mTimeElapsed(0.0),
      mPickRayManager(G_PickRayManager::getInstance()),
      mUserInput(nullptr),
      mScriptPool(G_ScriptPool::getInstance()),
      mEntityPool(G_EntityPool::getInstance()),
      mColObjPool(G_CollisionObjecPool::getInstance()),
      mMessenger(G_Messenger::getInstance()),
      mGUIManager(G_GUIManager::getInstance()),
      mEventManager(G_EventManager::getInstance()),
      mSceneManager(G_SceneManager::getInstance()),
      mWinWidth(0),
      mWinHeight(0) {}

G_ABaseEntity* G_ScriptInterface::getBaseEntity(int32_t id) { return mEntityPool->get(id); }

G_ABaseRenderEntity* G_ScriptInterface::getRenderEntity(int32_t id) {
    return castToRenderEntity(mEntityPool->get(id));
}

G_ABasePhysicsEntity* G_ScriptInterface::getPhysicsEntity(int32_t id) {
    return castToPhysicsEntity(mEntityPool->get(id));
}

G_ABaseScriptEntity* G_ScriptInterface::getScriptEntity(int32_t id) {
    return castToScriptEntity(mEntityPool->get(id));
}

bool G_ScriptInterface::checkPickRayIntersectSituation(float x, float y) {
    return mPickRayManager && mPickRayManager->checkIntersectSituation(x, y);
}

Vector3f G_ScriptInterface::getNearestPickRayIntersectionPoint() {
    return Vector3f(mMessenger->mNearestPoint);
}

// Writes the position directly: unlike the move methods below, it neither records the entity first
// nor notes it as moved.
void G_ScriptInterface::setEntityPosition(int32_t id, Vector3f position) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (e) e->mPosition.setValues(position.x, position.y, position.z);
}

void G_ScriptInterface::setEntityFrameToRender(int32_t id, int32_t startFrame, int32_t endFrame) {
    G_ABaseRenderEntity* part = getRenderEntity(id);
    if (!part) return;
    part->mStartFrame = startFrame;
    part->mEndFrame = endFrame;
}

// Must run before the caller changes the entity, as the move methods do. The map is created on
// first use.
void G_ScriptInterface::recordBaseEntitiy(int32_t id) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) return;
    if (!mMessenger->entityIdTapeMap)
        mMessenger->entityIdTapeMap = new std::map<int, G_BaseEntityTape>();
    // emplace leaves an existing entry alone, so record runs only when the id is new to the map.
    // Of two moves in a row, the first one's starting state is what stays on the tape.
    auto inserted = mMessenger->entityIdTapeMap->emplace(id, G_BaseEntityTape());
    if (inserted.second) e->record(inserted.first->second);
}

// Lists the entity only if bit 4 of its type and bit 1 of its physics flag are set. Ids are
// appended without a search, so an entity moved twice appears twice. `e` must not be null.
void G_ScriptInterface::noteMoved(G_ABaseEntity* e) {
    if (!(e->mEntityType & 4u)) return;
    G_ABasePhysicsEntity* physics = castToPhysicsEntity(e);
    if (!physics || !(physics->mPhysicsFlag & 1)) return;
    if (!mMessenger->sMovedMCEntity) mMessenger->sMovedMCEntity = new std::list<int>();
    mMessenger->sMovedMCEntity->push_back(e->mEntityId);
}

void G_ScriptInterface::moveEntityTorwardsDirection(int32_t, float, const Vector3f&) {}

void G_ScriptInterface::moveEntityTorwardsDirectionWithSpeed(int32_t id, float speed,
                                                             const Vector3f& direction) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) {
        logPrint("moveEntityTorwardsDirectionWithSpeed", "no such entity : %d", id);
        return;
    }
    Vector3f d(direction);
    d.normalize();
    recordBaseEntitiy(id);
    // Speed is distance per 1000 units of mTimeElapsed: speed 2 with 500 elapsed gives a step of
    // 1. The direction was normalised in a copy, so its length does not change the speed.
    const float step = static_cast<float>(speed * mTimeElapsed / 1000.0);
    e->mPosition += d * step;
    noteMoved(e);
}

bool G_ScriptInterface::moveEntityTorwardsDirectionWithSpeedTotalDis(int32_t id, float speed,
                                                                     float total, float& travelled,
                                                                     const Vector3f& direction) {
    bool arrived = false;
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) {
        logPrint("moveEntityTorwardsDirectionWithSpeedTotalDis", "no such entity : %d", id);
        return false;
    }
    Vector3f d(direction);
    d.normalize();
    recordBaseEntitiy(id);
    float step = static_cast<float>(speed * mTimeElapsed / 1000.0);
    // `travelled` belongs to the caller, who passes the same variable in again on each call. With
    // total 10, travelled 9.5 and step 1, the step is cut to 0.5 and true is returned. A step that
    // lands exactly on the total still returns false.
    if (travelled + step <= total) {
        travelled += step;
    } else {
        step = total - travelled;
        arrived = true;
    }
    e->mPosition += d * step;
    noteMoved(e);
    return arrived;
}

// False means either still on the way or no such entity; the caller cannot tell them apart from
// the result.
bool G_ScriptInterface::moveEntityToDestinationWithSpeed(int32_t id, Vector3f& destination,
                                                         float speed) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) return false;
    const Vector3f delta = destination - e->mPosition;
    const float dist = std::sqrt(delta.dot(delta));
    const float step = static_cast<float>(speed * mTimeElapsed / 1000.0);
    recordBaseEntitiy(id);
    // At the destination there is no way to step along (a negative speed
    // would divide by the zero distance): that is arrival.
    if (step < dist && dist > 0.0f) {
        const float scale = static_cast<float>(speed * mTimeElapsed / 1000.0);
        // delta / dist is the unit vector towards the destination. At distance 10 with a step of
        // 3, each coordinate covers three tenths of its remaining difference.
        e->mPosition.x += delta.x / dist * scale;
        e->mPosition.y += delta.y / dist * scale;
        e->mPosition.z += delta.z / dist * scale;
        noteMoved(e);
        return false;
    }
    // The step would reach or pass the destination, so the exact coordinates are taken; this
    // prevents swinging back and forth around it.
    e->mPosition.setValues(destination.x, destination.y, destination.z);
    return true;
}

bool G_ScriptInterface::moveEntityToDestinationWithSpeedPlaneXZ(int32_t id, Vector3f& destination,
                                                                float speed) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) return false;
    // Taking the entity's own height makes the y difference zero, so distance and arrival depend
    // on x and z alone. The caller's destination is not changed.
    Vector3f level(destination.x, e->mPosition.y, destination.z);
    return moveEntityToDestinationWithSpeed(id, level, speed);
}

void G_ScriptInterface::rotateEntity(int32_t id, const Quaternion& q) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) {
        logPrint("rotateEntity", "no such entity : %d", id);
        return;
    }
    e->mDirection = e->mDirection * q;
    // Keeps rounding errors from building up in the orientation over many small turns.
    e->mDirection.normalize();
}

void G_ScriptInterface::rotateEntity(int32_t, const Matrix4f&) {}

void G_ScriptInterface::rotateEntityWithTimeAxisY(int32_t id, const Quaternion& q) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) {
        logPrint("rotateEntity", "no such entity : %d", id);
        return;
    }
    // Only the sign of q.y is used, and zero counts as negative. The scalar part comes first:
    // 0.9998 and 0.0174 are about the cosine and sine of 1 degree, half the angle, so the step is
    // a turn of about 2 degrees around y.
    const Quaternion step(0.9998f, 0.0f, q.y <= 0.0f ? -0.0174f : 0.0174f, 0.0f);
    Quaternion s;
    // The factor is capped at 1 so that a long frame cannot push the interpolation past its end:
    // 250 elapsed gives 0.25, 3000 gives 1.
    s.Slerp(step, Quaternion(), static_cast<float>(std::min(mTimeElapsed / 1000.0, 1.0)));
    e->mDirection = e->mDirection * s;
    e->mDirection.normalize();
}

// Returns true only when no turn was needed. The call that turns the entity returns false, as does
// a missing entity.
bool G_ScriptInterface::rotateEntityTowardsDestinationAxisY(int32_t id, Vector3f destination) {
    G_ABaseEntity* e = mEntityPool->get(id);
    if (!e) return false;
    Vector3f toDest = destination - e->mPosition;
    toDest.y = 0.0f;
    // Normalising leaves only offsets below the zero tolerance short, so a
    // destination a hair to the side is still turned to.
    toDest.normalize();
    // The destination is straight above, below or at the entity, so there is no heading to turn to
    // and it counts as facing.
    if (toDest.length() < 0.001f) return true;

    Matrix4f rotation;
    e->mDirection.makeToMatrix(rotation);
    // The entity's front is its local -z axis. It is flattened like toDest, so that the dot
    // product compares headings only.
    Vector3f front = rotation * Vector3f(0.0f, 0.0f, -1.0f);
    front.y = 0.0f;
    front.normalize();

    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN.
    const float c = std::max(-1.0f, std::min(1.0f, toDest.dot(front)));
    // True when c is within 0.0001 of 1. The first test keeps the opposite heading out: at c = -1
    // the second test also holds, but the entity still has to turn round.
    if (std::fabs(c + 1.0f) >= 0.001f && std::fabs(1.0f - std::fabs(c)) < 0.0001f) return true;
    // A quaternion holds half the turning angle. Facing -z with the destination towards -x, c is
    // 0, h is 45 degrees and axis.y is 1, which gives a turn of +90 degrees around y.
    const float h = std::acos(c) * 0.5f;
    const Vector3f axis = front.cross(toDest);
    const Quaternion turn = axis.y > 0.0f ? Quaternion(std::cos(h), 0.0f, std::sin(h), 0.0f)
                                          : Quaternion(std::cos(-h), 0.0f, std::sin(-h), 0.0f);
    e->mDirection = e->mDirection * turn;
    return false;
}

bool G_ScriptInterface::moveEntityTorwardsDestinationWithSpeedAxisY(int32_t id,
                                                                    Vector3f& destination,
                                                                    float speed) {
    // Turning and moving do not share a call: the call that turns ends here, and movement starts
    // on a later call that finds the entity already facing its destination.
    if (!rotateEntityTowardsDestinationAxisY(id, destination)) return false;
    return moveEntityToDestinationWithSpeedPlaneXZ(id, destination, speed);
}

}  // namespace Korrin
