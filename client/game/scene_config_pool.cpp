// client/game/scene_config_pool.cpp
#include "client/game/scene_config_pool.h"

#include "client/game/game_records.h"
#include "client/game/pool_util.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

// Keeps the scene configuration in maps keyed by an int id, in lists and in single pointers, and
// frees it when released or destroyed. Readers fill it through the put and set methods, and the
// lookups hand out the pool's own pointers, not copies. Such a pointer goes stale once the
// matching release method runs or a set or talk put replaces the record. Models sit in two maps
// that may share a record, so both are released together. Talk texts come from a random draw over
// one or two groups.
CSceneConfigPool* CSceneConfigPool::sInstance = nullptr;

namespace {

// Enters the record unless its key is taken; true when entered.
template <typename Record>
bool putFirst(std::map<int, Record*>& map, int key, Record* record) {
    // emplace leaves an existing entry untouched and reports false, so on a repeated key the first
    // record stays and the new one is not stored.
    return map.emplace(key, record).second;
}

}  // namespace

// The texts go before the array, because their pointers are stored in its items. A null item array
// is accepted whatever the count says.
void freeAnimalTalk(tag_Animal_Talk* group) {
    if (!group) return;
    if (group->items) {
        for (uint32_t i = 0; i < group->count; ++i) delete[] group->items[i].text;
        delete[] group->items;
    }
    delete group;
}

CSceneConfigPool* CSceneConfigPool::getInstance() {
    if (!sInstance) sInstance = new CSceneConfigPool();
    return sInstance;
}

// Zeroing the buffer makes getIP return an empty string until setIP stores an address.
CSceneConfigPool::CSceneConfigPool() { std::memset(mIP, 0, sizeof mIP); }

// Clearing the singleton pointer at the end lets a later getInstance build a fresh pool instead of
// returning the destroyed one.
CSceneConfigPool::~CSceneConfigPool() {
    releaseCameraEntity();
    releaseGameRule();
    releaseLightEntity();
    releaseModelMap();
    releaseModelFrameMap();
    releaseOperatorExpMap();
    releaseAnimalAttriMap();
    releaseScriptList();
    releaseBirthBlock();
    releaseAnimalModelInfo();
    releaseEnv();
    releaseTalkMsg();
    if (sInstance == this) sInstance = nullptr;
}

void CSceneConfigPool::setIP(const char* text) {
    if (!text || !*text) {
        Korrin::logPrint("setIP", "%s", "");
        return;
    }
    // strncpy adds no NUL when it fills its limit, so the last byte is set by hand. A text of 600
    // characters is cut to its first 511.
    std::strncpy(mIP, text, kIPSize - 1);
    mIP[kIPSize - 1] = '\0';
}

bool CSceneConfigPool::putModel(MODELTABLE* model) {
    // A model with id -1 is refused here, while the talk-billboard map takes it. After a refusal
    // the caller still owns the model.
    if (!model || model->modelID == -1) return false;
    return putFirst(mModels, model->modelID, model);
}

bool CSceneConfigPool::putTalkBillBoardModel(MODELTABLE* model) {
    if (!model) return false;
    return putFirst(mTalkBillBoardModels, model->modelID, model);
}

MODELTABLE* CSceneConfigPool::searchModel(int modelID) { return PoolUtil::find(mModels, modelID); }

MODELTABLE* CSceneConfigPool::searchModel(const CBaseAnimal* animal) {
    return animal ? searchModel(animal->mModelID) : nullptr;
}

MODELTABLE* CSceneConfigPool::getTalkBillBoardModelInfo(int modelID) {
    return PoolUtil::find(mTalkBillBoardModels, modelID);
}

bool CSceneConfigPool::putFrameInfo(MODELFRAMEINFOR* frames) {
    if (!frames) return false;
    return putFirst(mFrames, frames->modelID, frames);
}

MODELFRAMEINFOR* CSceneConfigPool::getFrameInfor(int modelID) { return PoolUtil::find(mFrames, modelID); }

bool CSceneConfigPool::putAnimalAttri(ANIMALATTRIBUTE* attribute) {
    if (!attribute) {
        Korrin::logPrint("putAnimalAttri", "pExpInfor == null");
        return false;
    }
    return putFirst(mAnimalAttributes, attribute->animalType, attribute);
}

ANIMALATTRIBUTE* CSceneConfigPool::getAnimalAttriInfor(int animalType) {
    return PoolUtil::find(mAnimalAttributes, animalType);
}

bool CSceneConfigPool::putOperatorExt(OPERATOREXP* experience) {
    if (!experience) {
        Korrin::logPrint("putOperatorExt", "pExpInfor == null");
        return false;
    }
    return putFirst(mOperatorExp, experience->key, experience);
}

OPERATOREXP* CSceneConfigPool::getOperatorExpInfor(int key) { return PoolUtil::find(mOperatorExp, key); }

void CSceneConfigPool::setGameRuleInfor(GAMERULE* rule) {
    // Setting the rule already held must do nothing, or the delete below would free the rule that
    // is then stored.
    if (!rule || rule == mGameRule) return;
    delete mGameRule;
    mGameRule = rule;
}

// Unlike the game rule, null is accepted here: it frees the current light and leaves none. The
// camera setter works the same way.
void CSceneConfigPool::setLightEntity(LIGHTENTITY* light) {
    if (light == mLight) return;
    delete mLight;
    mLight = light;
}

void CSceneConfigPool::setCameraValus(CAMERAENTITY* camera) {
    if (camera == mCamera) return;
    delete mCamera;
    mCamera = camera;
}

