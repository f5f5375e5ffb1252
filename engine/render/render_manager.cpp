// engine/render/render_manager.cpp
#include "engine/render/render_manager.h"

#include "engine/asset/asset.h"
#include "engine/asset/md2_mesh.h"
#include "engine/core/data_ocean.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/entity/base_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/entity/light_entity.h"
#include "engine/physics/collision_object.h"

#include <GL/gl.h>

#include <algorithm>

namespace Korrin {

namespace {

// These are single bits tested with &, so one entity can carry both: a type of 34 (2 + 32) is a
// drawable light.
constexpr uint32_t kTypeRender = 2u;
constexpr uint32_t kTypeLight = 32u;
constexpr int32_t kRenderFlagTeraShadow = 0x40;
constexpr int32_t kShadowTextureId = -1;

// The head of a bucket chain; like G_DistanceSort it only forgets the head.
class PriorityBucketHolder {
public:
    // distanceSort deletes the buckets as it walks them and leaves head pointing at freed memory,
    // so nothing may be deleted here.
    ~PriorityBucketHolder() { head = nullptr; }
    PriorityBucket* head = nullptr;
};

// The lit entities of a light entity, or null for anything else.
const std::list<int32_t>* enlightenListOf(G_ABaseEntity* entity) {
    // The type bit is the only thing that justifies the static_cast below, so it must be tested
    // first.
    if (!entity || !(entity->mEntityType & kTypeLight)) return nullptr;
    return static_cast<G_LightEntity*>(entity)->getEnlightenList();
}

// Inserts lightId directly before and after the first occurrence of every
// lit id in the list; lit ids not in the list are skipped.
void bracketLitEntities(int32_t lightId, const std::list<int32_t>& lit, std::list<int32_t>& ids) {
    // With ids 5, 8, 9, lit id 8 and light 3 the list becomes 5, 3, 8, 3, 9. If light 4 also
    // lights 8, its pair goes inside the first one: 3, 4, 8, 4, 3. List iterators survive
    // insertion, so it still refers to the lit entity for the second insert.
    for (int32_t litId : lit) {
        auto it = std::find(ids.begin(), ids.end(), litId);
        if (it == ids.end()) continue;
        ids.insert(it, lightId);
        ids.insert(std::next(it), lightId);
    }
}

// Sorts one bucket's chain from farthest to nearest; equal distances keep
// their chain order.
DistanceSortNode* sortByDistance(DistanceSortNode* chain) {
    // An insertion sort that relinks the existing nodes without allocating. The holder's
    // destructor only forgets its head, so the chain returned at the end stays valid and belongs
    // to the caller.
    G_DistanceSort sorted;
    while (chain) {
        DistanceSortNode* node = chain;
        // The rest of the chain has to be saved before node->next is rewritten below.
        chain = chain->next;
        DistanceSortNode* prev = nullptr;
        DistanceSortNode* cur = sorted.head;
        // Stepping past equal distances as well puts a node behind those already placed. Squared
        // distances 4, 9, 4 come out as 9, 4, 4, with the first 4 still ahead of the last.
        while (cur && cur->distSq >= node->distSq) {
            prev = cur;
            cur = cur->next;
        }
        node->next = cur;
        if (prev)
            prev->next = node;
        else
            sorted.head = node;
    }
    return sorted.head;
}

}  // namespace

// Rewrites ids in drawing order: higher mRenderPrio first, farther before nearer within one
// priority, and see-through entities after all opaque ones. Ids that name no drawable entity are
// dropped from the list. Nodes and buckets are heap-allocated here and freed again in the last
// step.
void distanceSort(G_DataOcean* dataOcean, G_Messenger* messenger, std::list<int32_t>* ids) {
    if (!dataOcean || !ids) return;
    // Without an eye, distances are measured from the world origin.
    const Vector3f eye = (messenger && messenger->mEye) ? *messenger->mEye : Vector3f(0, 0, 0);
    G_EntityPool* entities = dataOcean->getEntityPool();

    // 1. One node per drawable id, in list order.
    G_DistanceSort nodes;
    // tail points at the link to fill next, first the head and then each node's next, so appending
    // needs no special case for an empty chain and keeps the list order.
    DistanceSortNode** tail = &nodes.head;
    for (int32_t id : *ids) {
        G_ABaseRenderEntity* part = castToRenderEntity(entities->get(id));
        if (!part) {
            logPrint("G_RenderManager", "entity %d is not a drawable entity of the pool, not drawn", id);
            continue;
        }
        const Vector3f& p = part->getPosition();
        // Squared distances sort the same way as real ones and save the square root.
        const float dx = eye.x - p.x, dy = eye.y - p.y, dz = eye.z - p.z;
        *tail = new DistanceSortNode{part->getEntityId(), part->mRenderPrio,
                                     dx * dx + dy * dy + dz * dz, part->mRenderFlag, nullptr};
        tail = &(*tail)->next;
    }

    // 2. Buckets from the highest priority down; a node goes to the front of its bucket.
    PriorityBucketHolder buckets;
    // Priorities 1, 3, 2, 3 give the buckets 3, 2, 1, with both 3s in the first. Nodes enter at
    // the front, so entities with equal priority and equal distance end up in the reverse of their
    // order in the incoming list.
    for (DistanceSortNode* node = nodes.head; node;) {
        DistanceSortNode* next = node->next;
        // slot addresses the link to change, either the head or some bucket's next, so a new
        // bucket can go in at the start, middle or end with the same assignment.
        PriorityBucket** slot = &buckets.head;
        while (*slot && node->renderPrio < (*slot)->renderPrio) slot = &(*slot)->next;
        if (*slot && (*slot)->renderPrio == node->renderPrio) {
            node->next = (*slot)->first;
            (*slot)->first = node;
        } else {
            node->next = nullptr;
            *slot = new PriorityBucket{node->renderPrio, node, *slot};
        }
        node = next;
    }

    // 3 and 4. Farthest first within each bucket; write back and free. What
    // is drawn see-through goes after everything opaque, in the same order,
    // so it blends over whatever stands behind it (the ground too) while the
    // opaque scene keeps its order and the depth test skips its hidden parts.
    ids->clear();
    // Shared by all buckets, so a see-through entity of high priority is still drawn after an
    // opaque one of low priority.
    std::list<int32_t> seeThrough;
    for (PriorityBucket* bucket = buckets.head; bucket;) {
        for (DistanceSortNode* node = sortByDistance(bucket->first); node;) {
            // The flag and an alpha below 1 are both needed: a tinted entity with alpha 1 stays
            // among the opaque ones, while alpha 0.5 moves it to the end. The cast result is used
            // without a null check because step 1 made nodes only for entities that passed the
            // same cast.
            const bool blended = (node->renderFlag & kRenderFlagTint) != 0 &&
                                 castToRenderEntity(entities->get(node->entityId))->getColorToBlent().a < 1.0f;
            (blended ? seeThrough : *ids).push_back(node->entityId);
            DistanceSortNode* next = node->next;
            delete node;
            node = next;
        }
        PriorityBucket* next = bucket->next;
        delete bucket;
        bucket = next;
    }
    // splice moves the nodes over without copying and keeps their order.
    ids->splice(ids->end(), seeThrough);
}

// ---- G_RenderManager ---------------------------------------------------------------

G_RenderManager* G_RenderManager::instance = nullptr;

G_RenderManager* G_RenderManager::getInstance() {
    if (!instance) instance = new G_RenderManager();
    return instance;
}

G_RenderManager::G_RenderManager()
    : mDataOcean(G_DataOcean::getInstance()),
      mMessenger(G_Messenger::getInstance()),
      mLock(G_ThreadSynchronizer::getInstance()) {}

G_RenderManager::~G_RenderManager() {
    if (instance == this) instance = nullptr;
    logPrint("G_RenderManager", "released");
}

// Puts a drawable into exactly one of the two lists. Lights return early and so never get a
// terrain shadow.
void G_RenderManager::registerDrawable(const G_ABaseEntity* entity) {
    if (entity->mEntityType & kTypeLight) {
        mLights.push_back(entity->mEntityId);
        return;
    }
    mNoLights.push_back(entity->mEntityId);
    G_ABaseRenderEntity* part = castToRenderEntity(const_cast<G_ABaseEntity*>(entity));
    if (!part || !(part->mRenderFlag & kRenderFlagTeraShadow)) return;
    G_ABaseTexture* shadow = mDataOcean->getTexturePool()->get(kShadowTextureId);
    // The entity is already in mNoLights at this point, so a missing texture costs it only the
    // shadow and not its drawing.
    if (!shadow) {
        logPrint("G_RenderManager", "entity %d wants a terrain shadow but texture -1 is missing, shadow skipped",
                 entity->mEntityId);
        return;
    }
    shadow->generateTexture();
    part->generateTeraShadow(mDataOcean);
}

// Only registers the entity. Lights are not placed around it here, since that happens in
// generate() or, for a sight list, in every frame.
void G_RenderManager::addAndGenerateSpecifiedEntity(const G_ABaseEntity* entity) {
    if (!entity || !(entity->mEntityType & kTypeRender)) return;
    registerDrawable(entity);
}

void G_RenderManager::regenerateSpecifiedEntity(const G_ABaseEntity* entity) {
    if (!entity || !(entity->mEntityType & kTypeRender)) return;
    // The old entry is looked for by id in both lists, because the entity may have changed between
    // light and non-light since it was registered.
    if (!removeSpecifiedNoLightEntity(entity->mEntityId))
        removeSpecifiedLightEntity(entity->mEntityId);
    registerDrawable(entity);
}

void G_RenderManager::generate() {
    mNoLights.clear();
    mLights.clear();
    for (auto& entry : mDataOcean->getEntityPool()->getMap())
        addAndGenerateSpecifiedEntity(entry.second);
    // This has to wait until the whole pool is registered, since a light can come before the
    // entities it lights.
    lightInitSort(&mNoLights);
}

bool G_RenderManager::removeSpecifiedEntity(int32_t entityId) {
    if (removeSpecifiedNoLightEntity(entityId)) return true;
    return removeSpecifiedLightEntity(entityId);
}

namespace {

bool eraseFirst(std::list<int32_t>& ids, int32_t id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}

}  // namespace

bool G_RenderManager::removeSpecifiedNoLightEntity(int32_t entityId) {
    return eraseFirst(mNoLights, entityId);
}

bool G_RenderManager::removeSpecifiedLightEntity(int32_t entityId) {
    return eraseFirst(mLights, entityId);
}

void G_RenderManager::renderScene(double dt, bool debug) {
    // The guard holds the engine lock until the function returns, so sorting, pool lookups and
    // drawing all happen under it.
    EngineLockGuard hold(mLock);
    Md2::newFrame();
    if (debug)
        renderSceneDebug(dt);
    else
        renderSceneRuntime(dt);
}

void G_RenderManager::lightRuntimeSort(int32_t lightEntityId, std::list<int32_t>* ids) {
    if (!ids) return;
    const std::list<int32_t>* lit = enlightenListOf(mDataOcean->getEntityPool()->get(lightEntityId));
    // A null result means the id is not a light entity. A light with an empty list is valid and
    // simply inserts nothing.
    if (!lit) {
        logPrint("G_RenderManager",
                 "lightRuntimeSort input lightEntityId invalid, check your scene file for error");
        return;
    }
    bracketLitEntities(lightEntityId, *lit, *ids);
}

void G_RenderManager::lightInitSort(std::list<int32_t>* ids) {
    if (!ids) return;
    for (int32_t lightId : mLights) {
        const std::list<int32_t>* lit = enlightenListOf(mDataOcean->getEntityPool()->get(lightId));
        if (!lit) {
            logPrint("G_RenderManager",
                     "lightInitSort input mLights invalid, check your scene file for error");
            // One bad entry is skipped, and the remaining lights are still placed.
            continue;
        }
        bracketLitEntities(lightId, *lit, *ids);
    }
}

void G_RenderManager::sequenceSort(std::list<int32_t>*) {}

// Both callers check renderInSight first, so sight is not null here. The messenger's own list is
// reordered in place. Lights are inserted after the sort, because sorting later would pull them
// away from the entities they bracket.
void G_RenderManager::drawSightList(double dt) {
    G_Messenger* m = mMessenger;
    std::list<int32_t>* sight = m->renderInSight;
    distanceSort(mDataOcean, m, sight);
    if (m->lightsInSight && !m->lightsInSight->empty()) {
        for (int32_t lightId : *m->lightsInSight) {
            // The light's own entries go first, so it remains only around the entities it lights.
            // A light with none of them in sight is therefore not drawn at all.
            sight->remove(lightId);
            lightRuntimeSort(lightId, sight);
        }
    }
    G_EntityPool* entities = mDataOcean->getEntityPool();
    for (int32_t id : *sight) {
        G_ABaseRenderEntity* part = castToRenderEntity(entities->get(id));
        if (!part) {
            logPrint("G_RenderManager", "entity %d is not a drawable entity of the pool, not drawn", id);
            continue;
        }
        // A render flag of 0 hides an entity without taking it out of the list.
        if (part->mRenderFlag != 0)
            part->draw(mDataOcean->getModelPool(), mDataOcean->getTexturePool(),
                       mDataOcean->getMeshPool(), dt, m->mViewMatrix, m->mEye, m->mCentre);
    }
}

void G_RenderManager::renderSceneRuntime(double dt) {
    GLAT::pushAttribute();
    GLAT::enableTexture2D();
    GLAT::enableVertexArray();
    GLAT::enableCoordinateArray();
    // With a sight list the frame is culled and sorted. Otherwise every registered non-light is
    // drawn in the order generate() and later registrations left, with no view matrix, eye or
    // centre passed to draw.
    if (mMessenger->renderInSight) {
        drawSightList(dt);
    } else {
        G_EntityPool* entities = mDataOcean->getEntityPool();
        for (int32_t id : mNoLights) {
            G_ABaseRenderEntity* part = castToRenderEntity(entities->get(id));
            if (!part) {
                logPrint("G_RenderManager", "entity %d is not a drawable entity of the pool, not drawn", id);
                continue;
            }
            if (part->mRenderFlag != 0)
                part->draw(mDataOcean->getModelPool(), mDataOcean->getTexturePool(),
                           mDataOcean->getMeshPool(), dt, nullptr, nullptr, nullptr);
        }
    }
    GLAT::popAttribute();
}

namespace {

// makeToAxis gives radians while glRotatef expects degrees: 1.5708 becomes about 90.
constexpr float kRadToDeg = 180.0f / 3.1415927f;

// Draws one volume: as stored for a static entity (its data lies in the
// world), inside the entity's placement for a movable one.
void drawVolume(G_ABaseCObj* cObj, G_ABaseEntity* e, const Vector3f& scale, const Vector3f& colour) {
    if (!e->mMovable) {
        cObj->render(colour);
        return;
    }
    float angle = 0.0f;
    Vector3f axis(0.0f, 0.0f, 0.0f);
    e->mDirection.makeToAxis(angle, axis);
    glPushMatrix();
    // OpenGL applies the last matrix call to the vertices first, so the volume is scaled, then
    // rotated, then moved. Another order would scale or rotate the position too.
    glTranslatef(e->mPosition.x, e->mPosition.y, e->mPosition.z);
    glRotatef(angle * kRadToDeg, axis.x, axis.y, axis.z);
    glScalef(scale.x, scale.y, scale.z);
    cObj->render(colour);
    glPopMatrix();
}

enum class VolumeKind { Pick, Frustum, Collision };

void drawVolumePass(G_DataOcean* ocean, const std::list<int32_t>& ids, VolumeKind kind,
                    const Vector3f& colour) {
    glPushMatrix();
    GLAT::pushAttribute();
    GLAT::enableVertexArray();
    G_EntityPool* entities = ocean->getEntityPool();
    G_CollisionObjecPool* cObjs = ocean->getCollisionObjecPool();
    for (int32_t id : ids) {
        G_ABaseEntity* e = entities->get(id);
        if (!e) continue;
        int32_t cObjId = WRONG_ID;
        // A copy, because the collision case multiplies it by the object's own scaler. Working on
        // e->mScale directly would change the entity a little more every frame.
        Vector3f scale = e->mScale;
        if (kind == VolumeKind::Pick) {
            cObjId = e->mPickableId;
        } else if (kind == VolumeKind::Frustum) {
            // -1 marks an entity that is always in sight and has no sphere to look up, so it is
            // turned into the id that is skipped below.
            cObjId = e->mFrustumId == -1 ? WRONG_ID : e->mFrustumId;
        } else {
            G_ABasePhysicsEntity* physics = castToPhysicsEntity(e);
            // Entities without a physics part have no collision volume to show.
            if (!physics) continue;
            cObjId = physics->mCObjId;
            scale.scale(physics->mCObjScaler);
        }
        if (cObjId == WRONG_ID) continue;
        G_ABaseCObj* cObj = cObjs->get(cObjId);
        if (!cObj) continue;
        drawVolume(cObj, e, scale, colour);
    }
    GLAT::popAttribute();
    glPopMatrix();
}

}  // namespace

void G_RenderManager::renderSceneDebug(double dt) {
    G_Messenger* m = mMessenger;
    // The scene and two of the volume passes dereference these lists, so nothing is drawn unless
    // all three exist. frustumableInSight is optional and is checked at its own pass.
    if (!m->renderInSight || !m->pickableInSight || !m->physicsCollidableInSight) {
        logPrint("G_RenderManager", "mobile version do not support debug without frustum");
        return;
    }
    // Selected explicitly so that the matrix pushes and pops here and in the volume passes act on
    // the modelview stack.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLAT::pushAttribute();
    GLAT::enableTexture2D();
    GLAT::enableVertexArray();
    GLAT::enableCoordinateArray();
    drawSightList(dt);
    GLAT::popAttribute();
    glPopMatrix();

    // The volumes come after the scene, in blue for picking, red for culling and green for
    // collision.
    drawVolumePass(mDataOcean, *m->pickableInSight, VolumeKind::Pick, Vector3f(0, 0, 1));
    if (m->frustumableInSight)
        drawVolumePass(mDataOcean, *m->frustumableInSight, VolumeKind::Frustum, Vector3f(1, 0, 0));
    drawVolumePass(mDataOcean, *m->physicsCollidableInSight, VolumeKind::Collision,
                   Vector3f(0, 1, 0));
}

}  // namespace Korrin
