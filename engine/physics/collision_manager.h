// engine/physics/collision_manager.h
// The collision layer of the physics step: the collision report (one record
// per moving entity that touched something, with the direction in which it
// is to be pushed), the collision-manager interface, and the engine's one
// implementation, G_SimpleCollisionManager. It pairs every moving collidable
// entity with the collidable entities around it, runs the pair test chosen
// by the kinds of the two collision objects (collision_tests.cpp), merges the
// contact normals of each mover into one push direction and resolves a
// contact by moving only the mover back along that direction.
//
// A report is created by tellReportFormat and owned by whoever asked for it.
// Its records last for one detection pass: detectProcess empties the report
// before it pairs anything, so every solving pass works on the contacts that
// are still there.
// Everything here runs inside the physics step, on the window thread, under
// the engine lock; a manager serves one step at a time (it keeps the pair
// under work in its own fields).
#pragma once

#include "engine/math/vector.h"

#include <functional>
#include <list>
#include <map>
#include <vector>

namespace Korrin {

class G_ABaseEntity;
class G_ABasePhysicsEntity;
class G_PhysicsEntity;
class G_Messenger;
class G_DataOcean;
class G_SphereCObj;
class G_OBBboxCObj;
class G_OBBWallCObj;
class G_PlaneHorizontalCObj;
class G_PlaneVerticalCObj;

// Records of five floats each, one after the other: id of the mover A, id of
// the entity B it was first found touching (both converted to float, so ids
// must stay below 2^24 in magnitude), and x, y, z of A's push direction.
// Each mover id stands at most once in place 0.
class G_ABaseCollisionReport {
public:
    static constexpr int kFloatsPerRecord = 5;

    G_ABaseCollisionReport() = default;
    G_ABaseCollisionReport(const G_ABaseCollisionReport& other) = default;
    G_ABaseCollisionReport& operator=(const G_ABaseCollisionReport& other) = default;
    virtual ~G_ABaseCollisionReport();

    virtual void log();
    // Forgets every record; the next detection pass starts from none.
    virtual void clear();

    std::vector<float> mRecords;
};

class G_SimpleCollisionReport : public G_ABaseCollisionReport {};

// The interface the physics manager drives: detect contacts into a report,
// resolve what the report holds, and hand out an empty report of its kind.
class G_ABaseCollsionManager {
public:
    virtual ~G_ABaseCollsionManager();

    // movCol and collidable are the physics manager's lists of movable
    // collidable and of collidable entities; returns whether a pair collided.
    virtual bool detectProcess(G_ABaseCollisionReport* report,
                               std::map<int, G_PhysicsEntity>& entityCache,
                               std::list<int>& movCol, std::list<int>& collidable,
                               G_Messenger* messenger, G_DataOcean* ocean,
                               std::list<int>& toPhysicalize, float time);
    virtual void solveProcess(G_ABaseCollisionReport* report,
                              std::map<int, G_PhysicsEntity>& entityCache, G_Messenger* messenger,
                              G_DataOcean* ocean, std::list<int>& toPhysicalize, float time);
    // A new, empty report that the caller owns; null from the base class.
    virtual G_ABaseCollisionReport* tellReportFormat();
};

class G_SimpleCollisionManager : public G_ABaseCollsionManager {
public:
    // Coplanarity tolerance of the box-against-box test.
    static const float DISTANCE_TOLERANCE;
    // What the box-against-wall test reports when a wall column crosses a box face.
    static const Vector3f inverVelocityHero;

    G_SimpleCollisionManager();
    G_SimpleCollisionManager(const G_SimpleCollisionManager& other) = default;
    G_SimpleCollisionManager& operator=(const G_SimpleCollisionManager& other) = default;
    ~G_SimpleCollisionManager() override;

    // Empties the report, then pairs movers with candidates (by what the
    // scripts moved this frame, else by sight, else by the two lists given)
    // and tests each pair. Ids naming no entity, no physics part or no
    // collision object are passed over.
    bool detectProcess(G_ABaseCollisionReport* report, std::map<int, G_PhysicsEntity>& entityCache,
                       std::list<int>& movCol, std::list<int>& collidable, G_Messenger* messenger,
                       G_DataOcean* ocean, std::list<int>& toPhysicalize, float time) override;
    // Pushes the mover of every record, then copies the records into the
    // messenger's collision report. Records whose entities are gone are skipped.
    void solveProcess(G_ABaseCollisionReport* report, std::map<int, G_PhysicsEntity>& entityCache,
                      G_Messenger* messenger, G_DataOcean* ocean, std::list<int>& toPhysicalize,
                      float time) override;
    // A new G_SimpleCollisionReport.
    G_ABaseCollisionReport* tellReportFormat() override;

    // Runs the pair test chosen by the kinds of a's and b's collision objects;
    // a's object must be a sphere or a box. False for a pair without a test.
    bool detect(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_ABasePhysicsEntity* b,
                G_Messenger* messenger, G_DataOcean* ocean, float time);
    // Pushes a along its record's direction by the response of the pair's kinds.
    void solve(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a, G_ABasePhysicsEntity* b,
               std::map<int, G_PhysicsEntity>& entityCache, G_Messenger* messenger,
               G_DataOcean* ocean, float time);

