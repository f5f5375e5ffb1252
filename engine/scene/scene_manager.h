// engine/scene/scene_manager.h
// The link between a scene's data and the per-frame managers.
// - G_ABaseSceneDecoder: the interface of every scene decoder, which reads a
//   scene from its source and fills the pools of G_DataOcean (textures,
//   meshes, models, collision objects, entities, scripts) and the world
//   tree's height.
// - G_SceneManager: holds the installed decoder and the managers that must
//   know every entity (render, pick-ray, frustum; a physics slot nobody
//   reads), uploads the models' textures once a scene is decoded, and adds,
//   refreshes and removes single entities while a scene runs.
// The scene manager owns nothing: decoder and managers are singletons of
// their own, entities belong to G_EntityPool. It is a singleton from the
// first getInstance() until its destructor runs; it takes no lock, so the
// callers of its entity operations hold the engine lock. Decoding and
// generate() run on the window thread with a current GL context.
#pragma once

#include <cstdint>
#include <map>

namespace Korrin {

class G_ABaseEntity;
class G_ABaseModel;
class G_CollisionObjecPool;
class G_DataOcean;
class G_EntityPool;
class G_FrustumManager;
class G_MeshPool;
class G_ModelPool;
class G_PhysicsManager;
class G_PickRayManager;
class G_RenderManager;
class G_ScriptPool;
class G_TexturePool;
class G_WorldTree;

class G_ABaseSceneDecoder {
public:
    virtual void decodeEntities(G_EntityPool* entities) = 0;
    virtual void decodeModels(G_ModelPool* models, G_MeshPool* meshes, G_TexturePool* textures) = 0;
    virtual void decodeCobjs(G_CollisionObjecPool* cObjs, G_ModelPool* models) = 0;
    virtual void decodeScripts(G_ScriptPool* scripts) = 0;
    virtual void decodeMeshes(G_MeshPool* meshes) = 0;
    virtual void decodeTextures(G_TexturePool* textures) = 0;
    virtual void decodeWorldTree(G_WorldTree* worldTree) = 0;
    virtual ~G_ABaseSceneDecoder() {}
    // Opens and parses the scene source; true on success.
    virtual bool loadFile(const char* fileName) = 0;
    // Runs the seven decode steps on G_DataOcean's pools; decoders do it
    // through decodeInOrder.
    virtual void decodeRun() = 0;

protected:
    // The one decode order every decoder runs, on the given ocean's pools:
    // world tree, textures, meshes, models, collision objects, entities,
    // scripts. Each step finds what the earlier ones stored: a model is built
    // from mesh and texture ids, a collision object from a model, an entity
    // may name a model; scripts come last so no plug-in is loaded for a scene
    // that is not there yet.
    void decodeInOrder(G_DataOcean* ocean);
};

class G_SceneManager {
public:
    static G_SceneManager* getInstance();
    // The singleton if it exists; never creates one.
    static G_SceneManager* existingInstance() { return instance; }
    // Clears the singleton and logs; deletes nothing. The owner frees the object.
    ~G_SceneManager();
    G_SceneManager(const G_SceneManager&) = delete;
    G_SceneManager& operator=(const G_SceneManager&) = delete;

    void setSceneDecoder(G_ABaseSceneDecoder* decoder);
    G_ABaseSceneDecoder* getSceneDecoder() const { return sceneDecoder; }
    // Null leaves that manager out of every entity operation.
    void setManagersIntoConsideration(G_RenderManager* render, G_PhysicsManager* physics,
                                      G_PickRayManager* pickRay, G_FrustumManager* frustum);
    // loadFile, then decodeRun whatever loadFile said; without a decoder it
    // logs and does nothing.
    void decodeSceneFile(char* fileName);
    void generate();
    // Uploads the textures of every model, in ascending model id.
    void generateModels();
    // Puts the entity into the pool and registers it with the managers; an
    // entity the pool refuses (WRONG_ID, or its id taken) is registered with
    // no manager and stays the caller's.
    void addAndGenerateSpecifiedEntity(G_ABaseEntity* entity);
    // Registers with the render, pick-ray and frustum managers, in that order.
    void generateSpecifiedEntity(G_ABaseEntity* entity);
    void generateSpecifiedEntity(int32_t entityId);
    void regenerateSpecifiedEntity(G_ABaseEntity* entity);
    void regenerateSpecifiedEntity(int32_t entityId);
    // Removes the id from every set manager (no short cut); true when each
    // of them held it.
    bool degenerateSpecifiedEntity(int32_t entityId);
    // Also deletes the entity and forgets it in the pool; false when the pool
    // has no such entity (the managers are cleared all the same).
    bool removeAndDegenerateSpecifiedEntitiy(int32_t entityId);

    G_RenderManager* getRenderManager() const { return renderManager; }
    G_PhysicsManager* getPhysicsManager() const { return physicsManager; }
    G_PickRayManager* getPickRayManager() const { return pickRayManager; }
    G_FrustumManager* getFrustumManager() const { return frustumManager; }

private:
    G_SceneManager();

    G_DataOcean* dataOcean;
    G_ABaseModel* currentModel;
    std::map<int32_t, G_ABaseModel*>::iterator modelCursor;
    G_ABaseSceneDecoder* sceneDecoder;
    G_RenderManager* renderManager;
    G_PhysicsManager* physicsManager;
    G_PickRayManager* pickRayManager;
    G_FrustumManager* frustumManager;

    static G_SceneManager* instance;
};

}  // namespace Korrin
