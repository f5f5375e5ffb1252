// client/game/scene_status_pool.h
// CSceneStatusPool: the furniture of the farm currently shown: pens (by pen
// key), troughs (by trough kind), placed ornaments (by running number),
// products lying in troughs (by goods id), birth sites (by model id) and the
// current model of each environment ornament (by ornament id). Owns every
// record it holds.
// A lazily created singleton owned by the game data ocean. No lock of its
// own: its users hold the engine lock while they change or walk it.
#pragma once

#include "engine/core/wrong_id.h"

#include <map>

class CBaseCrib;
class CBaseLookum;
class CBaseOrnamentation;
class CBaseProduct;
struct BaseBirthSite;

// The model of one environment ornament: the model id it was placed with,
// its current model id, the ornament id, and its entity and collision ids.
struct ORNAMENT_MODELID_INFO {
    int mPlacedModelID = WRONG_ID;
    int mCurModelID = WRONG_ID;
    int mOrnamentID = WRONG_ID;
    int mEntityID = WRONG_ID;
    int mCollisionID = WRONG_ID;
};

// Trough kinds (a birth site carries the kind of its nest).
typedef int Animal_Lookum_TYPE;

class CSceneStatusPool {
public:
    static CSceneStatusPool* getInstance();
    ~CSceneStatusPool();
    CSceneStatusPool(const CSceneStatusPool&) = delete;
    CSceneStatusPool& operator=(const CSceneStatusPool&) = delete;

    // The put operations keep a record already held under the key; they
    // return true when they took the record (the caller keeps it otherwise).
    bool putCrib(CBaseCrib* crib);
    CBaseCrib* getCrib(int cribKey);
    CBaseCrib* getBaseCrib(int cribKey) { return getCrib(cribKey); }
    std::map<int, CBaseCrib*>& getCribMap() { return mCribs; }

    bool putLookum(CBaseLookum* lookum);
    CBaseLookum* getLookum(int lookumType);
    CBaseLookum* getBaseLookum(int lookumType) { return getLookum(lookumType); }
    CBaseLookum* getBaseLookumByID(int lookumID);
    std::map<int, CBaseLookum*>& getLookumMap() { return mLookums; }

    // Always takes the ornament, under a key no ornament of this pool has had
    // before, larger than every key held (so the map keeps the put order).
    bool putOrnament(CBaseOrnamentation* ornament);
    CBaseOrnamentation* getOrnament(int entityID);
    std::map<int, CBaseOrnamentation*>& getOrnamentMap() { return mOrnaments; }

    bool putProuct(CBaseProduct* product);
    CBaseProduct* getBaseProduct(int goodsID);
    void getBaseProductByLookumType(std::map<int, CBaseProduct*>& out, int lookumType);
    std::map<int, CBaseProduct*>& getProductMap() { return mProducts; }

    // Stores a copy; the caller keeps its record.
    bool putBaseBirthSite(const BaseBirthSite* site);
    BaseBirthSite* getBaseBirthSiteByModelID(int modelID);
    BaseBirthSite* getBaseBirthSiteByType(Animal_Lookum_TYPE lookumType);
    std::map<int, BaseBirthSite*>& getBaseBirthSiteMap() { return mBirthSites; }

    bool putOrnamentModelInfo(ORNAMENT_MODELID_INFO* info, int ornamentID);
    ORNAMENT_MODELID_INFO* getOrnamentModelInfo(int ornamentID);
    std::map<int, ORNAMENT_MODELID_INFO*>& getOrnamentModelMap() { return mOrnamentModels; }

    void releaseCrib();
    void releaseLookum();
    void releaseOrnament();
    void releaseProduct();
    void releaseBirthSite();
    void releaseOrnamentModelMap();

private:
    CSceneStatusPool() = default;

    std::map<int, CBaseCrib*> mCribs;
    std::map<int, CBaseLookum*> mLookums;
    std::map<int, CBaseOrnamentation*> mOrnaments;
    std::map<int, CBaseProduct*> mProducts;
    std::map<int, BaseBirthSite*> mBirthSites;
    std::map<int, ORNAMENT_MODELID_INFO*> mOrnamentModels;
    // The last ornament key handed out.
    int mLastOrnamentKey = 0;

    static CSceneStatusPool* sInstance;
};
