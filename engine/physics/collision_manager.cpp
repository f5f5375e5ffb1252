// engine/physics/collision_manager.cpp
// Pairing, record keeping and response of the simple collision manager. The
// pair tests live in collision_tests.cpp.
#include "engine/physics/collision_manager.h"

#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/physics/collision_tests.h"

#include <algorithm>

namespace Korrin {

namespace {

// A mover with a recorded placement is pushed back by this part of the
// distance it travelled since then.
constexpr float kPushFraction = 0.1f;
// Smallest push against a box for a sphere mover, and for every other pair.
constexpr float kSphereBoxThreshold = 0.01f;
constexpr float kThreshold = 0.001f;

bool contains(const std::list<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

G_ABaseCollisionReport::~G_ABaseCollisionReport() = default;

void G_ABaseCollisionReport::log() {}

// Clearing a vector keeps its capacity, so a report that is reused can refill to its former size
// without allocating again.
void G_ABaseCollisionReport::clear() { mRecords.clear(); }

G_ABaseCollsionManager::~G_ABaseCollsionManager() = default;

// Default without any testing: it reports no collision and leaves the report and the lists as they
// were.
bool G_ABaseCollsionManager::detectProcess(G_ABaseCollisionReport*, std::map<int, G_PhysicsEntity>&,
                                           std::list<int>&, std::list<int>&, G_Messenger*,
                                           G_DataOcean*, std::list<int>&, float) {
    return false;
}

void G_ABaseCollsionManager::solveProcess(G_ABaseCollisionReport*, std::map<int, G_PhysicsEntity>&,
                                          G_Messenger*, G_DataOcean*, std::list<int>&, float) {}

// There is no report format at this level, so a caller has to check for null before using the
// result.
G_ABaseCollisionReport* G_ABaseCollsionManager::tellReportFormat() { return nullptr; }

const float G_SimpleCollisionManager::DISTANCE_TOLERANCE = 0.05f;
const Vector3f G_SimpleCollisionManager::inverVelocityHero(0.0f, 0.0f, 0.0f);

G_SimpleCollisionManager::G_SimpleCollisionManager()
    : mPairCollided(false),
      mAnyCollided(false),
      mRecordCount(0),
      mEntityA(nullptr),
      mEntityB(nullptr) {}

G_SimpleCollisionManager::~G_SimpleCollisionManager() = default;

// Each call allocates a new, empty report and keeps no pointer to it. solveProcess stores one in
// the messenger and goes on using it.
G_ABaseCollisionReport* G_SimpleCollisionManager::tellReportFormat() {
    return new G_SimpleCollisionReport();
}

// Builds mover and candidate pairs from one of three sources, in this order: the list of moved
// entities, the sight lists, then the two lists passed in. Every pair goes through testPair, which
// gathers the result in mAnyCollided. The entity map and the last list are not used.
bool G_SimpleCollisionManager::detectProcess(G_ABaseCollisionReport* report,
                                             std::map<int, G_PhysicsEntity>&,
                                             std::list<int>& movCol, std::list<int>& collidable,
                                             G_Messenger* messenger, G_DataOcean* ocean,
                                             std::list<int>&, float time) {
    // Both flags and the report are reset before the first early return, so a pass that cannot run
    // leaves no contacts from the pass before for solveProcess to act on. A null report is
    // accepted.
    mPairCollided = false;
    mAnyCollided = false;
    if (report != nullptr) report->clear();
    if (messenger == nullptr || ocean == nullptr || ocean->getEntityPool() == nullptr) {
        return false;
    }
    G_EntityPool* entities = ocean->getEntityPool();

    // testPair takes its entities from mEntityA and mEntityB instead of parameters, so both
    // members must be set before it is called. Ids that the pool no longer knows are skipped.
    auto pairMover = [&](int moverId, const std::list<int>& candidates) {
        mEntityA = entities->get(moverId);
        if (mEntityA == nullptr) return;
        for (const int candidateId : candidates) {
            // The same id may stand in both lists, and a mover must not collide with itself. With
            // 3 and 5 in both lists, the pairs tested are (3, 5) and (5, 3), so each entity gets
            // its turn as the mover.
            if (candidateId == mEntityA->mEntityId) continue;
            mEntityB = entities->get(candidateId);
            if (mEntityB == nullptr) continue;
            testPair(report, messenger, ocean, time);
        }
    };

    // All six lists must exist for the sight lists to count, although only four of them are read
    // below. One missing list sends a pass without a moved list to movCol and collidable.
    const bool allSightLists =
        messenger->physicsMovableInSight && messenger->physicsMovableOutSight &&
        messenger->physicsCollidableInSight && messenger->physicsCollidableOutSight &&
        messenger->physicsMovableCollidableInSight && messenger->physicsMovableCollisionOutSight;

    // The presence of the list selects this branch, not its content: an empty list means that
    // nothing is tested, and there is no fallback to the other sources.
    if (messenger->sMovedMCEntity != nullptr) {
        // Only what the scripts moved this frame, against what is in sight.
        if (!allSightLists) return false;
        for (const int movedId : *messenger->sMovedMCEntity) {
            // A moved entity that is not among the movable collidables in sight is dropped here,
            // and it is not tried against the out-of-sight lists either.
            if (contains(*messenger->physicsMovableCollidableInSight, movedId)) {
                pairMover(movedId, *messenger->physicsCollidableInSight);
            }
        }
    } else if (allSightLists) {
        // Entities in sight are paired with those in sight, and those out of sight with those out
        // of sight. No pair crosses the two groups, which keeps the number of tests down.
        for (const int moverId : *messenger->physicsMovableCollidableInSight) {
            pairMover(moverId, *messenger->physicsCollidableInSight);
        }
        for (const int moverId : *messenger->physicsMovableCollisionOutSight) {
            pairMover(moverId, *messenger->physicsCollidableOutSight);
        }
    } else {
        for (const int moverId : movCol) pairMover(moverId, collidable);
    }
    return mAnyCollided;
}

// Tests the pair held in mEntityA and mEntityB and notes a hit in the messenger. mPairCollided
// describes the latest pair only, while mAnyCollided stays true after the first hit until the next
// detectProcess.
void G_SimpleCollisionManager::testPair(G_ABaseCollisionReport* report, G_Messenger* messenger,
                                        G_DataOcean* ocean, float time) {
    G_ABasePhysicsEntity* a = castToPhysicsEntity(mEntityA);
    G_ABasePhysicsEntity* b = castToPhysicsEntity(mEntityB);
    if (a == nullptr || b == nullptr) {
        mPairCollided = false;
        return;
    }
    mPairCollided = detect(report, a, b, messenger, ocean, time);
    if (!mPairCollided) return;
    mAnyCollided = true;
    const int idA = mEntityA->mEntityId;
    const int idB = mEntityB->mEntityId;
    // Neither detectProcess nor solveProcess empties the messenger's pair list, so a contact that
    // lasts over several passes would be appended each time without this check.
    if (!isAColBRecorded(messenger, idA, idB)) recordAColB(messenger, idA, idB);
}

// Chooses the pair test by the types of the two collision objects, the mover's first. The result
// is false when a pool or object is missing or when the combination has no test. The report goes
// on to the chosen test.
bool G_SimpleCollisionManager::detect(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                      G_ABasePhysicsEntity* b, G_Messenger* messenger,
                                      G_DataOcean* ocean, float) {
    if (a == nullptr || b == nullptr || ocean == nullptr) return false;
    G_CollisionObjecPool* objects = ocean->getCollisionObjecPool();
    if (objects == nullptr) return false;
    G_ABaseCObj* aObj = objects->get(a->mCObjId);
    G_ABaseCObj* bObj = objects->get(b->mCObjId);
    if (aObj == nullptr || bObj == nullptr) return false;

    // The static casts below are not checked at run time, so mType must match the real class of
    // the object. A new shape needs its own case here and a matching one in solve.
    if (aObj->mType == kCObjSphere) {
        auto* sphere = static_cast<G_SphereCObj*>(aObj);
        switch (bObj->mType) {
        case kCObjOBBbox:
            return detectSphereWithOBBbox(report, a, sphere, b, static_cast<G_OBBboxCObj*>(bObj),
                                          messenger);
        case kCObjSphere:
            return detectSphereWithSphere(report, a, sphere, b, static_cast<G_SphereCObj*>(bObj),
                                          messenger);
        case kCObjPlaneHorizontal:
            return detectSphereWithPlaneHorizontal(
                report, a, sphere, b, static_cast<G_PlaneHorizontalCObj*>(bObj), messenger);
        case kCObjOBBWall:
            return detectSphereWithOBBWall(report, a, sphere, b, static_cast<G_OBBWallCObj*>(bObj),
                                           messenger);
        case kCObjPlaneVertical:
            return detectSphereWithPlaneVertical(
                report, a, sphere, b, static_cast<G_PlaneVerticalCObj*>(bObj), messenger);
        default:
            return false;
        }
    }
    // A box mover has no case for a sphere, so that pair ends in the default. Contact between the
    // two is looked for when the sphere is the mover.
    if (aObj->mType == kCObjOBBbox) {
        auto* box = static_cast<G_OBBboxCObj*>(aObj);
        switch (bObj->mType) {
        case kCObjOBBbox:
            return detectOBBBoxWithOBBBox(report, a, box, b, static_cast<G_OBBboxCObj*>(bObj),
                                          messenger);
        case kCObjPlaneHorizontal:
            return detectOBBBoxWithPlaneHorizontal(
                report, a, box, b, static_cast<G_PlaneHorizontalCObj*>(bObj), messenger);
        case kCObjOBBWall:
            return detectOBBBoxWithOBBWall(report, a, box, b, static_cast<G_OBBWallCObj*>(bObj),
                                           messenger);
        case kCObjPlaneVertical:
            return detectOBBboxWithPlaneVertical(
                report, a, box, b, static_cast<G_PlaneVerticalCObj*>(bObj), messenger);
        default:
            return false;
        }
    }
    // Reached when the mover is neither a sphere nor a box. The message is written for each such
    // pair, while an unsupported second object returns false without one.
    logPrint("G_SimpleCollisionManager::detect",
             "SimpleCollisionManager only support sphere , aabbbox -> other collision detection");
    return false;
}

// Pushes the mover of each record, then hands the records to the messenger. It relies on
// detectProcess having filled the report beforehand. Without an entity pool the pushes are
// skipped, but the records are still handed over.
void G_SimpleCollisionManager::solveProcess(G_ABaseCollisionReport* report,
                                            std::map<int, G_PhysicsEntity>& entityCache,
                                            G_Messenger* messenger, G_DataOcean* ocean,
                                            std::list<int>&, float time) {
    mRecordCount = getEntityCountInReport(report);
    G_EntityPool* entities = ocean ? ocean->getEntityPool() : nullptr;
    for (int i = 0; i < mRecordCount && entities != nullptr; ++i) {
        // Records lie back to back as mover id, other id, and direction x, y, z. With these five
        // floats, record 2 starts at float 10. The pointer holds only while mRecords is not
        // resized, so a response must not add records.
        const float* record = report->mRecords.data() + i * G_ABaseCollisionReport::kFloatsPerRecord;
        mEntityA = entities->get(static_cast<int>(record[0]));
        mEntityB = entities->get(static_cast<int>(record[1]));
        G_ABasePhysicsEntity* a = castToPhysicsEntity(mEntityA);
        G_ABasePhysicsEntity* b = castToPhysicsEntity(mEntityB);
        // A record whose entity or physics part is gone has nothing to push.
        if (a == nullptr || b == nullptr) continue;
        solve(report, a, b, entityCache, messenger, ocean, time);
    }
    if (messenger == nullptr) return;
    // Allocated on the first pass that finds none, then kept, so that later passes only replace
    // its records.
    if (messenger->collisionReport == nullptr) messenger->collisionReport = tellReportFormat();
    if (report != nullptr) {
        // The records are copied, so the messenger's report keeps this pass's contacts even after
        // the next detectProcess clears the working report.
        messenger->collisionReport->mRecords = report->mRecords;
    } else {
        // Without a report the old records have to go, or readers of the messenger would take
        // earlier contacts for current ones.
        messenger->collisionReport->mRecords.clear();
    }
}

// Repeats the type choice of detect, so the two switches must list the same combinations; a pair
// with a test but no case here would be reported and not pushed. The objects are looked up again
// by id, and if one has gone the record is passed over.
void G_SimpleCollisionManager::solve(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                     G_ABasePhysicsEntity* b,
                                     std::map<int, G_PhysicsEntity>& entityCache,
                                     G_Messenger* messenger, G_DataOcean* ocean, float) {
    if (a == nullptr || b == nullptr || ocean == nullptr) return;
    G_CollisionObjecPool* objects = ocean->getCollisionObjecPool();
    if (objects == nullptr) return;
    const G_ABaseCObj* aObj = objects->get(a->mCObjId);
    const G_ABaseCObj* bObj = objects->get(b->mCObjId);
    if (aObj == nullptr || bObj == nullptr) return;

    if (aObj->mType == kCObjSphere) {
        switch (bObj->mType) {
        case kCObjOBBbox: solveSphereWithOBBBox(report, a, b, entityCache, messenger); break;
        case kCObjSphere: solveSphereWithSphere(report, a, b, entityCache, messenger); break;
        case kCObjPlaneHorizontal:
            solveSphereWithPlaneHorizontal(report, a, b, entityCache, messenger);
            break;
        case kCObjOBBWall: solveSphereWithOBBWall(report, a, b, entityCache, messenger); break;
        case kCObjPlaneVertical:
            solveSphereWithPlaneVertical(report, a, b, entityCache, messenger);
            break;
        default: break;
        }
    } else if (aObj->mType == kCObjOBBbox) {
        switch (bObj->mType) {
        case kCObjOBBbox: solveAABBboxWithAABBbox(report, a, b, entityCache, messenger); break;
        case kCObjPlaneHorizontal:
            solveAABBboxWithPlaneHorizontal(report, a, b, entityCache, messenger);
            break;
        case kCObjOBBWall: solveAABBboxWithAABBWall(report, a, b, entityCache, messenger); break;
        case kCObjPlaneVertical:
            solveAABBboxWithPlaneVertical(report, a, b, entityCache, messenger);
            break;
        default: break;
        }
    }
}

// Keeps one record per mover, so a mover touching several objects is pushed once, along a blended
// direction. Directions (1, 0, 0) and then (0, 1, 0) give about (0.707, 0.707, 0). Because the sum
// is normalised after each addition, a further (0, 1, 0) gives about (0.383, 0.924, 0): later
// contacts weigh more than earlier ones. The record keeps the id of the first object hit.
void G_SimpleCollisionManager::combine(int idA, int idB, const Vector3f& direction,
                                       G_ABaseCollisionReport* report) {
    if (report == nullptr) return;
    std::vector<float>& records = report->mRecords;
    // Ids are stored as floats, which hold whole numbers exactly up to 16777216. Larger ids can
    // round to the same value and would then share a record.
    const float key = static_cast<float>(idA);
    // Leaves an incomplete record at the end out of the search: with five floats per record, 12
    // floats count as 10.
    const size_t whole = records.size() - records.size() % G_ABaseCollisionReport::kFloatsPerRecord;
    for (size_t i = 0; i < whole; i += G_ABaseCollisionReport::kFloatsPerRecord) {
        if (records[i] != key) continue;
        Vector3f sum(records[i + 2], records[i + 3], records[i + 4]);
        sum += direction;
        // Two opposite directions add up to zero, which normalize leaves as it is. The record then
        // stays but moves the mover nowhere.
        sum.normalize();
        records[i + 2] = sum.x;
        records[i + 3] = sum.y;
        records[i + 4] = sum.z;
        return;
    }
    // Cutting off an incomplete tail makes the new record start on a record boundary, which the
    // index arithmetic of the readers depends on. The first direction is stored as given and is
    // normalised only when the push is made.
    records.resize(whole);
    records.insert(records.end(), {key, static_cast<float>(idB), direction.x, direction.y,
                                   direction.z});
}

bool G_SimpleCollisionManager::isAColBRecorded(G_Messenger* messenger, int idA, int idB) {
    // A list that was never created means that nothing has been recorded yet.
    if (messenger == nullptr || messenger->collidedEntity == nullptr) return false;
    const std::list<int>& pairs = *messenger->collidedEntity;
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (*it != idA) continue;
        // For the last element this is end(), so it has to be compared before it is dereferenced.
        const auto next = std::next(it);
        if (next != pairs.end() && *next == idB) return true;
    }
    return false;
}

// Creates the list on first use and leaves it in the messenger. The ids go in as two neighbouring
// elements, mover first, so other code must add or remove them two at a time to keep the pairs
// aligned.
void G_SimpleCollisionManager::recordAColB(G_Messenger* messenger, int idA, int idB) {
    if (messenger == nullptr) return;
    if (messenger->collidedEntity == nullptr) messenger->collidedEntity = new std::list<int>();
    messenger->collidedEntity->push_back(idA);
    messenger->collidedEntity->push_back(idB);
}

// Copies the direction of the first record that has this mover; combine does not add a second one
// for the same id. When nothing matches, out keeps its old value, so the caller must set it
// beforehand.
bool G_SimpleCollisionManager::getEntityDirectionToMove(int entityId,
                                                        G_ABaseCollisionReport* report,
                                                        Vector3f& out) {
    const int count = getEntityCountInReport(report);
    for (int i = 0; i < count; ++i) {
        const float* record = report->mRecords.data() + i * G_ABaseCollisionReport::kFloatsPerRecord;
        if (static_cast<int>(record[0]) != entityId) continue;
        out.setValues(record[2], record[3], record[4]);
        return true;
    }
    return false;
}

// A null report counts as empty, which lets callers loop without a check of their own. The
// division drops an incomplete record at the end.
int G_SimpleCollisionManager::getEntityCountInReport(const G_ABaseCollisionReport* report) {
    if (report == nullptr) return 0;
    return static_cast<int>(report->mRecords.size() / G_ABaseCollisionReport::kFloatsPerRecord);
}

// Moves the mover along its recorded direction, by a tenth of the distance it has come since its
// recorded placement or by the threshold. With a threshold of 0.001, a distance of 0.5 gives a
// step of 0.05, while a distance of 0.0005 gives 0.001.
void G_SimpleCollisionManager::pushAlongRecord(G_ABaseCollisionReport* report,
                                               G_ABasePhysicsEntity* a, G_Messenger* messenger,
                                               float threshold) {
    // Starts at zero because the lookup leaves it alone when the mover has no record; the push
    // below then changes nothing.
    Vector3f direction(0.0f, 0.0f, 0.0f);
    getEntityDirectionToMove(a->getEntityId(), report, direction);
    direction.normalize();
    // A reference into the physics entity, so the additions at the end move the entity itself and
    // need no setter.
    Vector3f& position = a->getPosition();
    // Without a recorded placement there is no measure of how far the mover
    // came, so it is pushed by the smallest step only.
    float step = threshold;
    if (const G_BaseEntityTape* tape = CollisionPair::findTape(messenger, a->getEntityId())) {
        // This is the straight distance between the two places, not the length of the path. It is
        // measured before the push changes position.
        const float travelled = (tape->mPosition - position).length();
        if (travelled >= threshold) step = kPushFraction * travelled;
    }
    position.x += direction.x * step;
    position.y += direction.y * step;
    position.z += direction.z * step;
}

// Only the first entity is moved. The object it hit stays where it is unless it has a record of
// its own as a mover. The threshold is ten times that of the other pairs.
void G_SimpleCollisionManager::solveSphereWithOBBBox(G_ABaseCollisionReport* report,
                                                     G_ABasePhysicsEntity* a, G_ABasePhysicsEntity*,
                                                     std::map<int, G_PhysicsEntity>&,
                                                     G_Messenger* messenger) {
    pushAlongRecord(report, a, messenger, kSphereBoxThreshold);
}

// Defines one response method with the shared body, differing from the sphere against box case
// only in its threshold. A pair that needs its own response must leave the list below and be
// written out, with the same signature.
#define KORRIN_FINE_RESPONSE(name)                                                               \
    void G_SimpleCollisionManager::name(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, \
                                        G_ABasePhysicsEntity*, std::map<int, G_PhysicsEntity>&,  \
                                        G_Messenger* messenger) {                                \
        pushAlongRecord(report, a, messenger, kThreshold);                                       \
    }

// These are the methods that solve calls. Those with AABB in their names serve movers of type
// kCObjOBBbox, so both spellings refer to the same kind of object here.
KORRIN_FINE_RESPONSE(solveSphereWithSphere)
KORRIN_FINE_RESPONSE(solveSphereWithOBBWall)
KORRIN_FINE_RESPONSE(solveSphereWithPlaneHorizontal)
KORRIN_FINE_RESPONSE(solveSphereWithPlaneVertical)
KORRIN_FINE_RESPONSE(solveAABBboxWithAABBbox)
KORRIN_FINE_RESPONSE(solveAABBboxWithAABBWall)
KORRIN_FINE_RESPONSE(solveAABBboxWithPlaneHorizontal)
KORRIN_FINE_RESPONSE(solveAABBboxWithPlaneVertical)

#undef KORRIN_FINE_RESPONSE

}  // namespace Korrin
