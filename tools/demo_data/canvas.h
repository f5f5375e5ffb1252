// tools/demo_data/canvas.h
// An RGBA picture the demo's art is drawn on: shapes given by an inside test
// (sampled 4 × 4 per pixel, so edges are smooth), vertical gradients,
// Unifont text with an outline, and the PNG of the result. Colours are
// 0xRRGGBBAA; (0, 0) is the top-left pixel.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace DemoArt {

// 0xRRGGBBAA helpers.
constexpr uint32_t rgb(int r, int g, int b, int a = 255) {
    return (static_cast<uint32_t>(r & 0xFF) << 24) | (static_cast<uint32_t>(g & 0xFF) << 16) |
           (static_cast<uint32_t>(b & 0xFF) << 8) | static_cast<uint32_t>(a & 0xFF);
}
// Each channel times `f` (alpha kept), clamped.
uint32_t shade(uint32_t colour, float f);
// Straight mix: 0 gives a, 1 gives b.
uint32_t mix(uint32_t a, uint32_t b, float t);

struct Point {
    float x, y;
};

class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0);
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    uint32_t pixel(int x, int y) const { return mPixels[static_cast<std::size_t>(y) * mWidth + x]; }

    // Source-over blend of one pixel with `coverage` (0 to 1); outside is ignored.
    void blend(int x, int y, uint32_t colour, float coverage = 1.0f);
    // Every pixel of the box (x0, y0)–(x1, y1) the shape covers; `colour` is
    // one 0xRRGGBBAA or a colour of the pixel (x, y) (gradients, textures).
    // A template, so the inside test of each of the 16 samples a pixel is
    // inlined: called through std::function the art took most of a minute.
    template <class Inside, class Colour>
    void fillShape(float x0, float y0, float x1, float y1, const Inside& inside, const Colour& colour);

    void rect(float x0, float y0, float x1, float y1, uint32_t colour);
    void roundRect(float x0, float y0, float x1, float y1, float radius, uint32_t colour);
    // Top colour at y0 to bottom colour at y1.
    void roundRectGradient(float x0, float y0, float x1, float y1, float radius, uint32_t top, uint32_t bottom);
    void ellipse(float cx, float cy, float rx, float ry, uint32_t colour);
    void circle(float cx, float cy, float r, uint32_t colour) { ellipse(cx, cy, r, r, colour); }
    void ring(float cx, float cy, float r, float thickness, uint32_t colour);
    void line(float x0, float y0, float x1, float y1, float thickness, uint32_t colour);
    void polygon(const std::vector<Point>& points, uint32_t colour);

    // UTF-8 text in Unifont glyphs, each glyph pixel `scale` pixels wide,
    // with its top-left at (x, y); an outline of one pixel when its colour
    // is not clear. The width the text takes.
    int text(const std::string& utf8, int x, int y, uint32_t colour, int scale = 1, uint32_t outline = 0);
    static int textWidth(const std::string& utf8, int scale = 1);
    // Centred in the box horizontally and vertically.
    void centredText(const std::string& utf8, float x0, float y0, float x1, float y1, uint32_t colour, int scale = 1,
                     uint32_t outline = 0);

    // The picture scaled to w × h by the nearest pixel.
    Canvas scaled(int w, int h) const;
    // The picture squeezed to w columns, each the mean of the columns it
    // covers (colours weighted by their alpha): a picture the game shows
    // stretched is drawn at the stretched width and narrowed to this.
    Canvas narrowed(int w) const;
    // The picture as RGBA rows, top first (a texture's bytes).
    std::string rgbaRows() const;
    std::string png() const;

private:
    // The pixels of the box, each clipped to the picture.
    struct Span {
        int left, top, right, bottom;
    };
    Span span(float x0, float y0, float x1, float y1) const;

    int mWidth;
    int mHeight;
    std::vector<uint32_t> mPixels;
};

template <class Inside, class Colour>
void Canvas::fillShape(float x0, float y0, float x1, float y1, const Inside& inside, const Colour& colour) {
    const Span box = span(x0, y0, x1, y1);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
            if (hits == 0) continue;
            if constexpr (std::is_invocable_r_v<uint32_t, const Colour&, int, int>)
                blend(x, y, colour(x, y), hits / 16.0f);
            else
                blend(x, y, static_cast<uint32_t>(colour), hits / 16.0f);
        }
    }
}

}  // namespace DemoArt
