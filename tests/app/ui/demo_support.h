// tests/app/ui/demo_support.h
// Shared by the small window programs the display tests drive: the clock,
// one line per fact on standard output, bitmap fonts whose glyphs are solid
// blocks, so text shows as ink in a screenshot, and the game window opened
// and turned with its chrome.
#pragma once

#include <GL/gl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/skin_image.h"
#include "app/ui/window_chrome.h"
#include "engine/gui/font/image_font.h"
#include "platform/window/game_window.h"

namespace DemoSupport {

inline int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

inline void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

inline std::vector<unsigned char> blockGlyphs(int width, int height, int count) {
    const int rowBytes = (width + 7) / 8;
    std::vector<unsigned char> bytes(static_cast<size_t>(rowBytes) * height * count, 0);
    for (int g = 0; g < count; ++g) {
        if (count == 128 && (g <= 0x20 || g >= 0x7F)) continue;
        for (int y = 2; y < height - 2; ++y)
            for (int x = 1; x < width - 1; ++x)
                bytes[(static_cast<size_t>(g) * height + y) * rowBytes + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    return bytes;
}

// Frame pieces in the art's sizes; caption buttons 26 x 32. The colour's low
// bits tell the resource number.
inline Skin::SkinImage demoResource(int id) {
    struct Size {
        int id, w, h;
    } sizes[] = {{210, 32, 28}, {211, 8, 28}, {212, 11, 28}, {213, 2, 5}, {214, 5, 5},
                 {215, 2, 5},   {216, 2, 2},  {217, 2, 2},   {129, 2, 2},  {128, 16, 16}};
    for (const Size& s : sizes)
        if (s.id == id) return Skin::SkinImage(s.w, s.h, Skin::argb(255, 200, 220, id & 0xFF));
    if (id >= 425 && id <= 433) return Skin::SkinImage(26, 32, Skin::argb(255, 40, id - 400, 60));
    return Skin::SkinImage();
}

// Registers the block fonts (size 12, common style) for the process's life.
inline void registerBlockFonts() {
    static std::vector<unsigned char> ascii = blockGlyphs(8, 16, 128);
    static std::vector<unsigned char> chinese = blockGlyphs(16, 16, 94 * 94);
    Korrin::G_ImageFont::addAsciiLib(ascii.data(), 8, 16, 12, 1, ascii.size());
    Korrin::G_ImageFont::addChineseLib(chinese.data(), 16, 16, 12, 1, chinese.size());
}

// The game window, titled as the program titles it, shown; false when it
// cannot open.
inline bool openWindow(Platform::GameWindow& window) {
    Platform::WindowOptions options;
    options.title = "Zorvo";
    if (!window.open(options)) return false;
    window.show();
    return true;
}

// One turn of the window's loop: up to 10 ms of waiting for events, which go
// to the chrome (a close request clears `running`), then the chrome's step
// and its frame and panels drawn over a dark blue view. Returns the turn's
// time.
inline int64_t chromeTurn(Platform::GameWindow& window, WindowChrome& chrome, bool& running) {
    window.waitForEvents(10);
    std::vector<Platform::WindowEvent> events;
    window.pollEvents(events);
    const int64_t now = nowMs();
    for (const Platform::WindowEvent& e : events) {
        if (e.type == Platform::WindowEventType::CloseRequest) running = false;
        else chrome.handle(e, now);
    }
    chrome.frame(now);
    glViewport(0, 0, window.width(), window.height() - Platform::kCaptionBandHeight);
    glClearColor(0.0f, 0.0f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    chrome.draw(10.0);
    window.swap();
    return now;
}

}  // namespace DemoSupport
