#include "tests/support/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/file_writers/png_writer.h"

namespace TestSupport {

using namespace FileWriters;

namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::vector<int> XImageRgba::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

bool XImageRgba::savePng(const std::string& path) const {
    PngImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.colourType = 6;
    image.rows.assign(rgba.begin(), rgba.end());
    const std::string bytes = buildPng(image);
    if (bytes.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

XClient::XClient(const std::string& display) {
    mDisplay = XOpenDisplay(display.c_str());
    // A window of the program under test may vanish between two calls.
    XSetErrorHandler(ignoreXError);
}

XClient::~XClient() {
    if (mDisplay) XCloseDisplay(mDisplay);
}

std::vector<unsigned long> XClient::windows(const std::string& className) {
    std::vector<unsigned long> found;
    if (!mDisplay) return found;
    Window root = DefaultRootWindow(mDisplay), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, root, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i) {
        XClassHint hint = {nullptr, nullptr};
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
        if (!XGetWindowAttributes(mDisplay, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        topmost = children[i] == window;
        break;
    }
    if (children) XFree(children);
    return topmost;
}

bool XClient::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

XImageRgba XClient::grab(unsigned long window) {
    XImageRgba out;
    XWindowAttributes attributes;
    if (!mDisplay || !XGetWindowAttributes(mDisplay, window, &attributes)) return out;
    XImage* image = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = attributes.width;
    out.height = attributes.height;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    const unsigned long redMask = image->red_mask, greenMask = image->green_mask, blueMask = image->blue_mask;
    auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            p[0] = static_cast<uint8_t>(channel(pixel, redMask));
            p[1] = static_cast<uint8_t>(channel(pixel, greenMask));
            p[2] = static_cast<uint8_t>(channel(pixel, blueMask));
            p[3] = 255;
        }
    }
    XDestroyImage(image);
    return out;
}

void XClient::moveTo(unsigned long window, int x, int y) {
    if (!mDisplay) return;
    XWarpPointer(mDisplay, None, window, 0, 0, 0, 0, x, y);
    sync();
}

void XClient::button(int number, bool press) {
    if (!mDisplay) return;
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
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, window, False, NoEventMask, &event);
    sync();
}

void XClient::unmap(unsigned long window) {
    if (!mDisplay) return;
    XUnmapWindow(mDisplay, window);
    sync();
}

void XClient::sync() {
    if (mDisplay) XSync(mDisplay, False);
}

}  // namespace TestSupport
