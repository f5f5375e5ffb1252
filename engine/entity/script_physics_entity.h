// engine/entity/script_physics_entity.h
// The entities that are never drawn: G_ScriptEntity (type 1), driven by a
// behaviour script; G_PhysicsEntity (type 4), with a collision object; and
// G_PhyiscsScriptEntity (type 5), with both.
// Owned by G_EntityPool; changed under the engine lock.
#pragma once

#include "engine/entity/base_entity.h"

namespace Korrin {

// The script part is declared first, so it is constructed before G_ABaseEntity and destroyed after
// it.
class G_ScriptEntity : public G_ABaseScriptEntity, public G_ABaseEntity {
public:
    G_ScriptEntity(int32_t id, int32_t scriptId);
    G_ScriptEntity(int32_t id, const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                   int32_t frustumId, int32_t scriptId);
    // pickable and movable surround an int32_t, and bool and int convert to each other silently,
    // so check the argument order at each call.
    G_ScriptEntity(int32_t id, const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                   bool pickable, int32_t pickableId, bool movable, int32_t frustumId, int32_t scriptId);
    ~G_ScriptEntity() override;

    KORRIN_ENTITY_ACCESSORS
};

// Has two base subobjects, so a pointer to one part may differ in address from a pointer to the
// other; convert with a C++ cast, not through void*.
class G_PhysicsEntity : public G_ABasePhysicsEntity, public G_ABaseEntity {
public:
    // physicsFlag, cObjId and cObjScaler go to the physics part, id to the entity part.
    G_PhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id);
    G_PhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                    const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                    int32_t frustumId);
    G_PhysicsEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t id,
                    const Vector3f& position, const Quaternion& direction, const Vector3f& scale,
                    bool pickable, int32_t pickableId, bool movable, int32_t frustumId);
    ~G_PhysicsEntity() override;

    KORRIN_ENTITY_ACCESSORS
};

// Derives from the parts, not from G_ScriptEntity or G_PhysicsEntity, so a dynamic_cast to either
// of those yields null. Code that must handle this class too should ask for G_ABaseScriptEntity or
// G_ABasePhysicsEntity.
class G_PhyiscsScriptEntity : public G_ABasePhysicsEntity, public G_ABaseScriptEntity, public G_ABaseEntity {
public:
    // scriptId is the fourth argument and id the fifth, in all three constructors.
    G_PhyiscsScriptEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t scriptId,
                          int32_t id);
    G_PhyiscsScriptEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t scriptId,
                          int32_t id, const Vector3f& position, const Quaternion& direction,
                          const Vector3f& scale, int32_t frustumId);
    G_PhyiscsScriptEntity(int32_t physicsFlag, int32_t cObjId, const Vector3f& cObjScaler, int32_t scriptId,
                          int32_t id, const Vector3f& position, const Quaternion& direction,
                          const Vector3f& scale, bool pickable, int32_t pickableId, bool movable,
                          int32_t frustumId);
    ~G_PhyiscsScriptEntity() override;

    KORRIN_ENTITY_ACCESSORS
};

}  // namespace Korrin
