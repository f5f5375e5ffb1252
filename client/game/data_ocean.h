// client/game/data_ocean.h
// CGameDataOcean: the one owner of the game pools (scene and goods
// configuration, behaviour scripts, the shown farm's state and animals,
// personal information, bag, shop, storehouse, statues, level experience)
// and two holders that nothing fills (address book, tasks); plus the count of
// couching animals per animal type that the behaviour step keeps.
// Created on the window thread before any reply thread runs (no lock in
// getInstance); deleted by the farm entity manager at shutdown. Each pool is
// itself a lazily created singleton; deleting one clears its instance, so a
// pool asked for after the ocean is gone comes back new and empty.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SCRIPTINFOR;
class CSceneConfigPool;
class CGoodsConfigPool;
class CSceneStatusPool;
class CAnimalPool;
class CPersonalInforPool;
class CBag;
class CShop;
class CStoreHouse;
class StatuesPool;
class LevelExpPool;

// The behaviour-script records of the configuration, in file order; owned.
class CGameScriptPool {
public:
    static CGameScriptPool* getInstance();
    ~CGameScriptPool();
    CGameScriptPool(const CGameScriptPool&) = delete;
    CGameScriptPool& operator=(const CGameScriptPool&) = delete;

    std::vector<SCRIPTINFOR*>& getVecScript() { return mScripts; }
    void putScript(SCRIPTINFOR* script);
    void releaseScript();

private:
    CGameScriptPool() = default;
    std::vector<SCRIPTINFOR*> mScripts;
    static CGameScriptPool* sInstance;
};

// A holder kept for the address book: its 48-byte block is written to
// ".\AddressBook.ini" at destruction when the save flag is set.
class AddressBookManager {
public:
    static constexpr std::size_t kBlockSize = 48;
    static constexpr const char* kFileName = ".\\AddressBook.ini";

    static AddressBookManager* getInstance();
    ~AddressBookManager();
    AddressBookManager(const AddressBookManager&) = delete;
    AddressBookManager& operator=(const AddressBookManager&) = delete;

    // Writes the block unchanged; false when the file cannot be written.
    bool saveBlock(const char* path = kFileName) const;

    std::map<std::string, int> mEntries;
    unsigned char mBlock[kBlockSize] = {};
    bool mSave = false;

private:
    AddressBookManager() = default;
    static AddressBookManager* sInstance;
};

struct TASKINFOR {
    int mTaskID = 0;
};

// A holder kept for tasks; owns its records.
class TaskManager {
public:
    static TaskManager* getInstance();
    ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    std::map<int, TASKINFOR*> mTasks;

private:
    TaskManager() = default;
    static TaskManager* sInstance;
};

class CGameDataOcean {
public:
    static CGameDataOcean* getInstance();
    ~CGameDataOcean();
    CGameDataOcean(const CGameDataOcean&) = delete;
    CGameDataOcean& operator=(const CGameDataOcean&) = delete;

    AddressBookManager* getAddressBookManager() { return mAddressBook; }
    LevelExpPool* getLevelExpPool() { return mLevelExp; }
    TaskManager* getTaskManager() { return mTasks; }
    CSceneConfigPool* getSceneConfigPool() { return mSceneConfig; }
    CGoodsConfigPool* getGoodsConfigPool() { return mGoodsConfig; }
    CGameScriptPool* getScriptPool() { return mScripts; }
    CSceneStatusPool* getSceneStatusPool() { return mSceneStatus; }
    CAnimalPool* getAnimalPool() { return mAnimals; }
    CPersonalInforPool* getPersonalInforPool() { return mPersonal; }
    CBag* getBags() { return mBag; }
    CShop* getShop() { return mShop; }
    CStoreHouse* getStoreHouse() { return mStoreHouse; }
    StatuesPool* getStatuesPool() { return mStatues; }

    // Releases the shown farm's pens, troughs, ornaments and animals, the
    // logs and notices, and the player's own record.
    void releaseData();

    // Animal type to the number of its animals couching this frame.
    std::map<int, int> mCouchingAnimals;

private:
    CGameDataOcean();

    AddressBookManager* mAddressBook = nullptr;
    LevelExpPool* mLevelExp = nullptr;
    TaskManager* mTasks = nullptr;
    CSceneConfigPool* mSceneConfig = nullptr;
    CGoodsConfigPool* mGoodsConfig = nullptr;
    CGameScriptPool* mScripts = nullptr;
    CSceneStatusPool* mSceneStatus = nullptr;
    CAnimalPool* mAnimals = nullptr;
    CPersonalInforPool* mPersonal = nullptr;
    CBag* mBag = nullptr;
    CShop* mShop = nullptr;
    CStoreHouse* mStoreHouse = nullptr;
    StatuesPool* mStatues = nullptr;

    static CGameDataOcean* sInstance;
};
