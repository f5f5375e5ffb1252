// client/game/farm_scene_decoder.cpp
#include "client/game/farm_scene_decoder.h"

#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/text_converters.h"
#include "client/game/scene_config_pool.h"
#include "engine/asset/md2_mesh.h"
#include "engine/asset/md2_model.h"
#include "engine/asset/png_texture.h"
#include "engine/core/data_ocean.h"
#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/entity/camera_entity.h"
#include "engine/entity/script_physics_entity.h"
#include "engine/gui/font/text_texture.h"
#include "engine/scene/world_tree.h"
#include "engine/scene/xml_scene_decoder.h"
#include "engine/script/plugin_loader.h"
#include "engine/script/script.h"
#include "platform/path.h"
#include "platform/text/gbk_text.h"

#include <cstring>
#include <list>
#include <string>

namespace Korrin {

CFarmSceneDecoder* CFarmSceneDecoder::sInstance = nullptr;
G_ABaseModelDecoder* CFarmSceneDecoder::sModelDecoder = nullptr;
int CFarmSceneDecoder::sTalkModelCounter = CFarmSceneDecoder::kFirstTalkModelID;

namespace {

// A fixed-size text field up to its first zero byte, never past its end.
std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
}

// Stores `object` under id, or frees it when the pool refuses it.
template <class Pool, class Object>
bool putOrFree(Pool* pool, int id, Object* object) {
    if (pool->put(id, object)) return true;
    delete object;
    return false;
}

}  // namespace

CFarmSceneDecoder* CFarmSceneDecoder::getInstance() {
    if (!sInstance) sInstance = new CFarmSceneDecoder();
    return sInstance;
}

CFarmSceneDecoder::CFarmSceneDecoder()
    : mGameDataOcean(CGameDataOcean::getInstance()),
      mSceneConfig(mGameDataOcean->getSceneConfigPool()),
      mLock(G_ThreadSynchronizer::getInstance()) {
    sModelDecoder = new Md2Png_Decoder();
}

CFarmSceneDecoder::~CFarmSceneDecoder() {
    delete sModelDecoder;
    sModelDecoder = nullptr;
    for (G_ABaseTexture* texture : mRetired) delete texture;
    if (sInstance == this) sInstance = nullptr;
}

bool CFarmSceneDecoder::isConfiguredID(int id) const {
    if (const CAMERAENTITY* camera = mSceneConfig->getCameraEntity())
        if (camera->entityID == id) return true;
    if (const LIGHTENTITY* light = mSceneConfig->getLightEntity())
        if (light->entityID == id) return true;
    for (const SCRIPTENTITY* script : mSceneConfig->getScriptEntityList())
        if (script && script->entityID == id) return true;
    return false;
}

int CFarmSceneDecoder::createEntityID() {
    do {
        ++mLastID;
    } while (isConfiguredID(mLastID));
    return mLastID;
}

void CFarmSceneDecoder::decodeRun() { decodeInOrder(G_DataOcean::getInstance()); }

void CFarmSceneDecoder::decodeMeshes(G_MeshPool* meshes) {
    EngineLockGuard guard(mLock);
    meshes->release();
}

void CFarmSceneDecoder::decodeTextures(G_TexturePool* textures) {
    EngineLockGuard guard(mLock);
    textures->release();
    const GAMERULE* rule = mSceneConfig->getGameRuleInfor();
    if (!rule) return;
    const std::string file = fieldText(rule->terrainTexture, sizeof(rule->terrainTexture));
    G_ABaseTexture* terrain = G_Png_Decoder::getInstance()->decodeTexture(kTerrainPack, file.c_str(), 0);
    if (!terrain) return;
    terrain->generateTexture();
    putOrFree(textures, kTerrainTextureId, terrain);
}

void CFarmSceneDecoder::decodeWorldTree(G_WorldTree* worldTree) {
    EngineLockGuard guard(mLock);
    const GAMERULE* rule = mSceneConfig->getGameRuleInfor();
    if (rule && worldTree) worldTree->height = static_cast<float>(rule->worldHeight);
}

void CFarmSceneDecoder::decodeModels(G_ModelPool* models, G_MeshPool*, G_TexturePool*) {
    EngineLockGuard guard(mLock);
    models->release();
}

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
}

void CFarmSceneDecoder::decodeCobjs(G_CollisionObjecPool* cObjs, G_ModelPool*) {
    EngineLockGuard guard(mLock);
    cObjs->release();
}

void CFarmSceneDecoder::decodeScripts(G_ScriptPool* scripts) {
    const char* tag = "decodeScripts";
    EngineLockGuard guard(mLock);
    scripts->release();
    for (const SCRIPTINFOR* info : mGameDataOcean->getScriptPool()->getVecScript()) {
        if (!info) continue;
        // The configured path is GBK with backslashes; file names are UTF-8.
        std::string path;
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

G_ABaseModel* CFarmSceneDecoder::decodeModel(G_MeshPool* meshes, G_TexturePool* textures, int modelId) {
    const MODELTABLE* record = mSceneConfig->getModelInfor(modelId);
    if (!record) return nullptr;
    if (G_ABaseMesh* mesh = loadMesh(*record)) putOrFree(meshes, modelId, mesh);
    if (G_ABaseTexture* texture = loadTexture(*record)) putOrFree(textures, modelId, texture);
    return sModelDecoder->decode(modelId, std::list<int>{modelId}, meshes, textures);
}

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
    const int type = animal ? animal->mAnimalType : 0;
    const char* utf8 = config->getTalkMsg(talkKind == 0 ? type : 0, type);
    if (!utf8) return std::string();
    std::vector<char> gbk(std::strlen(utf8) * 2 + 2, '\0');
    // A text that does not convert whole keeps what did.
    uft8ToGbk(static_cast<int>(gbk.size()), utf8, gbk.data());
    return std::string(gbk.data());
}

}  // namespace

G_ABaseModel* CFarmSceneDecoder::decodeModel(G_MeshPool* meshes, G_TexturePool* textures, int modelId,
                                             CBaseAnimal* animal, int talkKind) {
    const MODELTABLE* record = mSceneConfig->getModelInfor(modelId);
    if (!record) return nullptr;
    if (!meshes->get(modelId))
        if (G_ABaseMesh* mesh = loadMesh(*record)) putOrFree(meshes, modelId, mesh);
    const int talkId = sTalkModelCounter;
    G_TextTexture* text = nullptr;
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
        retireTexture(text);
    }
    return model;
}

void CFarmSceneDecoder::decodeModel(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures,
                                    int modelId, CBaseAnimal* animal, int talkKind) {
    EngineLockGuard guard(mLock);
    G_ABaseModel* model = decodeModel(meshes, textures, modelId, animal, talkKind);
    if (!model) {
        logPrint("decodeModels", "failed");
        return;
    }
    const int talkId = sTalkModelCounter;
    if (!putOrFree(models, talkId, model)) {
        logPrint("decodeModels", "failed");
        return;
    }
    if (animal) animal->mTalkValue = talkId;
    ++sTalkModelCounter;
}

}  // namespace Korrin
