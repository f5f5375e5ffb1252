// client/game/farm_entity_manager.cpp
// Adding and removing farm objects; the billboards and the ornament model
// swaps live in farm_billboards.cpp and farm_ornament_models.cpp.
#include "client/game/farm_entity_manager.h"

#include "client/game/animal_pool.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/log_search_manager.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_files.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "engine/asset/asset.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/messenger.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

using Korrin::EngineLockGuard;
using Korrin::logPrint;

// Set by the first getInstance and reset by the destructor, so a call after the release builds a
// new manager.
G_DataOceanManager* G_DataOceanManager::sInstance = nullptr;

namespace {

// A record of another kind still gets its ids, collision objects and place in the status pool, but
// no entity is made for it.
constexpr int kDrawnEntityKind = 10;
constexpr float kPi = 3.1415927f;

}  // namespace

G_DataOceanManager* G_DataOceanManager::getInstance() {
    if (!sInstance) sInstance = new G_DataOceanManager();
    return sInstance;
}

// The pools and the decoder are singletons borrowed here. They are set in the initializer list
// because the body already uses mDecoder and mGameOcean.
G_DataOceanManager::G_DataOceanManager()
    : mLock(Korrin::G_ThreadSynchronizer::getInstance()),
      mSceneManager(Korrin::G_SceneManager::getInstance()),
      mEngineOcean(Korrin::G_DataOcean::getInstance()),
      mGameOcean(CGameDataOcean::getInstance()),
      mDecoder(Korrin::CFarmSceneDecoder::getInstance()) {
    // The decoder passes textures here instead of deleting them itself, and they wait in
    // mPendingTextures for deleteTexture. The lambda holds this, so the sink has to be removed
    // before the manager goes away.
    mDecoder->setTextureSink([this](Korrin::G_ABaseTexture* texture) { mPendingTextures.push_back(texture); });
    mLogSearch = LogSearchManager::getInstance(mGameOcean->getPersonalInforPool());
    mEquipReader = SceneDataInit::getInstance();
    mEquipReader->readInfo(SceneDataInit::kFileName);
    mLogSearch->readFileInfo();
}

G_DataOceanManager::~G_DataOceanManager() {
    // The log is written out before its object is deleted, as the counterpart of readFileInfo in
    // the constructor.
    if (mLogSearch) {
        mLogSearch->writeFileInfo();
        delete mLogSearch;
        mLogSearch = nullptr;
    }
    // Deleted only while it is still the current singleton; an ocean that has been replaced is
    // left alone and just forgotten.
    if (mGameOcean == CGameDataOcean::getInstance()) delete mGameOcean;
    mGameOcean = nullptr;
    delete mEquipReader;
    mEquipReader = nullptr;
    // The decoder outlives us (SceneControl deletes it): it must not hand
    // textures to a list that is gone.
    if (Korrin::CFarmSceneDecoder::getInstance() == mDecoder) mDecoder->setTextureSink(nullptr);
    // Textures that no deleteTexture call has reached yet are owned by this list, so they are
    // freed here.
    for (Korrin::G_ABaseTexture* texture : mPendingTextures) delete texture;
    mPendingTextures.clear();
    if (sInstance == this) sInstance = nullptr;
    logPrint("G_DataOceanManager", "released");
}

Korrin::G_ABaseSceneDecoder* G_DataOceanManager::getSceneDecoder() { return mDecoder; }

// ---- shared steps --------------------------------------------------------

void G_DataOceanManager::loadModelIfMissing(int modelId) {
    // The pool is keyed by model id, so objects that share a model decode it once. After
    // releaseModelResources the next object with that id decodes it again.
    if (mEngineOcean->getModelPool()->get(modelId)) return;
    mDecoder->decodeModel(mEngineOcean->getModelPool(), mEngineOcean->getMeshPool(), mEngineOcean->getTexturePool(),
                          modelId);
}

