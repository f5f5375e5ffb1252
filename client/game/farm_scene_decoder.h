// client/game/farm_scene_decoder.h
// CFarmSceneDecoder: the farm's scene decoder. The farm has no scene file:
// decodeRun empties the engine's pools and rebuilds the configured part of
// the scene (terrain texture, world height, camera and script entities,
// behaviour-script plug-ins) from the scene configuration pool; the farm
// objects are added later by the entity manager. It is also the farm's one
// source of entity and collision object ids (createEntityID) and builds the
// farm's models, drawn entities and collision objects from the model table.
//
// The batch path: generateData takes new ids for every farm object held in
// the game pools and prepares their model ids, collision objects and
// entities; the next decodeRun puts them into the emptied engine pools, so
// the whole farm is rebuilt in one pass. The entity manager's one-by-one
// adds are the usual road; nothing in the game calls generateData.
//
// A singleton made by the first getInstance (no lock); SceneControl deletes
// it at tear-down. decodeRun runs on the window thread (it makes a GL
// texture); each of its steps takes the engine lock for its own length.
// createEntityID takes no lock: callers hold the engine lock.
#pragma once

#include "engine/scene/scene_manager.h"

#include <functional>
#include <vector>

namespace Korrin {
class G_ABaseCObj;
class G_ABaseMesh;
class G_ABaseModel;
class G_ABaseModelDecoder;
class G_ABaseTexture;
class G_ThreadSynchronizer;
}  // namespace Korrin

class CBaseAnimal;
class CGameDataOcean;
class CSceneConfigPool;
struct MODELTABLE;

// A collision object still to be built: its id, the model it is computed
// from, and its type (1001 sphere for culling, or the model record's pick
// type).
struct COLOBJ {
    int id;
    int modelId;
    int type;
};

namespace Korrin {

class G_CameraEntity;
class G_FrameRenderEntity;
class Quaternion;
class Vector3f;

class CFarmSceneDecoder : public G_ABaseSceneDecoder {
public:
    // Id under which the terrain texture is kept; the terrain-shadow drawing
    // looks it up there.
    static constexpr int kTerrainTextureId = -1;
    static constexpr const char* kTerrainPack = "./resource/TUIRes.vxt";

    static CFarmSceneDecoder* getInstance();
    // The singleton if it exists; never creates one.
    static CFarmSceneDecoder* existingInstance() { return sInstance; }
    // Deletes the model decoder and clears the singleton.
    ~CFarmSceneDecoder() override;
    CFarmSceneDecoder(const CFarmSceneDecoder&) = delete;
    CFarmSceneDecoder& operator=(const CFarmSceneDecoder&) = delete;

    // A new id, never handed out before and never one of the configured
    // camera, light or script entity ids. The counter survives decodeRun.
    int createEntityID();
    int createColObjID() { return createEntityID(); }
    // The last id handed out (0 before the first).
    int lastEntityID() const { return mLastID; }

    // The farm has no scene file.
    bool loadFile(const char*) override { return false; }
    void decodeRun() override;

    void decodeEntities(G_EntityPool* entities) override;
    void decodeModels(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures) override;
    void decodeCobjs(G_CollisionObjecPool* cObjs, G_ModelPool* models) override;
    void decodeScripts(G_ScriptPool* scripts) override;
    void decodeMeshes(G_MeshPool* meshes) override;
    void decodeTextures(G_TexturePool* textures) override;
    void decodeWorldTree(G_WorldTree* worldTree) override;

    // The engine's collision object computed from a model, or null for a
    // type that cannot be computed.
    G_ABaseCObj* decodeCobj(int modelId, G_ABaseModel* model, int type);
    // The collision object `c` describes, from the model pooled under its
    // model id (a sphere of a missing model is empty); null as decodeCobj.
    G_ABaseCObj* buildCobj(const COLOBJ& c, G_ModelPool* models);

    // The drawn, frame-animated entity of a farm object from its model
    // record (flags, animation, scale, shadow vector); not pooled.
    static G_FrameRenderEntity* makeFrameEntity(const MODELTABLE& record, int entityId, const Vector3f& position,
                                                const Quaternion& rotation, int pickId, int frustumId);

