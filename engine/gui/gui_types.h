// engine/gui/gui_types.h
// The widget toolkit's small value types: integer rectangles and points in
// window pixels, and colours with float channels in 0..1 that are handed to
// OpenGL as they are. Plain values, copied freely; any thread.
#pragma once

#include <cstdint>

namespace Korrin {

// x1 left, x2 right, y1 bottom, y2 top in window coordinates (y up); a view's
// local rectangle uses the same fields counted downward from the parent's top.
// Nothing keeps x1 <= x2 or y1 <= y2: sizes are absolute differences.
class Rect {
public:
    int32_t x1 = 0;
    int32_t x2 = 0;
    int32_t y1 = 0;
    int32_t y2 = 0;

    Rect() = default;
    Rect(int x1, int x2, int y1, int y2);

    int getWidth() const;
    int getHeight() const;
    // All four edges count as inside; a rectangle with x1 > x2 (or y1 > y2)
    // contains nothing.
    bool isPointInRect(int x, int y) const;
};

class Point {
public:
    int32_t x = 0;
    int32_t y = 0;

    Point() = default;
    Point(int x, int y);

    bool operator==(const Point& other) const;
};

// Channels are clamped into range on construction; NaN passes through
// unclamped (comparisons with NaN are false).
class Rgb {
public:
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;

    Rgb() = default;
    Rgb(float r, float g, float b);
    // Double literals read as the float form. Kept so that a mix such as
    // Rgb(0, 0, 1.0) is ambiguous and does not compile: with only the float
    // and int forms it would silently take the 0..255 int form.
    Rgb(double r, double g, double b);
    // 0..255 per channel, clamped, stored as value / 255.
    Rgb(int r, int g, int b);

    // 0xRRGGBBFF, each channel times 255 truncated.
    void formatColor(unsigned int& out) const;
};

class Rgba {
public:
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    Rgba() = default;
    Rgba(float r, float g, float b, float a);
    Rgba(double r, double g, double b, double a);
    Rgba(int r, int g, int b, int a);

    // 0xRRGGBBAA, each channel times 255 truncated.
    void formatColor(unsigned int& out) const;
};

}  // namespace Korrin
