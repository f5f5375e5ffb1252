// client/game/farm_entity_manager.h
// G_DataOceanManager: the farm entity manager, the only road from the farm's
// game records to the engine's scene. For each farm object (animal, pen,
// trough, ornament, product, birth site) it turns one game record into one
// drawn G_FrameRenderEntity with a sphere collision object (culling) and,
// when the model is pickable, a pick collision object; it loads the model on
// demand, registers the entity with the scene manager, keeps the record in
// its game pool, and undoes all of that on removal. It also makes the
// billboards above the animals (state, props, talk bubble, attribute), swaps
// ornament models in place, and keeps the textures whose deletion must wait
// for the window thread.
//
// Threads and locking. A singleton made by the first getInstance (no lock),
// which SceneControl does on the window thread. The add, delete and modify
// operations, deleteHeadBillBoard and modifyOrnamentModel(kind, model) take
// the engine lock themselves (recursive, so callers already holding it may
// call them from the protocol worker thread or inside the frame). The other
// billboard operations, deleteColObj, generateRandPosDir and
// recoverLookumEntityRendFlag expect the caller to hold the engine lock.
// No operation makes a GL call except deleteTexture, which must run on the
// window thread (the farm behaviour step calls it inside the frame): removed
// textures wait in the pending list until then.
//
// Ownership. addAnimalEntity, addCrib, addLookum, addProduct and addOrnament
// always take the record: it ends in its pool, or is freed when the add is
// refused (null model record, key already pooled) — except an animal
// without a model record, which stays in the animal pool as before. An
// ornament record is always freed before addOrnament returns (the pool
// keeps a copy so the ornament can be removed again). addBirthSite copies
// and never takes the caller's record.
//
// For farm behaviour (animal actions, camera): animals live in
// CAnimalPool (getGameDataOcean()->getAnimalPool()); an animal's entity is
// the G_FrameRenderEntity under CBaseAnimal::mEntityID in the engine's
// entity pool, its sphere (radius places the billboards) under
// mCollisionID. Move an animal by writing its entity's position, then call
// modifyHeadBillBoadPosForEntitiy, modifyTalkBillBoardPos and
// modifyAttriBillBoardPos in that order. Ids for new billboards come from
// getFarmSceneDecodePtr()->createEntityID().
#pragma once

#include "client/game/farm_scene_decoder.h"
#include "client/game/scene_parts.h"

#include <list>
#include <string>

namespace Korrin {
class CFarmSceneDecoder;
class G_ABaseEntity;
class G_ABaseModel;
class G_ABaseTexture;
class G_DataOcean;
class G_SceneManager;
class G_SphereCObj;
class Quaternion;
class Vector3f;
}  // namespace Korrin

class CBaseAnimal;
class CBaseCrib;
class CBaseLookum;
class CBaseOrnamentation;
class CBaseProduct;
class LogSearchManager;
class SceneDataInit;
struct BaseBirthSite;
struct MODELTABLE;

class G_DataOceanManager : public FarmEntityManagerPart {
public:
    // Billboard model records: the talk bubble and the attribute billboard.
    static constexpr int kTalkBillBoardModel = 1040;
    static constexpr int kAttriBillBoardModel = 1041;
    // Render flags of a shown billboard (sphere billboard and blending); 0 hides.
    static constexpr int kBillBoardShown = 0x90;
    // Vertical gap between stacked state and props billboards.
    static constexpr float kBillBoardGap = 55.0f;
    // The animal type whose billboards sit higher.
    static constexpr int kTallAnimalType = 40051;
    // Range of the random placement of a newly added animal.
    static constexpr int kAnimalPlacementRange = 250;
    // The refresh word at construction: a farm was just entered.
    static constexpr int kRefreshOnEnter = 28;

    static G_DataOceanManager* getInstance();
    // The singleton if it exists; never creates one.
    static G_DataOceanManager* existingInstance() { return sInstance; }
    // Writes the log cache, deletes the game data ocean, the log search
    // manager, the equipment reader and the pending textures. The engine's
    // own singletons (pools, lock, scene manager) are left to the engine's
    // tear-down, which knows their order; the scene decoder to SceneControl.
    ~G_DataOceanManager() override;
    G_DataOceanManager(const G_DataOceanManager&) = delete;
    G_DataOceanManager& operator=(const G_DataOceanManager&) = delete;

    Korrin::G_ThreadSynchronizer* getLock() override { return mLock; }
    CGameDataOcean* getGameDataOcean() override { return mGameOcean; }
    Korrin::G_ABaseSceneDecoder* getSceneDecoder() override;
    Korrin::G_DataOcean* getEngineDataOcean() { return mEngineOcean; }
    Korrin::CFarmSceneDecoder* getFarmSceneDecodePtr() { return mDecoder; }

    // Non-zero asks the farm behaviour step for a feeding and pen pass at
    // its next frame (it sets the word back to 0). Reply appliers and panels
    // write it under the engine lock.
    int mRefreshWord = kRefreshOnEnter;

    // Places the animal at random (distance below 250, height 0) and builds
    // its entity; false when no entity was made.
    bool addAnimalEntity(CBaseAnimal* animal);
    bool deleteAnimalEntity(int entityId);
    // Replaces the animal by a copy showing `modelId`, placed anew; the
    // animal may be the pool's own record.
    bool modifyAnimalEntity(int& entityId, CBaseAnimal* animal, int modelId);

