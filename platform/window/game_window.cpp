/*
 * Opens the GLX window on its own display connection, turns X events into WindowEvents and can
 * raise a window of another client. open() builds the display, colormap, window, context, input
 * method and wake pipe in that order, and close() undoes whatever part of them exists. A frame
 * calls waitForEvents() and then pollEvents(), which share mQuiet. pollEvents() passes each event
 * the input method leaves to translate(), where the size, focus and visibility fields follow what
 * X reports. requestClose() reaches this loop through an atomic flag and a pipe.
 */
#include "platform/window/game_window.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "protocol/log.h"
#include "platform/window/input_map.h"

namespace Platform {

namespace {

constexpr const char* kTag = "GameWindow";

// Xlib's default error handler ends the process; a window id that went away
// or a refused request must be a failed call instead.
int sLastXError = 0;
// Xlib ignores the return value, so recording the code is all that counts. A later error
// overwrites an earlier one; XErrorTrap only asks whether there was one.
int noteXError(Display*, XErrorEvent* event) {
    sLastXError = event->error_code;
    return 0;
}

// Installs noteXError for its own lifetime and puts the previous handler back afterwards. The
// handler and sLastXError belong to the whole process, so traps must not nest or overlap between
// threads.
class XErrorTrap {
public:
    XErrorTrap() : mPrevious(XSetErrorHandler(noteXError)) { sLastXError = 0; }
    ~XErrorTrap() { XSetErrorHandler(mPrevious); }
    bool failed(Display* display) {
        // Requests are buffered and their errors arrive later. The sync waits until the server has
        // handled them all, so an error of an earlier call has reached noteXError by the next
        // line.
        XSync(display, False);
        return sLastXError != 0;
    }

private:
    int (*mPrevious)(Display*, XErrorEvent*);
};

}  // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() { close(); }

bool GameWindow::open(const WindowOptions& options) {
    close();
    mDisplay = XOpenDisplay(options.displayName.empty() ? nullptr : options.displayName.c_str());
    if (!mDisplay) {
        Korrin::logPrint(kTag, "cannot open the display \"%s\"",
                         options.displayName.empty() ? "$DISPLAY" : options.displayName.c_str());
        return false;
    }
    const int screen = DefaultScreen(mDisplay);
    // The sizes are minimums: 5 bits per channel admits 16-bit visuals, and deeper ones qualify
    // too.
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 5, GLX_GREEN_SIZE, 5, GLX_BLUE_SIZE, 5,
                        GLX_DEPTH_SIZE, 16, None};
    XVisualInfo* visual = glXChooseVisual(mDisplay, screen, attributes);
    if (!visual) {
        Korrin::logPrint(kTag, "no double-buffered RGBA visual with 16-bit colour and depth");
        close();
        return false;
    }
    const Window root = RootWindow(mDisplay, screen);
    // The chosen visual may differ from the root window's. X refuses such a window if it inherits
    // the parent's colormap or border, so both are set explicitly.
    mColormap = XCreateColormap(mDisplay, root, visual->visual, AllocNone);
    XSetWindowAttributes set = {};
    set.colormap = mColormap;
    // Without a background the server does not fill exposed areas before the program paints them,
    // which would flicker.
    set.background_pixmap = None;
    set.border_pixel = 0;
    // translate() sees only what is selected here, apart from events such as ClientMessage and
    // MappingNotify that need no mask. StructureNotifyMask brings the map, unmap and size events.
    set.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | FocusChangeMask | VisibilityChangeMask;
    mWidth = options.viewWidth;
    // The options give the view's size without the caption band: 800 x 480 makes a window of 800 x
    // 505.
    mHeight = options.viewHeight + kCaptionBandHeight;
    mWindow = XCreateWindow(mDisplay, root, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight), 0,
                            visual->depth, InputOutput, visual->visual,
                            CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &set);
    mContext = glXCreateContext(mDisplay, visual, nullptr, True);
    XFree(visual);
    if (!mWindow || !mContext || !glXMakeCurrent(mDisplay, mWindow, static_cast<GLXContext>(mContext))) {
        Korrin::logPrint(kTag, "cannot create the window's GL context");
        close();
        return false;
    }

    // WM_NAME gets a plain ASCII name for window managers that know nothing else; _NET_WM_NAME
    // carries the caller's UTF-8 title.
    XStoreName(mDisplay, mWindow, "ZorvoZavorAvezov");
    const Atom utf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    XChangeProperty(mDisplay, mWindow, XInternAtom(mDisplay, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(options.title.data()),
                    static_cast<int>(options.title.size()));
    XClassHint hint;
    char className[] = "ZorvoZavorAvezov";
    hint.res_name = className;
    hint.res_class = className;
    XSetClassHint(mDisplay, mWindow, &hint);
    // The window never gets smaller than its first size.
    XSizeHints* sizes = XAllocSizeHints();
    sizes->flags = PMinSize | PPosition;
    sizes->min_width = mWidth;
    sizes->min_height = mHeight;
    XSetWMNormalHints(mDisplay, mWindow, sizes);
    XFree(sizes);
    mDeleteAtom = XInternAtom(mDisplay, "WM_DELETE_WINDOW", False);
    // With this protocol registered, the window manager's close button sends a ClientMessage that
    // translate() reports as CloseRequest, instead of the connection being cut.
    Atom protocols[] = {static_cast<Atom>(mDeleteAtom)};
    XSetWMProtocols(mDisplay, mWindow, protocols, 1);

    openInputMethod();

    int pipeEnds[2];
    // Neither end may block: requestClose() must return even when the pipe is full, and the drain
    // loop in pollEvents() ends when it is empty. If no pipe can be made the window still opens,
    // but a close request then cannot interrupt a wait.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0) {
        mWakeRead = pipeEnds[0];
        mWakeWrite = pipeEnds[1];
    }
    // The flag outlives close(), so a request meant for an earlier window is dropped here.
    mCloseRequested = false;
    return true;
}

