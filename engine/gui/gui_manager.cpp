/*
 * Passes the game's calls on to the GUI entity pool and its root view, and wraps the widget
 * drawing of a frame in the GL state it needs. requestLayout() stores the window size that draw()
 * builds its projection from, so until it has run the defaults of 480 by 320 apply. Registrations
 * go straight to the pool, and the watcher hears of a view afterwards, while lookups avoid pool()
 * so that asking creates nothing. Loading an image by file name ends in the same pool registration
 * as handing over a finished texture.
 */
#include "engine/gui/gui_manager.h"

#include <GL/gl.h>

#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/gui_entity_pool.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"

namespace Korrin {

G_GUIManager* G_GUIManager::mInstance = nullptr;

G_GUIManager* G_GUIManager::getInstance() {
    if (!mInstance) mInstance = new G_GUIManager;
    return mInstance;
}

// Touching the pool here means one exists as soon as the manager does.
G_GUIManager::G_GUIManager() { pool(); }

G_GUIManager::~G_GUIManager() {
    G_ImageFont::releaseLib();
    // Without this the next getInstance() would return the deleted object instead of making a new
    // one.
    if (mInstance == this) mInstance = nullptr;
    logPrint("G_GUIManager", "released");
}

G_GUIEntityPool* G_GUIManager::pool() { return G_GUIEntityPool::getInstance(); }

void G_GUIManager::requestLayout(int width, int height) {
    logPrint("UI is requesting layout...", "%s", "");
    mScreenWidth = width;
    mScreenHeight = height;
    pool()->getViewRoot()->requestLayout(width, height);
}

void G_GUIManager::addContentView(G_View* view) {
    // Both sizes are FILL_PARENT (-1) and the offset is 0, 0.
    G_LayoutParams* fill = new G_LayoutParams(-1, -1, 0, 0);
    if (pool()->getViewRoot()->addView(view, fill) != 0) delete fill;  // refused: nobody took them
}

void G_GUIManager::addContentView(G_View* view, G_LayoutParams* params) { pool()->getViewRoot()->addView(view, params); }

bool G_GUIManager::registerView(int id, G_View* view) {
    const bool fresh = pool()->registerView(id, view);
    if (mWatcher) mWatcher(id, fresh);
    return fresh;
}
// Lookups never make a pool: before there is one they find nothing.
G_View* G_GUIManager::getViewById(int id) const {
    const G_GUIEntityPool* entities = G_GUIEntityPool::existingInstance();
    return entities ? entities->getViewById(id) : nullptr;
}
void G_GUIManager::unregisterView(int id) { pool()->unregisterView(id); }
int G_GUIManager::getViewsTotal() const {
    const G_GUIEntityPool* entities = G_GUIEntityPool::existingInstance();
    return entities ? entities->getViewsTotal() : 0;
}
void G_GUIManager::registerTexture(G_ABaseTexture* texture) { pool()->registerTexture(texture); }

// The deferred constructors take the file name before the pack path, while the decoders take the
// pack path first. A type that is neither TGA nor PNG leaves the pointer null and ends in the same
// log line as a failed decode.
G_ABaseTexture* G_GUIManager::registerTexture(const char* packageFile, const char* file, int type, bool deferred,
                                              int mode) {
    G_ABaseTexture* texture = nullptr;
    if (type == kTextureTypeTga) {
        texture = deferred ? new G_Tga(file, packageFile, mode)
                           : G_Tga_Decoder::getInstance()->decodeTexture(packageFile, file, mode);
    } else if (type == kTextureTypePng) {
        texture = deferred ? new G_Png(file, packageFile, mode)
                           : G_Png_Decoder::getInstance()->decodeTexture(packageFile, file, mode);
    }
    if (!texture) {
        logPrint("registerTexture failed ", "texturePtr == null nTextureType = %d", type);
        return nullptr;
    }
    pool()->registerTexture(texture);
    return texture;
}

void G_GUIManager::unregisterTexture(G_ABaseTexture* texture, bool release, bool deferred) {
    pool()->unregisterTexture(texture, release, deferred);
}

void G_GUIManager::draw(double elapsed) {
    GLAT::pushAttribute();
    GLAT::pushColor();
    GLAT::enableBlend();
    GLAT::enableVertexArray();
    GLAT::disableDepthTest();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left: in a 480 by 320 window, (480, 320)
    // is the top right corner.
    glOrtho(0, mScreenWidth, 0, mScreenHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    G_GUIEntityPool* entities = pool();
    // Textures given up with deferred deletion die here, on the GL thread.
    entities->deleteTextures();
    // The views are drawn as one run of quads: consecutive quads change only
    // what differs between them, and the state is settled when the run ends.
    GLAT::beginQuadRun();
    entities->getViewRoot()->draw(elapsed);
    GLAT::endQuadRun();

    // Each pop must name its own matrix stack first, as glPopMatrix() acts on the current mode.
    // Modelview comes last, so it is the mode left current for the caller.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    GLAT::popColor();
    GLAT::popAttribute();
}

void G_GUIManager::androidResume() {
    G_GUIEntityPool* entities = pool();
    entities->androidResume();
    entities->getViewRoot()->androidResume();
}

void G_GUIManager::generate() { pool()->getViewRoot()->releaseTexture(); }

void G_GUIManager::release() { pool()->release(); }

}  // namespace Korrin