    bool mPairCollided;
    bool mAnyCollided;
    int mRecordCount;
    G_ABaseEntity* mEntityA;
    G_ABaseEntity* mEntityB;

private:
    // Tests reach the pair tests and the record keeping through this.
    friend class CollisionManagerProbe;

    // Turns idA's record towards direction (normalised sum), or appends a
    // new record (idA, idB, direction as given).
    void combine(int idA, int idB, const Vector3f& direction, G_ABaseCollisionReport* report);
    bool isAColBRecorded(G_Messenger* messenger, int idA, int idB);
    void recordAColB(G_Messenger* messenger, int idA, int idB);
    bool getEntityDirectionToMove(int entityId, G_ABaseCollisionReport* report, Vector3f& out);
    int getEntityCountInReport(const G_ABaseCollisionReport* report);

    // Tests the pair (mEntityA, mEntityB) and records it in the messenger.
    void testPair(G_ABaseCollisionReport* report, G_Messenger* messenger, G_DataOcean* ocean,
                  float time);

    // The pair tests: a's world shape against b's; every contact is handed
    // to combine with the direction in which a is to be pushed.
    // contactSink is that hand-over for the pair (a, b), for the shared steps.
    std::function<void(const Vector3f&)> contactSink(G_ABaseCollisionReport* report,
                                                     G_ABasePhysicsEntity* a,
                                                     G_ABasePhysicsEntity* b);
    bool detectSphereWithSphere(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                G_SphereCObj* aObj, G_ABasePhysicsEntity* b, G_SphereCObj* bObj,
                                G_Messenger* messenger);
    bool detectSphereWithOBBbox(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                G_SphereCObj* aObj, G_ABasePhysicsEntity* b, G_OBBboxCObj* bObj,
                                G_Messenger* messenger);
    bool detectSphereWithPlaneHorizontal(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                         G_SphereCObj* aObj, G_ABasePhysicsEntity* b,
                                         G_PlaneHorizontalCObj* bObj, G_Messenger* messenger);
    bool detectSphereWithPlaneVertical(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                       G_SphereCObj* aObj, G_ABasePhysicsEntity* b,
                                       G_PlaneVerticalCObj* bObj, G_Messenger* messenger);
    bool detectSphereWithOBBWall(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                 G_SphereCObj* aObj, G_ABasePhysicsEntity* b, G_OBBWallCObj* bObj,
                                 G_Messenger* messenger);
    bool detectOBBBoxWithOBBBox(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                G_OBBboxCObj* aObj, G_ABasePhysicsEntity* b, G_OBBboxCObj* bObj,
                                G_Messenger* messenger);
    bool detectOBBBoxWithPlaneHorizontal(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                         G_OBBboxCObj* aObj, G_ABasePhysicsEntity* b,
                                         G_PlaneHorizontalCObj* bObj, G_Messenger* messenger);
    bool detectOBBboxWithPlaneVertical(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                       G_OBBboxCObj* aObj, G_ABasePhysicsEntity* b,
                                       G_PlaneVerticalCObj* bObj, G_Messenger* messenger);
    bool detectOBBBoxWithOBBWall(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                 G_OBBboxCObj* aObj, G_ABasePhysicsEntity* b, G_OBBWallCObj* bObj,
                                 G_Messenger* messenger);

    // The responses: a moves along its record's direction; b never moves.
    // threshold: the smallest step of a mover that has a recorded placement,
    // and the step of one that has none.
    void solveSphereWithOBBBox(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                               G_ABasePhysicsEntity* b, std::map<int, G_PhysicsEntity>& entityCache,
                               G_Messenger* messenger);
    void solveSphereWithSphere(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                               G_ABasePhysicsEntity* b, std::map<int, G_PhysicsEntity>& entityCache,
                               G_Messenger* messenger);
    void solveSphereWithOBBWall(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                G_ABasePhysicsEntity* b, std::map<int, G_PhysicsEntity>& entityCache,
                                G_Messenger* messenger);
    void solveSphereWithPlaneHorizontal(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                        G_ABasePhysicsEntity* b,
                                        std::map<int, G_PhysicsEntity>& entityCache,
                                        G_Messenger* messenger);
    void solveSphereWithPlaneVertical(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                      G_ABasePhysicsEntity* b,
                                      std::map<int, G_PhysicsEntity>& entityCache,
                                      G_Messenger* messenger);
    void solveAABBboxWithAABBbox(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                 G_ABasePhysicsEntity* b, std::map<int, G_PhysicsEntity>& entityCache,
                                 G_Messenger* messenger);
    void solveAABBboxWithAABBWall(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                  G_ABasePhysicsEntity* b,
                                  std::map<int, G_PhysicsEntity>& entityCache,
                                  G_Messenger* messenger);
    void solveAABBboxWithPlaneHorizontal(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                         G_ABasePhysicsEntity* b,
                                         std::map<int, G_PhysicsEntity>& entityCache,
                                         G_Messenger* messenger);
    void solveAABBboxWithPlaneVertical(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                                       G_ABasePhysicsEntity* b,
                                       std::map<int, G_PhysicsEntity>& entityCache,
                                       G_Messenger* messenger);
    // The one body behind the nine responses.
    void pushAlongRecord(G_ABaseCollisionReport* report, G_ABasePhysicsEntity* a,
                         G_Messenger* messenger, float threshold);
};

}  // namespace Korrin
