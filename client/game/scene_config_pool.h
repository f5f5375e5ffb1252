// client/game/scene_config_pool.h
// CSceneConfigPool: the scene part of the configuration (models, animation
// frames, camera, light, game rule, animal attributes, operator experience,
// script entities, birth-site blocks, animal model choices, environment sets,
// talk-billboard models), the animals' talk texts and the game server's
// address and port. It owns every record it holds.
// A lazily created singleton owned by the game data ocean. No lock of its
// own: written on the window thread before the game starts (configuration
// reader, talk load) and by the start-of-game talk reply; read afterwards by
// the frame and the reply threads under the engine lock.
#pragma once

#include "client/game/config_records.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>

class CBaseAnimal;

// One talk text of an animal: an unused value and the GBK text (length bytes
// plus a NUL, allocated with new[]).
struct tag_Animal_Talk_Item {
    float value;
    uint32_t length;
    char* text;
};

// One talk group: its talk type and `count` items (allocated with new[]).
// The pool frees a group it holds with freeAnimalTalk.
struct tag_Animal_Talk {
    uint32_t type;
    uint32_t count;
    tag_Animal_Talk_Item* items;
};

// Frees a talk group made as above: every text, the item array, the group.
void freeAnimalTalk(tag_Animal_Talk* group);

class CSceneConfigPool {
public:
    static constexpr std::size_t kIPSize = 512;

    static CSceneConfigPool* getInstance();
    ~CSceneConfigPool();
    CSceneConfigPool(const CSceneConfigPool&) = delete;
    CSceneConfigPool& operator=(const CSceneConfigPool&) = delete;

    // A null or empty text leaves the address as it was.
    void setIP(const char* text);
    char* getIP() { return mIP; }
    void setPort(int port) { mPort = port; }
    int getPort() const { return mPort; }

    // The put operations keep a record already held under the key; they
    // return true when the pool took the record (the caller then gives up
    // ownership), false when it did not (the caller still owns it).
    bool putModel(MODELTABLE* model);
    // A kind-1 model into the talk-billboard map (any model id).
    bool putTalkBillBoardModel(MODELTABLE* model);
    MODELTABLE* searchModel(int modelID);
    MODELTABLE* getModelInfor(int modelID) { return searchModel(modelID); }
    MODELTABLE* searchModel(const CBaseAnimal* animal);
    MODELTABLE* getTalkBillBoardModelInfo(int modelID);

    bool putFrameInfo(MODELFRAMEINFOR* frames);
    MODELFRAMEINFOR* getFrameInfor(int modelID);
    bool putAnimalAttri(ANIMALATTRIBUTE* attribute);
    ANIMALATTRIBUTE* getAnimalAttriInfor(int animalType);
    bool putOperatorExt(OPERATOREXP* experience);
    OPERATOREXP* getOperatorExpInfor(int key);

    GAMERULE* getGameRuleInfor() { return mGameRule; }
    // Ignores null; replaces (and frees) an earlier rule.
    void setGameRuleInfor(GAMERULE* rule);
    LIGHTENTITY* getLightEntity() { return mLight; }
    void setLightEntity(LIGHTENTITY* light);
    CAMERAENTITY* getCameraEntity() { return mCamera; }
    void setCameraValus(CAMERAENTITY* camera);

    void putScriptEntity(SCRIPTENTITY* entity);
    // Stores a copy; the caller keeps its block.
    void putBirthSiteBlock(const BirthSiteBlock* block);
    // Appends every block with this key, in list order.
    void getBirthSiteBlock(std::list<BirthSiteBlock*>& out, int key);
    void putAnimalModelID(const ANIMAL_MODELID* entry);
    // Model id for this animal type and growth stage (stages 2 and above all
    // count as 2); 0 when there is none.
    int getAnimalModelID(int animalType, int growType);
    bool putEnvInfo(Env_ModelID* env);
    Env_ModelID* getEnvInfo(int envID);

    // Takes the group; a group of the same type is freed and replaced.
    void putAnimalTalk(tag_Animal_Talk* group, int type);
    // A random text of the typed group (typedOnly) or of the typed and the
    // general (type 0) groups together; null when there is nothing to draw
    // from. The text belongs to the pool.
    char* getTalkMsg(int typedOnly, int type);

    std::map<int, MODELTABLE*>& getModelMap() { return mModels; }
    std::map<int, MODELFRAMEINFOR*>& getFrameInforMap() { return mFrames; }
    std::map<int, ANIMALATTRIBUTE*>& getAnimalAttriMap() { return mAnimalAttributes; }
    std::map<int, OPERATOREXP*>& getOperatorExpMap() { return mOperatorExp; }
    std::map<int, MODELTABLE*>& getTalkBillBoardMap() { return mTalkBillBoardModels; }
    std::list<SCRIPTENTITY*>& getScriptEntityList() { return mScriptEntities; }
    std::list<BirthSiteBlock*>& getBirthSiteBlockList() { return mBirthSiteBlocks; }
    std::list<ANIMAL_MODELID*>& getAnimalModelIDList() { return mAnimalModelIDs; }
    std::map<int, Env_ModelID*>& getEnvMap() { return mEnvironments; }
    std::map<int, tag_Animal_Talk*>& getTalkMap() { return mTalks; }

    // Empties the model map together with the talk-billboard map (they share
    // records; each record is freed once).
    void releaseModelMap();
    void releaseCameraEntity();
    void releaseModelFrameMap();
    void releaseAnimalAttriMap();
    void releaseOperatorExpMap();
    void releaseGameRule();
    void releaseLightEntity();
    void releaseScriptList();
    void releaseBirthBlock();
    void releaseAnimalModelInfo();
    void releaseEnv();
    void releaseTalkMsg();

private:
    CSceneConfigPool();

    char mIP[kIPSize];
    int mPort = 0;
    std::list<SCRIPTENTITY*> mScriptEntities;
    GAMERULE* mGameRule = nullptr;
    LIGHTENTITY* mLight = nullptr;
    CAMERAENTITY* mCamera = nullptr;
    std::map<int, MODELTABLE*> mModels;
    std::map<int, MODELFRAMEINFOR*> mFrames;
    std::map<int, ANIMALATTRIBUTE*> mAnimalAttributes;
    std::map<int, OPERATOREXP*> mOperatorExp;
    // Shares records with mModels; a record held only here is owned here.
    std::map<int, MODELTABLE*> mTalkBillBoardModels;
    std::list<BirthSiteBlock*> mBirthSiteBlocks;
    std::list<ANIMAL_MODELID*> mAnimalModelIDs;
    std::map<int, Env_ModelID*> mEnvironments;
    std::map<int, tag_Animal_Talk*> mTalks;

    static CSceneConfigPool* sInstance;
};
