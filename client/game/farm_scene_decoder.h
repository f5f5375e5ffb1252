// client/game/farm_scene_decoder.h
// CFarmSceneDecoder: the farm's scene decoder. The farm has no scene file:
// decodeRun empties the engine's pools and rebuilds the configured part of
// the scene (terrain texture, world height, camera and script entities,
// behaviour-script plug-ins) from the scene configuration pool; the farm
// objects are added later by the entity manager. It is also the farm's one
// source of entity and collision object ids (createEntityID) and builds the
// farm's models from the model table.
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

namespace Korrin {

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

    CGameDataOcean* mGameDataOcean;
    CSceneConfigPool* mSceneConfig;
    G_ThreadSynchronizer* mLock;
    int mLastID = 0;
    std::function<void(G_ABaseTexture*)> mTextureSink;
    std::vector<G_ABaseTexture*> mRetired;

    static int sTalkModelCounter;
    static G_ABaseModelDecoder* sModelDecoder;
    static CFarmSceneDecoder* sInstance;
};

}  // namespace Korrin