// Stores the pointer itself and takes ownership, without looking for duplicates. Hand over an
// entity once, since releaseScriptList deletes one record per list entry.
void CSceneConfigPool::putScriptEntity(SCRIPTENTITY* entity) {
    if (entity) mScriptEntities.push_back(entity);
}

void CSceneConfigPool::putBirthSiteBlock(const BirthSiteBlock* block) {
    if (block) mBirthSiteBlocks.push_back(new BirthSiteBlock(*block));
}

// Adds to out without clearing it first. The pointers are the pool's own copies, so the caller
// must not delete them.
void CSceneConfigPool::getBirthSiteBlock(std::list<BirthSiteBlock*>& out, int key) {
    for (BirthSiteBlock* block : mBirthSiteBlocks) {
        if (block->key == key) out.push_back(block);
    }
}

void CSceneConfigPool::putAnimalModelID(const ANIMAL_MODELID* entry) {
    if (entry) mAnimalModelIDs.push_back(new ANIMAL_MODELID(*entry));
}

int CSceneConfigPool::getAnimalModelID(int animalType, int growType) {
    // Growth type 5 is looked up as 2, while 0 and 1 are used as given. The first matching entry
    // in insertion order wins.
    const int stage = growType >= 2 ? 2 : growType;
    for (const ANIMAL_MODELID* entry : mAnimalModelIDs) {
        if (entry->animalType == animalType && entry->growType == stage) return entry->modelID;
    }
    return 0;
}

bool CSceneConfigPool::putEnvInfo(Env_ModelID* env) {
    if (!env) return false;
    return putFirst(mEnvironments, env->envID, env);
}

Env_ModelID* CSceneConfigPool::getEnvInfo(int envID) { return PoolUtil::find(mEnvironments, envID); }

// The map key is the type argument; group->type is not consulted.
void CSceneConfigPool::putAnimalTalk(tag_Animal_Talk* group, int type) {
    if (!group) return;
    auto it = mTalks.find(type);
    if (it == mTalks.end()) {
        mTalks.emplace(type, group);
        return;
    }
    // Putting the same group again under its type must not free it, as it stays in the map.
    if (it->second != group) freeAnimalTalk(it->second);
    it->second = group;
}

char* CSceneConfigPool::getTalkMsg(int typedOnly, int type) {
    // A group without entries counts as absent: there is nothing to draw.
    tag_Animal_Talk* general = nullptr;
    tag_Animal_Talk* typed = nullptr;
    // The map runs in ascending key order, so for a positive type the general group under key 0
    // has been seen before the loop stops at the type.
    for (auto& entry : mTalks) {
        tag_Animal_Talk* group = entry.second;
        // Requiring a count above zero also keeps the modulo operations below from dividing by
        // zero.
        const bool usable = group && group->count > 0 && group->items;
        if (entry.first == 0 && usable) general = group;
        if (entry.first == type) {
            if (usable) typed = group;
            break;
        }
    }
    std::srand(static_cast<unsigned>(std::time(nullptr) * 2));
    if (typedOnly) {
        if (!typed) return nullptr;
        return typed->items[static_cast<unsigned>(std::rand()) % typed->count].text;
    }
    if (typed && general) {
        // One draw covers both groups laid end to end, so a larger group is picked from more
        // often. With 3 typed and 2 general texts, r runs from 0 to 4: 0 to 2 pick typed items,
        // and 4 picks general item 4 - 3 = 1.
        const unsigned r = static_cast<unsigned>(std::rand()) % (typed->count + general->count);
        if (r < typed->count) return typed->items[r].text;
        return general->items[r - typed->count].text;
    }
    tag_Animal_Talk* only = typed ? typed : general;
    if (!only) return nullptr;
    return only->items[static_cast<unsigned>(std::rand()) % only->count].text;
}

void CSceneConfigPool::releaseModelMap() {
    // Collecting the pointers in a set merges a record found in both maps into one entry, so the
    // loop below deletes it once.
    std::set<MODELTABLE*> owned;
    for (auto& entry : mModels) owned.insert(entry.second);
    for (auto& entry : mTalkBillBoardModels) owned.insert(entry.second);
    for (MODELTABLE* model : owned) delete model;
    mModels.clear();
    mTalkBillBoardModels.clear();
}

void CSceneConfigPool::releaseCameraEntity() {
    delete mCamera;
    mCamera = nullptr;
}

void CSceneConfigPool::releaseModelFrameMap() { PoolUtil::deleteValues(mFrames); }
void CSceneConfigPool::releaseAnimalAttriMap() { PoolUtil::deleteValues(mAnimalAttributes); }
void CSceneConfigPool::releaseOperatorExpMap() { PoolUtil::deleteValues(mOperatorExp); }

void CSceneConfigPool::releaseGameRule() {
    delete mGameRule;
    mGameRule = nullptr;
}

void CSceneConfigPool::releaseLightEntity() {
    delete mLight;
    mLight = nullptr;
}

void CSceneConfigPool::releaseScriptList() { PoolUtil::deleteAll(mScriptEntities); }
void CSceneConfigPool::releaseBirthBlock() { PoolUtil::deleteAll(mBirthSiteBlocks); }
void CSceneConfigPool::releaseAnimalModelInfo() { PoolUtil::deleteAll(mAnimalModelIDs); }
void CSceneConfigPool::releaseEnv() { PoolUtil::deleteValues(mEnvironments); }

// Talk groups need freeAnimalTalk rather than PoolUtil::deleteValues, because a plain delete would
// leak the item array and its texts.
void CSceneConfigPool::releaseTalkMsg() {
    for (auto& entry : mTalks) freeAnimalTalk(entry.second);
    mTalks.clear();
}
