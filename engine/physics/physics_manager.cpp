// engine/physics/physics_manager.cpp
#include "engine/physics/physics_manager.h"

#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/physics/collision_object.h"

namespace Korrin {

namespace {

// Bit of a physics part's flag that makes its entity collidable.
constexpr int32_t kCollidableFlag = 1;
// Bit of a type code that announces a physics part.
constexpr uint32_t kPhysicsPartBit = 4;

// Copies the ids to the end and does not look for ones already there, so duplicates stay.
void append(std::list<int>& to, const std::list<int>& ids) {
    to.insert(to.end(), ids.begin(), ids.end());
}

}  // namespace

G_PhysicsManager* G_PhysicsManager::instance = nullptr;
G_ABaseCollsionManager* G_PhysicsManager::mCollsionManagerPtr = nullptr;
G_ABaseCollisionReport* G_PhysicsManager::mReportPtr = nullptr;
G_ABaseCollisionReport* G_PhysicsManager::mFinalReportPtr = nullptr;

// The static pointers are set to null without deleting what they held. getInstance therefore
// constructs the object first and stores the collision manager only afterwards.
G_PhysicsManager::G_PhysicsManager()
    : mDataOcean(G_DataOcean::getInstance()),
      mMessenger(G_Messenger::getInstance()),
      mLock(G_ThreadSynchronizer::getInstance()) {
    mReportPtr = nullptr;
    mFinalReportPtr = nullptr;
    mCollsionManagerPtr = nullptr;
}

G_PhysicsManager* G_PhysicsManager::getInstance(G_ABaseCollsionManager* manager) {
    if (instance == nullptr) instance = new G_PhysicsManager();
    if (manager == nullptr) {
        // Null is a plain request for the instance. If no manager was ever given,
        // mCollsionManagerPtr stays null and collisionProcess returns without doing anything.
        logPrint("G_PhysicsManager::getInstance", "no collision manager given, the current one stays");
        return instance;
    }
    // The manager owns what it replaces; the same manager handed again stays.
    if (mCollsionManagerPtr != manager) delete mCollsionManagerPtr;
    mCollsionManagerPtr = manager;
    // The report's form comes from the collision manager, so it is made anew on each call with a
    // manager, even the same one; what the old report held is gone.
    delete mReportPtr;
    mReportPtr = manager->tellReportFormat();
    delete mFinalReportPtr;
    mFinalReportPtr = nullptr;
    return instance;
}

G_PhysicsManager::~G_PhysicsManager() {
    // Clearing the static pointers lets a later getInstance build a fresh object instead of
    // handing out a deleted one.
    if (instance == this) instance = nullptr;
    delete mReportPtr;
    mReportPtr = nullptr;
    delete mFinalReportPtr;
    mFinalReportPtr = nullptr;
    delete mCollsionManagerPtr;
    mCollsionManagerPtr = nullptr;
}

void G_PhysicsManager::generate() {
    // The lists are emptied before the pool is checked, so without a pool they end up empty rather
    // than stale.
    mListCollidableEntityId.clear();
    mListEntityToPhysicalizeId.clear();
    mListMovableEntityId.clear();
    mListMovColEntityId.clear();
    if (mDataOcean == nullptr || mDataOcean->getEntityPool() == nullptr) return;
    G_CollisionObjecPool* objects = mDataOcean->getCollisionObjecPool();

    for (auto& [id, entity] : mDataOcean->getEntityPool()->getMap()) {
        // Tests one bit of the type: 6 (binary 110) has it and goes on, 3 (binary 011) is passed
        // over.
        if (entity == nullptr || (entity->mEntityType & kPhysicsPartBit) == 0) continue;
        G_ABasePhysicsEntity* physics = castToPhysicsEntity(entity);
        // The particle generator carries the bit but no physics part.
        if (physics == nullptr) continue;
        mListEntityToPhysicalizeId.push_back(id);
        const bool collidable = (physics->getPhysicsFlag() & kCollidableFlag) != 0;
        if (physics->isMovable()) {
            mListMovableEntityId.push_back(id);
            // A moving entity's object is left in the model's frame here, since the pair tests
            // place it anew each time. Its id goes into both lists: it is a mover and also
            // something others can hit.
            if (collidable) {
                mListMovColEntityId.push_back(id);
                mListCollidableEntityId.push_back(id);
            }
            continue;
        }
        if (!collidable) continue;
        G_ABaseCObj* object = objects ? objects->get(physics->getCObjId()) : nullptr;
        if (object == nullptr) {
            logPrint("G_PhysicsManager::generate", "entity %d has no collision object %d, not collidable",
                     id, physics->getCObjId());
            // The entity is left out of collision only; its id is already in
            // mListEntityToPhysicalizeId and stays there.
            continue;
        }
        // A static entity's object is placed in the world once, here.
        Vector3f scale = physics->getScale();
        scale.scale(physics->getCObjScaler());
        // Source and target are the same object, so the model-frame shape is overwritten. The
        // object must still be in the model's frame when this runs and must not be shared with
        // another static entity, or a second placement is applied on top of the first.
        object->transform(object, &physics->getPosition(), &physics->getDirection(), &scale);
        mListCollidableEntityId.push_back(id);
    }
}

void G_PhysicsManager::physicalizeScene(long milliseconds) {
    // The lock is held for the whole step, so the cache and the entities do not change hands
    // between detection and solving.
    EngineLockGuard hold(mLock);
    clearEntityCache();
    collisionProcess(mEntityCache, mDataOcean, milliseconds / 1000);
}

void G_PhysicsManager::collisionProcess(std::map<int, G_PhysicsEntity>& cache, G_DataOcean* ocean,
                                        long time) {
    if (mCollsionManagerPtr == nullptr || mMessenger == nullptr) return;
    if (mMessenger->collidedEntity == nullptr) {
        // Made on the first step and reused afterwards; clearing it keeps the ids of earlier steps
        // out of this one.
        mMessenger->collidedEntity = new std::list<int>();
    } else {
        mMessenger->collidedEntity->clear();
    }
    if (mMessenger->collisionReport == nullptr) {
        mMessenger->collisionReport = mCollsionManagerPtr->tellReportFormat();
    }
    const float seconds = static_cast<float>(time);
    bool collided = mCollsionManagerPtr->detectProcess(
        mReportPtr, cache, mListMovColEntityId, mListCollidableEntityId, mMessenger, ocean,
        mListEntityToPhysicalizeId, seconds);
    // Each pass solves and then detects again, so `collided` describes the state after the moves.
    // A limit of n passes means at most n solves and n + 1 detections; contacts still left after
    // that stay for the next step.
    for (int pass = 0; collided && pass < kMaxSolvePasses; ++pass) {
        mCollsionManagerPtr->solveProcess(mReportPtr, cache, mMessenger, ocean,
                                          mListEntityToPhysicalizeId, seconds);
        collided = mCollsionManagerPtr->detectProcess(
            mReportPtr, cache, mListMovColEntityId, mListCollidableEntityId, mMessenger, ocean,
            mListEntityToPhysicalizeId, seconds);
    }
}

void G_PhysicsManager::clearEntityCache() { mEntityCache.clear(); }

// Adds to the list and replaces nothing: 1, 2 followed by 2, 3 gives 1, 2, 2, 3. Only generate()
// empties it, and the three methods below work the same way.
void G_PhysicsManager::setListEntityToPhysicalizeId(const std::list<int>& ids) {
    append(mListEntityToPhysicalizeId, ids);
}

void G_PhysicsManager::setListMovableEntityId(const std::list<int>& ids) {
    append(mListMovableEntityId, ids);
}

void G_PhysicsManager::setListCollidableEntityId(const std::list<int>& ids) {
    append(mListCollidableEntityId, ids);
}

// These ids are the movers handed to detectProcess; an id put only into mListMovableEntityId is
// not tested as one.
void G_PhysicsManager::setListMovColEntityId(const std::list<int>& ids) {
    append(mListMovColEntityId, ids);
}

bool G_PhysicsManager::removeSpecifiedEntity(int) { return true; }

void G_PhysicsManager::addAndGenerateSpecifiedEntity(const G_ABaseEntity*) {}

void G_PhysicsManager::regenerateSpecifiedEntity(const G_ABaseEntity*) {}

}  // namespace Korrin
