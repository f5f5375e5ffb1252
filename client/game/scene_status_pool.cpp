// client/game/scene_status_pool.cpp
#include "client/game/scene_status_pool.h"

#include "client/game/game_records.h"
#include "client/game/pool_util.h"

CSceneStatusPool* CSceneStatusPool::sInstance = nullptr;

CSceneStatusPool* CSceneStatusPool::getInstance() {
    if (!sInstance) sInstance = new CSceneStatusPool();
    return sInstance;
}

// Deletes the records of all six maps before giving up the instance pointer, so the next
// getInstance starts with an empty pool.
CSceneStatusPool::~CSceneStatusPool() {
    releaseCrib();
    releaseLookum();
    releaseOrnament();
    releaseProduct();
    releaseBirthSite();
    releaseOrnamentModelMap();
    if (sInstance == this) sInstance = nullptr;
}

bool CSceneStatusPool::putCrib(CBaseCrib* crib) {
    // The key is copied from the record on insertion; changing mCribKey afterwards does not move
    // the record in the map. A null record gives false.
    return crib && mCribs.emplace(crib->mCribKey, crib).second;
}

CBaseCrib* CSceneStatusPool::getCrib(int cribKey) { return PoolUtil::find(mCribs, cribKey); }

bool CSceneStatusPool::putLookum(CBaseLookum* lookum) {
    return lookum && mLookums.emplace(lookum->mLookumType, lookum).second;
}

CBaseLookum* CSceneStatusPool::getLookum(int lookumType) { return PoolUtil::find(mLookums, lookumType); }

// The map is keyed by trough kind, so a search by id has to walk it. The entries can be
// dereferenced because putLookum refuses null.
CBaseLookum* CSceneStatusPool::getBaseLookumByID(int lookumID) {
    for (auto& entry : mLookums) {
        if (entry.second->mLookumID == lookumID) return entry.second;
    }
    return nullptr;
}

bool CSceneStatusPool::putOrnament(CBaseOrnamentation* ornament) {
    if (!ornament) return false;
    // One past the count held, as long as that is new; after a removal the
    // count could point at a key still taken or handed out before.
    int key = static_cast<int>(mOrnaments.size()) + 1;
    // With keys 1, 2 and 3 handed out and 1 removed, the size suggests 3, which is still taken;
    // the last key handed out raises it to 4.
    if (key <= mLastOrnamentKey) key = mLastOrnamentKey + 1;
    // getOrnamentMap lets callers insert under keys of their own, so the largest key held counts
    // too: if that is 10, the new key is 11.
    if (!mOrnaments.empty() && key <= mOrnaments.rbegin()->first) key = mOrnaments.rbegin()->first + 1;
    mLastOrnamentKey = key;
    mOrnaments.emplace(key, ornament);
    return true;
}

// Searches by entity id, not by the running key; if two ornaments share an entity id, the one with
// the lower key is returned.
CBaseOrnamentation* CSceneStatusPool::getOrnament(int entityID) {
    for (auto& entry : mOrnaments) {
        if (entry.second->mEntityID == entityID) return entry.second;
    }
    return nullptr;
}

bool CSceneStatusPool::putProuct(CBaseProduct* product) {
    return product && mProducts.emplace(product->mGoodsID, product).second;
}

CBaseProduct* CSceneStatusPool::getBaseProduct(int goodsID) { return PoolUtil::find(mProducts, goodsID); }

// Adds to the map without clearing it, and an entry already there under the same goods id stays.
// The products still belong to the pool.
void CSceneStatusPool::getBaseProductByLookumType(std::map<int, CBaseProduct*>& out, int lookumType) {
    for (auto& entry : mProducts) {
        if (entry.second->mLookumType == lookumType) out.emplace(entry.first, entry.second);
    }
}

bool CSceneStatusPool::putBaseBirthSite(const BaseBirthSite* site) {
    // Testing for the key first avoids allocating a copy that the map would then refuse.
    if (!site || mBirthSites.count(site->mModelID)) return false;
    mBirthSites.emplace(site->mModelID, new BaseBirthSite(*site));
    return true;
}

BaseBirthSite* CSceneStatusPool::getBaseBirthSiteByModelID(int modelID) {
    return PoolUtil::find(mBirthSites, modelID);
}

// Several sites may have the same kind; the one with the lowest model id is returned.
BaseBirthSite* CSceneStatusPool::getBaseBirthSiteByType(Animal_Lookum_TYPE lookumType) {
    for (auto& entry : mBirthSites) {
        if (entry.second->mLookumType == lookumType) return entry.second;
    }
    return nullptr;
}

// The key is the ornamentID argument; the mOrnamentID inside the record is not consulted.
bool CSceneStatusPool::putOrnamentModelInfo(ORNAMENT_MODELID_INFO* info, int ornamentID) {
    return info && mOrnamentModels.emplace(ornamentID, info).second;
}

ORNAMENT_MODELID_INFO* CSceneStatusPool::getOrnamentModelInfo(int ornamentID) {
    return PoolUtil::find(mOrnamentModels, ornamentID);
}

void CSceneStatusPool::releaseCrib() { PoolUtil::deleteValues(mCribs); }
void CSceneStatusPool::releaseLookum() { PoolUtil::deleteValues(mLookums); }
// mLastOrnamentKey is kept, so numbering goes on after a release: if 4 was the last key, the next
// ornament gets 5. Pointers obtained earlier from getOrnament must not be used afterwards.
void CSceneStatusPool::releaseOrnament() { PoolUtil::deleteValues(mOrnaments); }
void CSceneStatusPool::releaseProduct() { PoolUtil::deleteValues(mProducts); }
void CSceneStatusPool::releaseBirthSite() { PoolUtil::deleteValues(mBirthSites); }
void CSceneStatusPool::releaseOrnamentModelMap() { PoolUtil::deleteValues(mOrnamentModels); }
