// engine/core/messenger.cpp
#include "engine/core/messenger.h"

#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "engine/entity/base_entity.h"
#include "engine/physics/collision_manager.h"

namespace Korrin {

G_Messenger* G_Messenger::sInstance = nullptr;

namespace {

// Takes the pointer by reference so that the caller's own member becomes null, not a copy of it; a
// second call then does nothing.
template <class Container>
void emptyAndDelete(Container*& container) {
    if (!container) return;
    container->clear();
    delete container;
    container = nullptr;
}

// A container that was never created gets no line at all, which sets it apart from an empty one,
// logged as 0.
template <class Container>
void logSize(const char* name, const Container* container) {
    if (container) logPrint(name, "%d", static_cast<int>(container->size()));
}

}  // namespace

// The check and the creation are not atomic, so the first call must not race with another. After
// the instance is deleted, the next call builds a new one and pointers to the old one are
// dangling.
G_Messenger* G_Messenger::getInstance() {
    if (!sInstance) sInstance = new G_Messenger();
    return sInstance;
}

// Containers start as null, so whoever uses one must test it or create it first; WRONG_ID marks
// that nothing has been picked yet.
G_Messenger::G_Messenger()
    : pickEntityIdIInterPointMap(nullptr),
      collidedEntity(nullptr),
      entityIdTapeMap(nullptr),
      sMovedMCEntity(nullptr),
      pickableInSight(nullptr),
      renderInSight(nullptr),
      physicsInSight(nullptr),
      physicsOutSight(nullptr),
      physicsMovableInSight(nullptr),
      physicsMovableOutSight(nullptr),
      physicsCollidableInSight(nullptr),
      physicsCollidableOutSight(nullptr),
      physicsMovableCollidableInSight(nullptr),
      physicsMovableCollisionOutSight(nullptr),
      frustumableInSight(nullptr),
      frustumableOutSight(nullptr),
      lightsInSight(nullptr),
      mNearestEntityId(WRONG_ID),
      mNearestPoint(0.0f, 0.0f, 0.0f),
      collisionReport(nullptr),
      mViewMatrix(nullptr),
      mEye(nullptr),
      mCentre(nullptr) {}

G_Messenger::~G_Messenger() {
    emptyAndDelete(pickEntityIdIInterPointMap);
    emptyAndDelete(collidedEntity);
    emptyAndDelete(entityIdTapeMap);
    emptyAndDelete(sMovedMCEntity);
    // The array holds the addresses of the members, not their values, so that the loop can null
    // each member. A new list of ids has to be added here as well as to the constructor, or it
    // leaks.
    std::list<int>** sightLists[] = {
        &pickableInSight,          &renderInSight,
        &physicsInSight,           &physicsOutSight,
        &physicsMovableInSight,    &physicsMovableOutSight,
        &physicsCollidableInSight, &physicsCollidableOutSight,
        &physicsMovableCollidableInSight, &physicsMovableCollisionOutSight,
        &frustumableInSight,       &frustumableOutSight,
        &lightsInSight};
    for (std::list<int>** list : sightLists) emptyAndDelete(*list);
    // Deleting a null pointer does nothing, so the objects that were never created need no test.
    delete collisionReport;
    collisionReport = nullptr;
    delete mViewMatrix;
    delete mEye;
    delete mCentre;
    mViewMatrix = nullptr;
    mEye = nullptr;
    mCentre = nullptr;
    // Cleared only when it points at this object; existingInstance() then returns null instead of
    // a dead pointer.
    if (sInstance == this) sInstance = nullptr;
    logPrint("G_Messenger", "released");
}

void G_Messenger::logOut() {
    logPrint("G_Messenger", "logOut start>>>>>>>>>>>>>>>>");
    // Printed even when nothing was hit, in which case it shows the value of WRONG_ID. The member
    // name serves as the tag, giving lines such as "renderInSight: 12".
    logPrint("mNearestEntityId", "%d", mNearestEntityId);
    logSize("pickEntityIdIInterPointMap", pickEntityIdIInterPointMap);
    logSize("collidedEntity", collidedEntity);
    logSize("sMovedMCEntity", sMovedMCEntity);
    logSize("pickableInSight", pickableInSight);
    logSize("renderInSight", renderInSight);
    logSize("physicsInSight", physicsInSight);
    logSize("physicsOutSight", physicsOutSight);
    logSize("physicsMovableInSight", physicsMovableInSight);
    logSize("physicsMovableOutSight", physicsMovableOutSight);
    logSize("physicsCollidableInSight", physicsCollidableInSight);
    logSize("physicsCollidableOutSight", physicsCollidableOutSight);
    logSize("physicsMovableCollidableInSight", physicsMovableCollidableInSight);
    logSize("physicsMovableCollisionOutSight", physicsMovableCollisionOutSight);
    logSize("frustumableInSight", frustumableInSight);
    logSize("frustumableOutSight", frustumableOutSight);
    logSize("lightsInSight", lightsInSight);
    logPrint("G_Messenger", "logOut end>>>>>>>>>>>>>>>>");
}

}  // namespace Korrin
