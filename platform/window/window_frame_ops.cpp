/*
 * Drives one X11 window directly through Xlib, for a program that draws its own frame. Instance
 * methods do nothing, or return a default result, while the display or a window they need is
 * missing. Dragging and maximising both start from geometry(): beginDrag stores it as the base
 * that dragMove offsets, and maximise stores it as the box that restore puts back. The drag,
 * maximised and hand flags record what was asked through this object, not what a window manager
 * did on its own.
 */
#include "platform/window/window_frame_ops.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <algorithm>

namespace Platform {

WindowFrameOps::WindowFrameOps(_XDisplay* display, unsigned long window) : mDisplay(display), mWindow(window) {}

void WindowFrameOps::setShape(const std::vector<WindowBox>& rectangles) {
    if (!mDisplay || !mWindow) return;
    int eventBase = 0, errorBase = 0;
    if (!XShapeQueryExtension(mDisplay, &eventBase, &errorBase)) return;
    std::vector<XRectangle> rects;
    for (const WindowBox& b : rectangles) {
        // Dropped before the casts below, where a width of -1 would turn into 65535.
        if (b.width <= 0 || b.height <= 0) continue;
        rects.push_back(XRectangle{static_cast<short>(b.x), static_cast<short>(b.y),
                                   static_cast<unsigned short>(b.width), static_cast<unsigned short>(b.height)});
    }
    // An empty list is still sent: it sets an empty bounding region, so nothing of the window
    // shows.
    XShapeCombineRectangles(mDisplay, mWindow, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
    XFlush(mDisplay);
}

std::vector<WindowBox> WindowFrameOps::readShape(_XDisplay* display, unsigned long window) {
    std::vector<WindowBox> boxes;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i) boxes.push_back(WindowBox{rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects) XFree(rects);
    return boxes;
}

void WindowFrameOps::removeDecorations() {
    if (!mDisplay || !mWindow) return;
    // The window manager's own hints: flags (decorations), functions, decorations 0, ...
    long hints[5] = {2, 0, 0, 0, 0};
    // False creates the atom when no client has named it yet, whereas workArea only looks its
    // atoms up.
    const Atom motif = XInternAtom(mDisplay, "_MOTIF_WM_HINTS", False);
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, hence the type
    // of hints.
    XChangeProperty(mDisplay, mWindow, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

WindowBox WindowFrameOps::geometry() const {
    WindowBox box;
    if (!mDisplay || !mWindow) return box;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(mDisplay, mWindow, &attributes)) return box;
    Window child = 0;
    // The attributes give x and y relative to the parent, which may be a window manager's frame;
    // translating the window's origin gives its place on the root.
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), 0, 0, &box.x, &box.y, &child);
    box.width = attributes.width;
    box.height = attributes.height;
    return box;
}

void WindowFrameOps::moveTo(int x, int y) {
    if (!mDisplay || !mWindow) return;
    XMoveWindow(mDisplay, mWindow, x, y);
    XFlush(mDisplay);
}

bool WindowFrameOps::pointer(int& x, int& y) const {
    if (!mDisplay || !mWindow) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned int mask = 0;
    return XQueryPointer(mDisplay, mWindow, &root, &child, &rootX, &rootY, &x, &y, &mask) == True;
}

void WindowFrameOps::beginDrag(int x, int y) {
    if (!mDisplay || !mWindow) return;
    // From the press itself: the pointer may have moved on before it is handled.
    mDragStart = geometry();
    // The press in root coordinates. With the window at (100, 50) and a press at (20, 10) this is
    // (120, 60); a pointer later at (150, 90) makes dragMove place the window at (130, 80).
    mDragRootX = mDragStart.x + x;
    mDragRootY = mDragStart.y + y;
    mDragging = true;
}

void WindowFrameOps::dragMove() {
    if (!mDragging) return;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(mDisplay, mWindow, &root, &child, &rootX, &rootY, &wx, &wy, &mask)) return;
    // The grabbed point stays under the pointer, wherever the events lag.
    moveTo(mDragStart.x + rootX - mDragRootX, mDragStart.y + rootY - mDragRootY);
}

void WindowFrameOps::endDrag() {
    // One last move puts the window where the pointer is now; it must precede clearing the flag,
    // or dragMove would return at once.
    dragMove();
    mDragging = false;
}