void G_DataOceanManager::putCobj(const COLOBJ& c) {
    Korrin::G_ABaseCObj* cObj = mDecoder->buildCobj(c, mEngineOcean->getModelPool());
    // The pool takes ownership only when it accepts the id. A refused object is deleted here, and
    // a null one, where nothing could be built, is ignored.
    if (cObj && !mEngineOcean->getCollisionObjecPool()->put(c.id, cObj)) delete cObj;
}

void G_DataOceanManager::putSphere(int collisionId, int modelId) {
    putCobj({collisionId, modelId, Korrin::kCObjSphere});
}

// Call this after loadModelIfMissing, because buildCobj is handed the model pool. The new ids go
// into placed, and the caller copies them into its own record so that the delete methods can find
// the objects again.
void G_DataOceanManager::makeIdsAndCollisionObjects(const MODELTABLE& record, Placed& placed) {
    placed.collisionId = mDecoder->createEntityID();
    // Only pickable records get a second object, in the shape the record names. The others leave
    // this id as Placed holds it, and the delete methods compare it with WRONG_ID.
    if (record.pickable) placed.secondCollisionId = mDecoder->createEntityID();
    putCobj({placed.collisionId, record.modelID, Korrin::kCObjSphere});
    if (record.pickable) putCobj({placed.secondCollisionId, record.modelID, record.collisionType});
    placed.entityId = mDecoder->createEntityID();
}

// Mind the order of the last two ids: the pick id comes first, then the frustum id. Callers pass
// the second collision id for picking and the first, the sphere, for the frustum.
Korrin::G_ABaseEntity* G_DataOceanManager::makeEntity(const MODELTABLE& record, int entityId,
                                                      const Korrin::Vector3f& position,
                                                      const Korrin::Quaternion& rotation, int pickId,
                                                      int frustumId) {
    return Korrin::CFarmSceneDecoder::makeFrameEntity(record, entityId, position, rotation, pickId, frustumId);
}

// Takes ownership of the entity: it ends up in the pool or is deleted. The caller must not use the
// pointer afterwards.
void G_DataOceanManager::registerEntity(Korrin::G_ABaseEntity* entity) {
    if (!mEngineOcean->getEntityPool()->put(entity->mEntityId, entity)) {
        // Ids come from one counter, so this means the pool was filled behind our back.
        logPrint("G_DataOceanManager", "entity id %d taken, entity dropped", entity->mEntityId);
        delete entity;
        return;
    }
    // The scene learns of the entity only after the pool has accepted it, so a dropped entity
    // never reaches the scene.
    mSceneManager->generateSpecifiedEntity(entity);
}

bool G_DataOceanManager::deleteColObj(int id) { return mEngineOcean->getCollisionObjecPool()->erase(id); }

// There is no count of users here, so the caller has to know that no other object still needs the
// model.
void G_DataOceanManager::releaseModelResources(int modelId) {
    mEngineOcean->getModelPool()->erase(modelId);
    mEngineOcean->getMeshPool()->erase(modelId);
    Korrin::G_TexturePool* textures = mEngineOcean->getTexturePool();
    if (Korrin::G_ABaseTexture* texture = textures->get(modelId)) {
        // Taken out of the map directly, so the texture object stays alive in the pending list
        // until deleteTexture frees it. Its id is free at once for a new decode.
        textures->getMap().erase(modelId);
        mPendingTextures.push_back(texture);
    }
}

// The ids are passed by value and the record is not touched, so the caller deletes the record
// itself.
void G_DataOceanManager::removePlaced(int entityId, int collisionId, int secondCollisionId) {
    deleteColObj(collisionId);
    if (secondCollisionId != WRONG_ID) deleteColObj(secondCollisionId);
    mEngineOcean->getEntityPool()->erase(entityId);
    // Works from the id alone, since the entity has already left the pool.
    mSceneManager->degenerateSpecifiedEntity(entityId);
}

