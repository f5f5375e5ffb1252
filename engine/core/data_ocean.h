// engine/core/data_ocean.h
// G_DataOcean: the one object through which managers and scene decoders reach
// every pool and the world tree. It holds the singletons of the six engine
// pools, the widget toolkit's GUI entity pool and the world tree.
// Lifetime: made by the first getInstance() on the window thread before the
// scene is decoded; release() empties every pool (scripts first, so no plug-in
// runs while entities die; models before the meshes and textures they name);
// deleting it deletes the pools and the world tree, each of which clears its
// own singleton. Used under the engine lock.
#pragma once

namespace Korrin {

class G_ScriptPool;
class G_ModelPool;
class G_CollisionObjecPool;
class G_EntityPool;
class G_GUIEntityPool;
class G_MeshPool;
class G_TexturePool;
class G_WorldTree;

class G_DataOcean {
public:
    static G_DataOcean* getInstance();
    // The singleton if it exists; never creates one.
    static G_DataOcean* existingInstance() { return sInstance; }
    ~G_DataOcean();
    G_DataOcean(const G_DataOcean&) = delete;
    G_DataOcean& operator=(const G_DataOcean&) = delete;

    G_ScriptPool* getScriptPool() { return mScriptPool; }
    G_ModelPool* getModelPool() { return mModelPool; }
    G_CollisionObjecPool* getCollisionObjecPool() { return mCollisionObjecPool; }
    G_EntityPool* getEntityPool() { return mEntityPool; }
    G_GUIEntityPool* getGUIEntityPool() { return mGUIEntityPool; }
    G_MeshPool* getMeshPool() { return mMeshPool; }
    G_TexturePool* getTexturePool() { return mTexturePool; }
    G_WorldTree* getWorldTree() { return mWorldTree; }

    // Empties every pool and the world tree; they stay alive.
    void release();

private:
    G_DataOcean();

    G_ScriptPool* mScriptPool;
    G_ModelPool* mModelPool;
    G_CollisionObjecPool* mCollisionObjecPool;
    G_EntityPool* mEntityPool;
    G_GUIEntityPool* mGUIEntityPool;
    G_MeshPool* mMeshPool;
    G_TexturePool* mTexturePool;
    G_WorldTree* mWorldTree;

    static G_DataOcean* sInstance;
};

}  // namespace Korrin
