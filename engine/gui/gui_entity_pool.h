// engine/gui/gui_entity_pool.h
// G_GUIEntityPool: the toolkit's store, one per process. Owns the root view,
// keeps the registry of views by id (not owning) and the registry of
// interface textures with a registration count (owning), and parks textures
// whose deletion must wait for the drawing thread.
// Lifetime: created by the first getInstance() (the data ocean, the GUI
// manager or the event manager); release() empties it but keeps the root;
// the destructor clears the singleton so a later getInstance() starts afresh.
// A view that dies or leaves the tree is forgotten by the registry
// (forgetView), so getViewById never hands out a deleted view.
// No lock: callers hold the engine lock. Where the engine lock's checks are
// live (thread_synchronizer.h) a lookup from any thread but the one that
// made the pool (the window thread, whose frame holds the lock) stops the
// program when it does not hold the lock. GL work (generateTexture, texture
// deletion) runs in the frame on the window thread; other threads give
// textures up with deferred deletion.
#pragma once

#include <map>
#include <set>
#include <thread>
#include <vector>

namespace Korrin {

class G_ABaseTexture;
class G_View;
class G_ViewRoot;

class G_GUIEntityPool {
public:
    static G_GUIEntityPool* getInstance();
    // The pool if it exists; never creates one.
    static G_GUIEntityPool* existingInstance() { return mInstance; }

    G_GUIEntityPool();
    ~G_GUIEntityPool();
    G_GUIEntityPool(const G_GUIEntityPool&) = delete;
    G_GUIEntityPool& operator=(const G_GUIEntityPool&) = delete;

    G_ViewRoot* getViewRoot() const { return mViewRoot; }

    // Sets the view's id and enters it; false when another registration of
    // the id was replaced (that view is neither deleted nor changed).
    bool registerView(int id, G_View* view);
    void unregisterView(int id);
    G_View* getViewById(int id) const;
    int getViewsTotal() const;
    // Drops every registration of the view (it is dying or leaving the tree).
    void forgetView(const G_View* view);

    void registerTexture(G_ABaseTexture* texture);
    // (texture, release, deferred): leaves the registry whatever its count;
    // with release, deleted now or at the next deleteTextures().
    void unregisterTexture(G_ABaseTexture* texture, bool release, bool deferred);
    // Registration count; 0 when not registered.
    int getTextureCount(G_ABaseTexture* texture) const;
    void deleteTextures();
    void generateTexture();
    void androidResume();
    // Deletes every view under the root and every registered texture.
    void release();

private:
    void checkLookup(const char* what) const;

    G_ViewRoot* mViewRoot;
    std::thread::id mOwnerThread;
    std::map<int, G_View*> mViews;
    std::map<G_ABaseTexture*, int> mTextures;
    std::vector<G_ABaseTexture*> mTexturesToDelete;
    // The ids under which each view is registered, so a dying view is
    // forgotten without a scan.
    std::map<const G_View*, std::set<int>> mIdsOfView;

    static G_GUIEntityPool* mInstance;
};

}  // namespace Korrin
