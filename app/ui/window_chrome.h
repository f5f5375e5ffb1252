// app/ui/window_chrome.h
// WindowChrome: the game window's own outline and its panels, wired to the
// X11 window. It paints the skinned frame and caption (title, account,
// caption buttons) around the game view, routes the window's input (caption
// presses drag, double-click maximises, caption buttons minimise, maximise
// or close; while a panel is open it takes every view and key event, and a
// panel with a caption of its own drags the window by it; a panel that has
// the window's frame gives it the login's form and gets its caption
// buttons), keeps
// the window's outline and minimum size, and shows the hand cursor over
// links. The frame driver calls handle() for each window event, frame() and
// draw() once per frame (draw after the game has drawn its view).
// Window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/canvas_views.h"
#include "app/ui/window_frame.h"
#include "platform/window/game_window.h"
#include "platform/window/window_frame_ops.h"

class WindowChrome {
public:
    explicit WindowChrome(Platform::GameWindow& window);
    ~WindowChrome();
    WindowChrome(const WindowChrome&) = delete;
    WindowChrome& operator=(const WindowChrome&) = delete;

    // Frame skin, outline, minimum size; the panel layer starts showing
    // panels, `pump` being one turn of the window's loop.
    void open(std::function<bool()> pump, const std::string& programDir);
    // Panels stop: waiting boxes return at once.
    void close();

    // True when the event was the frame's or a panel's: the game must not see it.
    bool handle(const Platform::WindowEvent& event, int64_t nowMs);
    // `windowShown` false: the window is iconified or covered, so there is
    // no pointer over it to read (an X round trip a frame saved).
    void frame(int64_t nowMs, bool windowShown = true);
    // Caption band and frame edges around the view, then the panels over it;
    // the view's viewport is set again afterwards.
    void draw(double elapsed);

    void setTitle(const std::string& gbk) { mFrame->setTitle(gbk); }
    void setAccount(const std::string& gbk) { mFrame->setAccount(gbk); }
    SkinWindowFrame& windowFrame() { return *mFrame; }
    Platform::WindowFrameOps& ops() { return mOps; }

private:
    void resized(int width, int height);
    void endPanelDrag();

    Platform::GameWindow& mWindow;
    Platform::WindowFrameOps mOps;
    std::unique_ptr<SkinWindowFrame> mFrame;
    CanvasViews mViews;
    int mPointerX = -1;
    int mPointerY = -1;
    bool mPointerInView = false;
    // A panel's caption press is dragging the window.
    bool mPanelDrag = false;
    // The frame is shown as the caption band and the left, right and bottom
    // edges; one key for each.
    static constexpr int kStripCount = 4;
    const char mStripKeys[kStripCount] = {};
};
