// engine/physics/collision_tests.h
// The steps the collision pair tests of G_SimpleCollisionManager share: the
// world shape of an entity's collision object, the bounding-sphere pre-test,
// the side a mover approached a plane from, and the mover's scale factor on
// sphere radii. The nine pair tests themselves are members of
// G_SimpleCollisionManager (collision_manager.h), defined in
// collision_tests.cpp.
// Plain functions over values; they run inside the physics step, on the
// window thread, under the engine lock.
#pragma once

#include "engine/entity/base_entity.h"
#include "engine/math/shapes.h"
#include "engine/math/vector.h"

#include <optional>

namespace Korrin {

class G_Messenger;

namespace CollisionPair {

// The collision object of an entity placed in the world: a moving entity's
// stored object is transformed into a scratch object of the same kind (kept
// for this value's life) with the entity's position, direction and scale
// times its collision-object scaler; an entity that does not move already
// has its object in the world (the physics manager put it there once).
template <class CObj>
class WorldShape {
public:
    WorldShape(G_ABasePhysicsEntity* entity, CObj* stored) : mShape(stored) {
        if (!entity->isMovable()) return;
        Vector3f scale = entity->getScale();
        scale.scale(entity->mCObjScaler);
        mScratch.emplace();
        stored->transform(&*mScratch, &entity->getPosition(), &entity->getDirection(), &scale);
        mShape = &*mScratch;
    }
    WorldShape(const WorldShape&) = delete;
    WorldShape& operator=(const WorldShape&) = delete;

    CObj* operator->() const { return mShape; }
    CObj& operator*() const { return *mShape; }

private:
    std::optional<CObj> mScratch;
    CObj* mShape;
};

// (rA + rB)² > |cA − cB|², strictly: spheres that only touch do not overlap.
bool spheresOverlap(const Vector3f& centreA, float radiusA, const Vector3f& centreB, float radiusB);
bool spheresOverlap(const Sphere3d& a, const Sphere3d& b);

// Where the mover came from, seen from the plane: the position the messenger
// recorded for it before this frame's move, else its shape's centre, minus
// the plane's bounding-sphere centre.
Vector3f approachSide(G_ABasePhysicsEntity* mover, const Vector3f& moverCentre,
                      const Vector3f& planeCentre, const G_Messenger* messenger);

// Turns n round when it points away from v (n·v < 0); 0 keeps it.
void orientTowards(Vector3f& n, const Vector3f& v);

// The largest of x, y and z, compared as signed values.
float largestComponent(const Vector3f& v);

// The recorded placement of the entity in the messenger's tape map, or null.
const G_BaseEntityTape* findTape(const G_Messenger* messenger, int entityId);

}  // namespace CollisionPair
}  // namespace Korrin
