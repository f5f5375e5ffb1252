// engine/scene/scene_manager.cpp
#include "engine/scene/scene_manager.h"

#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/entity/base_entity.h"
#include "engine/render/frustum.h"
#include "engine/render/pick_ray.h"
#include "engine/render/render_manager.h"

#include <new>

namespace Korrin {

// Feeds a scene into the data ocean's pools and keeps the per-frame managers in step with the
// entity pool. decodeSceneFile drives the installed decoder; generate() then walks the model pool,
// so it has to follow decoding. Entity calls act on two sides: the pool, which owns the object,
// and the render, pick-ray and frustum managers, each skipped while its pointer is null. The
// decoder and the managers therefore have to be set before the calls that rely on them.
void G_ABaseSceneDecoder::decodeInOrder(G_DataOcean* ocean) {
    decodeWorldTree(ocean->getWorldTree());
    decodeTextures(ocean->getTexturePool());
    decodeMeshes(ocean->getMeshPool());
    decodeModels(ocean->getModelPool(), ocean->getMeshPool(), ocean->getTexturePool());
    decodeCobjs(ocean->getCollisionObjecPool(), ocean->getModelPool());
    decodeEntities(ocean->getEntityPool());
    decodeScripts(ocean->getScriptPool());
}

G_SceneManager* G_SceneManager::instance = nullptr;

G_SceneManager* G_SceneManager::getInstance() {
    // With the nothrow form a failed allocation leaves the pointer null, so callers can receive
    // null and a later call tries again.
    if (!instance) instance = new (std::nothrow) G_SceneManager();
    return instance;
}

// The ocean is looked up once and kept, so no entity or model call may be made on this object
// after the ocean is deleted.
G_SceneManager::G_SceneManager()
    : dataOcean(G_DataOcean::getInstance()),
      currentModel(nullptr),
      modelCursor(),
      sceneDecoder(nullptr),
      renderManager(nullptr),
      physicsManager(nullptr),
      pickRayManager(nullptr),
      frustumManager(nullptr) {}

G_SceneManager::~G_SceneManager() {
    if (instance == this) instance = nullptr;
    logPrint("G_SceneManager", "released");
}

void G_SceneManager::setSceneDecoder(G_ABaseSceneDecoder* decoder) { sceneDecoder = decoder; }

void G_SceneManager::setManagersIntoConsideration(G_RenderManager* render,
                                                  G_PhysicsManager* physics,
                                                  G_PickRayManager* pickRay,
                                                  G_FrustumManager* frustum) {
    renderManager = render;
    physicsManager = physics;
    pickRayManager = pickRay;
    frustumManager = frustum;
}

void G_SceneManager::decodeSceneFile(char* fileName) {
    if (!sceneDecoder) {
        logPrint("G_SceneManager", "no scene decoder set, %s not decoded", fileName ? fileName : "(null)");
        return;
    }
    // A source that fails to load still runs every step: each logs what it misses.
    sceneDecoder->loadFile(fileName);
    sceneDecoder->decodeRun();
}

void G_SceneManager::generate() { generateModels(); }

void G_SceneManager::generateModels() {
    auto& models = dataOcean->getModelPool()->getMap();
    // The loop state lives in members, so a nested generateModels() call from inside
    // generateTexture() would move this loop's cursor.
    for (modelCursor = models.begin(); modelCursor != models.end(); ++modelCursor) {
        currentModel = modelCursor->second;
        if (currentModel) currentModel->generateTexture();
    }
}

void G_SceneManager::addAndGenerateSpecifiedEntity(G_ABaseEntity* entity) {
    if (!entity) return;
    if (!dataOcean->getEntityPool()->put(entity->mEntityId, entity)) {
        // The pool keeps what it held under that id; registering this object
        // would leave the managers naming an entity the pool does not own.
        logPrint("G_SceneManager", "entity %d refused by the entity pool, not registered",
                 entity->mEntityId);
        return;
    }
    generateSpecifiedEntity(entity);
}

void G_SceneManager::generateSpecifiedEntity(G_ABaseEntity* entity) {
    if (!entity) return;
    if (renderManager) renderManager->addAndGenerateSpecifiedEntity(entity);
    if (pickRayManager) pickRayManager->addAndGenerateSpecifiedEntity(entity);
    if (frustumManager) frustumManager->addAndGenerateSpecifiedEntity(entity);
}

// Looks the id up in the pool first; an id the pool does not know is ignored without a log entry.
void G_SceneManager::generateSpecifiedEntity(int32_t entityId) {
    G_ABaseEntity* entity = dataOcean->getEntityPool()->get(entityId);
    if (entity) generateSpecifiedEntity(entity);
}

void G_SceneManager::regenerateSpecifiedEntity(G_ABaseEntity* entity) {
    if (!entity) return;
    if (renderManager) renderManager->regenerateSpecifiedEntity(entity);
    if (pickRayManager) pickRayManager->regenerateSpecifiedEntity(entity);
    if (frustumManager) frustumManager->regenerateSpecifiedEntity(entity);
}

void G_SceneManager::regenerateSpecifiedEntity(int32_t entityId) {
    G_ABaseEntity* entity = dataOcean->getEntityPool()->get(entityId);
    if (entity) regenerateSpecifiedEntity(entity);
}

bool G_SceneManager::degenerateSpecifiedEntity(int32_t entityId) {
    bool rendered = true;
    if (renderManager) {
        // An entity may sit in either render list, so the light list is tried only when the other
        // one did not hold the id. An id found in neither gives false.
        rendered = renderManager->removeSpecifiedNoLightEntity(entityId);
        if (!rendered) rendered = renderManager->removeSpecifiedLightEntity(entityId);
    }
    // A manager that is not set counts as success, so its absence cannot turn the result false.
    // Both removals are stored before they are combined, because calling them inside the && chain
    // would skip the later ones after a first failure.
    const bool picked = pickRayManager ? pickRayManager->removeSpecifiedEntity(entityId) : true;
    const bool culled = frustumManager ? frustumManager->removeSpecifiedEntity(entityId) : true;
    return rendered && picked && culled;
}

bool G_SceneManager::removeAndDegenerateSpecifiedEntitiy(int32_t entityId) {
    // The managers let go of the id while the entity still exists; erasing first would leave them
    // naming a deleted object. If id 7 is pooled but unknown to the frustum manager, it is still
    // erased, yet the result is false.
    const bool result = degenerateSpecifiedEntity(entityId);
    G_EntityPool* entities = dataOcean->getEntityPool();
    if (!entities->get(entityId)) return false;
    entities->erase(entityId);
    return result;
}

}  // namespace Korrin
