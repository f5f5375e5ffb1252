// app/ui/skin_panel.h
// SkinPanel: the base of the program's skinned dialogs, drawn as panels in
// the game view. A panel has a back buffer with the panel picture stretched
// over it and its corners rounded by a 9 x 9 ellipse, the controls laid on
// it (SkinControl), and the texts the dialog draws on every paint. Input
// reaches it in its own client coordinates (y down): the panel tracks the
// control under the pointer (enter and leave), the control that holds the
// mouse after a press, the focused control, and turns a second press within
// the double-click time into a double-click.
// A panel and its controls live on the thread that shows them (the window
// thread); nothing here locks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/dialog_back_buffer.h"

class SkinPanel;

// Key codes the panels understand (the engine's key codes of the window).
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;
constexpr int kKeyTab = 0x09;

class SkinControl {
public:
    SkinControl(int id, const Skin::SkinRect& rect) : mId(id), mRect(rect) {}
    virtual ~SkinControl() = default;
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    int id() const { return mId; }
    const Skin::SkinRect& rect() const { return mRect; }
    void setRect(const Skin::SkinRect& rect);
    bool isVisible() const { return mVisible; }
    void setVisible(bool visible);
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    const std::string& windowText() const { return mText; }
    void setWindowText(const std::string& text);
    SkinPanel* panel() const { return mPanel; }
    bool hasFocus() const;

    // Paints the control into the panel's surface at its rectangle.
    virtual void paint(Skin::DialogBackBuffer& canvas) = 0;

    // Points are in the panel's client coordinates.
    virtual void onMouseMove(int, int) {}
    virtual void onMouseLeave() {}
    virtual void onLButtonDown(int, int) {}
    virtual void onLButtonUp(int, int) {}
    // Without a handler of its own a double-click is a press.
    virtual void onLButtonDblClk(int x, int y) { onLButtonDown(x, y); }
    virtual void onKillFocus() {}
    // Keys and typed text (GBK) reach the focused control; true: handled.
    virtual bool onKeyDown(int) { return false; }
    virtual void onText(const std::string&) {}
    // Called with the panel clock on every frame while the panel is shown.
    virtual void onTick(int64_t) {}
    // Whether a press gives this control the keyboard focus.
    virtual bool takesFocus() const { return false; }
    // Shown by the pointer after a short hover; empty: none.
    virtual std::string tooltip() const { return std::string(); }
    // The pointer over the control is a hand.
    virtual bool handCursor() const { return false; }

protected:
    // The panel repaints before it is shown next.
    void invalidate();
    // A click (command) to the panel, as a control notifies its dialog.
    void notifyClick();

private:
    friend class SkinPanel;
    int mId;
    Skin::SkinRect mRect;
    bool mVisible = true;
    bool mEnabled = true;
    std::string mText;
    SkinPanel* mPanel = nullptr;
};

class SkinPanel {
public:
    // Two presses closer than this (and near each other) make a double-click.
    static constexpr int64_t kDoubleClickMs = 500;
    static constexpr int kDoubleClickSlop = 4;
    // The panel skin, found beside the program.
    static constexpr const char* kPanelSkin = "./UI/panel.png";

    SkinPanel() = default;
    virtual ~SkinPanel();
    SkinPanel(const SkinPanel&) = delete;
    SkinPanel& operator=(const SkinPanel&) = delete;

    // Position in the game view (top-left, y down) and client size.
    int x() const { return mX; }
    int y() const { return mY; }
    int width() const { return mBackBuffer.width(); }
    int height() const { return mBackBuffer.height(); }
    void moveTo(int x, int y);
    const std::string& caption() const { return mCaption; }
    void setCaption(const std::string& caption) { mCaption = caption; }

    // The set-up every skinned dialog runs once its size is known: a back
    // buffer of the client size, the panel picture stretched over it, the
    // corners rounded by a 9 x 9 ellipse. A zero size gets no picture.
    void setupSkin(int width, int height, const std::string& programDir);
    Skin::DialogBackBuffer& backBuffer() { return mBackBuffer; }
    // A picture file stretched into a rectangle of the back buffer; the path
    // is resolved beside the program. Nothing on a zero-sized buffer or a
    // file that does not load.
    void drawImageFile(const Skin::SkinRect& rect, const std::string& path, const std::string& programDir);

