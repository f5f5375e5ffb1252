/*
 * Registers and constructs three kinds of entity that have no render part. Each constructor passes
 * its arguments straight to the base parts and gives G_ABaseEntity a literal type code. The code
 * is 1 with a script part, 4 with a physics part, and 1 + 4 = 5 with both. The same codes appear
 * in the registrations, so a change to one has to be made in both places.
 */
#include "engine/entity/script_physics_entity.h"

namespace Korrin {

namespace {
// These three constants exist for the side effect of their initialisers, which run at static
// initialisation. Nothing reads them, hence maybe_unused.
[[maybe_unused]] const bool kScriptParts = registerEntityClass<G_ScriptEntity>(1);
[[maybe_unused]] const bool kPhysicsParts = registerEntityClass<G_PhysicsEntity>(4);
[[maybe_unused]] const bool kPhysicsScriptParts = registerEntityClass<G_PhyiscsScriptEntity>(5);
}  // namespace

// Gives no placement; position, direction and scale are left to what G_ABaseEntity's two-argument
// constructor sets.
G_ScriptEntity::G_ScriptEntity(int32_t id, int32_t scriptId) : G_ABaseScriptEntity(scriptId), G_ABaseEntity(id, 1) {}

G_ScriptEntity::G_ScriptEntity(int32_t id, const Vector3f& position, const Quaternion& direction,
                               const Vector3f& scale, int32_t frustumId, int32_t scriptId)
    : G_ABaseScriptEntity(scriptId), G_ABaseEntity(id, 1, position, direction, scale, frustumId) {}

// The overloads are told apart by argument count: 2, 6 or 9 here.
G_ScriptEntity::G_ScriptEntity(int32_t id, const Vector3f& position, const Quaternion& direction,
                               const Vector3f& scale, bool pickable, int32_t pickableId, bool movable,
                               int32_t frustumId, int32_t scriptId)
    : G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 1, position, direction, scale, pickable, pickableId, movable, frustumId) {}

// The base parts are destroyed in reverse order of declaration: G_ABaseEntity first, then the
// script part.
G_ScriptEntity::~G_ScriptEntity() = default;

// The collision arguments come before the entity id, unlike G_ScriptEntity, where the id is first.
G_PhysicsEntity::G_PhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler), G_ABaseEntity(id, 4) {}

G_PhysicsEntity::G_PhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                                 const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                                 int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseEntity(id, 4, position, direction, scale, frustumId) {}

// Overloads take 4, 8 or 11 arguments; this one adds pickable, pickableId and movable between
// scale and frustumId.
G_PhysicsEntity::G_PhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                                 const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                                 bool pickable, int32_t pickableId, bool movable, int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseEntity(id, 4, position, direction, scale, pickable, pickableId, movable, frustumId) {}

G_PhysicsEntity::~G_PhysicsEntity() = default;

// scriptId stands before id here, while G_ScriptEntity takes id first. Both are int32_t, so
// swapped arguments would compile.
G_PhyiscsScriptEntity::G_PhyiscsScriptEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler,
                                             int32_t scriptId, int32_t id)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler), G_ABaseScriptEntity(scriptId), G_ABaseEntity(id, 5) {}

G_PhyiscsScriptEntity::G_PhyiscsScriptEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler,
                                             int32_t scriptId, int32_t id, const Vector3f& position,
                                             const Quaternion& direction, const Vector3f& scale, int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 5, position, direction, scale, frustumId) {}

// The initialisers follow the order of the bases in the class, which is the order they run in
// whatever is written here: physics, script, entity.
G_PhyiscsScriptEntity::G_PhyiscsScriptEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler,
                                             int32_t scriptId, int32_t id, const Vector3f& position,
                                             const Quaternion& direction, const Vector3f& scale, bool pickable,
                                             int32_t pickableId, bool movable, int32_t frustumId)
    : G_ABasePhysicsEntity(physicsFlag, cObjId, cObjScaler),
      G_ABaseScriptEntity(scriptId),
      G_ABaseEntity(id, 5, position, direction, scale, pickable, pickableId, movable, frustumId) {}

G_PhyiscsScriptEntity::~G_PhyiscsScriptEntity() = default;

}  // namespace Korrin
