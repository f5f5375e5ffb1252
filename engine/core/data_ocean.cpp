/*
 * Gathers the engine's pool singletons and the world tree behind one lazily made object, which
 * fetches them in its constructor, empties them in release() and deletes them in its destructor.
 */
#include "engine/core/data_ocean.h"

#include "engine/core/log.h"
#include "engine/core/pools.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/scene/world_tree.h"

namespace Korrin {

G_DataOcean* G_DataOcean::sInstance = nullptr;

G_DataOcean* G_DataOcean::getInstance() {
    // sInstance is set after the constructor returns, so a pool that called getInstance() while
    // being made would start a second G_DataOcean.
    if (!sInstance) sInstance = new G_DataOcean();
    return sInstance;
}

G_DataOcean::G_DataOcean() {
    logPrint("G_DataOcean", "initiated");
    mScriptPool = G_ScriptPool::getInstance();
    mModelPool = G_ModelPool::getInstance();
    mCollisionObjecPool = G_CollisionObjecPool::getInstance();
    mEntityPool = G_EntityPool::getInstance();
    mGUIEntityPool = G_GUIEntityPool::getInstance();
    mMeshPool = G_MeshPool::getInstance();
    mTexturePool = G_TexturePool::getInstance();
    mWorldTree = G_WorldTree::getInstance();
}

void G_DataOcean::release() {
    mScriptPool->release();
    mModelPool->release();
    mCollisionObjecPool->release();
    mEntityPool->release();
    mGUIEntityPool->release();
    mMeshPool->release();
    mTexturePool->release();
    mWorldTree->release();
    logPrint("G_DataOcean", "released");
}

G_DataOcean::~G_DataOcean() {
    // Entities go before the collision objects and models they name, models
    // before their meshes and textures; plug-in libraries close last.
    delete mEntityPool;
    delete mCollisionObjecPool;
    delete mModelPool;
    delete mMeshPool;
    delete mTexturePool;
    delete mWorldTree;
    delete mGUIEntityPool;
    delete mScriptPool;
    // With the pointer cleared, the next getInstance() builds a fresh object and fetches the
    // singletons again.
    if (sInstance == this) sInstance = nullptr;
}

}  // namespace Korrin
