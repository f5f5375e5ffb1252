// Opens the game window on the system's GL, closes it, and says whether the
// GL driver the window loaded is still loaded (the leak check names its
// frames only then). With --leak it drops a block of its own on the way out,
// with --leak-visual a visual the GLX library chose for it and it never gave
// to XFree: the leak check of the window tests must still see either.
//   window_leak_probe DISPLAY [--leak | --leak-visual]
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/game_window.h"

namespace {

// Read by the test in the leak report: only this block, nothing of the driver.
constexpr std::size_t kOwnLeakBytes = 4321;

// The pointer is written where the compiler must keep it, then overwritten;
// made on a thread that has ended, no stack of the program still holds it.
void* volatile gLastBlock = nullptr;

void dropOwnBlock() {
    std::thread([] {
        char* block = new char[kOwnLeakBytes];
        std::memset(block, 1, kOwnLeakBytes);
        gLastBlock = block;
        gLastBlock = nullptr;
    }).join();
}

// Its stack passes through the GLX library (glXChooseVisual, then Xlib's
// XGetVisualInfo) but not through the driver.
bool dropOwnVisual(const char* displayName) {
    bool chosen = false;
    std::thread([&] {
        Display* display = XOpenDisplay(displayName);
        if (!display) return;
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
        XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
        chosen = visual != nullptr;
        gLastBlock = visual;
        gLastBlock = nullptr;
        XCloseDisplay(display);
    }).join();
    return chosen;
}

// The GL drivers (Mesa's "*_dri.so") loaded now, by file name.
std::vector<std::string> loadedGlDrivers() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "_dri.so")) static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &names);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(mode, "--leak") != 0 &&
                                 std::strcmp(mode, "--leak-visual") != 0)) {
        std::fprintf(stderr, "usage: window_leak_probe DISPLAY [--leak | --leak-visual]\n");
        return 2;
    }
    std::vector<std::string> drivers;
    {
        Platform::GameWindow window;
        Platform::WindowOptions options;
        options.displayName = argv[1];
        if (!window.open(options)) return 1;
        window.show();
        drivers = loadedGlDrivers();
        std::printf("window open\n");
        std::fflush(stdout);
    }
    const std::vector<std::string> left = loadedGlDrivers();
    for (const std::string& driver : drivers) {
        bool kept = false;
        for (const std::string& name : left) kept = kept || name == driver;
        std::printf("GL driver %s %s\n", driver.c_str(), kept ? "kept loaded" : "unloaded");
    }
    if (drivers.empty()) std::printf("no GL driver loaded\n");
    std::fflush(stdout);
    if (std::strcmp(mode, "--leak") == 0) dropOwnBlock();
    if (std::strcmp(mode, "--leak-visual") == 0 && !dropOwnVisual(argv[1])) {
        std::fprintf(stderr, "no visual to drop\n");
        return 1;
    }
    return 0;
}
