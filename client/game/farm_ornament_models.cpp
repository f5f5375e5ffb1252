// client/game/farm_ornament_models.cpp
// Ornament model swaps: a kind's model, mesh and texture are replaced under
// the id its first model was loaded with, so every entity drawing that id
// shows the new model at its next frame. Members of G_DataOceanManager.
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/base_entity.h"

#include <list>

namespace {

// The kind whose model also changes its scale and place.
constexpr int kMovingKind = 4;
constexpr int kMovingKindNearModel = 8;
const Korrin::Vector3f kMovingKindNear(0.0f, 5.0f, -900.0f);
const Korrin::Vector3f kMovingKindFar(1000.0f, 5.0f, -1800.0f);

}  // namespace

void G_DataOceanManager::modifyOrnamentModel(int themeId) {
    int type = 0;
    int value = 0;
    mGameOcean->getShop()->getThemeType(themeId, type, value);
    switch (type) {
    case 1:
        if (const Env_ModelID* env = mGameOcean->getSceneConfigPool()->getEnvInfo(value))
            for (int i = 0; i < Env_ModelID::kSlots; ++i) modifyOrnamentModel(env->ornamentIDs[i], env->modelIDs[i]);
        break;
    case 2:
        modifyOrnamentModel(4, value);
        break;
    case 3:
        modifyOrnamentModel(5, value);
        break;
    default:
        break;
    }
}

void G_DataOceanManager::modifyOrnamentModel(int kind, int modelId) {
    if (modelId == 0 || modelId == WRONG_ID) return;
    Korrin::EngineLockGuard guard(mLock);
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(modelId);
    if (!record) return;
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    if (ORNAMENT_MODELID_INFO* info = status->getOrnamentModelInfo(kind)) {
        const int key = info->mPlacedModelID;
        releaseModelResources(key);
        info->mCurModelID = modelId;
        Korrin::G_MeshPool* meshes = mEngineOcean->getMeshPool();
        Korrin::G_TexturePool* textures = mEngineOcean->getTexturePool();
        if (Korrin::G_ABaseMesh* mesh = Korrin::CFarmSceneDecoder::loadMesh(*record))
            if (!meshes->put(key, mesh)) delete mesh;
        if (Korrin::G_ABaseTexture* texture = Korrin::CFarmSceneDecoder::loadTexture(*record))
            if (!textures->put(key, texture)) delete texture;
        // A model that cannot be made leaves the id empty rather than holding null.
        if (Korrin::G_ABaseModel* model =
                Korrin::CFarmSceneDecoder::getModelDecoder()->decode(key, std::list<int>{key}, meshes, textures))
            if (!mEngineOcean->getModelPool()->put(key, model)) delete model;
    } else {
        Korrin::logPrint("modifyOrnamentTex ", "sceneType Error = %d ", record->kind);
    }
    if (kind != kMovingKind) return;
    const ORNAMENT_MODELID_INFO* moving = status->getOrnamentModelInfo(kMovingKind);
    if (!moving) return;
    if (Korrin::G_ABaseEntity* entity = mEngineOcean->getEntityPool()->get(moving->mEntityID)) {
        entity->mScale = record->scale;
        entity->mPosition = modelId == kMovingKindNearModel ? kMovingKindNear : kMovingKindFar;
    }
}