    // A pen whose key is pooled already is freed and reported as done.
    bool addCrib(CBaseCrib* crib);
    bool deleteCrib(int penKey);
    bool modifyCrib(int penKey, CBaseCrib* crib);

    bool addLookum(CBaseLookum* lookum);
    bool deleteLookum(int kind);
    bool modifyLookum(int kind, CBaseLookum* lookum);

    bool addOrnament(CBaseOrnamentation* ornament);
    bool deleteOrnament(int entityId);
    bool modifyOrnament(int& entityId, CBaseOrnamentation* ornament);

    void addProduct(CBaseProduct* product);
    bool deleteProduct(int entityId);
    void modifyProduct(int& entityId, CBaseProduct* product);

    bool addBirthSite(const BaseBirthSite* site);
    bool deleteBirthSite(int entityId);
    void modifyBirthSite(int& entityId, const BaseBirthSite* site);

    // Deletes the collision object under id; false when there is none.
    bool deleteColObj(int id);
    // A random placement on the ground within `radiusRange` of the origin,
    // turned about the vertical axis. The fourth argument is not read.
    void generateRandPosDir(Korrin::Vector3f& pos, Korrin::Quaternion& dir, int radiusRange, int);
    void setSRand();
    // Deletes every pending texture (and its GL texture). Window thread only.
    void deleteTexture();
    // Gives every trough entity back the render flags saved at its add.
    void recoverLookumEntityRendFlag();
    // Textures removed from the pool and waiting for deleteTexture.
    const std::list<Korrin::G_ABaseTexture*>& getPendingTextures() const { return mPendingTextures; }

    // Billboards above an animal. An animal without an entity or without
    // its sphere collision object gets none.
    void addPropsBillBoardEntity(CBaseAnimal* animal);
    void delePropsBillBoardEntity(CBaseAnimal* animal);
    void deleteHeadBillBoard(CBaseAnimal* animal);
    void modifyHeadBillBoadPosForEntitiy(CBaseAnimal* animal);
    // talkKind 0: the player touched the animal; otherwise it talks on its own.
    void addTalkBillBoardEntity(int entityId, int collisionId, CBaseAnimal* animal, int talkKind);
    void deleteTalkBillBoardEntity(CBaseAnimal* animal);
    void modifyTalkBillBoardPos(CBaseAnimal* animal);
    // `text` is GBK.
    void addAnimalAttriBillBoardEntity(int entityId, int collisionId, CBaseAnimal* animal, std::string text);
    void delAnimalAttriBillBoardEntity(CBaseAnimal* animal);
    void modifyAttriBillBoardPos(CBaseAnimal* animal);
    void delAnimalAllBillBoardEntities(CBaseAnimal* animal);

    // Applies a shop theme's model changes.
    void modifyOrnamentModel(int themeId);
    // Makes ornament kind `kind` show model `modelId`, in place: every entity
    // drawing the kind's model id shows the new model at its next frame.
    void modifyOrnamentModel(int kind, int modelId);

    // Frees the model and mesh under `modelId` and moves its texture to the
    // pending list.
    void releaseModelResources(int modelId);

private:
    G_DataOceanManager();

    // The ids, collision objects and entity of one placed object (pen,
    // trough, ornament, product, birth site) whose model record is known.
    struct Placed {
        int entityId = -9000000;
        int collisionId = -9000000;
        int secondCollisionId = -9000000;
        Korrin::G_ABaseEntity* entity = nullptr;
    };
    void loadModelIfMissing(int modelId);
    void makeIdsAndCollisionObjects(const MODELTABLE& record, Placed& placed);
    // Null (logged) when the record's entity kind is not a drawn one.
    Korrin::G_ABaseEntity* makeEntity(const MODELTABLE& record, int entityId, const Korrin::Vector3f& position,
                                      const Korrin::Quaternion& rotation, int pickId, int frustumId);
    void registerEntity(Korrin::G_ABaseEntity* entity);
    // Collision objects, entity and scene registration of a removed object.
    void removePlaced(int entityId, int collisionId, int secondCollisionId);
    void forgetInSight(int entityId);

    // Billboard helpers.
    bool billBoardBase(CBaseAnimal* animal, double factorTall, double factorOther, Korrin::Vector3f& out);
    Korrin::G_ABaseEntity* makeBillBoard(const MODELTABLE& record, int modelId, int entityId,
                                         const Korrin::Vector3f& position, int pickId, int frustumId,
                                         bool withPriority);
    void removeBillBoard(int entityId, int collisionId);
    void setRenderFlag(int entityId, int flag);
    void setPosition(int entityId, const Korrin::Vector3f& position);
    // Builds the collision object `c` describes and pools it.
    void putCobj(const COLOBJ& c);
    void putSphere(int collisionId, int modelId);

    Korrin::G_ThreadSynchronizer* mLock;
    Korrin::G_SceneManager* mSceneManager;
    Korrin::G_DataOcean* mEngineOcean;
    CGameDataOcean* mGameOcean;
    Korrin::CFarmSceneDecoder* mDecoder;
    std::list<Korrin::G_ABaseTexture*> mPendingTextures;
    LogSearchManager* mLogSearch = nullptr;
    SceneDataInit* mEquipReader = nullptr;

    static G_DataOceanManager* sInstance;
};
