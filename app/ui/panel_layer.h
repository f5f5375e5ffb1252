// app/ui/panel_layer.h
// PanelLayer: the program's layer of modal panels above the game's views.
// It has its own view root (no game view id is used), is drawn last in every
// frame whatever the window state, and while a panel is open the top panel
// takes every mouse and key event of the game view. A tooltip view follows
// the pointer after a short hover.
// runModal shows a panel until it ends: on the window thread through a
// nested loop that keeps the window's frames running; from any other thread
// the panel is handed to the window thread and the caller waits. While the
// window closes every run returns at once. A run may keep its panel drawn
// after it ended, inert (its input is dropped), until the panel is run
// again in its place (it then comes to the top, above any panel left shown
// over it) or dismissed.
// Threads: runModal from any thread; everything else on the window thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/canvas_views.h"
#include "app/ui/skin_image.h"

class SkinPanel;

class PanelLayer {
public:
    // Runs on the window thread before the panel shows: (view area, program folder).
    using InitFn = std::function<void(const Skin::SkinRect&, const std::string&)>;

    static PanelLayer& instance();

    // --- set-up by the window (window thread) ---
    // The calling thread becomes the window thread; `pump` runs one turn of
    // the window's loop (input and one frame) and returns false once the
    // window is closing.
    void attachWindow(std::function<bool()> pump, const std::string& programDir);
    // The window is going: every waiting or nested run returns now, and no
    // new one starts.
    void detachWindow();
    void setViewSize(int width, int height);
    // How a panel's press starts a drag of the whole window (view coordinates
    // of the press); set by the window, none: panels cannot move it.
    void setWindowDrag(std::function<void(int, int)> begin);
    // Whether a box can be shown now (a window is attached and not closing).
    bool canShow() const;
    Skin::SkinRect viewArea() const;
    std::string programDir() const;

    // --- modal runs (any thread) ---
    // What becomes of the panel when its run ends.
    enum class AfterEnd { kClose, kKeepShown };
    // Returns the panel's result, or 0 when it could not be shown. A panel
    // kept shown is opened again where it is, without `init`.
    int runModal(SkinPanel& panel, const InitFn& init = InitFn(), AfterEnd after = AfterEnd::kClose);
    // A panel kept shown leaves the screen; returns once it is gone, so
    // that its owner may then change or delete it.
    void dismiss(SkinPanel& panel);

    // --- window thread: input in view coordinates (y down), true when taken ---
    bool active() const;
    bool mouseDown(int x, int y, int64_t timeMs);
    bool mouseUp(int x, int y);
    bool mouseMove(int x, int y);
    bool keyDown(int key);
    bool textInput(const std::string& gbk);
    void pointerLeft();
    // A panel's caption was pressed where no control lies: the window follows
    // the pointer until the button is released (window thread).
    void beginWindowDrag(int x, int y);
    // The pointer is over a control that wants the hand cursor.
    bool wantsHandCursor() const;
    // The open panel that has the window's frame (window thread); null: the
    // game window's own.
    SkinPanel* captionOwner() const;
    // A caption button's command for that panel; false when none takes it
    // (no such panel, or one kept shown after its run).
    bool captionCommand(int code);

    // --- window thread: once per frame ---
    // Takes panels handed over by other threads and ends finished ones.
    void frame(int64_t nowMs);
    // Draws every open panel and the tooltip over whatever was drawn.
    void draw(double elapsed);
    // Whether the tooltip shows now, and its text.
    bool tooltipShown(std::string* text = nullptr) const;
    // Where the tooltip is drawn (view coordinates); empty when none shows.
    Skin::SkinRect tooltipRect() const;

    // Test access: the open panels, bottom first.
    std::vector<SkinPanel*> openPanels() const;

private:
    PanelLayer();
    ~PanelLayer();
    struct Entry;
    struct Request;
    bool onWindowThread() const;
    SkinPanel* top() const;
    // The top panel when it takes input (a kept one does not).
    SkinPanel* inputPanel() const;
    Entry* openOnWindowThread(SkinPanel& panel, const InitFn& init, AfterEnd after);
    void removeOpen(SkinPanel& panel);
    void closeFinished();
    void syncViews();
    // The tooltip's box for `text`, at the origin.
    static Skin::SkinRect tooltipBox(const std::string& text);
    // Input and ticks reach a panel inside a dispatch; a panel that a
    // dispatch is inside of must outlive it, so its waiting thread is
    // released only when the outermost dispatch ends.
    class Dispatch;
    void releaseDeferred();

    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::thread::id mWindowThread;
    bool mAttached = false;
    bool mClosing = false;
    std::function<bool()> mPump;
    std::function<void(int, int)> mWindowDrag;
    std::string mProgramDir;
    int mViewWidth = 800;
    int mViewHeight = 480;
    std::vector<std::shared_ptr<Request>> mPending;
    // Window thread only.
    std::vector<std::unique_ptr<Entry>> mOpen;
    CanvasViews mViews;
    int64_t mNowMs = 0;
    std::string mTooltipText;
    int mTooltipX = 0;
    int mTooltipY = 0;
    bool mTooltipShown = false;
    int mDispatchDepth = 0;
    std::vector<std::shared_ptr<Request>> mDeferred;
};
