// engine/gui/gui_manager.h
// G_GUIManager: the game's front door to the widget toolkit, one per process.
// Panels go under the root view, views are registered and found by id,
// interface images are loaded (now or at their first draw) into the texture
// registry, the window size lays the tree out, and the whole interface is
// drawn once per frame over the 3D scene.
// It keeps only the screen size; the root view and both registries live in
// the GUI entity pool, which it reaches through G_GUIEntityPool::getInstance()
// on every use (the data ocean owns the pool and may replace it).
// Lifetime: created by the first getInstance(), deleted by the game's
// shutdown; the destructor releases every bitmap-font library.
// No lock of its own: callers hold the engine lock, lookups included. The
// view registry is a plain map: a getViewById or getViewsTotal on one thread
// while registerView or unregisterView runs on another is a data race, and a
// view found is used under the same hold; the pool checks the hold of any
// lookup off the window thread. A lookup never makes the pool (before there
// is one it finds nothing). draw, androidResume, generate and
// release touch GL textures: window thread, GL context current.
#pragma once

#include <cstdint>
#include <functional>

namespace Korrin {

class G_ABaseTexture;
class G_GUIEntityPool;
class G_LayoutParams;
class G_View;

class G_GUIManager {
public:
    static G_GUIManager* getInstance();
    // The manager if it exists; never creates one.
    static G_GUIManager* existingInstance() { return mInstance; }

    ~G_GUIManager();
    G_GUIManager(const G_GUIManager&) = delete;
    G_GUIManager& operator=(const G_GUIManager&) = delete;

    int getScreenWidth() const { return mScreenWidth; }
    int getScreenHeight() const { return mScreenHeight; }
    // Stores the window size and lays the whole view tree out to it.
    void requestLayout(int width, int height);

    // Under the root, filling the window.
    void addContentView(G_View* view);
    void addContentView(G_View* view, G_LayoutParams* params);

    // False when the id replaced an earlier registration.
    bool registerView(int id, G_View* view);
    // Told of every registration that follows: the id, and false when it
    // replaced an earlier one. For whoever watches a build (tests); an empty
    // function stops it.
    void setRegistrationWatcher(std::function<void(int id, bool fresh)> watcher) { mWatcher = std::move(watcher); }
    G_View* getViewById(int id) const;
    void unregisterView(int id);
    int getViewsTotal() const;

    void registerTexture(G_ABaseTexture* texture);
    // (pack path, file name, type 1 TGA or 2 PNG, deferred, mode): a
    // registered texture, or null. Deferred images are read at their first
    // draw; the others are decoded now.
    G_ABaseTexture* registerTexture(const char* packageFile, const char* file, int type, bool deferred, int mode);
    // (texture, release, deferred)
    void unregisterTexture(G_ABaseTexture* texture, bool release, bool deferred);

    // Draws every visible view, back to front; `elapsed` is the frame time in
    // milliseconds, handed to every view.
    void draw(double elapsed);
    // After the GL context was recreated: every texture name is forgotten and
    // generated again at its next draw.
    void androidResume();
    // Every view's own texture gives up its pixels and GL texture.
    void generate();
    // Deletes every view under the root and every registered texture.
    void release();

private:
    G_GUIManager();
    // The current pool, made when there is none. Looked up on every use, not
    // kept: the data ocean may replace it.
    static G_GUIEntityPool* pool();

    int32_t mScreenWidth = 480;
    int32_t mScreenHeight = 320;
    std::function<void(int, bool)> mWatcher;

    static G_GUIManager* mInstance;
};

}  // namespace Korrin
