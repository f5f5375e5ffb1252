// engine/physics/physics_manager.h
// G_PhysicsManager, the singleton that runs the engine's physics step. Once
// the scene's entities are in the entity pool, generate() sorts the physics
// entities into id lists (all, movable, collidable, movable collidable) and
// moves the collision objects of collidable entities that never move into
// world space, once. Each physicalizeScene() lets the collision manager
// detect contacts and resolve them, pass after pass, until nothing collides
// or 50 resolving passes have run.
//
// The manager owns the collision manager handed to getInstance and the
// working report it asked that manager for; the data ocean, the messenger
// (with its collision report) and the engine lock are not its own.
// physicalizeScene takes the engine lock for the whole step (it is recursive,
// so the frame may already hold it); every other operation expects its
// caller to hold it. Window thread only.
#pragma once

#include "engine/physics/collision_manager.h"

#include <list>
#include <map>

namespace Korrin {

class G_ABaseEntity;
class G_DataOcean;
class G_Messenger;
class G_PhysicsEntity;
class G_ThreadSynchronizer;

class G_PhysicsManager {
public:
    // Most resolving passes in one step.
    static constexpr int kMaxSolvePasses = 50;

    // The manager, created by the first call. Every call with a collision
    // manager installs it and a new working report of its kind; the manager
    // and report it replaces are deleted. A null manager is refused (logged)
    // and the installed one stays.
    static G_PhysicsManager* getInstance(G_ABaseCollsionManager* manager);
    // The singleton if it exists; never creates one.
    static G_PhysicsManager* existingInstance() { return instance; }
    // Deletes the collision manager and the reports it owns.
    ~G_PhysicsManager();
    G_PhysicsManager(const G_PhysicsManager&) = delete;
    G_PhysicsManager& operator=(const G_PhysicsManager&) = delete;

    // Rebuilds the four lists from the entity pool, in ascending id order,
    // and places the collision objects of static collidable entities in the
    // world. Run once after the pool is filled: a second run would place
    // those objects again. Entities whose code carries the physics bit
    // without a physics part (the particle generator), and static collidable
    // ones whose collision object is missing, are left out of the lists
    // they cannot serve (the latter with one log line).
    void generate();
    // One step under the engine lock; the collision manager gets the time in
    // whole seconds (milliseconds / 1000, remainder dropped).
    void physicalizeScene(long milliseconds);
    // The detect and solve loop: at most kMaxSolvePasses resolving passes.
    void collisionProcess(std::map<int, G_PhysicsEntity>& cache, G_DataOcean* ocean, long time);
    void clearEntityCache();

    std::list<int>& getListEntityToPhysicalizeId() { return mListEntityToPhysicalizeId; }
    std::list<int>& getListMovableEntityId() { return mListMovableEntityId; }
    std::list<int>& getListCollidableEntityId() { return mListCollidableEntityId; }
    std::list<int>& getListMovColEntityId() { return mListMovColEntityId; }
    // Each appends the given ids, in order, to the member list.
    void setListEntityToPhysicalizeId(const std::list<int>& ids);
    void setListMovableEntityId(const std::list<int>& ids);
    void setListCollidableEntityId(const std::list<int>& ids);
    void setListMovColEntityId(const std::list<int>& ids);

    // The per-entity operations of the other per-frame managers; nothing to
    // do here.
    bool removeSpecifiedEntity(int entityId);
    void addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity);
    void regenerateSpecifiedEntity(const G_ABaseEntity* entity);

    G_DataOcean* mDataOcean;
    G_Messenger* mMessenger;
    G_ThreadSynchronizer* mLock;
    // Every entity with a physics part.
    std::list<int> mListEntityToPhysicalizeId;
    std::list<int> mListMovableEntityId;
    // Movable or not.
    std::list<int> mListCollidableEntityId;
    std::list<int> mListMovColEntityId;
    // Handed to the collision manager; emptied at every step.
    std::map<int, G_PhysicsEntity> mEntityCache;

    static G_PhysicsManager* instance;
    static G_ABaseCollsionManager* mCollsionManagerPtr;
    static G_ABaseCollisionReport* mReportPtr;
    static G_ABaseCollisionReport* mFinalReportPtr;

private:
    G_PhysicsManager();
};

}  // namespace Korrin
