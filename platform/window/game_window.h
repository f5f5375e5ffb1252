// platform/window/game_window.h
// The program's one top-level X11 window with its GLX context, painted whole
// by the program: a caption band of kCaptionBandHeight pixels across the top
// and the game view (800 x 480 at first) below it. Owns the display
// connection, the window and the context; the context is current on the
// thread that opened the window for the window's life.
//
// The API, kept small on purpose:
//   open(options)        connect, choose a double-buffered RGBA GLX visual
//                        (at least 16-bit colour and depth), create the
//                        window and the context, make it current. False (one
//                        log line) when there is no display, no visual or no
//                        context.
//   show()               map the window (and raise it).
//   swap()               present the back buffer.
//   waitForEvents(ms)    sleep until X input, a close request or the time-out.
//   pollEvents(out)      translate every pending X event into WindowEvents:
//                        view press/release/move (view pixels, y downwards
//                        from the top of the view, left button only, moves only
//                        with the left button alone held), caption
//                        press/release/move (window pixels), key presses (key
//                        codes of platform/window/input_map.h), resizes and
//                        close requests, and typed text (UTF-8) as the X
//                        input method commits it: through the input method
//                        named by XMODIFIERS when one runs (its pre-edit
//                        stays in its own window), else Xlib's own, which
//                        gives what the keyboard layout gives; and what a
//                        picture's cost depends on: plain pointer moves
//                        (hover), focus in and out, and the window becoming
//                        hidden (unmapped or wholly covered) or shown again.
//   requestClose()       any thread: a close request the next poll reports.
//   nativeDisplay(), nativeWindow()  for the frame operations that shape,
//                        move and maximise the window.
// Threads: everything but requestClose() on the thread that called open().
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace Platform {

constexpr int kCaptionBandHeight = 25;
constexpr int kGameViewWidth = 800;
constexpr int kGameViewHeight = 480;

enum class WindowEventType {
    ViewPress,      // left button down in the game view
    ViewRelease,    // left button up in the game view
    ViewMove,       // pointer moved in the game view with the left button alone held
    CaptionPress,   // any button down in the caption band (button in `button`)
    CaptionRelease,
    CaptionMove,    // pointer moved over the caption band (any buttons)
    KeyDown,        // `key` holds the key code, `modifiers` the held Shift and Control
    Text,           // `text` holds committed text, UTF-8, printable characters only
    Resize,         // `width` x `height` is the new window size
    Paint,          // the window needs painting (X Expose)
    CloseRequest,   // the window manager or requestClose() asked to close
    Hover,          // pointer moved over the window without a view drag
    FocusGained,    // the window got the keyboard focus
    FocusLost,      // the window lost it
    Shown,          // the window can be seen again: mapped, not wholly covered
    Hidden,         // unmapped (iconified) or wholly covered by other windows
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Paint;
    int x = 0;
    int y = 0;
    int button = 0;  // X button number for caption presses and releases
    int key = 0;
    int modifiers = 0;  // kModifierShift | kModifierControl
    std::string text;
    int width = 0;
    int height = 0;
};

constexpr int kModifierShift = 1;
constexpr int kModifierControl = 2;

struct WindowOptions {
    std::string displayName;  // empty: $DISPLAY
    std::string title;        // UTF-8
    int viewWidth = kGameViewWidth;
    int viewHeight = kGameViewHeight;
};

class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool open(const WindowOptions& options);
    // Destroys the context and the window and closes the display; also done by
    // the destructor.
    void close();
    bool isOpen() const { return mWindow != 0; }

    void show();
    void swap();

    // True when something is there to poll (input or a close request).
    bool waitForEvents(int timeoutMs);
    void pollEvents(std::vector<WindowEvent>& out);

    void requestClose();

    // The current window size (updated by polled resizes) and the view below
    // the caption band.
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int viewWidth() const { return mWidth; }
    int viewHeight() const { return mHeight - kCaptionBandHeight; }

    // Mapped and not wholly covered, and holding the keyboard focus, as the
    // polled events last said.
    bool shown() const { return mMapped && !mCovered; }
    bool focused() const { return mFocused; }

    // Whether an X input method was opened for the window.
    bool hasInputMethod() const { return mInputContext != nullptr; }

    _XDisplay* nativeDisplay() const { return mDisplay; }
    unsigned long nativeWindow() const { return mWindow; }

private:
    void translate(const void* xevent, std::vector<WindowEvent>& out);
    void openInputMethod();
    void closeInputMethod();
    void keyPress(const void* xevent, std::vector<WindowEvent>& out);
    // Reports Shown or Hidden when mapping or covering changed what is seen.
    void visibilityChanged(bool wasShown, std::vector<WindowEvent>& out);

    _XDisplay* mDisplay = nullptr;
    unsigned long mWindow = 0;
    unsigned long mColormap = 0;
    void* mContext = nullptr;
    unsigned long mDeleteAtom = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mMapped = false;
    bool mCovered = false;
    bool mFocused = false;
    // Self-pipe: requestClose() writes a byte so waitForEvents() wakes up.
    int mWakeRead = -1;
    int mWakeWrite = -1;
    std::atomic<bool> mCloseRequested{false};
    // The last wait timed out with nothing to read.
    bool mQuiet = false;
    void* mInputMethod = nullptr;
    void* mInputContext = nullptr;
};

// Brings a window of another process forward: maps and raises it (also when
// iconified or withdrawn) and asks the window manager to activate it. False
// when the display cannot be opened or the window does not exist.
bool raiseWindow(const std::string& displayName, unsigned long window);

}  // namespace Platform
