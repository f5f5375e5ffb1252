#include "app/ui/panel_layer.h"

#include <GL/gl.h>

#include <algorithm>

#include "app/ui/skin_panel.h"
#include "app/ui/skin_text.h"
#include "engine/asset/asset.h"
#include "engine/core/gl_state.h"
#include "engine/core/log.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/view_group.h"

using Skin::SkinRect;

namespace {

// A picture shown by a view: the panel's surface in a power-of-two texture,
// top row first, uploaded again whenever the picture changes.
class CanvasTexture : public Korrin::G_ABaseTexture {
public:
    void setPicture(const Skin::SkinImage& picture) {
        mPicture = picture;
        mWidth = sideFor(picture.width());
        mHeight = sideFor(picture.height());
        deleteTexture();
        releaseImage();
    }
    float sMax() const { return mWidth ? static_cast<float>(mPicture.width()) / mWidth : 0.0f; }
    float tMax() const { return mHeight ? static_cast<float>(mPicture.height()) / mHeight : 0.0f; }

    void generateTexture() override {
        if (m_texID != Korrin::kNoTexture || !mPicture.ok()) return;
        std::vector<unsigned char> rgba(static_cast<std::size_t>(mWidth) * mHeight * 4, 0);
        for (int y = 0; y < mPicture.height(); ++y) {
            for (int x = 0; x < mPicture.width(); ++x) {
                const uint32_t c = mPicture.pixel(x, y);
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
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }

private:
    static int sideFor(int size) {
        int side = 1;
        while (side < size) side *= 2;
        return side;
    }
    Skin::SkinImage mPicture;
};

}  // namespace

struct PanelLayer::Request {
    SkinPanel* panel = nullptr;
    InitFn init;
    bool done = false;
};

struct PanelLayer::Entry {
    SkinPanel* panel = nullptr;
    std::shared_ptr<Request> request;
    Korrin::G_View* view = nullptr;
    std::unique_ptr<CanvasTexture> texture;
    unsigned int shownGeneration = ~0u;
    Skin::SkinImage tooltipPicture;
};

PanelLayer& PanelLayer::instance() {
    static PanelLayer layer;
    return layer;
}

PanelLayer::PanelLayer() : mRoot(std::make_unique<Korrin::G_ViewRoot>()) {}

PanelLayer::~PanelLayer() = default;

void PanelLayer::attachWindow(std::function<bool()> pump, const std::string& programDir) {
    std::lock_guard<std::mutex> guard(mLock);
    mWindowThread = std::this_thread::get_id();
    mPump = std::move(pump);
    mProgramDir = programDir;
    mAttached = true;
    mClosing = false;
}

void PanelLayer::detachWindow() {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mClosing = true;
        mAttached = false;
        for (auto& r : mPending) r->done = true;
        mPending.clear();
        for (auto& e : mOpen)
            if (e->request) e->request->done = true;
    }
    mChanged.notify_all();
    if (onWindowThread()) {
        mOpen.clear();
        mTooltip.reset();
        mRoot->removeAllViews();
    }
}

void PanelLayer::setViewSize(int width, int height) {
    std::lock_guard<std::mutex> guard(mLock);
    mViewWidth = width;
    mViewHeight = height;
}

bool PanelLayer::canShow() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mAttached && !mClosing;
}

SkinRect PanelLayer::viewArea() const {
    std::lock_guard<std::mutex> guard(mLock);
    return SkinRect(0, 0, mViewWidth, mViewHeight);
}

std::string PanelLayer::programDir() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mProgramDir;
}

bool PanelLayer::onWindowThread() const { return std::this_thread::get_id() == mWindowThread; }

SkinPanel* PanelLayer::top() const { return mOpen.empty() ? nullptr : mOpen.back()->panel; }

bool PanelLayer::active() const { return !mOpen.empty(); }

std::vector<SkinPanel*> PanelLayer::openPanels() const {
    std::vector<SkinPanel*> panels;
    for (const auto& e : mOpen) panels.push_back(e->panel);
    return panels;
}

void PanelLayer::openOnWindowThread(SkinPanel& panel, const InitFn& init) {
    if (init) init(viewArea(), programDir());
    auto entry = std::make_unique<Entry>();
    entry->panel = &panel;
    mOpen.push_back(std::move(entry));
}

int PanelLayer::runModal(SkinPanel& panel, const InitFn& init) {
    if (!canShow()) return 0;
    if (onWindowThread()) {
        openOnWindowThread(panel, init);
        std::function<bool()> pump;
        {
            std::lock_guard<std::mutex> guard(mLock);
            pump = mPump;
        }
        // Frames go on inside the loop until the panel ends or the window goes.
        while (!panel.ended() && canShow())
            if (!pump || !pump()) break;
        auto it = std::find_if(mOpen.begin(), mOpen.end(), [&](const auto& e) { return e->panel == &panel; });
        if (it != mOpen.end()) {
            if ((*it)->view) mRoot->removeView((*it)->view);
            mOpen.erase(it);
        }
        return panel.result();
    }
    auto request = std::make_shared<Request>();
    request->panel = &panel;
    request->init = init;
    std::unique_lock<std::mutex> lock(mLock);
    if (!mAttached || mClosing) return 0;
    mPending.push_back(request);
    mChanged.wait(lock, [&] { return request->done; });
    return panel.result();
}