// Needs the window to exist, since the input context is tied to it. Each early return leaves both
// members null, which sends keyPress() down its keysym path.
void GameWindow::openInputMethod() {
    // Text from an input method needs a locale Xlib knows; the user's first,
    // else a UTF-8 one, else none (keys then give what their keysyms type).
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Any other locale was chosen by the program and is kept. The setting is process-wide, but
    // only LC_CTYPE changes, so number formats stay as they were.
    if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0) {
        if (!std::setlocale(LC_CTYPE, "") || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    if (!XSupportsLocale()) {
        Korrin::logPrint(kTag, "the locale has no X input support; keys type what their keysyms give");
        return;
    }
    // XMODIFIERS names the running input method (fcitx, ibus); without one
    // Xlib's own composes from the keyboard layout.
    if (!XSetLocaleModifiers("")) XSetLocaleModifiers("@im=none");
    XIM im = XOpenIM(mDisplay, nullptr, nullptr, nullptr);
    // XMODIFIERS may name an input method that is not running; the second try asks for Xlib's own.
    if (!im) {
        XSetLocaleModifiers("@im=none");
        im = XOpenIM(mDisplay, nullptr, nullptr, nullptr);
    }
    if (!im) {
        Korrin::logPrint(kTag, "no X input method; keys type what their keysyms give");
        return;
    }
    // The pre-edit and status stay in the input method's own windows.
    XIC ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, mWindow,
                       XNFocusWindow, mWindow, nullptr);
    if (!ic) {
        XCloseIM(im);
        Korrin::logPrint(kTag, "the X input method offers no context for the window");
        return;
    }
    // The input method may need events the window has not selected. XSelectInput replaces the
    // whole mask, so the current one is read back and extended.
    long filterMask = 0;
    if (!XGetICValues(ic, XNFilterEvents, &filterMask, nullptr) && filterMask != 0) {
        XWindowAttributes attributes;
        XGetWindowAttributes(mDisplay, mWindow, &attributes);
        XSelectInput(mDisplay, mWindow, attributes.your_event_mask | filterMask);
    }
    XSetICFocus(ic);
    mInputMethod = im;
    mInputContext = ic;
}

