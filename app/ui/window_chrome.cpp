/*
 * Ties the native window, its skinned frame and the shared panel layer together. Events and the
 * pointer read on each frame go to the frame or to the layer, depending on whether they belong to
 * the caption band or to the view below it. View coordinates start under the band, so its height
 * is added on the way to the frame and subtracted on the way to the layer. A running drag, the
 * panel's (mPanelDrag) or the frame's own, takes view moves and releases before the layer sees
 * them.
 */
#include "app/ui/window_chrome.h"

#include <GL/gl.h>

#include "app/ui/panel_layer.h"
#include "app/ui/skin_edit.h"
#include "engine/core/log.h"

using Platform::WindowEvent;
using Platform::WindowEventType;
using Skin::SkinRect;

WindowChrome::WindowChrome(Platform::GameWindow& window)
    : mWindow(window), mOps(window.nativeDisplay(), window.nativeWindow()) {
    // The frame works the window through these callbacks. They capture `this`, so the object must
    // stay at its address while the frame can call them.
    FrameOps ops;
    // While a panel has the window's frame, its caption buttons are that panel's.
    ops.minimise = [this] {
        if (!PanelLayer::instance().captionCommand(kCaptionMinimise)) mOps.iconify();
    };
    ops.setMaximised = [this](bool on) {
        if (on) mOps.maximise();
        else mOps.restore();
    };
    ops.isMaximised = [this] { return mOps.maximised(); };
    // The panel is asked first; the window is asked to close only when no panel took the command.
    ops.close = [this] {
        if (!PanelLayer::instance().captionCommand(kCaptionClose)) mWindow.requestClose();
    };
    ops.beginDrag = [this](int x, int y) { mOps.beginDrag(x, y); };
    ops.dragMove = [this] { mOps.dragMove(); };
    ops.endDrag = [this] { mOps.endDrag(); };
    ops.setRegion = [this](const std::vector<SkinRect>& rows) {
        std::vector<Platform::WindowBox> boxes;
        for (const SkinRect& r : rows) boxes.push_back(Platform::WindowBox{r.left, r.top, r.width(), r.height()});
        mOps.setShape(boxes);
    };
    mFrame = std::make_unique<SkinWindowFrame>(SkinWindowFrame::kGameWindow, ops);
}

WindowChrome::~WindowChrome() { close(); }

// The current size is applied by hand, so the frame's buffer and the layer's view fit before any
// Resize event arrives.
void WindowChrome::open(std::function<bool()> pump, const std::string& programDir) {
    mOps.removeDecorations();
    mOps.setMinimumSize(SkinWindowFrame::kMinWidth, SkinWindowFrame::kMinHeight);
    mFrame->LoadFrameSkin();
    resized(mWindow.width(), mWindow.height());
    PanelLayer& layer = PanelLayer::instance();
    // The panel reports the press in view coordinates, while the window drag counts from the
    // window's top, hence the added band.
    layer.setWindowDrag([this](int x, int y) {
        mPanelDrag = true;
        mOps.beginDrag(x, y + Platform::kCaptionBandHeight);
    });
    layer.attachWindow(std::move(pump), programDir);
}

// The drag callback captures `this`, so the shared layer must drop it before this object goes
// away. The destructor calls this again after an explicit close, so the steps must bear repeating.
void WindowChrome::close() {
    PanelLayer& layer = PanelLayer::instance();
    layer.setWindowDrag(nullptr);
    layer.detachWindow();
    if (mPanelDrag) endPanelDrag();
}

void WindowChrome::endPanelDrag() {
    mPanelDrag = false;
    mOps.endDrag();
}

// The frame spans the whole window, the panels only the part below the band.
void WindowChrome::resized(int width, int height) {
    mFrame->RebuildBackBuffer(width, height);
    PanelLayer::instance().setViewSize(width, height - Platform::kCaptionBandHeight);
}