    // One animal's entity, at the position and rotation its record holds.
    // With a model record, takes the collision id, the pick id (pickable
    // only) and the entity id, in that order, and writes them into the
    // record; when the record's entity kind is a drawn one, appends the
    // sphere and pick collision records to `cObjs` and returns the new
    // entity (the caller owns it). Null without a model record (no id
    // taken) or for another entity kind (ids taken, nothing appended).
    G_ABaseEntity* decodeAnimal(CBaseAnimal* animal, std::vector<COLOBJ>& cObjs);

    // Under the engine lock: drops what an earlier call prepared, then takes
    // new ids for every pen, trough, ornament, animal, product and birth
    // site of the game pools (in that order), writes them into the records
    // and prepares their models, collision objects and entities for the next
    // decodeRun, which pools them and then forgets them.
    void generateData();
    const std::vector<int>& pendingModelIDs() const { return mPendingModelIDs; }
    const std::vector<COLOBJ>& pendingCobjs() const { return mPendingCobjs; }
    const std::vector<G_ABaseEntity*>& pendingEntities() const { return mPendingEntities; }

    // A camera entity from the configured camera record (eye, centre and up
    // only); the caller owns it. Without a camera record logs "   failed"
    // and returns null.
    G_CameraEntity* dedodeCamera();

    // A model record's mesh (MD2) and texture (PNG), each from its pack or
    // its file; null when it does not load. Nothing is pooled, no GL call.
    static G_ABaseMesh* loadMesh(const MODELTABLE& record);
    static G_ABaseTexture* loadTexture(const MODELTABLE& record);

    // The model of a model-table record: its mesh and texture go into their
    // pools under the record's id (an id already held keeps its object);
    // null without a record or when no model can be made.
    G_ABaseModel* decodeModel(G_MeshPool* meshes, G_TexturePool* textures, int modelId);
    // Under the engine lock: builds the model and puts it into the model
    // pool under modelId, or logs "failed".
    void decodeModel(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures, int modelId);

    // Talk models (a speech bubble with a text for one animal) and their
    // text textures take ids from this counter, which starts at 10000 and
    // only grows; all talk models share the mesh of the bubble's record.
    static constexpr int kFirstTalkModelID = 10000;
    static int nextTalkModelID() { return sTalkModelCounter; }
    // The bubble's record mesh with a new text texture under the counter's
    // value; talkKind 0 takes a text of the animal's own type only, any
    // other kind also the general texts. Null when no model can be made; a
    // text texture made for it is then taken out of the pool again.
    G_ABaseModel* decodeModel(G_MeshPool* meshes, G_TexturePool* textures, int modelId, CBaseAnimal* animal,
                              int talkKind);
    // Under the engine lock: builds a talk model, puts it into the model pool
    // under the counter's value, makes that value the animal's talk value and
    // advances the counter; on failure logs "failed" and changes neither.
    void decodeModel(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures, int modelId,
                     CBaseAnimal* animal, int talkKind);

    // Where a texture taken out of the texture pool goes: textures may only
    // be deleted on the window thread, so the entity manager collects them.
    // Without a sink the decoder keeps them until it is deleted.
    void setTextureSink(std::function<void(G_ABaseTexture*)> sink) { mTextureSink = std::move(sink); }
    void retireTexture(G_ABaseTexture* texture);

    static G_ABaseModelDecoder* getModelDecoder() { return sModelDecoder; }

private:
    CFarmSceneDecoder();
    bool isConfiguredID(int id) const;
    // generateData's step for a placed object (pen, trough, ornament,
    // product, birth site): ids into the fields, collision records, model
    // id; the entity, or null (logged) for an undrawn entity kind. Null and
    // nothing taken without a model record.
    G_ABaseEntity* decodePlaced(int modelId, const Vector3f& position, const Quaternion& rotation, int& entityId,
                                int& collisionId, int& secondCollisionId, const MODELTABLE** recordOut);
    void addPendingModel(int modelId);
    void clearPending();

    CGameDataOcean* mGameDataOcean;
    CSceneConfigPool* mSceneConfig;
    G_ThreadSynchronizer* mLock;
    std::vector<int> mPendingModelIDs;
    std::vector<COLOBJ> mPendingCobjs;
    std::vector<G_ABaseEntity*> mPendingEntities;
    int mLastID = 0;
    std::function<void(G_ABaseTexture*)> mTextureSink;
    std::vector<G_ABaseTexture*> mRetired;

    static int sTalkModelCounter;
    static G_ABaseModelDecoder* sModelDecoder;
    static CFarmSceneDecoder* sInstance;
};

}  // namespace Korrin
