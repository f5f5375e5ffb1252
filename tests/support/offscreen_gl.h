// tests/support/offscreen_gl.h
// A real OpenGL context drawing into memory (OSMesa), made current on the
// calling thread for the object's lifetime. Tests draw through the engine and
// read the pixels back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

class OffscreenGL {
public:
    OffscreenGL(int width, int height);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool ok() const { return mContext != nullptr; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    // Window-pixel coordinates: origin bottom-left, as glReadPixels counts.
    Pixel pixel(int x, int y) const;
    // The whole frame, bottom row first, RGBA.
    std::vector<uint8_t> frame() const;
    // Writes the frame as a PNG (top row first, as people look at it).
    bool savePng(const std::string& path) const;

private:
    void* mContext = nullptr;
    std::vector<uint8_t> mBuffer;
    int mWidth;
    int mHeight;
};

// Channel-wise comparison within a tolerance, for antialiasing-free checks
// that still allow rounding differences between GL implementations.
bool near(const Pixel& a, const Pixel& b, int tolerance = 2);

}  // namespace TestSupport