void PanelLayer::closeFinished() {
    for (auto it = mOpen.begin(); it != mOpen.end();) {
        Entry& e = **it;
        // Runs of the window thread close their panel themselves.
        if (e.request && e.panel->ended()) {
            if (e.view) mRoot->removeView(e.view);
            {
                std::lock_guard<std::mutex> guard(mLock);
                e.request->done = true;
            }
            mChanged.notify_all();
            it = mOpen.erase(it);
        } else {
            ++it;
        }
    }
}

void PanelLayer::frame(int64_t nowMs) {
    mNowMs = nowMs;
    std::vector<std::shared_ptr<Request>> pending;
    {
        std::lock_guard<std::mutex> guard(mLock);
        pending.swap(mPending);
    }
    for (auto& r : pending) {
        openOnWindowThread(*r->panel, r->init);
        mOpen.back()->request = r;
    }
    closeFinished();
    for (auto& e : mOpen) e->panel->tick(nowMs);
    closeFinished();
    SkinPanel* p = top();
    std::string text;
    int x = 0, y = 0;
    mTooltipShown = p != nullptr && p->tooltipNow(nowMs, text, x, y);
    if (mTooltipShown) {
        mTooltipText = text;
        mTooltipX = p->x() + x;
        mTooltipY = p->y() + y;
    }
}

bool PanelLayer::tooltipShown(std::string* text) const {
    if (mTooltipShown && text) *text = mTooltipText;
    return mTooltipShown;
}

bool PanelLayer::mouseDown(int x, int y, int64_t timeMs) {
    SkinPanel* p = top();
    if (!p) return false;
    p->mouseDown(x - p->x(), y - p->y(), timeMs);
    closeFinished();
    return true;
}

bool PanelLayer::mouseUp(int x, int y) {
    SkinPanel* p = top();
    if (!p) return false;
    p->mouseUp(x - p->x(), y - p->y());
    closeFinished();
    return true;
}

bool PanelLayer::mouseMove(int x, int y) {
    SkinPanel* p = top();
    if (!p) return false;
    p->mouseMove(x - p->x(), y - p->y());
    return true;
}

bool PanelLayer::keyDown(int key) {
    SkinPanel* p = top();
    if (!p) return false;
    p->keyDown(key);
    closeFinished();
    return true;
}

bool PanelLayer::textInput(const std::string& gbk) {
    SkinPanel* p = top();
    if (!p) return false;
    p->textInput(gbk);
    return true;
}

void PanelLayer::pointerLeft() {
    if (SkinPanel* p = top()) p->mouseLeave();
}

bool PanelLayer::wantsHandCursor() const {
    SkinPanel* p = top();
    return p != nullptr && p->wantsHandCursor();
}

void PanelLayer::syncViews() {
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        w = mViewWidth;
        h = mViewHeight;
    }
    auto place = [&](Entry& e, const Skin::SkinImage& picture, unsigned int generation, int x, int y) {
        if (!e.texture) e.texture = std::make_unique<CanvasTexture>();
        if (e.view == nullptr) {
            e.view = new Korrin::G_View();
            e.view->setTexture(e.texture.get());
            mRoot->addView(e.view, new Korrin::G_AbsoluteLayoutParams(picture.width(), picture.height(), x, y));
        }
        if (generation != e.shownGeneration) {
            e.texture->setPicture(picture);
            e.shownGeneration = generation;
            const float s = e.texture->sMax(), t = e.texture->tMax();
            e.view->setTexCoord(Korrin::G_ABaseGUIEntity::LEFT_LOWER, 0.0f, t);
            e.view->setTexCoord(Korrin::G_ABaseGUIEntity::RIGHT_LOWER, s, t);
            e.view->setTexCoord(Korrin::G_ABaseGUIEntity::LEFT_UPPER, 0.0f, 0.0f);
            e.view->setTexCoord(Korrin::G_ABaseGUIEntity::RIGHT_UPPER, s, 0.0f);
        }
        e.view->setLayoutParams(new Korrin::G_AbsoluteLayoutParams(picture.width(), picture.height(), x, y));
        // The last opened lies on top.
        mRoot->moveToLast(e.view);
    };
    for (auto& e : mOpen) {
        const Skin::SkinCanvas& surface = e->panel->surface();
        place(*e, surface.image(), e->panel->surfaceGeneration(), e->panel->x(), e->panel->y());
    }
    if (mTooltipShown) {
        const Skin::SkinFont font = Skin::SkinFont::select(12, Skin::kFontCommon);
        const int tw = font.measure(mTooltipText) + 8, th = font.height() + 6;
        Skin::SkinCanvas tip(tw, th, 0xFF000000u);
        tip.fill(SkinRect(1, 1, tw - 1, th - 1), 0xFFFFFFE1u);
        font.draw(tip, 4, 3, mTooltipText, 0xFF000000u);
        if (!mTooltip) mTooltip = std::make_unique<Entry>();
        // The tooltip's picture is remade only when its text changes.
        const unsigned int generation = static_cast<unsigned int>(std::hash<std::string>()(mTooltipText));
        place(*mTooltip, tip.image(), generation, mTooltipX, mTooltipY);
    } else if (mTooltip) {
        if (mTooltip->view) mRoot->removeView(mTooltip->view);
        mTooltip.reset();
    }
    mRoot->requestLayout(w, h);
}

void PanelLayer::draw(double elapsed) {
    if (mOpen.empty() && !mTooltip) return;
    syncViews();
    int w = 0, h = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        w = mViewWidth;
        h = mViewHeight;
    }
    // Switches through the engine's state stack (the quads restore to its top),
    // the blend function through GL's own.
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
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    mRoot->draw(elapsed);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    Korrin::GLAT::popColor();
    Korrin::GLAT::popAttribute();
    glPopAttrib();
}