WindowBox WindowFrameOps::workArea() const {
    WindowBox area;
    if (!mDisplay) return area;
    const int screen = DefaultScreen(mDisplay);
    area.width = DisplayWidth(mDisplay, screen);
    area.height = DisplayHeight(mDisplay, screen);
    const Window root = RootWindow(mDisplay, screen);
    // True only looks the atom up: if it does not exist, no client can have set the property, and
    // the whole screen stands.
    const Atom workarea = XInternAtom(mDisplay, "_NET_WORKAREA", True);
    if (workarea == None) return area;
    long desktop = 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom current = XInternAtom(mDisplay, "_NET_CURRENT_DESKTOP", True);
    if (current != None && XGetWindowProperty(mDisplay, root, current, 0, 1, False, XA_CARDINAL, &type, &format,
                                              &items, &after, &data) == Success) {
        if (data && format == 32 && items == 1) desktop = reinterpret_cast<long*>(data)[0];
        if (data) XFree(data);
        data = nullptr;
    }
    // The length counts 32-bit units, so 1024 covers 256 desktops of four numbers.
    if (XGetWindowProperty(mDisplay, root, workarea, 0, 1024, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success) {
        // Four numbers per desktop: x, y, width, height.
        if (data && format == 32 && desktop >= 0 && items >= static_cast<unsigned long>(desktop + 1) * 4) {
            // Desktop 1 reads values 4 to 7, which is why the check above asks for at least 8
            // items.
            const long* v = reinterpret_cast<long*>(data) + desktop * 4;
            if (v[2] > 0 && v[3] > 0)
                area = WindowBox{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                 static_cast<int>(v[3])};
        }
        if (data) XFree(data);
    }
    return area;
}

void WindowFrameOps::maximise() {
    if (!mDisplay || !mWindow || mMaximised) return;
    // Taken before the resize, and only when not yet maximised; a second call would otherwise
    // store the maximised box as the one to restore.
    mRestore = geometry();
    const WindowBox area = workArea();
    // X refuses a width or height of zero, so each is at least 1.
    XMoveResizeWindow(mDisplay, mWindow, area.x, area.y, static_cast<unsigned>(std::max(area.width, 1)),
                      static_cast<unsigned>(std::max(area.height, 1)));
    XFlush(mDisplay);
    mMaximised = true;
}

void WindowFrameOps::restore() {
    if (!mDisplay || !mWindow || !mMaximised) return;
    XMoveResizeWindow(mDisplay, mWindow, mRestore.x, mRestore.y, static_cast<unsigned>(std::max(mRestore.width, 1)),
                      static_cast<unsigned>(std::max(mRestore.height, 1)));
    XFlush(mDisplay);
    mMaximised = false;
}

void WindowFrameOps::iconify() {
    if (!mDisplay || !mWindow) return;
    XIconifyWindow(mDisplay, mWindow, DefaultScreen(mDisplay));
    XFlush(mDisplay);
}

void WindowFrameOps::setMinimumSize(int width, int height) {
    mMinWidth = width;
    mMinHeight = height;
    if (!mDisplay || !mWindow) return;
    XSizeHints* sizes = XAllocSizeHints();
    if (!sizes) return;
    long supplied = 0;
    // Setting the hints replaces the whole property, so the present ones are read first and only
    // the minimum changes. If there are none, the allocated structure is already zeroed.
    XGetWMNormalHints(mDisplay, mWindow, sizes, &supplied);
    sizes->flags |= PMinSize;
    sizes->min_width = width;
    sizes->min_height = height;
    XSetWMNormalHints(mDisplay, mWindow, sizes);
    XFree(sizes);
}

// Takes the window's current size from the caller and corrects each side by itself: with a minimum
// of 800 x 600, a size of 700 x 650 becomes 800 x 650.
bool WindowFrameOps::enforceMinimumSize(int width, int height) {
    if (!mDisplay || !mWindow || (width >= mMinWidth && height >= mMinHeight)) return false;
    XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(std::max(width, mMinWidth)),
                  static_cast<unsigned>(std::max(height, mMinHeight)));
    XFlush(mDisplay);
    return true;
}

void WindowFrameOps::setHandCursor(bool hand) {
    if (!mDisplay || !mWindow || hand == mHand) return;
    if (hand) {
        // Created at the first use and kept, so switching back and forth does not make a new
        // cursor each time.
        if (!mHandCursor) mHandCursor = XCreateFontCursor(mDisplay, XC_hand2);
        XDefineCursor(mDisplay, mWindow, mHandCursor);
    } else {
        // Without a cursor of its own the window shows its parent's.
        XUndefineCursor(mDisplay, mWindow);
    }
    XFlush(mDisplay);
    mHand = hand;
}

void WindowFrameOps::beep() {
    if (!mDisplay) return;
    // Zero percent is the keyboard's base bell volume, not silence.
    XBell(mDisplay, 0);
    XFlush(mDisplay);
}

}  // namespace Platform
