// platform/window/window_frame_ops.h
// What the skinned frame does to the real X11 window: its shape (the SHAPE
// extension, read back for tests), no decorations of a window manager (the
// program paints its own), moves that follow the pointer during a caption
// drag, maximising to the work area (_NET_WORKAREA, else the screen) and
// restoring, iconifying, the minimum size (size hints, and enforced where no
// window manager does), the hand cursor, the pointer's place, and the
// warning beep.
// Everything works without a window manager.
// Window thread (the thread that owns the display connection).
#pragma once

#include <vector>

struct _XDisplay;

namespace Platform {

struct WindowBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowBox& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

class WindowFrameOps {
public:
    WindowFrameOps(_XDisplay* display, unsigned long window);

    // Rectangles in window pixels (x, y, width, height).
    void setShape(const std::vector<WindowBox>& rectangles);
    static std::vector<WindowBox> readShape(_XDisplay* display, unsigned long window);
    void removeDecorations();

    // The window's place on the root window and its size.
    WindowBox geometry() const;
    void moveTo(int x, int y);

    // (x, y): where the press was, in window pixels.
    void beginDrag(int x, int y);
    void dragMove();
    void endDrag();
    bool dragging() const { return mDragging; }

    // _NET_WORKAREA of the current desktop, else the whole screen.
    WindowBox workArea() const;
    void maximise();
    void restore();
    bool maximised() const { return mMaximised; }
    void iconify();

    void setMinimumSize(int width, int height);
    // Without a window manager nothing stops a smaller size: this puts the
    // window back to at least the minimum. True when it had to.
    bool enforceMinimumSize(int width, int height);

    void setHandCursor(bool hand);
    bool handCursor() const { return mHand; }
    // The pointer in window pixels; false when it is not on the window's screen.
    bool pointer(int& x, int& y) const;
    void beep();

private:
    _XDisplay* mDisplay;
    unsigned long mWindow;
    bool mDragging = false;
    int mDragRootX = 0;
    int mDragRootY = 0;
    WindowBox mDragStart;
    bool mMaximised = false;
    WindowBox mRestore;
    int mMinWidth = 0;
    int mMinHeight = 0;
    bool mHand = false;
    unsigned long mHandCursor = 0;
};

}  // namespace Platform