// The in-sight lists hold ids from an earlier frame. Taking this one out keeps later code from
// looking up an entity that is gone. Without a messenger, or without a list, there is nothing to
// do.
void G_DataOceanManager::forgetInSight(int entityId) {
    Korrin::G_Messenger* messenger = Korrin::G_Messenger::existingInstance();
    if (!messenger) return;
    if (messenger->renderInSight) messenger->renderInSight->remove(entityId);
    if (messenger->pickableInSight) messenger->pickableInSight->remove(entityId);
}

void G_DataOceanManager::generateRandPosDir(Korrin::Vector3f& pos, Korrin::Quaternion& dir, int radiusRange, int) {
    const float angle = static_cast<float>(std::rand() % 360) * kPi / 180.0f;
    // The distance is a whole number from 0 to radiusRange - 1. The test also avoids a modulo by
    // zero, and a range of 0 or less puts the object at the origin.
    const float distance = radiusRange > 0 ? static_cast<float>(std::rand() % radiusRange) : 0.0f;
    const float half = static_cast<float>(std::rand() % 180) * 0.5f * kPi / 180.0f;
    // The point lies on the ground plane: an angle of 90 degrees and a distance of 5 give about
    // (0, 0, 5).
    pos.setValues(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
    // Cosine and sine of the same half angle keep the quaternion at unit length. A random value of
    // 90 gives a half angle of 45 degrees and about (0.707, 0, 0.707, 0), a turn about the
    // vertical axis.
    dir.setValues(std::cos(half), 0.0f, std::sin(half), 0.0f);
}

// The seed changes once a second, so two calls within the same second restart the same sequence of
// positions in generateRandPosDir.
void G_DataOceanManager::setSRand() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

void G_DataOceanManager::deleteTexture() {
    if (mPendingTextures.empty()) return;
    for (Korrin::G_ABaseTexture* texture : mPendingTextures) {
        logPrint("deleteTexture", "begin = %d", static_cast<int>(reinterpret_cast<uintptr_t>(texture)));
        delete texture;
        logPrint("deleteTexture", "end");
    }
    // Emptied after the loop so that neither the next call nor the destructor deletes a texture
    // twice.
    mPendingTextures.clear();
}

void G_DataOceanManager::recoverLookumEntityRendFlag() {
    for (auto& entry : mGameOcean->getSceneStatusPool()->getLookumMap()) {
        CBaseLookum* lookum = entry.second;
        Korrin::G_ABaseRenderEntity* render =
            Korrin::castToRenderEntity(mEngineOcean->getEntityPool()->get(lookum->mEntityID));
        // Writes the whole flag word back to the value addLookum stored in mState, so bits set on
        // the entity since then, such as a tint, are lost on purpose of the reset.
        if (render) render->mRenderFlag = lookum->mState;
    }
}

// ---- animals -------------------------------------------------------------

bool G_DataOceanManager::addAnimalEntity(CBaseAnimal* animal) {
    // Also taken when modifyAnimalEntity already holds it, so the lock has to be recursive.
    EngineLockGuard guard(mLock);
    if (!animal) return false;
    CAnimalPool* animals = mGameOcean->getAnimalPool();
    // The method owns the record from here on. A duplicate id deletes the new record and keeps the
    // old animal, so the caller must not touch its pointer after a false.
    if (animals->getBaseAnimal(animal->mAnimalID)) {
        logPrint("addAnimalEntity", "animal %d is already on the farm, new record dropped", animal->mAnimalID);
        delete animal;
        return false;
    }
    animals->setLandStatus(animal->mAnimalID, true);
    // The place is chosen before decodeAnimal, which is handed the record with its position and
    // rotation.
    generateRandPosDir(animal->mPosition, animal->mRotation, kAnimalPlacementRange, 0);
    loadModelIfMissing(animal->mModelID);
    // Its collision objects are built once the entity is pooled.
    std::vector<COLOBJ> pending;
    Korrin::G_ABaseEntity* entity = mDecoder->decodeAnimal(animal, pending);
    // Kept even without an entity: the slot is taken and a later status
    // reply still finds the animal.
    animals->putAnimal(animal);
    // False here does not mean that the record was deleted: it is in the animal pool by now, and
    // the caller must not free it.
    if (!entity) return false;
    if (!mEngineOcean->getEntityPool()->put(entity->mEntityId, entity)) {
        delete entity;
        return false;
    }
    // Done after the entity is pooled, so a failed decode or a refused entity leaves no collision
    // objects behind.
    for (const COLOBJ& c : pending) putCobj(c);
    mSceneManager->generateSpecifiedEntity(entity);
    return true;
}

bool G_DataOceanManager::deleteAnimalEntity(int entityId) {
    EngineLockGuard guard(mLock);
    CAnimalPool* animals = mGameOcean->getAnimalPool();
    CBaseAnimal* animal = animals->getBaseAnimalByEntityID(entityId);
    if (!animal) return false;
    // These ids are copied because the record is deleted before the collision objects are removed.
    const int modelId = animal->mModelID;
    const int collisionId = animal->mCollisionID;
    const int secondCollisionId = animal->mSecondCollisionID;
    // Its billboards' ids die with the record: remove them first.
    delAnimalAllBillBoardEntities(animal);
    animals->setLandStatus(animal->mAnimalID, false);
    // Taken out before the search below, so the animal does not count as a user of its own model.
    animals->getAnimalMap().erase(animal->mAnimalID);
    delete animal;
    bool shared = false;
    // With two animals of one model, deleting the first keeps the model, mesh and texture, and
    // deleting the second releases them.
    for (auto& entry : animals->getAnimalMap())
        if (entry.second->mModelID == modelId) shared = true;
    if (!shared) releaseModelResources(modelId);
    deleteColObj(collisionId);
    if (secondCollisionId != WRONG_ID) deleteColObj(secondCollisionId);
    // A missing entity is only logged. The steps after it still run, so the scene and the tint
    // list are cleared of the id in either case.
    if (!mEngineOcean->getEntityPool()->erase(entityId)) logPrint("deleteAnimalEntity", "  Can not findEntity");
    mSceneManager->degenerateSpecifiedEntity(entityId);
    // The camera's panel step flips the tint bit of the ids in this list, so an animal that is
    // gone must not stay in it.
    std::list<int>& tinted = G_WinUserInput::getInstance()->mTintedEntities;
    auto it = std::find(tinted.begin(), tinted.end(), entityId);
    if (it != tinted.end()) tinted.erase(it);
    return true;
}

bool G_DataOceanManager::modifyAnimalEntity(int& entityId, CBaseAnimal* animal, int modelId) {
    EngineLockGuard guard(mLock);
    if (!animal) return false;
    // Copied first because the argument may be the pooled record itself, which deleteAnimalEntity
    // frees. The old one has to go before the add, or addAnimalEntity would find the same animal
    // id and drop the copy.
    auto* copy = new CBaseAnimal(*animal);
    copy->mModelID = modelId;
    deleteAnimalEntity(entityId);
    return addAnimalEntity(copy);
}

// ---- pens ----------------------------------------------------------------

bool G_DataOceanManager::addCrib(CBaseCrib* crib) {
    EngineLockGuard guard(mLock);
    if (!crib) return false;
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    // A taken key deletes the new pen and still returns true, unlike addLookum, which returns
    // false. True therefore does not prove that this record is the stored one.
    if (status->getBaseCrib(crib->mCribKey)) {
        logPrint("add crib  error ", "exist");
        delete crib;
        return true;
    }
    // Looked up before anything is loaded or numbered, so an unknown model leaves no trace apart
    // from the deleted record.
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(crib->mModelID);
    if (!record) {
        delete crib;
        return false;
    }
    loadModelIfMissing(crib->mModelID);
    Placed placed;
    makeIdsAndCollisionObjects(*record, placed);
    crib->mCollisionID = placed.collisionId;
    crib->mSecondCollisionID = placed.secondCollisionId;
    crib->mEntityID = placed.entityId;
    // The status pool holds the record from here on, so the paths below do not delete it, even
    // when no entity is made.
    status->putCrib(crib);
    if (record->entityType != kDrawnEntityKind) {
        logPrint("generateData", "EntityType Unknow");
        return true;
    }
    registerEntity(
        makeEntity(*record, placed.entityId, crib->mPosition, crib->mRotation, placed.secondCollisionId,
                   placed.collisionId));
    return true;
}

bool G_DataOceanManager::deleteCrib(int penKey) {
    EngineLockGuard guard(mLock);
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    CBaseCrib* crib = status->getBaseCrib(penKey);
    if (!crib) {
        logPrint("delete Crib ", " found unknow type");
        return false;
    }
    // The record still supplies the model id and the three object ids here, so it is erased and
    // deleted last.
    releaseModelResources(crib->mModelID);
    removePlaced(crib->mEntityID, crib->mCollisionID, crib->mSecondCollisionID);
    status->getCribMap().erase(penKey);
    delete crib;
    return true;
}

// The new pen must be an object of its own, because deleteCrib frees the stored one before addCrib
// reads its argument. A missing old pen does not stop the add.
bool G_DataOceanManager::modifyCrib(int penKey, CBaseCrib* crib) {
    EngineLockGuard guard(mLock);
    deleteCrib(penKey);
    return addCrib(crib);
}

// ---- troughs -------------------------------------------------------------

bool G_DataOceanManager::addLookum(CBaseLookum* lookum) {
    EngineLockGuard guard(mLock);
    if (!lookum) return false;
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    // The pool is keyed by kind, so a farm has at most one trough of each kind, and the first one
    // stays.
    if (status->getBaseLookum(lookum->mLookumType)) {
        logPrint("addLookum", "trough kind %d is already on the farm, new record dropped", lookum->mLookumType);
        delete lookum;
        return false;
    }
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(lookum->mModelID);
    if (!record) {
        delete lookum;
        return false;
    }
    loadModelIfMissing(lookum->mModelID);
    Placed placed;
    makeIdsAndCollisionObjects(*record, placed);
    lookum->mCollisionID = placed.collisionId;
    lookum->mSecondCollisionID = placed.secondCollisionId;
    lookum->mEntityID = placed.entityId;
    status->putLookum(lookum);
    if (record->entityType != kDrawnEntityKind) {
        logPrint("generateData", "EntityType Unknow");
        return true;
    }
    Korrin::G_ABaseEntity* entity = makeEntity(*record, placed.entityId, lookum->mPosition, lookum->mRotation,
                                               placed.secondCollisionId, placed.collisionId);
    // Keeps the record's flags as the normal state that recoverLookumEntityRendFlag later writes
    // back to the entity.
    lookum->mState = record->renderFlags;
    registerEntity(entity);
    return true;
}

bool G_DataOceanManager::deleteLookum(int kind) {
    EngineLockGuard guard(mLock);
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    CBaseLookum* lookum = status->getBaseLookum(kind);
    if (!lookum) {
        logPrint("deleteLookum ", " find unknow eVXLookumType");
        return false;
    }
    // The ids are read from the record before it leaves the map and is deleted.
    releaseModelResources(lookum->mModelID);
    removePlaced(lookum->mEntityID, lookum->mCollisionID, lookum->mSecondCollisionID);
    status->getLookumMap().erase(kind);
    delete lookum;
    return true;
}

// The old trough has to go first, or addLookum would find the kind taken and drop the new one. The
// argument must not be the stored record, which is freed here.
bool G_DataOceanManager::modifyLookum(int kind, CBaseLookum* lookum) {
    EngineLockGuard guard(mLock);
    deleteLookum(kind);
    return addLookum(lookum);
}

// ---- ornaments -----------------------------------------------------------

bool G_DataOceanManager::addOrnament(CBaseOrnamentation* ornament) {
    EngineLockGuard guard(mLock);
    if (!ornament) return false;
    loadModelIfMissing(ornament->mModelID);
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(ornament->mModelID);
    if (!record) {
        delete ornament;
        return false;
    }
    Placed placed;
    makeIdsAndCollisionObjects(*record, placed);
    ornament->mCollisionID = placed.collisionId;
    ornament->mSecondCollisionID = placed.secondCollisionId;
    ornament->mEntityID = placed.entityId;
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    // Model information is kept once per kind. The first ornament of a kind sets the placed and
    // the current model to the same id, and later ones leave the entry as it is.
    if (!status->getOrnamentModelInfo(record->kind)) {
        auto* info = new ORNAMENT_MODELID_INFO();
        info->mPlacedModelID = record->modelID;
        info->mCurModelID = record->modelID;
        info->mOrnamentID = record->kind;
        info->mEntityID = placed.entityId;
        info->mCollisionID = placed.collisionId;
        // The pool may refuse the entry, and then it still belongs to this method.
        if (!status->putOrnamentModelInfo(info, record->kind)) delete info;
    }
    // The pool keeps a copy so that deleteOrnament can find its ids again.
    status->putOrnament(new CBaseOrnamentation(ornament));
    if (record->entityType != kDrawnEntityKind) {
        logPrint("generateData", "EntityType Unknow");
        delete ornament;
        return true;
    }
    // Reads position and rotation from the argument, so this has to come before the delete below.
    registerEntity(makeEntity(*record, placed.entityId, ornament->mPosition, ornament->mRotation,
                              placed.secondCollisionId, placed.collisionId));
    delete ornament;
    return true;
}

bool G_DataOceanManager::deleteOrnament(int entityId) {
    EngineLockGuard guard(mLock);
    auto& ornaments = mGameOcean->getSceneStatusPool()->getOrnamentMap();
    // The map is not keyed by entity id, so the entries are searched one by one.
    auto it = std::find_if(ornaments.begin(), ornaments.end(),
                           [entityId](const auto& entry) { return entry.second->mEntityID == entityId; });
    if (it == ornaments.end()) return false;
    CBaseOrnamentation* ornament = it->second;
    ornaments.erase(it);
    releaseModelResources(ornament->mModelID);
    removePlaced(entityId, ornament->mCollisionID, ornament->mSecondCollisionID);
    // removePlaced does not touch the messenger's in-sight lists, so the id is taken out of them
    // separately.
    forgetInSight(entityId);
    delete ornament;
    return true;
}

// Replaces by entity id. The old ornament is removed first, and the new one is added even when no
// old one was found.
bool G_DataOceanManager::modifyOrnament(int& entityId, CBaseOrnamentation* ornament) {
    deleteOrnament(entityId);
    return addOrnament(ornament);
}

// ---- products ------------------------------------------------------------

void G_DataOceanManager::addProduct(CBaseProduct* product) {
    EngineLockGuard guard(mLock);
    if (!product) return;
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    // Products are keyed by goods id, and a second one with the same id is deleted. The method
    // returns nothing, so the caller learns of it only from the log.
    if (status->getBaseProduct(product->mGoodsID)) {
        logPrint("addProduct", "product %d is already on the farm, new record dropped", product->mGoodsID);
        delete product;
        return;
    }
    loadModelIfMissing(product->mModelID);
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(product->mModelID);
    if (!record) {
        delete product;
        return;
    }
    Placed placed;
    makeIdsAndCollisionObjects(*record, placed);
    product->mCollisionID = placed.collisionId;
    product->mSecondCollisionID = placed.secondCollisionId;
    product->mEntityID = placed.entityId;
    // Stored with its three ids, by which deleteProduct later finds the product and its collision
    // objects.
    status->putProuct(product);
    if (record->entityType != kDrawnEntityKind) {
        logPrint("generateData", "EntityType Unknow");
        return;
    }
    registerEntity(makeEntity(*record, placed.entityId, product->mPosition, product->mRotation,
                              placed.secondCollisionId, placed.collisionId));
}

bool G_DataOceanManager::deleteProduct(int entityId) {
    EngineLockGuard guard(mLock);
    auto& products = mGameOcean->getSceneStatusPool()->getProductMap();
    auto it = std::find_if(products.begin(), products.end(),
                           [entityId](const auto& entry) { return entry.second->mEntityID == entityId; });
    if (it == products.end()) return false;
    CBaseProduct* product = it->second;
    // Erased before the search, so that only the remaining products count as users of the model.
    products.erase(it);
    bool shared = false;
    for (auto& entry : products)
        if (entry.second->mModelID == product->mModelID) shared = true;
    // Two products can have different goods ids and the same model, so the resources go with the
    // last one that uses them.
    if (!shared) releaseModelResources(product->mModelID);
    removePlaced(entityId, product->mCollisionID, product->mSecondCollisionID);
    delete product;
    return true;
}

// The new product must not be the stored record, which deleteProduct frees before addProduct reads
// it.
void G_DataOceanManager::modifyProduct(int& entityId, CBaseProduct* product) {
    deleteProduct(entityId);
    addProduct(product);
}

// ---- birth sites ---------------------------------------------------------

bool G_DataOceanManager::addBirthSite(const BaseBirthSite* site) {
    EngineLockGuard guard(mLock);
    if (!site) return false;
    CSceneStatusPool* status = mGameOcean->getSceneStatusPool();
    // The store is keyed by model id and keeps the first.
    if (status->getBaseBirthSiteByModelID(site->mModelID)) {
        logPrint("addBirthSite", "birth site of model %d is already on the farm", site->mModelID);
        return false;
    }
    // The new ids are written into this copy, so the caller's site stays unchanged and remains the
    // caller's to free.
    BaseBirthSite copy(*site);
    loadModelIfMissing(copy.mModelID);
    const MODELTABLE* record = mGameOcean->getSceneConfigPool()->getModelInfor(copy.mModelID);
    // Nothing has to be freed here, unlike in the other add methods, because the argument is not
    // owned.
    if (!record) return false;
    Placed placed;
    makeIdsAndCollisionObjects(*record, placed);
    copy.mCollisionID = placed.collisionId;
    copy.mSecondCollisionID = placed.secondCollisionId;
    copy.mEntityID = placed.entityId;
    status->putBaseBirthSite(&copy);
    if (record->entityType != kDrawnEntityKind) {
        logPrint("generateData", "EntityType Unknow");
        return true;
    }
    registerEntity(makeEntity(*record, placed.entityId, copy.mPosition, copy.mRotation, placed.secondCollisionId,
                              placed.collisionId));
    return true;
}

bool G_DataOceanManager::deleteBirthSite(int entityId) {
    EngineLockGuard guard(mLock);
    auto& sites = mGameOcean->getSceneStatusPool()->getBaseBirthSiteMap();
    // The map is searched by entity id because its own key is the model id.
    auto it = std::find_if(sites.begin(), sites.end(),
                           [entityId](const auto& entry) { return entry.second->mEntityID == entityId; });
    if (it == sites.end()) return false;
    BaseBirthSite* site = it->second;
    sites.erase(it);
    // At most one site exists per model id, so no other birth site can be using these resources.
    releaseModelResources(site->mModelID);
    removePlaced(entityId, site->mCollisionID, site->mSecondCollisionID);
    forgetInSight(entityId);
    delete site;
    return true;
}

// The old site goes first, since a site with the same model id would make addBirthSite refuse the
// new one. The argument must not be the stored site, and a null one just removes the old.
void G_DataOceanManager::modifyBirthSite(int& entityId, const BaseBirthSite* site) {
    deleteBirthSite(entityId);
    addBirthSite(site);
}
