// engine/gui/gui_entity_pool.cpp
#include "engine/gui/gui_entity_pool.h"

#include <algorithm>

#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/view_group.h"

namespace Korrin {

G_GUIEntityPool* G_GUIEntityPool::mInstance = nullptr;

G_GUIEntityPool* G_GUIEntityPool::getInstance() {
    if (mInstance == nullptr) mInstance = new G_GUIEntityPool();
    return mInstance;
}

G_GUIEntityPool::G_GUIEntityPool() : mViewRoot(nullptr), mOwnerThread(std::this_thread::get_id()) {
    // Set before the root view is built, so a getInstance() call made during that construction
    // would get this pool instead of building another.
    if (mInstance == nullptr) mInstance = this;
    mViewRoot = new G_ViewRoot();
}

// The root must still exist for release(), and mInstance is cleared last, so the pool can still be
// found while the root is being deleted.
G_GUIEntityPool::~G_GUIEntityPool() {
    release();
    delete mViewRoot;
    mViewRoot = nullptr;
    if (mInstance == this) mInstance = nullptr;
}

// Keeps mViews and mIdsOfView in step. If id 7 belongs to view A and B is registered under it, 7
// leaves A's set, enters B's, and the result is false. Registering the same pair again also gives
// false. A null view takes the id without a reverse entry: lookups give null, yet getViewsTotal()
// counts it.
bool G_GUIEntityPool::registerView(int id, G_View* view) {
    if (view != nullptr) view->setId(id);
    bool fresh = true;
    auto found = mViews.find(id);
    if (found != mViews.end()) {
        fresh = false;
        auto ids = mIdsOfView.find(found->second);
        if (ids != mIdsOfView.end()) {
            ids->second.erase(id);
            if (ids->second.empty()) mIdsOfView.erase(ids);
        }
    }
    mViews[id] = view;
    if (view != nullptr) mIdsOfView[view].insert(id);
    return fresh;
}

// The view is neither deleted nor changed, and its other ids stay registered. An unknown id is
// ignored.
void G_GUIEntityPool::unregisterView(int id) {
    auto found = mViews.find(id);
    if (found == mViews.end()) return;
    auto ids = mIdsOfView.find(found->second);
    if (ids != mIdsOfView.end()) {
        ids->second.erase(id);
        if (ids->second.empty()) mIdsOfView.erase(ids);
    }
    mViews.erase(found);
}

// Workers (reply appliers, loaders) find views only under the engine lock,
// which is what keeps them from meeting a registration half done.
void G_GUIEntityPool::checkLookup(const char* what) const {
    if (std::this_thread::get_id() != mOwnerThread) KORRIN_ASSERT_ENGINE_LOCK(what);
}

G_View* G_GUIEntityPool::getViewById(int id) const {
    checkLookup("G_GUIEntityPool::getViewById");
    auto found = mViews.find(id);
    return found == mViews.end() ? nullptr : found->second;
}

int G_GUIEntityPool::getViewsTotal() const {
    checkLookup("G_GUIEntityPool::getViewsTotal");
    return static_cast<int>(mViews.size());
}

// The pointer serves only as a key and is never followed, so a view may call this from its
// destructor.
void G_GUIEntityPool::forgetView(const G_View* view) {
    auto ids = mIdsOfView.find(view);
    if (ids == mIdsOfView.end()) return;
    for (int id : ids->second) mViews.erase(id);
    mIdsOfView.erase(ids);
}

void G_GUIEntityPool::registerTexture(G_ABaseTexture* texture) {
    if (texture == nullptr) return;
    // Registered again before its parked deletion ran: the caller wants it kept.
    mTexturesToDelete.erase(std::remove(mTexturesToDelete.begin(), mTexturesToDelete.end(), texture),
                            mTexturesToDelete.end());
    ++mTextures[texture];
}

void G_GUIEntityPool::unregisterTexture(G_ABaseTexture* texture, bool release, bool deferred) {
    if (texture == nullptr) return;
    // The whole entry goes, even with a count of 3, so generateTexture() and release() no longer
    // reach the texture.
    mTextures.erase(texture);
    if (!release) return;
    const bool parked =
        std::find(mTexturesToDelete.begin(), mTexturesToDelete.end(), texture) != mTexturesToDelete.end();
    if (deferred) {
        // Parked once only, because deleteTextures() deletes every entry and a second copy would
        // be deleted twice.
        if (!parked) mTexturesToDelete.push_back(texture);
        return;
    }
    // Deleted at once below, so it must leave the parked list or deleteTextures() would delete it
    // again.
    if (parked) {
        mTexturesToDelete.erase(std::remove(mTexturesToDelete.begin(), mTexturesToDelete.end(), texture),
                                mTexturesToDelete.end());
    }
    delete texture;
}

int G_GUIEntityPool::getTextureCount(G_ABaseTexture* texture) const {
    auto found = mTextures.find(texture);
    return found == mTextures.end() ? 0 : found->second;
}

void G_GUIEntityPool::deleteTextures() {
    std::vector<G_ABaseTexture*> doomed;
    // The list is emptied before anything is deleted. A texture parked by a running destructor
    // goes into the fresh list and waits for the next call.
    doomed.swap(mTexturesToDelete);
    for (G_ABaseTexture* texture : doomed) delete texture;
}

void G_GUIEntityPool::generateTexture() {
    for (auto& entry : mTextures) {
        entry.first->generateTexture();
        // Pixels are released only after the GL texture has been made from them.
        entry.first->releaseImage();
    }
}

void G_GUIEntityPool::androidResume() {
    for (auto& entry : mTextures) {
        // Only the id is reset, with no GL delete. G_TextTexture, for one, does nothing while its
        // id is set, so the reset lets the next generateTexture() build it again.
        if (entry.first->m_texID != kNoTexture) entry.first->m_texID = kNoTexture;
    }
}

// Registering a texture unparks it and unregistering removes its entry, so no texture is in both
// collections and each is deleted once. The view maps are cleared last, as dying views may still
// call forgetView().
void G_GUIEntityPool::release() {
    mViewRoot->removeAllViews();
    deleteTextures();
    std::map<G_ABaseTexture*, int> textures;
    // Walking a local map keeps the iteration valid if a texture's destructor unregisters itself.
    textures.swap(mTextures);
    for (auto& entry : textures) delete entry.first;
    mViews.clear();
    mIdsOfView.clear();
    logPrint("G_GUIEntityPool", "G_GUIEntityPool released");
}

}  // namespace Korrin