// The context goes before the method it was made from. Both need the open connection, which is why
// close() calls this first.
void GameWindow::closeInputMethod() {
    if (mInputContext) XDestroyIC(static_cast<XIC>(mInputContext));
    if (mInputMethod) XCloseIM(static_cast<XIM>(mInputMethod));
    mInputContext = nullptr;
    mInputMethod = nullptr;
}

// Unset handles are skipped, so this works after a partly failed open() and does nothing harmful
// when called twice.
void GameWindow::close() {
    closeInputMethod();
    if (mDisplay) {
        if (mContext) {
            // A context that is still current is not destroyed until it is released, so it is
            // released first.
            glXMakeCurrent(mDisplay, None, nullptr);
            glXDestroyContext(mDisplay, static_cast<GLXContext>(mContext));
        }
        if (mWindow) XDestroyWindow(mDisplay, mWindow);
        if (mColormap) XFreeColormap(mDisplay, mColormap);
        XCloseDisplay(mDisplay);
    }
    mDisplay = nullptr;
    mContext = nullptr;
    mWindow = 0;
    mColormap = 0;
    mMapped = false;
    mCovered = false;
    mFocused = false;
    if (mWakeRead >= 0) ::close(mWakeRead);
    if (mWakeWrite >= 0) ::close(mWakeWrite);
    mWakeRead = mWakeWrite = -1;
}

void GameWindow::show() {
    if (!mDisplay) return;
    // Mapping happens later on the server: shown() turns true only once the MapNotify has been
    // polled. The flush sends the request without waiting for the next read.
    XMapRaised(mDisplay, mWindow);
    XFlush(mDisplay);
}

void GameWindow::swap() {
    if (mDisplay && mContext) glXSwapBuffers(mDisplay, mWindow);
}

bool GameWindow::waitForEvents(int timeoutMs) {
    if (!mDisplay) return false;
    mQuiet = false;
    // Xlib may already have read events into its own queue. The socket would then stay silent and
    // poll() would sleep although there is work to do.
    if (mCloseRequested || XPending(mDisplay) > 0) return true;
    pollfd fds[2] = {{ConnectionNumber(mDisplay), POLLIN, 0}, {mWakeRead, POLLIN, 0}};
    // A negative time-out counts as 0, not as poll()'s endless wait. When a signal interrupts the
    // wait, count is -1 and mQuiet stays false, so the next poll still looks at the connection.
    const int count = poll(fds, mWakeRead >= 0 ? 2 : 1, timeoutMs < 0 ? 0 : timeoutMs);
    // Nothing came: the next poll need not try to read the connection or
    // the pipe (a frame runs this every few milliseconds, also while idle).
    mQuiet = count == 0 && !mCloseRequested;
    return count > 0 || mCloseRequested;
}

void GameWindow::pollEvents(std::vector<WindowEvent>& out) {
    if (!mDisplay) return;
    const bool quiet = mQuiet;
    // One quiet wait covers one poll only; a second pollEvents() without a wait in between reads
    // the connection again.
    mQuiet = false;
    // Events read along with replies since are already queued either way.
    while (quiet ? XEventsQueued(mDisplay, QueuedAlready) > 0 : XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        // Keys the input method composes with are its own.
        if (mInputContext && XFilterEvent(&event, None)) continue;
        translate(&event, out);
    }
    // The bytes only end a wait and their number means nothing; the flag below carries the
    // request.
    if (mWakeRead >= 0 && !quiet) {
        char drain[64];
        while (read(mWakeRead, drain, sizeof drain) > 0) {
        }
    }
    // Taking and clearing the flag is one step, so a request made meanwhile by another thread is
    // reported now or by the next poll, not lost. Several requests between two polls give one
    // event. This runs after a quiet wait too.
    if (mCloseRequested.exchange(false)) {
        WindowEvent close;
        close.type = WindowEventType::CloseRequest;
        out.push_back(close);
    }
}

void GameWindow::requestClose() {
    // The flag is set before the byte is written, so a loop woken by the byte finds it.
    mCloseRequested = true;
    if (mWakeWrite >= 0) {
        const char byte = 1;
        // A full pipe already wakes the loop; nothing else to do on failure.
        if (write(mWakeWrite, &byte, 1) < 0 && errno != EAGAIN) return;
    }
}

