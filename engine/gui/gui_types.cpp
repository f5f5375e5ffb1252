/*
 * Implements size and hit tests for rectangles and the conversion of colours between float
 * channels, 0..255 integers and packed 32-bit values. Colour constructors bring their input into
 * range, but the channels are public and can be changed later, so packing clamps once more.
 */
#include "engine/gui/gui_types.h"

#include <cstdlib>

namespace Korrin {

namespace {

float clampUnit(float v) {
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

// Clamped before the division, so 300 becomes 1.0 and -5 becomes 0.0.
float byteToUnit(int v) {
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return static_cast<float>(v / 255.0);
}

// A NaN channel would make the float-to-integer conversion undefined; it
// packs as 0 instead. In-range channels truncate as the wire format expects.
unsigned int unitToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<unsigned int>(v * 255.0f);
}

}  // namespace

Rect::Rect(int x1, int x2, int y1, int y2) : x1(x1), x2(x2), y1(y1), y2(y2) {}

int Rect::getWidth() const {
    // Subtracting in long long avoids int overflow, and the absolute value makes the edge order
    // irrelevant: x1 = 30 and x2 = 10 give 20.
    return static_cast<int>(std::llabs(static_cast<long long>(x2) - x1));
}

int Rect::getHeight() const {
    return static_cast<int>(std::llabs(static_cast<long long>(y2) - y1));
}

bool Rect::isPointInRect(int x, int y) const {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

Point::Point(int x, int y) : x(x), y(y) {}

bool Point::operator==(const Point& other) const {
    return x == other.x && y == other.y;
}

Rgb::Rgb(float r, float g, float b) : r(clampUnit(r)), g(clampUnit(g)), b(clampUnit(b)) {}

Rgb::Rgb(double r, double g, double b)
    : Rgb(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)) {}

Rgb::Rgb(int r, int g, int b) : r(byteToUnit(r)), g(byteToUnit(g)), b(byteToUnit(b)) {}

void Rgb::formatColor(unsigned int& out) const {
    // There is no alpha channel here, so the low byte is fixed at opaque. Channels 1.0, 0.5, 0.0
    // become 255, 127, 0 and pack as 0xFF7F00FF.
    out = (unitToByte(r) << 24) | (unitToByte(g) << 16) | (unitToByte(b) << 8) | 0xFFu;
}

Rgba::Rgba(float r, float g, float b, float a)
    : r(clampUnit(r)), g(clampUnit(g)), b(clampUnit(b)), a(clampUnit(a)) {}

Rgba::Rgba(double r, double g, double b, double a)
    : Rgba(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
           static_cast<float>(a)) {}

Rgba::Rgba(int r, int g, int b, int a)
    : r(byteToUnit(r)), g(byteToUnit(g)), b(byteToUnit(b)), a(byteToUnit(a)) {}

void Rgba::formatColor(unsigned int& out) const {
    out = (unitToByte(r) << 24) | (unitToByte(g) << 16) | (unitToByte(b) << 8) | unitToByte(a);
}

}  // namespace Korrin
