/*
 * Plays the part of a person at an X display: it looks up windows below the root, turns their
 * pixels into RGBA rows and sends pointer, button and key input. All of it goes through one
 * connection, and when that could not be opened the calls return empty or false results or do
 * nothing. A grab tries a shared-memory image first, kept from one grab to the next, and falls
 * back for good to reading through the connection once only that works. Input calls end with a
 * round trip to the server, so their order is kept; what the program under test does in answer has
 * to be awaited with waitFor.
 */
#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/file_writers/png_writer.h"

namespace TestSupport {

using namespace FileWriters;

namespace {

// Xlib's default handler ends the process on a protocol error. With this one the failed call
// reports through its return value instead, which is why the callers below check it.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Goes through rgb(), so a point outside the image gives black and not a read past the rows.
std::vector<int> XImageRgba::at(int x, int y) const {
    const uint8_t* p = rgb(x, y);
    return {p[0], p[1], p[2]};
}

bool XImageRgba::savePng(const std::string& path) const {
    PngImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    // Colour type 6 is PNG's RGB with alpha, the same order of four bytes as in rgba.
    image.colourType = 6;
    image.rows.assign(rgba.begin(), rgba.end());
    const std::string bytes = buildPng(image);
    // Checked before the file is opened, so a failed build does not empty a file already at that
    // path.
    if (bytes.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is called first so that the file is closed even after a short write. Its result
    // counts too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

// A window's pixels read through a segment shared with the server: a
// whole window in a millisecond, where the same read through the connection
// takes a tenth of a second on a busy machine, and the tests read the window
// many times a second while they wait for it to settle.
struct XClient::SharedImage {
    // Each step that fails returns early with attached still false. The destructor looks at the
    // fields to undo just the steps that were done.
    SharedImage(Display* display, Visual* visual, int depth, int width, int height) : display(display) {
        // Made without pixel memory: the image is needed first because its bytes_per_line sets the
        // size of the segment. A window of 800 by 600 at 32 bits a pixel has 3200 bytes a line, so
        // 1920000 in all.
        image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image) return;
        segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
        if (segment.shmid < 0) return;
        void* memory = shmat(segment.shmid, nullptr, 0);
        // Removed now, it goes once both sides have let it go.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        // shmat reports failure as -1, not null. Returning here leaves shmaddr null, and the
        // destructor then has nothing to unmap.
        if (memory == reinterpret_cast<void*>(-1)) return;
        segment.shmaddr = image->data = static_cast<char*>(memory);
        // The server writes the pixels into the segment, so it needs more than read access.
        segment.readOnly = False;
        // Says only that the request was sent. When the server turns it down, the ignored error
        // leaves this true, and the first XShmGetImage fails instead.
        attached = XShmAttach(display, &segment);
        XSync(display, False);
    }
    ~SharedImage() {
        if (attached) {
            XShmDetach(display, &segment);
            // Waits until the server has let go of the segment before this side unmaps it.
            XSync(display, False);
        }
        if (segment.shmaddr) shmdt(segment.shmaddr);
        if (image) {
            // The memory was unmapped just above, so the image must not keep a pointer to it.
            image->data = nullptr;
            XDestroyImage(image);
        }
    }
    // The image's layout and the area it reads are fixed when it is made, so a window that changed
    // size or depth needs a new one.
    bool fits(int depth, int width, int height) const {
        return image && image->depth == depth && image->width == width && image->height == height;
    }

    // Borrowed from the XClient, which has to keep it open for as long as this object lives.
    Display* display;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;
};

XClient::XClient(const std::string& display) {
    mDisplay = XOpenDisplay(display.c_str());
    // A window of the program under test may vanish between two calls.
    XSetErrorHandler(ignoreXError);
    if (mDisplay && !XShmQueryExtension(mDisplay)) mSharedRefused = true;
}

XClient::~XClient() {
    // Its destructor still talks to the server, so it must go before the connection is closed.
    mShared.reset();
    if (mDisplay) XCloseDisplay(mDisplay);
}

// Looks only at direct children of the root and returns them in stacking order, bottom first. The
// match is on the class part of WM_CLASS, not on the instance name.
std::vector<unsigned long> XClient::windows(const std::string& className) {
    std::vector<unsigned long> found;
    if (!mDisplay) return found;
    Window root = DefaultRootWindow(mDisplay), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, root, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i) {
        XClassHint hint = {nullptr, nullptr};
        // Fails for a window without the property or one that has just vanished; such a window is
        // skipped. On success both strings are ours to free.
        if (XGetClassHint(mDisplay, children[i], &hint)) {
            if (hint.res_class && className == hint.res_class) found.push_back(children[i]);
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
    }
    if (children) XFree(children);
    return found;
}

unsigned long XClient::findWindow(const std::string& className, int timeoutMs) {
    unsigned long window = 0;
    waitFor([&] {
        const std::vector<unsigned long> all = windows(className);
        // Of several matching windows this is the lowest in the stacking order, as windows() lists
        // them bottom first.
        window = all.empty() ? 0 : all.front();
        return window != 0;
    }, timeoutMs);
    return window;
}

bool XClient::isViewable(unsigned long window) {
    XWindowAttributes attributes;
    if (!mDisplay || !XGetWindowAttributes(mDisplay, window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

bool XClient::isTopmost(unsigned long window) {
    if (!mDisplay) return false;
    Window root = DefaultRootWindow(mDisplay), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, root, &root, &parent, &children, &count)) return false;
    bool topmost = false;
    // Children come bottom first: the window must be the last mapped one.
    for (unsigned int i = count; i-- > 0;) {
        XWindowAttributes attributes;
        // Unmapped and vanished windows cover nothing, so the search goes on below them. With A, B
        // and C from the bottom up and C unmapped, B is the topmost.
        if (!XGetWindowAttributes(mDisplay, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        topmost = children[i] == window;
        break;
    }
    if (children) XFree(children);
    return topmost;
}

// The condition is tried before the deadline is looked at, so it runs at least once even with a
// timeout of 0. A slow condition can carry the wait past the deadline.
bool XClient::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

XImageRgba XClient::grab(unsigned long window) {
    // Returned as it is, and so empty(), when the window is gone or neither way of reading it
    // works.
    XImageRgba out;
    XWindowAttributes attributes;
    if (!mDisplay || !XGetWindowAttributes(mDisplay, window, &attributes)) return out;
    XImage* image = nullptr;
    if (!mSharedRefused) {
        if (!mShared || !mShared->fits(attributes.depth, attributes.width, attributes.height))
            mShared = std::make_unique<SharedImage>(mDisplay, attributes.visual, attributes.depth, attributes.width,
                                                    attributes.height);
        if (mShared->attached && XShmGetImage(mDisplay, window, mShared->image, 0, 0, AllPlanes))
            image = mShared->image;
    }
    // Set only for an image read through the connection, which this call must destroy. The shared
    // one stays with mShared for the next grab.
    XImage* own = nullptr;
    if (!image) {
        own = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        // Both reads failed, which points to the window and not to shared memory, so
        // mSharedRefused is left alone.
        if (!own) return out;
        // The window was there, the shared read was not: the server cannot
        // reach the segment (another machine, another IPC namespace).
        if (!mSharedRefused) {
            mSharedRefused = true;
            mShared.reset();
        }
        image = own;
    }
    out.width = attributes.width;
    out.height = attributes.height;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // 32-bit pixels with a byte for each of red, green and blue (any X
    // server at depth 24) are copied byte by byte; other layouts go through
    // Xlib's pixel reader and the masks.
    const auto byteOf = [image](unsigned long mask) {
        // Finds where a colour's byte lies within a pixel in memory. Mask 0xFF0000 matches at i =
        // 2, which is byte 2 when the low byte comes first and byte 1 otherwise. A mask that is
        // not one whole byte gives -1 and rules out the byte copy.
        for (int i = 0; i < 4; ++i)
            if (mask == 0xFFul << (8 * i)) return image->byte_order == LSBFirst ? i : 3 - i;
        return -1;
    };
    const int r = byteOf(image->red_mask), g = byteOf(image->green_mask), b = byteOf(image->blue_mask);
    const bool bytes = image->format == ZPixmap && image->bits_per_pixel == 32 && r >= 0 && g >= 0 && b >= 0;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        // Without this the search for the lowest set bit would never end.
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        // Stretches a narrow channel to 0..255. With mask 0xF800 the shift is 11 and max is 31, so
        // a pixel of 0x8000 holds 16 and gives 16 * 255 / 31 = 131.
        return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < out.height; ++y) {
        uint8_t* p = &out.rgba[static_cast<size_t>(y) * out.width * 4];
        if (bytes) {
            // Rows are found by bytes_per_line, not by width times 4, because the server may pad
            // them.
            const auto* in = reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line;
            for (int x = 0; x < out.width; ++x, p += 4, in += 4) {
                p[0] = in[r];
                p[1] = in[g];
                p[2] = in[b];
                // The fourth byte of such a pixel carries no colour, so the alpha is set to opaque
                // instead of being copied.
                p[3] = 255;
            }
            continue;
        }
        for (int x = 0; x < out.width; ++x, p += 4) {
            const unsigned long pixel = XGetPixel(image, x, y);
            p[0] = static_cast<uint8_t>(channel(pixel, image->red_mask));
            p[1] = static_cast<uint8_t>(channel(pixel, image->green_mask));
            p[2] = static_cast<uint8_t>(channel(pixel, image->blue_mask));
            p[3] = 255;
        }
    }
    if (own) XDestroyImage(own);
    return out;
}

void XClient::moveTo(unsigned long window, int x, int y) {
    if (!mDisplay) return;
    // With no source window the pointer moves from wherever it is, and x and y count from the top
    // left corner of `window`.
    XWarpPointer(mDisplay, None, window, 0, 0, 0, 0, x, y);
    sync();
}

void XClient::button(int number, bool press) {
    if (!mDisplay) return;
    // Acts wherever the pointer is, so moveTo has to come first. CurrentTime is 0, which XTest
    // takes as no delay.
    XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(number), press ? True : False, CurrentTime);
    sync();
}

void XClient::click(unsigned long window, int x, int y, int number) {
    moveTo(window, x, y);
    button(number, true);
    button(number, false);
}

void XClient::key(unsigned long keysym, bool press) {
    if (!mDisplay) return;
    // A keysym is reduced to its physical key and any Shift it needs is lost, so the caller has to
    // hold XK_Shift_L itself for a capital letter.
    const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
    XTestFakeKeyEvent(mDisplay, code, press ? True : False, CurrentTime);
    sync();
}

void XClient::requestClose(unsigned long window) {
    if (!mDisplay) return;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // A WM_PROTOCOLS message carries the protocol's atom first and a timestamp second. It is only
    // a request: the program decides whether its window closes.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    sync();
}

void XClient::unmap(unsigned long window) {
    if (!mDisplay) return;
    XUnmapWindow(mDisplay, window);
    sync();
}

void XClient::sync() {
    // Returns once the server has handled everything sent so far. False keeps events that have
    // arrived in the queue.
    if (mDisplay) XSync(mDisplay, False);
}

}  // namespace TestSupport