// Cases that break have filled `e` and reach the push at the end. Cases that return report
// nothing, or have pushed their events through keyPress() or visibilityChanged().
void GameWindow::translate(const void* raw, std::vector<WindowEvent>& out) {
    const XEvent& event = *static_cast<const XEvent*>(raw);
    WindowEvent e;
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: {
        const bool press = event.type == ButtonPress;
        // With a band of 25 pixels, window y 24 is still caption and y 25 is row 0 of the view.
        // Each event is placed by its own position, so a press in the view let go over the band
        // gives ViewPress and then CaptionRelease.
        if (event.xbutton.y < kCaptionBandHeight) {
            e.type = press ? WindowEventType::CaptionPress : WindowEventType::CaptionRelease;
            e.x = event.xbutton.x;
            e.y = event.xbutton.y;
            e.button = static_cast<int>(event.xbutton.button);
        } else if (event.xbutton.button == Button1) {
            e.type = press ? WindowEventType::ViewPress : WindowEventType::ViewRelease;
            e.x = event.xbutton.x;
            e.y = event.xbutton.y - kCaptionBandHeight;
        } else {
            // Other buttons over the view report nothing, the wheel included, which X sends as
            // buttons 4 and 5.
            return;
        }
        break;
    }
    case MotionNotify:
        if (event.xmotion.y < kCaptionBandHeight) {
            e.type = WindowEventType::CaptionMove;
            e.x = event.xmotion.x;
            e.y = event.xmotion.y;
        } else if (isLeftDragOnly(event.xmotion.state)) {
            e.type = WindowEventType::ViewMove;
            e.x = event.xmotion.x;
            e.y = event.xmotion.y - kCaptionBandHeight;
        } else {
            // Hover keeps window pixels while ViewMove counts from the top of the view: at window
            // y 100 they say 100 and 75.
            e.type = WindowEventType::Hover;
            e.x = event.xmotion.x;
            e.y = event.xmotion.y;
        }
        break;
    case KeyPress:
        keyPress(raw, out);
        return;
    case MappingNotify: {
        // A changed keyboard mapping is read again before the next key.
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        return;
    }
    case FocusIn:
    case FocusOut:
        // The input context follows each focus event, also the ones the NotifyInferior test below
        // drops.
        if (mInputContext) {
            if (event.type == FocusIn) XSetICFocus(static_cast<XIC>(mInputContext));
            else XUnsetICFocus(static_cast<XIC>(mInputContext));
        }
        // Focus moving between the window and a window inside it is no
        // change for the window as a whole. (With the focus following the
        // pointer, as without a window manager, X says NotifyPointer.)
        if (event.xfocus.detail == NotifyInferior) return;
        mFocused = event.type == FocusIn;
        e.type = event.type == FocusIn ? WindowEventType::FocusGained : WindowEventType::FocusLost;
        break;
    case MapNotify:
    case UnmapNotify: {
        // Must be read before the fields change, since visibilityChanged() compares the old answer
        // with the new one.
        const bool wasShown = shown();
        mMapped = event.type == MapNotify;
        // A window mapped again is not known to be covered until X says so.
        if (mMapped) mCovered = false;
        visibilityChanged(wasShown, out);
        return;
    }
    case VisibilityNotify: {
        const bool wasShown = shown();
        // A partly covered window still counts as shown.
        mCovered = event.xvisibility.state == VisibilityFullyObscured;
        visibilityChanged(wasShown, out);
        return;
    }
    case ConfigureNotify:
        // X sends this for moves as well; only a new size is reported.
        if (event.xconfigure.width == mWidth && event.xconfigure.height == mHeight) return;
        mWidth = event.xconfigure.width;
        mHeight = event.xconfigure.height;
        e.type = WindowEventType::Resize;
        e.width = mWidth;
        e.height = mHeight;
        break;
    case Expose:
        // The count tells how many Expose events of the same series still follow. As the window is
        // painted whole, the last one is enough.
        if (event.xexpose.count != 0) return;
        e.type = WindowEventType::Paint;
        break;
    case ClientMessage:
        if (static_cast<unsigned long>(event.xclient.data.l[0]) != mDeleteAtom) return;
        e.type = WindowEventType::CloseRequest;
        break;
    default:
        return;
    }
    out.push_back(e);
}

