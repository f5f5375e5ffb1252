// tests/support/x_client.h
// A test's own connection to an X server (usually an XvfbServer): finds the
// windows a program under test made, reads their pixels back (through shared
// memory where the server offers it), writes them as PNG files, and plays
// pointer and key input through the XTest extension as a person would. One
// object per thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace TestSupport {

struct XImageRgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first
    bool empty() const { return rgba.empty(); }
    // {r, g, b} at (x, y), y counted down from the top; {0,0,0} outside.
    std::vector<int> at(int x, int y) const;
    // The same three bytes in place, for loops over many pixels.
    const uint8_t* rgb(int x, int y) const {
        static constexpr uint8_t kOutside[3] = {0, 0, 0};
        if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    bool savePng(const std::string& path) const;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return mDisplay != nullptr; }
    _XDisplay* native() const { return mDisplay; }

    // The first top-level window whose WM_CLASS name is `className`, waiting up
    // to timeoutMs for it to appear; 0 when none did.
    unsigned long findWindow(const std::string& className, int timeoutMs);
    // Every top-level window with that class.
    std::vector<unsigned long> windows(const std::string& className);
    bool isViewable(unsigned long window);
    // True when no mapped sibling lies above the window.
    bool isTopmost(unsigned long window);
    // Polls `condition` every 10 ms up to timeoutMs.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs);
    // The cap for waits on what a program or the X server must do: load on
    // the machine only makes such a wait longer, so a failure at this cap
    // means a hang, and it still ends well within CTest's timeout.
    static constexpr int kWaitMs = 60000;

    XImageRgba grab(unsigned long window);

    // Input through XTest, at window coordinates of `window`.
    void moveTo(unsigned long window, int x, int y);
    void button(int number, bool press);
    void click(unsigned long window, int x, int y, int number = 1);
    // Presses or releases the key of an X keysym (XK_1, XK_Shift_L, ...).
    void key(unsigned long keysym, bool press);
    // Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
    void requestClose(unsigned long window);
    // What a window manager does to iconify a window: it unmaps it.
    void unmap(unsigned long window);
    void sync();

private:
    struct SharedImage;

    _XDisplay* mDisplay = nullptr;
    // The last grab's shared-memory image, kept for the next of its size;
    // null until a grab makes one, and for good once the server refused one.
    std::unique_ptr<SharedImage> mShared;
    bool mSharedRefused = false;
};

}  // namespace TestSupport
