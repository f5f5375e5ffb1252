/*
 * Keeps one toolkit view and one texture per key and rebuilds the visible set from frame to frame.
 * Placing finds or makes the key's entry, lays out its view, refreshes the texture's picture only
 * when needed and marks the entry as placed. Drawing removes entries without that mark, clears it
 * on the rest and then paints the views through the root. A picture therefore has to be placed
 * again before the next draw to stay on screen.
 */
#include "app/ui/canvas_views.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "engine/asset/asset.h"
#include "engine/core/gl_state.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"

namespace {

// The picture in a power-of-two texture, top row first (the view's texture
// coordinates flip it), uploaded at the view's next draw after a change.
class CanvasTexture : public Korrin::G_ABaseTexture {
public:
    // Keeps only the `part` of the picture (already clipped to it).
    void setPicture(const Skin::SkinImage& picture, const Skin::SkinRect& part) {
        if (part.left == 0 && part.top == 0 && part.width() == picture.width() && part.height() == picture.height()) {
            mPicture = picture;
        } else {
            mPicture = Skin::SkinImage(part.width(), part.height());
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) mPicture.setPixel(x, y, picture.pixel(part.left + x, part.top + y));
        }
        mWidth = sideFor(mPicture.width());
        mHeight = sideFor(mPicture.height());
        deleteTexture();
        releaseImage();
    }
    // The share of the texture's width that holds picture: 100 pixels in a 128 wide texture give
    // 0.78125. Texture coordinates stop there, so the padding is not shown.
    float sMax() const { return mWidth ? static_cast<float>(mPicture.width()) / mWidth : 0.0f; }
    float tMax() const { return mHeight ? static_cast<float>(mPicture.height()) / mHeight : 0.0f; }

    void generateTexture() override {
        // Uploads once per picture: setPicture deletes the old texture first, because a name still
        // held in m_texID would end the call here.
        if (m_texID != Korrin::kNoTexture || !mPicture.ok()) return;
        // Zero filled, so the padding right of and below the picture is fully transparent.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(mWidth) * mHeight * 4, 0);
        for (int y = 0; y < mPicture.height(); ++y) {
            for (int x = 0; x < mPicture.width(); ++x) {
                const uint32_t c = mPicture.pixel(x, y);
                // Rows step by the texture's width, not the picture's, since the buffer covers the
                // padded size.
                unsigned char* p = &rgba[(static_cast<std::size_t>(y) * mWidth + x) * 4];
                p[0] = Skin::redOf(c);
                p[1] = Skin::greenOf(c);
                p[2] = Skin::blueOf(c);
                p[3] = Skin::alphaOf(c);
            }
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        m_texID = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL's default minifying filter needs mipmaps, and none are uploaded here. Nearest
        // sampling also keeps the padding from blending into the picture's edge.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }

private:
    static int sideFor(int size) {
        // Rounds up to a power of two: 100 becomes 128, 64 stays 64, and 0 gives 1.
        int side = 1;
        while (side < size) side *= 2;
        return side;
    }
    Skin::SkinImage mPicture;
};

}  // namespace

struct CanvasViews::Entry {
    Korrin::G_View* view = nullptr;
    std::unique_ptr<CanvasTexture> texture;
    unsigned int generation = 0;
    Skin::SkinRect part;
    bool uploaded = false;
    bool placed = false;
};

CanvasViews::CanvasViews() : mRoot(std::make_unique<Korrin::G_ViewRoot>()) {}

CanvasViews::~CanvasViews() { clear(); }

void CanvasViews::place(const void* key, const Skin::SkinImage& picture, unsigned int generation, int x, int y) {
    placePart(key, picture, Skin::SkinRect(0, 0, picture.width(), picture.height()), generation, x, y);
}

void CanvasViews::placePart(const void* key, const Skin::SkinImage& picture, const Skin::SkinRect& part,
                            unsigned int generation, int x, int y) {
    // A part reaching from -10 to 30 across is cut to 0 to 30; the remaining 30 pixels still start
    // at x and are not shifted by the 10 that were lost.
    const Skin::SkinRect clipped(std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, picture.width()),
                                 std::min(part.bottom, picture.height()));
    // Not placed this frame: a view left from an earlier frame is dropped at the draw.
    if (clipped.empty()) return;
    std::unique_ptr<Entry>& slot = mEntries[key];
    if (!slot) slot = std::make_unique<Entry>();
    Entry& e = *slot;
    if (!e.texture) e.texture = std::make_unique<CanvasTexture>();
    auto* params = new Korrin::G_AbsoluteLayoutParams(clipped.width(), clipped.height(), x, y);
    if (e.view == nullptr) {
        e.view = new Korrin::G_View();
        // The view is handed a plain pointer while the entry owns the texture, so the texture has
        // to outlive the view's use of it.
        e.view->setTexture(e.texture.get());
        mRoot->addView(e.view, params);
    } else {
        e.view->setLayoutParams(params);
    }
    // The pixels themselves are not compared: a caller that changes the picture has to pass a
    // different generation, or the old texture stays. A mere move changes only the layout.
    if (!e.uploaded || generation != e.generation || !(clipped == e.part)) {
        e.texture->setPicture(picture, clipped);
        e.part = clipped;
        e.generation = generation;
        e.uploaded = true;
        const float s = e.texture->sMax(), t = e.texture->tMax();
        // Row 0 of the texture is the picture's top, so the lower corners take the larger t and
        // the upper corners take 0.
        e.view->setTexCoord(Korrin::G_ABaseGUIEntity::LEFT_LOWER, 0.0f, t);
        e.view->setTexCoord(Korrin::G_ABaseGUIEntity::RIGHT_LOWER, s, t);
        e.view->setTexCoord(Korrin::G_ABaseGUIEntity::LEFT_UPPER, 0.0f, 0.0f);
        e.view->setTexCoord(Korrin::G_ABaseGUIEntity::RIGHT_UPPER, s, 0.0f);
    }
    // Placed later in the frame lies on top.
    mRoot->moveToLast(e.view);
    e.placed = true;
}

void CanvasViews::drop(Entry& entry) {
    // The view leaves the root before its texture is freed, as it still refers to that texture.
    if (entry.view) mRoot->removeView(entry.view);
    entry.view = nullptr;
    entry.texture.reset();
}

void CanvasViews::clear() {
    // Erasing an entry does not take its view out of the root, so each one is dropped before the
    // map is emptied.
    for (auto& kv : mEntries) drop(*kv.second);
    mEntries.clear();
}

void CanvasViews::draw(int width, int height, double elapsed) {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (!it->second->placed) {
            drop(*it->second);
            it = mEntries.erase(it);
        } else {
            it->second->placed = false;
            ++it;
        }
    }
    if (mEntries.empty()) return;
    mRoot->requestLayout(width, height);
    // Switches through the engine's state stack (the quads restore to its
    // top), the blend function through GL's own.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Korrin::GLAT::pushAttribute();
    Korrin::GLAT::pushColor();
    Korrin::GLAT::enableBlend();
    Korrin::GLAT::enableVertexArray();
    Korrin::GLAT::disableDepthTest();
    Korrin::GLAT::disableLighting();
    Korrin::GLAT::disableCullFace();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    mRoot->draw(elapsed);
    // glPopMatrix works on the selected matrix stack, so each mode is chosen again before its pop.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    Korrin::GLAT::popColor();
    Korrin::GLAT::popAttribute();
    glPopAttrib();
}