// Compares the combined state, not the single fields: unmapping a window that was already wholly
// covered gives no second Hidden.
void GameWindow::visibilityChanged(bool wasShown, std::vector<WindowEvent>& out) {
    if (shown() == wasShown) return;
    WindowEvent e;
    e.type = shown() ? WindowEventType::Shown : WindowEventType::Hidden;
    out.push_back(e);
}

// One press can give two events, KeyDown first and then Text: Shift with the A key gives code 0x41
// with kModifierShift, then "A".
void GameWindow::keyPress(const void* raw, std::vector<WindowEvent>& out) {
    XKeyEvent key = static_cast<const XEvent*>(raw)->xkey;
    WindowEvent down;
    down.type = WindowEventType::KeyDown;
    // Index 0 is the keysym without Shift, so a key has the same code whether Shift is held or
    // not. A key without a code sends no KeyDown but may still type text.
    down.key = keyCodeForKeysym(XLookupKeysym(&key, 0));
    if (key.state & ShiftMask) down.modifiers |= kModifierShift;
    if (key.state & ControlMask) down.modifiers |= kModifierControl;
    if (down.key != 0) out.push_back(down);
    // Control chords type nothing.
    if (key.state & ControlMask) return;

    std::string text;
    KeySym keysym = NoSymbol;
    if (mInputContext) {
        char buffer[64];
        Status status = 0;
        int length = Xutf8LookupString(static_cast<XIC>(mInputContext), &key, buffer, sizeof buffer, &keysym, &status);
        // An input method can commit a whole phrase at once. On overflow nothing is delivered and
        // the length is the size needed, so the same event is looked up again with enough room.
        if (status == XBufferOverflow && length > 0) {
            std::string large(static_cast<std::size_t>(length), '\0');
            length = Xutf8LookupString(static_cast<XIC>(mInputContext), &key, &large[0], length, &keysym, &status);
            if (status == XLookupChars || status == XLookupBoth) text.assign(large.data(), static_cast<std::size_t>(length));
        } else if (status == XLookupChars || status == XLookupBoth) {
            text.assign(buffer, static_cast<std::size_t>(length));
        } else if (status == XLookupKeySym) {
            // The locale cannot spell the character: its keysym still names it.
            text = utf8Of(characterForKeysym(keysym));
        }
    } else {
        char buffer[16];
        // Only the keysym is wanted here; the bytes in the buffer are not UTF-8 and are not used.
        XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
        text = utf8Of(characterForKeysym(keysym));
    }
    // The lookup gives control characters for keys such as Return, Backspace and Escape. They
    // vanish here, leaving those keys with their KeyDown alone.
    text = printableUtf8(text);
    if (text.empty()) return;
    WindowEvent typed;
    typed.type = WindowEventType::Text;
    typed.text = text;
    out.push_back(typed);
}

// Works on a short-lived connection of its own and needs no GameWindow. True means that X accepted
// the requests, not that the window manager acted on them.
bool raiseWindow(const std::string& displayName, unsigned long window) {
    if (window == 0) return false;
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        Korrin::logPrint(kTag, "cannot open the display to raise the running window");
        return false;
    }
    bool ok;
    {
        // The window belongs to another process and can vanish at any moment. The block ends the
        // trap before the connection closes.
        XErrorTrap trap;
        XWindowAttributes attributes;
        ok = XGetWindowAttributes(display, window, &attributes) != 0 && !trap.failed(display);
        if (ok) {
            // A window manager activates (and de-iconifies) on this request;
            // without one, mapping and raising does it.
            XEvent activate = {};
            activate.xclient.type = ClientMessage;
            activate.xclient.window = window;
            activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            activate.xclient.format = 32;
            activate.xclient.data.l[0] = 1;  // a normal application asks
            activate.xclient.data.l[1] = CurrentTime;
            // Window managers listen for this message on the root window, through these two masks.
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &activate);
            XMapRaised(display, window);
            // The window may have gone since the first check, so the trap is asked again after
            // mapping.
            ok = !trap.failed(display);
        }
    }
    XCloseDisplay(display);
    return ok;
}

}  // namespace Platform
