// tests/engine/physics/collision_manager_probe.h
// Test access to the private pair tests and record keeping of
// G_SimpleCollisionManager, plus small fixtures: a physics entity that needs
// no pool, pools holding such entities, and collision objects built from
// corner and edge vectors.
#pragma once

#include "engine/core/data_ocean.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/physics/collision_manager.h"
#include "engine/physics/collision_object.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <vector>

namespace Korrin {

class CollisionManagerProbe {
public:
    explicit CollisionManagerProbe(G_SimpleCollisionManager& manager) : m(manager) {}

    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_SphereCObj* ao,
              G_ABasePhysicsEntity* b, G_SphereCObj* bo, G_Messenger* msg) {
        return m.detectSphereWithSphere(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_SphereCObj* ao,
              G_ABasePhysicsEntity* b, G_OBBboxCObj* bo, G_Messenger* msg) {
        return m.detectSphereWithOBBbox(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_SphereCObj* ao,
              G_ABasePhysicsEntity* b, G_PlaneHorizontalCObj* bo, G_Messenger* msg) {
        return m.detectSphereWithPlaneHorizontal(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_SphereCObj* ao,
              G_ABasePhysicsEntity* b, G_PlaneVerticalCObj* bo, G_Messenger* msg) {
        return m.detectSphereWithPlaneVertical(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_SphereCObj* ao,
              G_ABasePhysicsEntity* b, G_OBBWallCObj* bo, G_Messenger* msg) {
        return m.detectSphereWithOBBWall(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_OBBboxCObj* ao,
              G_ABasePhysicsEntity* b, G_OBBboxCObj* bo, G_Messenger* msg) {
        return m.detectOBBBoxWithOBBBox(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_OBBboxCObj* ao,
              G_ABasePhysicsEntity* b, G_PlaneHorizontalCObj* bo, G_Messenger* msg) {
        return m.detectOBBBoxWithPlaneHorizontal(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_OBBboxCObj* ao,
              G_ABasePhysicsEntity* b, G_PlaneVerticalCObj* bo, G_Messenger* msg) {
        return m.detectOBBboxWithPlaneVertical(r, a, ao, b, bo, msg);
    }
    bool test(G_ABaseCollisionReport* r, G_ABasePhysicsEntity* a, G_OBBboxCObj* ao,
              G_ABasePhysicsEntity* b, G_OBBWallCObj* bo, G_Messenger* msg) {
        return m.detectOBBBoxWithOBBWall(r, a, ao, b, bo, msg);
    }

    void combine(int idA, int idB, const Vector3f& v, G_ABaseCollisionReport* r) {
        m.combine(idA, idB, v, r);
    }
    bool isAColBRecorded(G_Messenger* msg, int a, int b) { return m.isAColBRecorded(msg, a, b); }
    void recordAColB(G_Messenger* msg, int a, int b) { m.recordAColB(msg, a, b); }
    bool direction(int id, G_ABaseCollisionReport* r, Vector3f& out) {
        return m.getEntityDirectionToMove(id, r, out);
    }
    int count(const G_ABaseCollisionReport* r) { return m.getEntityCountInReport(r); }

private:
    G_SimpleCollisionManager& m;
};

// A physics entity of its own class, so the pair tests can run without the
// pools; movable entities get scale (1, 1, 1) unless a test sets another.
class ProbeEntity : public G_ABasePhysicsEntity, public G_ABaseEntity {
public:
    ProbeEntity(int id, bool movable, const Vector3f& position = Vector3f(0, 0, 0),
                const Vector3f& scaler = Vector3f(1, 1, 1))
        : G_ABasePhysicsEntity(1, WRONG_ID, scaler), G_ABaseEntity(id, 4) {
        mMovable = movable;
        mPosition = position;
        mScale.setValues(1, 1, 1);
    }
    KORRIN_ENTITY_ACCESSORS
};

// The engine's pools and messenger holding ProbeEntity under type code 4,
// each entity's collision object under the id 100 + entity id; emptied
// (quietly) after each test.
class ProbePoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedCasts = setEntityPartCasts(4, entityPartCastsOf<ProbeEntity>());
        ocean = G_DataOcean::getInstance();
        messenger = G_Messenger::getInstance();
    }
    void TearDown() override {
        TestSupport::CaptureStdout quiet;
        ocean->getEntityPool()->release();
        ocean->getCollisionObjecPool()->release();
        delete messenger;
        quiet.finish();
        setEntityPartCasts(4, mSavedCasts);
    }

    // Pools `object` (when given) and `entity`; the entity, or null when
    // its pool refused it.
    ProbeEntity* put(ProbeEntity* entity, G_ABaseCObj* object) {
        const int id = entity->mEntityId;
        entity->mCObjId = 100 + id;
        if (object && !ocean->getCollisionObjecPool()->put(100 + id, object)) {
            ADD_FAILURE() << "collision object " << 100 + id << " refused";
            delete object;
        }
        if (!ocean->getEntityPool()->put(id, entity)) {
            ADD_FAILURE() << "entity " << id << " refused";
            delete entity;
            return nullptr;
        }
        return entity;
    }

    G_DataOcean* ocean = nullptr;
    G_Messenger* messenger = nullptr;
    EntityPartCasts mSavedCasts;
};

// Box or wall from corner P and edge vectors U, V, W.
template <class CObj>
std::unique_ptr<CObj> makeBoxLike(const Vector3f& p, const Vector3f& u, const Vector3f& v,
                                  const Vector3f& w) {
    const Vector3f q = p + u + v + w;
    float data[15] = {p.x, p.y, p.z, q.x, q.y, q.z, u.x, u.y, u.z, v.x, v.y, v.z, w.x, w.y, w.z};
    auto obj = std::make_unique<CObj>();
    obj->setCollisionData(data, 15);
    return obj;
}

// Axis-aligned box from its lowest corner and its sizes, with outward face
// normals (U along x, V along -z, W along y; P at the +z end).
inline std::unique_ptr<G_OBBboxCObj> makeAxisBox(float x0, float y0, float z0, float sx, float sy,
                                                 float sz) {
    return makeBoxLike<G_OBBboxCObj>(Vector3f(x0, y0, z0 + sz), Vector3f(sx, 0, 0),
                                     Vector3f(0, 0, -sz), Vector3f(0, sy, 0));
}

template <class CObj>
std::unique_ptr<CObj> makeRectangle(const Vector3f& p, const Vector3f& u, const Vector3f& v) {
    const Vector3f q = p + u + v;
    float data[12] = {p.x, p.y, p.z, q.x, q.y, q.z, u.x, u.y, u.z, v.x, v.y, v.z};
    auto obj = std::make_unique<CObj>();
    obj->setCollisionData(data, 12);
    return obj;
}

inline std::unique_ptr<G_SphereCObj> makeSphere(const Vector3f& c, float r) {
    return std::make_unique<G_SphereCObj>(c, r);
}

inline ::testing::AssertionResult near3(const Vector3f& v, const Vector3f& e, float eps = 1e-4f) {
    if (std::fabs(v.x - e.x) <= eps && std::fabs(v.y - e.y) <= eps && std::fabs(v.z - e.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") != ("
                                         << e.x << ", " << e.y << ", " << e.z << ")";
}

// Record i of a report: mover id, other id, direction.
struct Record {
    int a;
    int b;
    Vector3f d;
};

inline std::vector<Record> recordsOf(const G_ABaseCollisionReport& report) {
    std::vector<Record> out;
    for (size_t i = 0; i + 5 <= report.mRecords.size(); i += 5) {
        const float* f = report.mRecords.data() + i;
        out.push_back({static_cast<int>(f[0]), static_cast<int>(f[1]), Vector3f(f[2], f[3], f[4])});
    }
    return out;
}

}  // namespace Korrin
