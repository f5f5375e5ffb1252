// client/game/farm_scene_decoder.cpp
#include "client/game/farm_scene_decoder.h"

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/text_converters.h"
#include "client/game/animal_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_status_pool.h"
#include "engine/asset/md2_mesh.h"
#include "engine/asset/md2_model.h"
#include "engine/asset/png_texture.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/frame_render_entity.h"
#include "engine/physics/collision_object.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/gui/font/text_texture.h"
#include "engine/scene/world_tree.h"
#include "engine/scene/xml_scene_decoder.h"
#include "engine/script/plugin_loader.h"
#include "engine/script/script.h"
#include "platform/path.h"
#include "platform/text/gbk_text.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <string>

namespace Korrin {

CFarmSceneDecoder* CFarmSceneDecoder::sInstance = nullptr;
// Null until the first instance is constructed and null again after the destructor, so decodeModel
// may only run while the singleton exists.
G_ABaseModelDecoder* CFarmSceneDecoder::sModelDecoder = nullptr;
// Kept outside the instance: a decoder made after a tear-down goes on from the value reached
// before, not from kFirstTalkModelID again.
int CFarmSceneDecoder::sTalkModelCounter = CFarmSceneDecoder::kFirstTalkModelID;

namespace {

// Only this entity kind (a drawn, frame-animated model) is made for a farm object.
constexpr int kDrawnEntityKind = 10;
// Render flag of a lit model: farm objects are drawn unlit.
constexpr int kRenderFlagLight = 0x8;

// A fixed-size text field up to its first zero byte, never past its end.
std::string fieldText(const char* field, std::size_t size) {
    // A field filled to its last byte has no terminator, so the length must be bounded by the
    // size. A 4-byte field holding a, b, zero, x gives the two characters "ab".
    return std::string(field, strnlen(field, size));
}

// Stores `object` under id, or frees it when the pool refuses it.
template <class Pool, class Object>
bool putOrFree(Pool* pool, int id, Object* object) {
    // Ownership passes to the pool only on true. After false the object is gone, so a caller must
    // drop its pointer and must not read an id or name from it.
    if (pool->put(id, object)) return true;
    delete object;
    return false;
}

}  // namespace

CFarmSceneDecoder* CFarmSceneDecoder::getInstance() {
    if (!sInstance) sInstance = new CFarmSceneDecoder();
    return sInstance;
}

// mSceneConfig is read through mGameDataOcean, which works because the class declares
// mGameDataOcean first. Members are initialised in declaration order, so the two must not be
// swapped there.
CFarmSceneDecoder::CFarmSceneDecoder()
    : mGameDataOcean(CGameDataOcean::getInstance()),
      mSceneConfig(mGameDataOcean->getSceneConfigPool()),
      mLock(G_ThreadSynchronizer::getInstance()) {
    sModelDecoder = new Md2Png_Decoder();
}

// Frees what no pool took over: entities prepared but not yet decoded, and textures retired while
// no sink was set. Because textures are deleted here, this belongs on the window thread.
CFarmSceneDecoder::~CFarmSceneDecoder() {
    clearPending();
    delete sModelDecoder;
    sModelDecoder = nullptr;
    for (G_ABaseTexture* texture : mRetired) delete texture;
    if (sInstance == this) sInstance = nullptr;
}

// Compares against the configuration at each call, so the result follows the records loaded at
// that moment. Absent camera or light records and null script entries match nothing.
bool CFarmSceneDecoder::isConfiguredID(int id) const {
    if (const CAMERAENTITY* camera = mSceneConfig->getCameraEntity())
        if (camera->entityID == id) return true;
    if (const LIGHTENTITY* light = mSceneConfig->getLightEntity())
        if (light->entityID == id) return true;
    for (const SCRIPTENTITY* script : mSceneConfig->getScriptEntityList())
        if (script && script->entityID == id) return true;
    return false;
}

// Counts up and steps over configured ids. With 4 as the last id, a camera on 5 and a script
// entity on 6, the call returns 7. Entity and collision ids share this one counter, so they never
// equal each other either.
int CFarmSceneDecoder::createEntityID() {
    do {
        ++mLastID;
    } while (isConfiguredID(mLastID));
    return mLastID;
}

// The inherited decodeInOrder drives the decode steps below. The lock is not held across them; it
// is taken here only for the final clean-up.
void CFarmSceneDecoder::decodeRun() {
    decodeInOrder(G_DataOcean::getInstance());
    // What generateData prepared is in the pools now; a later run must not
    // build it again for records that may have changed meanwhile.
    EngineLockGuard guard(mLock);
    // decodeEntities has already emptied the entity list, so this deletes none of the entities the
    // pool now owns.
    clearPending();
}

// Model ids and collision records are plain values, but the entities are owned pointers and must
// be deleted before the list is emptied. It takes no lock itself.
void CFarmSceneDecoder::clearPending() {
    mPendingModelIDs.clear();
    mPendingCobjs.clear();
    for (G_ABaseEntity* entity : mPendingEntities) delete entity;
    mPendingEntities.clear();
}

// Each mesh is pooled under its model id, which is where decodeModel looks before reading the file
// again. With nothing prepared, the pool is simply left empty.
void CFarmSceneDecoder::decodeMeshes(G_MeshPool* meshes) {
    EngineLockGuard guard(mLock);
    meshes->release();
    for (int modelId : mPendingModelIDs) {
        const MODELTABLE* record = mSceneConfig->getModelInfor(modelId);
        if (!record) continue;
        if (G_ABaseMesh* mesh = loadMesh(*record)) putOrFree(meshes, modelId, mesh);
    }
}

// Only the terrain texture is loaded here; textures of farm objects are read by decodeModel when a
// model first needs them. The pool is emptied before the rule is checked, so without a rule record
// it stays empty.
void CFarmSceneDecoder::decodeTextures(G_TexturePool* textures) {
    EngineLockGuard guard(mLock);
    textures->release();
    const GAMERULE* rule = mSceneConfig->getGameRuleInfor();
    if (!rule) return;
    const std::string file = fieldText(rule->terrainTexture, sizeof(rule->terrainTexture));
    G_ABaseTexture* terrain = G_Png_Decoder::getInstance()->decodeTexture(kTerrainPack, file.c_str(), 0);
    if (!terrain) return;
    // Makes the GL texture, so it has to run on the thread that owns the GL context.
    terrain->generateTexture();
    putOrFree(textures, kTerrainTextureId, terrain);
}

void CFarmSceneDecoder::decodeWorldTree(G_WorldTree* worldTree) {
    EngineLockGuard guard(mLock);
    const GAMERULE* rule = mSceneConfig->getGameRuleInfor();
    if (rule && worldTree) worldTree->height = static_cast<float>(rule->worldHeight);
}

// Holds the lock while decodeModel takes it again for each id, which relies on the lock letting
// the same thread enter twice.
void CFarmSceneDecoder::decodeModels(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures) {
    EngineLockGuard guard(mLock);
    models->release();
    for (int modelId : mPendingModelIDs) decodeModel(models, meshes, textures, modelId);
}

// Configured entities go in first, so on an id clash the camera or script entity stays and a later
// prepared entity is the one dropped.
void CFarmSceneDecoder::decodeEntities(G_EntityPool* entities) {
    EngineLockGuard guard(mLock);
    entities->release();
    if (const CAMERAENTITY* c = mSceneConfig->getCameraEntity()) {
        putOrFree(entities, c->entityID,
                  new G_CameraEntity(c->entityID, c->value1, c->value2, c->floats[0], c->floats[1], c->floats[2],
                                     c->vectors[0], c->vectors[1], c->vectors[2]));
    }
    for (const SCRIPTENTITY* s : mSceneConfig->getScriptEntityList()) {
        if (!s) continue;
        if (!putOrFree(entities, s->entityID, new G_ScriptEntity(s->entityID, s->scriptID)))
            logPrint("decodeEntities", "script entity id %d already taken, dropped", s->entityID);
    }
    // The pool owns them from here on.
    for (G_ABaseEntity* entity : mPendingEntities) {
        // Read before the put: a refused entity is already deleted when the log line needs its id.
        const int id = entity->mEntityId;
        if (!putOrFree(entities, id, entity)) logPrint("decodeEntities", "entity id %d already taken, dropped", id);
    }
    // Each pointer was either pooled or deleted in the loop, so the list is emptied without
    // deleting. Left in place, the entries would be deleted a second time by clearPending.
    mPendingEntities.clear();
}

// Collision objects are computed from pooled models, so the models have to be in `models` before
// this step. A type that gives no object is skipped.
void CFarmSceneDecoder::decodeCobjs(G_CollisionObjecPool* cObjs, G_ModelPool* models) {
    EngineLockGuard guard(mLock);
    cObjs->release();
    for (const COLOBJ& c : mPendingCobjs)
        if (G_ABaseCObj* cObj = buildCobj(c, models)) putOrFree(cObjs, c.id, cObj);
}

// Opens one plug-in library for each script record and pools its entry function with its priority
// and type. A record that fails is logged and skipped, and the remaining scripts still load.
void CFarmSceneDecoder::decodeScripts(G_ScriptPool* scripts) {
    const char* tag = "decodeScripts";
    EngineLockGuard guard(mLock);
    scripts->release();
    for (const SCRIPTINFOR* info : mGameDataOcean->getScriptPool()->getVecScript()) {
        if (!info) continue;
        // The configured path is GBK with backslashes; file names are UTF-8.
        std::string path;
        // The text is converted before the separators are touched. In GBK the second byte of a
        // character can be 0x5C, the backslash, so changing separators in the raw bytes could
        // split a character.
        Platform::gbkToUtf8Text(fieldText(info->path, sizeof(info->path)), path, Platform::Unmappable::kQuestionMark);
        path = Platform::toLocalPath(path);
        OpenedPlugin plugin;
        const PluginLoad result = openScriptPlugin(path.c_str(), plugin);
        if (result == PluginLoad::kNoEntry) {
            logPrint(tag, "error, finding entrance function failed");
            continue;
        }
        if (result != PluginLoad::kLoaded) {
            logPrint(tag, "error, load library failed");
            continue;
        }
        G_Script script;
        script.mPriority = info->priority;
        script.mType = info->type;
        script.mLibrary = plugin.library;
        script.mScriptRun = plugin.scriptRun;
        if (!scripts->put(info->id, script)) {
            // The id is taken: this library would never be closed by the pool.
            closeScriptPlugin(plugin.library);
            logPrint(tag, "script id %d already taken, library closed", info->id);
            continue;
        }
        logPrint(tag, "decode script succeed");
    }
}

G_ABaseCObj* CFarmSceneDecoder::decodeCobj(int modelId, G_ABaseModel* model, int type) {
    return G_StdSceneDecoder::decodeCobj(modelId, model, type);
}

G_ABaseCObj* CFarmSceneDecoder::buildCobj(const COLOBJ& c, G_ModelPool* models) {
    return decodeCobj(c.modelId, models->get(c.modelId), c.type);
}

// Callers pass the object's second collision id as pickId and its first one, the culling sphere,
// as frustumId; swapping them would pick against the sphere. For an object that is not pickable,
// pickId is WRONG_ID.
G_FrameRenderEntity* CFarmSceneDecoder::makeFrameEntity(const MODELTABLE& record, int entityId,
                                                         const Vector3f& position, const Quaternion& rotation,
                                                         int pickId, int frustumId) {
    auto* entity = new G_FrameRenderEntity(record.modelID, record.renderFlags, record.renderOption != 0, entityId,
                                           position, rotation, record.scale, record.pickable != 0, pickId,
                                           record.movable != 0, frustumId, record.renderPriority);
    entity->mStartFrame = record.frameValues[0];
    entity->mEndFrame = record.frameValues[1];
    // A rate of 0 would make the frame time infinite: the entity keeps its default.
    if (record.frameValues[2] > 0) {
        // The frame time in milliseconds follows from the rate: 25 frames per second give 1000 /
        // 25 = 40. Both fields are set together so that they agree.
        entity->mFramePerSec = record.frameValues[2];
        entity->mStandardMillionsec = static_cast<float>(1000.0 / record.frameValues[2]);
    }
    // The vector is allocated only for records with the shadow flag; otherwise the entity keeps
    // its own default.
    if (record.renderFlags & kRenderFlagShadow) entity->mShadowScale = new Vector3f(record.shadow);
    return entity;
}

// Many objects can share one model, so an id is listed once and its model is built once in the
// batch.
void CFarmSceneDecoder::addPendingModel(int modelId) {
    if (std::find(mPendingModelIDs.begin(), mPendingModelIDs.end(), modelId) == mPendingModelIDs.end())
        mPendingModelIDs.push_back(modelId);
}

// Ids are taken before the entity kind is checked, so even an undrawn animal leaves with new ones.
// With 20 as the last id and no configured ids near, a pickable animal gets 21 for the sphere, 22
// for picking and 23 for the entity; one that is not pickable gets 21 and 22. The model is not
// queued here; that is left to the caller.
G_ABaseEntity* CFarmSceneDecoder::decodeAnimal(CBaseAnimal* animal, std::vector<COLOBJ>& cObjs) {
    if (!animal) return nullptr;
    const MODELTABLE* record = mSceneConfig->getModelInfor(animal->mModelID);
    if (!record) return nullptr;
    animal->mCollisionID = createEntityID();
    animal->mSecondCollisionID = record->pickable ? createEntityID() : WRONG_ID;
    animal->mEntityID = createEntityID();
    if (record->entityType != kDrawnEntityKind) return nullptr;
    cObjs.push_back({animal->mCollisionID, record->modelID, kCObjSphere});
    if (record->pickable) cObjs.push_back({animal->mSecondCollisionID, record->modelID, record->collisionType});
    // Only reported: the entity is still made, with the record's flags passed on unchanged.
    if (record->renderFlags & kRenderFlagLight) logPrint("Not support Light entity", "%s", "");
    return makeFrameEntity(*record, animal->mEntityID, animal->mPosition, animal->mRotation,
                           animal->mSecondCollisionID, animal->mCollisionID);
}

// Takes ids in the same order as decodeAnimal, but queues the model and the collision records
// before checking the entity kind. An undrawn object therefore still gets both, just no entity.
// Without a record the id references keep their old values.
G_ABaseEntity* CFarmSceneDecoder::decodePlaced(int modelId, const Vector3f& position, const Quaternion& rotation,
                                               int& entityId, int& collisionId, int& secondCollisionId,
                                               const MODELTABLE** recordOut) {
    const MODELTABLE* record = mSceneConfig->getModelInfor(modelId);
    // Set even when the record is missing, so the caller can tell "no record" from "not drawn",
    // both of which return null.
    if (recordOut) *recordOut = record;
    if (!record) return nullptr;
    collisionId = createEntityID();
    secondCollisionId = record->pickable ? createEntityID() : WRONG_ID;
    entityId = createEntityID();
    addPendingModel(record->modelID);
    mPendingCobjs.push_back({collisionId, record->modelID, kCObjSphere});
    if (record->pickable) mPendingCobjs.push_back({secondCollisionId, record->modelID, record->collisionType});
    if (record->entityType != kDrawnEntityKind) {
        logPrint("generateData", "EntityType Unknow");
        return nullptr;
    }
    return makeFrameEntity(*record, entityId, position, rotation, secondCollisionId, collisionId);
}

// The records in the game pools are changed at once, while the engine pools change only at the
// next decodeRun. Between the two, the new ids name objects that are not pooled yet.
void CFarmSceneDecoder::generateData() {
    EngineLockGuard guard(mLock);
    // An earlier batch that was never decoded still owns its entities; they are freed here before
    // new ids are handed out.
    clearPending();
    CSceneStatusPool* status = mGameDataOcean->getSceneStatusPool();
    // From here the pending list owns the entity. Null, for a missing record or an undrawn kind,
    // is left out.
    auto keep = [this](G_ABaseEntity* entity) {
        if (entity) mPendingEntities.push_back(entity);
    };
    for (auto& entry : status->getCribMap()) {
        CBaseCrib* crib = entry.second;
        keep(decodePlaced(crib->mModelID, crib->mPosition, crib->mRotation, crib->mEntityID, crib->mCollisionID,
                          crib->mSecondCollisionID, nullptr));
    }
    for (auto& entry : status->getLookumMap()) {
        CBaseLookum* lookum = entry.second;
        // decodePlaced fills this in; it is non-null whenever an entity comes back, so checking
        // the entity is enough before reading its flags.
        const MODELTABLE* record = nullptr;
        G_ABaseEntity* entity = decodePlaced(lookum->mModelID, lookum->mPosition, lookum->mRotation,
                                             lookum->mEntityID, lookum->mCollisionID, lookum->mSecondCollisionID,
                                             &record);
        // The flags the tools give back after tinting troughs.
        if (entity) lookum->mState = record->renderFlags;
        keep(entity);
    }
    for (auto& entry : status->getOrnamentMap()) {
        CBaseOrnamentation* ornament = entry.second;
        // Saved first because decodePlaced overwrites mEntityID, and the old value is needed to
        // recognise this ornament below. If it goes from 12 to 40, an info entry naming 12 is
        // moved to 40, while an entry naming another ornament is left alone.
        const int oldEntityId = ornament->mEntityID;
        const MODELTABLE* record = nullptr;
        keep(decodePlaced(ornament->mModelID, ornament->mPosition, ornament->mRotation, ornament->mEntityID,
                          ornament->mCollisionID, ornament->mSecondCollisionID, &record));
        // The kind's model record names this ornament: follow its new ids.
        if (!record) continue;
        // Looked up by the kind in the model record, not by the model id; a kind without an entry
        // gives null and nothing is updated.
        ORNAMENT_MODELID_INFO* info = status->getOrnamentModelInfo(record->kind);
        if (info && info->mEntityID == oldEntityId) {
            info->mEntityID = ornament->mEntityID;
            info->mCollisionID = ornament->mCollisionID;
        }
    }
    for (auto& entry : mGameDataOcean->getAnimalPool()->getAnimalMap()) {
        CBaseAnimal* animal = entry.second;
        // The animal's collision records go straight into the pending list, through the same
        // function that serves callers with a list of their own.
        G_ABaseEntity* entity = decodeAnimal(animal, mPendingCobjs);
        if (entity) addPendingModel(animal->mModelID);
        keep(entity);
    }
    for (auto& entry : status->getProductMap()) {
        CBaseProduct* product = entry.second;
        keep(decodePlaced(product->mModelID, product->mPosition, product->mRotation, product->mEntityID,
                          product->mCollisionID, product->mSecondCollisionID, nullptr));
    }
    for (auto& entry : status->getBaseBirthSiteMap()) {
        BaseBirthSite* site = entry.second;
        keep(decodePlaced(site->mModelID, site->mPosition, site->mRotation, site->mEntityID, site->mCollisionID,
                          site->mSecondCollisionID, nullptr));
    }
}

// Uses the shorter constructor without the record's three floats, which decodeEntities does pass.
// The camera made here is not pooled.
G_CameraEntity* CFarmSceneDecoder::dedodeCamera() {
    const CAMERAENTITY* c = mSceneConfig->getCameraEntity();
    if (!c) {
        logPrint("dedodeCamera", "   failed");
        return nullptr;
    }
    return new G_CameraEntity(c->entityID, c->value1, c->value2, c->vectors[0], c->vectors[1], c->vectors[2]);
}

// The texts stay in local strings because the decoder is given bare pointers, which must remain
// valid through the call. The returned mesh belongs to the caller until a pool accepts it.
G_ABaseMesh* CFarmSceneDecoder::loadMesh(const MODELTABLE& record) {
    const std::string pack = fieldText(record.meshPack, sizeof(record.meshPack));
    const std::string file = fieldText(record.meshFile, sizeof(record.meshFile));
    return Md2_Decoder::getInstance()->decodeMesh(pack.c_str(), file.c_str(), 0);
}

G_ABaseTexture* CFarmSceneDecoder::loadTexture(const MODELTABLE& record) {
    const std::string pack = fieldText(record.texturePack, sizeof(record.texturePack));
    const std::string file = fieldText(record.textureFile, sizeof(record.textureFile));
    return G_Png_Decoder::getInstance()->decodeTexture(pack.c_str(), file.c_str(), 0);
}

// Takes no lock; the pooling overload below calls it with the lock held. The returned model is not
// in any pool yet.
G_ABaseModel* CFarmSceneDecoder::decodeModel(G_MeshPool* meshes, G_TexturePool* textures, int modelId) {
    const MODELTABLE* record = mSceneConfig->getModelInfor(modelId);
    if (!record) return nullptr;
    // A pooled mesh or texture would be kept anyway: do not read it again.
    if (!meshes->get(modelId))
        if (G_ABaseMesh* mesh = loadMesh(*record)) putOrFree(meshes, modelId, mesh);
    if (!textures->get(modelId))
        if (G_ABaseTexture* texture = loadTexture(*record)) putOrFree(textures, modelId, texture);
    // Mesh and texture were filed under the model's own id, so that one number serves as mesh id
    // and as the only entry of the texture list.
    return sModelDecoder->decode(modelId, std::list<int>{modelId}, meshes, textures);
}

// When a model is already pooled under this id, that one stays and the new one is freed without a
// log line.
void CFarmSceneDecoder::decodeModel(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures,
                                    int modelId) {
    EngineLockGuard guard(mLock);
    G_ABaseModel* model = decodeModel(meshes, textures, modelId);
    if (!model) {
        logPrint("decodeModels", "failed");
        return;
    }
    putOrFree(models, modelId, model);
}

// The texture must already be out of the texture pool, otherwise the pool would keep a pointer to
// something that gets deleted later.
void CFarmSceneDecoder::retireTexture(G_ABaseTexture* texture) {
    if (!texture) return;
    if (mTextureSink)
        mTextureSink(texture);
    else
        mRetired.push_back(texture);
}

namespace {

// A talk text for the animal, GBK; empty when the pool has none.
std::string talkText(CSceneConfigPool* config, const CBaseAnimal* animal, int talkKind) {
    // Without an animal the type is 0, the same value that is passed below to let in the general
    // texts.
    const int type = animal ? animal->mAnimalType : 0;
    // For an animal of type 3, talkKind 0 asks with 3 and 3, any other kind with 0 and 3.
    const char* utf8 = config->getTalkMsg(talkKind == 0 ? type : 0, type);
    if (!utf8) return std::string();
    // A GBK character takes at most two bytes and comes from at least one UTF-8 byte, so twice the
    // length is always enough. Three Chinese characters are 9 bytes in UTF-8, which gives a buffer
    // of 20 for 6 bytes of GBK. The zero fill ends the text where a partial conversion stops.
    std::vector<char> gbk(std::strlen(utf8) * 2 + 2, '\0');
    // A text that does not convert whole keeps what did.
    uft8ToGbk(static_cast<int>(gbk.size()), utf8, gbk.data());
    return std::string(gbk.data());
}

}  // namespace

// Combines two ids: the mesh is shared under modelId, while the text texture gets an id of its own
// from the talk counter. The counter is only read here, so a failed attempt leaves the same id for
// the next one.
G_ABaseModel* CFarmSceneDecoder::decodeModel(G_MeshPool* meshes, G_TexturePool* textures, int modelId,
                                             CBaseAnimal* animal, int talkKind) {
    const MODELTABLE* record = mSceneConfig->getModelInfor(modelId);
    if (!record) return nullptr;
    if (!meshes->get(modelId))
        if (G_ABaseMesh* mesh = loadMesh(*record)) putOrFree(meshes, modelId, mesh);
    const int talkId = sTalkModelCounter;
    G_TextTexture* text = nullptr;
    // The bubble picture is loaded anew for each talk model and becomes the background of its text
    // texture; it is not pooled itself. If it does not load, the model decoder is still asked,
    // with a texture id for which nothing was added.
    if (G_ABaseTexture* bubble = loadTexture(*record)) {
        text = new G_TextTexture();
        text->setTextColor(Rgb(0.0f, 0.0f, 0.0f));
        text->setBackgroundTex(bubble);
        text->setText(talkText(mSceneConfig, animal, talkKind));
        text->setPaddingLeft(4);
        text->setPaddingTop(8);
        // The model decoder takes textures of its own image type only; the
        // text is drawn over the bubble's picture, so it is that picture's type.
        text->mTextureType = bubble->mTextureType;
        // An id still held (it cannot be: the counter only grows) keeps its texture.
        if (!putOrFree(textures, talkId, text)) text = nullptr;
    }
    G_ABaseModel* model = sModelDecoder->decode(modelId, std::list<int>{talkId}, meshes, textures);
    if (!model && text) {
        // The next talk model takes this id: its text must not stay behind.
        textures->getMap().erase(talkId);
        // Passed on instead of deleted here, because this may be running on a thread other than
        // the window thread.
        retireTexture(text);
    }
    return model;
}

// Example with the counter at 10000 and bubble model 7: the mesh is kept under 7, text texture and
// model under 10000, the animal's mTalkValue becomes 10000 and the counter 10001.
void CFarmSceneDecoder::decodeModel(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures,
                                    int modelId, CBaseAnimal* animal, int talkKind) {
    EngineLockGuard guard(mLock);
    G_ABaseModel* model = decodeModel(meshes, textures, modelId, animal, talkKind);
    if (!model) {
        logPrint("decodeModels", "failed");
        return;
    }
    // Still the value the text texture was stored under, since the counter has not moved and the
    // lock has been held throughout.
    const int talkId = sTalkModelCounter;
    if (!putOrFree(models, talkId, model)) {
        logPrint("decodeModels", "failed");
        return;
    }
    if (animal) animal->mTalkValue = talkId;
    // Advanced last, once the model is pooled, so that model, texture and talk value all carry the
    // same number.
    ++sTalkModelCounter;
}

}  // namespace Korrin
