// Opens the game window on the system's GL, closes it (the driver is
// unloaded), and with --leak drops a block of its own on the way out: the
// leak check of the window tests must still see that block.
//   window_leak_probe DISPLAY [--leak]
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--leak") != 0)) {
        std::fprintf(stderr, "usage: window_leak_probe DISPLAY [--leak]\n");
        return 2;
    }
    {
        Platform::GameWindow window;
        Platform::WindowOptions options;
        options.displayName = argv[1];
        if (!window.open(options)) return 1;
        window.show();
        std::printf("window open\n");
        std::fflush(stdout);
    }
    if (argc == 3) dropOwnBlock();
    return 0;
}
