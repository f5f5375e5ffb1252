// client/game/data_ocean.cpp
#include "client/game/data_ocean.h"

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/config_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/pool_util.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/statues_pool.h"
#include "engine/core/log.h"
#include "platform/path.h"

#include <cstdio>

// Gathers the game's pools under one owner, whose constructor fetches each pool through that
// pool's own getInstance and whose destructor deletes them all. Code elsewhere reaches a pool
// through the ocean's getters. The small script, address book and task holders are lazily created
// here in the same way, and their destructors clear their static pointer so that a later
// getInstance builds a new, empty object. releaseData is the lighter path: it empties the farm and
// player data but keeps the pools themselves alive.
CGameScriptPool* CGameScriptPool::sInstance = nullptr;
AddressBookManager* AddressBookManager::sInstance = nullptr;
TaskManager* TaskManager::sInstance = nullptr;
CGameDataOcean* CGameDataOcean::sInstance = nullptr;

namespace {

// Deletes the object (clearing its own singleton) and clears the pointer.
template <typename T>
void destroy(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

CGameScriptPool* CGameScriptPool::getInstance() {
    if (!sInstance) sInstance = new CGameScriptPool();
    return sInstance;
}

CGameScriptPool::~CGameScriptPool() {
    releaseScript();
    if (sInstance == this) sInstance = nullptr;
}

void CGameScriptPool::putScript(SCRIPTINFOR* script) {
    // A null record is dropped here, so code walking getVecScript need not expect one from this
    // path. The pool owns the record from now on.
    if (script) mScripts.push_back(script);
}

void CGameScriptPool::releaseScript() { PoolUtil::deleteAll(mScripts); }

AddressBookManager* AddressBookManager::getInstance() {
    if (!sInstance) sInstance = new AddressBookManager();
    return sInstance;
}

AddressBookManager::~AddressBookManager() {
    if (sInstance == this) sInstance = nullptr;
}

bool AddressBookManager::saveBlock(const char* path) const {
    std::FILE* file = std::fopen(Platform::toLocalPath(path).c_str(), "wb");
    if (!file) {
        Korrin::logPrint("AddressBookManager", "cannot write %s", path);
        return false;
    }
    const bool written = std::fwrite(mBlock, 1, kBlockSize, file) == kBlockSize;
    // fclose comes first in the expression so the file is closed even after a short write. Its
    // result counts too, because buffered bytes may reach the disk, or fail to, only at the close.
    return std::fclose(file) == 0 && written;
}

TaskManager* TaskManager::getInstance() {
    if (!sInstance) sInstance = new TaskManager();
    return sInstance;
}

TaskManager::~TaskManager() {
    PoolUtil::deleteValues(mTasks);
    if (sInstance == this) sInstance = nullptr;
}

CGameDataOcean* CGameDataOcean::getInstance() {
    // sInstance stays null until the constructor has returned, so nothing the constructor calls
    // may ask for the ocean: that would start building a second one.
    if (!sInstance) sInstance = new CGameDataOcean();
    return sInstance;
}

CGameDataOcean::CGameDataOcean() {
    mSceneConfig = CSceneConfigPool::getInstance();
    mGoodsConfig = CGoodsConfigPool::getInstance();
    mScripts = CGameScriptPool::getInstance();
    mSceneStatus = CSceneStatusPool::getInstance();
    mPersonal = CPersonalInforPool::getInstance();
    mAnimals = CAnimalPool::getInstance();
    mBag = CBag::getInstance();
    mShop = CShop::getInstance();
    mStoreHouse = CStoreHouse::getInstance();
    mStatues = StatuesPool::getInstance();
    mTasks = TaskManager::getInstance();
    mLevelExp = LevelExpPool::getInstance();
    mAddressBook = AddressBookManager::getInstance();
}

CGameDataOcean::~CGameDataOcean() {
    destroy(mSceneConfig);
    destroy(mGoodsConfig);
    destroy(mScripts);
    destroy(mSceneStatus);
    destroy(mAnimals);
    destroy(mPersonal);
    destroy(mBag);
    destroy(mShop);
    destroy(mStoreHouse);
    destroy(mStatues);
    destroy(mTasks);
    destroy(mLevelExp);
    // The save has to come before the destroy below, since the block lives inside the address book
    // object. A failed save does not stop the shutdown.
    if (mAddressBook && mAddressBook->mSave) mAddressBook->saveBlock();
    destroy(mAddressBook);
    if (sInstance == this) sInstance = nullptr;
}

void CGameDataOcean::releaseData() {
    // Configuration, scripts, bag, shop, storehouse, statues and level experience are left as they
    // are.
    if (mSceneStatus) {
        mSceneStatus->releaseCrib();
        mSceneStatus->releaseLookum();
        mSceneStatus->releaseOrnament();
    }
    if (mAnimals) mAnimals->release();
    if (mPersonal) {
        mPersonal->clearLogInfor();
        mPersonal->clearNotice();
        mPersonal->releaseMyPersonalInfor();
    }
}