    // Takes ownership; the control's id finds it.
    SkinControl* addControl(std::unique_ptr<SkinControl> control);
    SkinControl* control(int id) const;
    const std::vector<std::unique_ptr<SkinControl>>& controls() const { return mControls; }
    SkinControl* focus() const { return mFocus; }
    void setFocus(SkinControl* control);
    // Tab order: the controls that take the focus, in the order they were added.
    void focusNext(bool backwards);
    SkinControl* hovered() const { return mHover; }

    // The picture shown: the back buffer, the dialog's texts, the controls;
    // made again only after something changed.
    const Skin::DialogBackBuffer& surface();
    // Bumped each time the surface is made again.
    unsigned int surfaceGeneration() const { return mSurfaceGeneration; }
    void invalidate() { mDirty = true; }
    bool dirty() const { return mDirty; }

    // Input in panel client coordinates; the time in milliseconds.
    void mouseDown(int x, int y, int64_t timeMs);
    void mouseUp(int x, int y);
    void mouseMove(int x, int y);
    // The pointer left the panel.
    void mouseLeave();
    void keyDown(int key);
    // Typed text, GBK, for the focused control.
    void textInput(const std::string& gbk);
    // Where the pointer was last seen, in client coordinates (far outside
    // once it left the panel's window).
    int pointerX() const { return mPointerX; }
    int pointerY() const { return mPointerY; }
    void tick(int64_t nowMs);

    // A drag of the panel itself, started by a dialog's press handler.
    void beginDrag(int x, int y);
    bool dragging() const { return mDragging; }

    // The control under the pointer wants the hand cursor.
    bool wantsHandCursor() const { return mHover != nullptr && mHover->handCursor(); }
    // Text and place of the tooltip to show now, if any.
    bool tooltipNow(int64_t nowMs, std::string& text, int& x, int& y) const;
    static constexpr int64_t kTooltipDelayMs = 500;

    // Ends the modal run with this result.
    void endDialog(int result);
    bool ended() const { return mEnded; }
    // Shown again after it ended (a refused request keeps the input as typed).
    void reopen() {
        mEnded = false;
        mResult = 0;
        mDirty = true;
    }
    int result() const { return mResult; }

    // A control's click (WM_COMMAND with BN_CLICKED).
    virtual void onCommand(int) {}
    // A panel that stands for a window of its own (the login) has the game
    // window's frame while it is open: no caption of its own, and the
    // frame's caption buttons reach it here.
    virtual bool ownsWindowCaption() const { return false; }
    virtual void onCaptionCommand(int) {}

protected:
    // The dialog's own texts, drawn on every paint.
    virtual void paintContent(Skin::DialogBackBuffer&) {}
    // Key handling before the controls; true when handled.
    virtual bool preTranslateKey(int key);
    // A press that no control took.
    virtual void onLButtonDown(int, int) {}

private:
    static constexpr int kFarAway = -100000;
    SkinControl* controlAt(int x, int y) const;

    int mX = 0;
    int mY = 0;
    std::string mCaption;
    Skin::DialogBackBuffer mBackBuffer;
    Skin::DialogBackBuffer mSurface;
    bool mDirty = true;
    unsigned int mSurfaceGeneration = 0;
    std::vector<std::unique_ptr<SkinControl>> mControls;
    SkinControl* mHover = nullptr;
    SkinControl* mCapture = nullptr;
    SkinControl* mFocus = nullptr;
    int64_t mLastDownMs = -1;
    int mLastDownX = 0;
    int mLastDownY = 0;
    int64_t mHoverSinceMs = -1;
    int mPointerX = kFarAway;
    int mPointerY = kFarAway;
    int64_t mNowMs = 0;
    bool mDragging = false;
    int mDragX = 0;
    int mDragY = 0;
    bool mEnded = false;
    int mResult = 0;
};