// True means the event is used up here; false leaves it to the caller.
bool WindowChrome::handle(const WindowEvent& e, int64_t nowMs) {
    PanelLayer& layer = PanelLayer::instance();
    const int band = Platform::kCaptionBandHeight;
    switch (e.type) {
    case WindowEventType::CaptionPress:
        if (e.button == 1) mFrame->lButtonDown(e.x, e.y, nowMs);
        return true;
    case WindowEventType::CaptionRelease:
        // During a panel drag other buttons' releases are swallowed too, so the frame gets no
        // release without its press.
        if (mPanelDrag) {
            if (e.button == 1) endPanelDrag();
            return true;
        }
        if (e.button == 1) mFrame->lButtonUp(e.x, e.y);
        return true;
    case WindowEventType::CaptionMove:
        // The window lags the pointer, which may cross into the band.
        if (mPanelDrag) {
            mOps.dragMove();
            return true;
        }
        mFrame->mouseMove(e.x, e.y);
        return true;
    case WindowEventType::ViewPress:
        return layer.mouseDown(e.x, e.y, nowMs);
    case WindowEventType::ViewRelease:
        // The press started a drag, so the release is the drag's alone.
        if (mPanelDrag) {
            endPanelDrag();
            return true;
        }
        // A caption drag that ended below the band is still the frame's.
        if (mFrame->dragging()) {
            mFrame->lButtonUp(e.x, e.y + band);
            return true;
        }
        return layer.mouseUp(e.x, e.y);
    case WindowEventType::ViewMove:
        if (mPanelDrag) {
            mOps.dragMove();
            return true;
        }
        if (mFrame->dragging()) {
            mFrame->mouseMove(e.x, e.y + band);
            return true;
        }
        return layer.mouseMove(e.x, e.y);
    case WindowEventType::KeyDown: {
        int key = e.key;
        // Modifiers travel as flag bits within the key code, as the layer takes a single int.
        if (e.modifiers & Platform::kModifierShift) key |= kKeyShiftFlag;
        if (e.modifiers & Platform::kModifierControl) key |= kKeyCtrlFlag;
        return layer.keyDown(key);
    }
    case WindowEventType::Text: {
        if (!layer.active()) return false;
        int refused = 0;
        // Characters without a GBK code are only logged; the rest of the text still reaches the
        // panel. The event counts as handled even if nothing remains.
        const std::string gbk = typedTextToGbk(e.text, &refused);
        if (refused > 0) Korrin::logPrint("WindowChrome", "%d typed character(s) have no GBK code: refused", refused);
        if (!gbk.empty()) layer.textInput(gbk);
        return true;
    }
    case WindowEventType::Resize:
        // When this returns true the reported size is not applied: the frame and the view keep
        // their former size.
        if (mOps.enforceMinimumSize(e.width, e.height)) return true;
        resized(e.width, e.height);
        return false;
    default:
        return false;
    }
}

void WindowChrome::frame(int64_t nowMs, bool windowShown) {
    PanelLayer& layer = PanelLayer::instance();
    const int band = Platform::kCaptionBandHeight;
    int x = -1, y = -1;
    // For a hidden window the pointer is not read, and x and y stay -1, which counts as outside.
    const bool onScreen = windowShown && mOps.pointer(x, y);
    const bool inWindow = onScreen && x >= 0 && y >= 0 && x < mWindow.width() && y < mWindow.height();
    // The pointer is read every frame for hovering: it also says when the
    // pointer has left the window, which no hover event does.
    if (!mFrame->dragging() && !mPanelDrag && (x != mPointerX || y != mPointerY)) {
        mFrame->mouseMove(inWindow ? x : -1, inWindow ? y : -1);
        const bool inView = inWindow && y >= band;
        if (inView) layer.mouseMove(x, y - band);
        else if (mPointerInView) layer.pointerLeft();
        // Remembered so that pointerLeft is sent once, on the move out of the view, and not for
        // every move outside it.
        mPointerInView = inView;
    }
    // Updated during drags as well, so hovering resumes with the first movement after the drag.
    mPointerX = x;
    mPointerY = y;
    layer.frame(nowMs);
    // Asked after layer.frame, so a change of caption owner made there shows in the same frame.
    mFrame->setKind(layer.captionOwner() ? SkinWindowFrame::kLoginPanel : SkinWindowFrame::kGameWindow);
    mOps.setHandCursor(mPointerInView && layer.wantsHandCursor());
}

void WindowChrome::draw(double elapsed) {
    const int W = mWindow.width(), H = mWindow.height();
    const int band = Platform::kCaptionBandHeight;
    GLint viewport[4] = {0, 0, 0, 0};
    // Saved because the viewport is changed twice below; the last line puts the caller's back.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, W, H);
    // The frame's edges lie over the view's outermost pixels, so it shows all around it.
    const SkinRect inner = mFrame->innerRect(band);
    const Skin::DialogBackBuffer& surface = mFrame->surface(inner);
    // Only the caption band and the three edges: the hole over the view is
    // clear, and blending it over the whole view every frame costs more
    // than the rest of the frame together.
    const SkinRect strips[kStripCount] = {
        SkinRect(0, 0, W, band),
        SkinRect(0, band, inner.left, H),
        SkinRect(inner.right, band, W, H),
        SkinRect(inner.left, inner.bottom, inner.right, H),
    };
    // The side strips run down to the bottom edge and the bottom strip fills only the gap between
    // them, so no pixel is blended twice. The address of each key element identifies its strip
    // from frame to frame.
    for (int i = 0; i < kStripCount; ++i)
        mViews.placePart(&mStripKeys[i], surface.image(), strips[i], mFrame->surfaceGeneration(), strips[i].left,
                         strips[i].top);
    mViews.draw(W, H, elapsed);
    // OpenGL's viewport origin is the lower left corner, so this height leaves out the band at the
    // top and the panels draw in view coordinates.
    glViewport(0, 0, W, H - band);
    PanelLayer::instance().draw(elapsed);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
