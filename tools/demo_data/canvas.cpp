// tools/demo_data/canvas.cpp
#include "tools/demo_data/canvas.h"

#include <algorithm>
#include <cmath>

#include "tools/demo_data/unifont.h"
#include "tools/file_writers/png_writer.h"

namespace DemoArt {

namespace {

// Draws shapes and text into an in-memory picture of packed RGBA pixels and turns it into PNG
// data. The shape methods hand fillShape a bounding box, a test for points inside and a colour or
// gradient, while text stamps glyph bits through blend, which composites over what is already
// there, so later calls cover earlier ones. Colours keep red in the top byte and alpha in the
// lowest, and are not premultiplied. scaled and narrowed return new canvases and leave the source
// alone; rgbaRows and png only read the pixels.
int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Code points of UTF-8 text; a broken sequence gives U+FFFD.
std::vector<uint32_t> codePoints(const std::string& utf8) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits tell how many continuation bytes follow; a stray continuation
        // byte matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is refused here, before the loop below could
        // read past it. Only one byte is skipped, so a three-byte character missing its last byte
        // gives two U+FFFD.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, then each further byte adds six bits: E7 89 A7
        // starts as 7, becomes 0x1C9 and ends as 0x7267.
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A code without a glyph still takes 8 pixels. text and textWidth both advance by this, so
// measured and drawn widths agree.
int glyphWidth(uint32_t code) {
    const auto& glyphs = unifont();
    const auto it = glyphs.find(code);
    return it == glyphs.end() ? 8 : it->second.width;
}

}  // namespace

// Scales the three colours and keeps alpha. The clamp matters for factors above 1, which would
// otherwise run over 255.
uint32_t shade(uint32_t c, float f) {
    auto s = [&](int shift) { return std::clamp(static_cast<int>(channel(c, shift) * f + 0.5f), 0, 255); };
    return rgb(s(24), s(16), s(8), channel(c, 0));
}

// Alpha is interpolated along with the colours. t is not clamped, so callers keep it within 0 to
// 1; halfway from 110 to 200 gives 155.
uint32_t mix(uint32_t a, uint32_t b, float t) {
    auto m = [&](int shift) {
        return static_cast<int>(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t + 0.5f);
    };
    return rgb(m(24), m(16), m(8), m(0));
}

Canvas::Canvas(int width, int height, uint32_t fill)
    : mWidth(width), mHeight(height), mPixels(static_cast<std::size_t>(width) * height, fill) {}

// Source-over for colours that are not premultiplied; points off the canvas are dropped, so
// callers need not clip. Opaque white at coverage 0.5 over opaque black gives grey 128 at alpha
// 255; over a clear pixel it stays pure white at alpha 128.
void Canvas::blend(int x, int y, uint32_t colour, float coverage) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || coverage <= 0.0f) return;
    uint32_t& dst = mPixels[static_cast<std::size_t>(y) * mWidth + x];
    const float sa = channel(colour, 0) / 255.0f * std::min(coverage, 1.0f);
    const float da = channel(dst, 0) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Two fully transparent colours would otherwise divide by zero below.
    if (oa <= 0.0f) return;
    auto c = [&](int shift) {
        const float v = (channel(colour, shift) * sa + channel(dst, shift) * da * (1.0f - sa)) / oa;
        return static_cast<int>(v + 0.5f);
    };
    dst = rgb(c(24), c(16), c(8), static_cast<int>(oa * 255.0f + 0.5f));
}

// Clips a box to the canvas as pixel ranges with exclusive ends. The ends are generous by a pixel,
// as the shape's own test decides what is inside: 3 to 6.5 gives 3 up to 8.
Canvas::Span Canvas::span(float x0, float y0, float x1, float y1) const {
    return {std::max(0, static_cast<int>(std::floor(x0))), std::max(0, static_cast<int>(std::floor(y0))),
            std::min(mWidth, static_cast<int>(std::ceil(x1)) + 1), std::min(mHeight, static_cast<int>(std::ceil(y1)) + 1)};
}

// The right and bottom edges are exclusive, so rectangles that share an edge do not both claim the
// points on it.
void Canvas::rect(float x0, float y0, float x1, float y1, uint32_t colour) {
    fillShape(x0, y0, x1, y1, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour);
}

namespace {
// By value, not std::clamp, whose references put the bounds on the stack:
// this runs 16 times a pixel. A radius past half the box gives the far
// bound, as std::clamp does.
float clamped(float v, float lo, float hi) {
    const float up = v < lo ? lo : v;
    return hi < up ? hi : up;
}

bool inRound(float x, float y, float x0, float y0, float x1, float y1, float r) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // The nearest point of the box shrunk by r; only in the corners do both differences count. In
    // a 20 by 20 box with r 8, (3, 3) is inside, as 25 + 25 is at most 64, but (1, 1) is not, as
    // 49 + 49 exceeds it.
    const float cx = clamped(x, x0 + r, x1 - r), cy = clamped(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
}  // namespace

void Canvas::roundRect(float x0, float y0, float x1, float y1, float r, uint32_t colour) {
    fillShape(x0, y0, x1, y1, [=](float x, float y) { return inRound(x, y, x0, y0, x1, y1, r); }, colour);
}

void Canvas::roundRectGradient(float x0, float y0, float x1, float y1, float r, uint32_t top, uint32_t bottom) {
    // The blend is taken at the row's centre over the whole box, even where it lies off the
    // canvas: for a box from 0 to 10, row 0 gives 0.05 and row 9 gives 0.95. The lower bound on
    // the height prevents a division by zero.
    fillShape(
        x0, y0, x1, y1, [=](float x, float y) { return inRound(x, y, x0, y0, x1, y1, r); },
        [=](int, int y) { return mix(top, bottom, std::clamp((y + 0.5f - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f)); });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, uint32_t colour) {
    fillShape(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float x, float y) { return ((x - cx) * (x - cx)) / (rx * rx) + ((y - cy) * (y - cy)) / (ry * ry) <= 1.0f; },
        colour);
}

// The thickness t is measured inwards from r, so the outer size stays fixed and t of r or more
// fills the disc.
void Canvas::ring(float cx, float cy, float r, float t, uint32_t colour) {
    fillShape(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) {
            const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            return d <= r && d >= r - t;
        },
        colour);
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, uint32_t colour) {
    const float h = thickness / 2.0f;
    // The floor on the squared length lets a line whose ends coincide come out as a round dot
    // instead of dividing by zero.
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    fillShape(
        std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
        [=](float x, float y) {
            // Projects the point onto the segment and clamps to its ends, which is what gives the
            // line round caps.
            const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
            const float px = x0 + t * dx - x, py = y0 + t * dy - y;
            return px * px + py * py <= h * h;
        },
        colour);
}

void Canvas::polygon(const std::vector<Point>& pts, uint32_t colour) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    fillShape(
        x0, y0, x1, y1,
        [&pts](float x, float y) {
            bool in = false;
            // Even-odd rule: each edge crossed to the right of the point flips the answer, so
            // doubly covered areas become holes. j trails i and starts at the last point, which
            // closes the outline.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                // Comparing with > on both ends counts a shared vertex once and skips horizontal
                // edges, which keeps the division below from being by zero.
                if ((pts[i].y > y) != (pts[j].y > y) &&
                    x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            }
            return in;
        },
        colour);
}

// x and y are the top left corner of the first glyph cell; the return value is the advance,
// without the outline's extra pixel.
int Canvas::text(const std::string& utf8, int x, int y, uint32_t colour, int scale, uint32_t outline) {
    const auto& glyphs = unifont();
    int pen = x;
    for (uint32_t code : codePoints(utf8)) {
        const auto it = glyphs.find(code);
        if (it != glyphs.end()) {
            const Glyph& g = it->second;
            auto stamp = [&](int ox, int oy, uint32_t c) {
                for (int gy = 0; gy < 16; ++gy)
                    for (int gx = 0; gx < g.width; ++gx)
                        if (g.ink(gx, gy))
                            for (int sy = 0; sy < scale; ++sy)
                                for (int sx = 0; sx < scale; ++sx)
                                    blend(pen + gx * scale + sx + ox, y + gy * scale + sy + oy, c);
            };
            // The glyph is stamped at its eight neighbouring offsets first, so that the face lands
            // on top. The outline is one pixel wide at any scale, and a translucent one grows
            // denser where the stamps overlap.
            if (channel(outline, 0) != 0)
                for (int oy = -1; oy <= 1; ++oy)
                    for (int ox = -1; ox <= 1; ++ox)
                        if (ox || oy) stamp(ox, oy, outline);
            stamp(0, 0, colour);
        }
        pen += glyphWidth(code) * scale;
    }
    return pen - x;
}

int Canvas::textWidth(const std::string& utf8, int scale) {
    int w = 0;
    for (uint32_t code : codePoints(utf8)) w += glyphWidth(code) * scale;
    return w;
}

void Canvas::centredText(const std::string& utf8, float x0, float y0, float x1, float y1, uint32_t colour, int scale,
                         uint32_t outline) {
    const int w = textWidth(utf8, scale), h = 16 * scale;
    // Text larger than the box spills over equally on both sides. A 48 pixel wide text in a box
    // from 0 to 100 starts at 26.
    text(utf8, static_cast<int>(std::lround((x0 + x1 - w) / 2.0f)), static_cast<int>(std::lround((y0 + y1 - h) / 2.0f)),
         colour, scale, outline);
}

// Nearest neighbour without blending: going from 4 to 8 pixels wide reads columns 0, 0, 1, 1, 2,
// 2, 3, 3.
Canvas Canvas::scaled(int w, int h) const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.mPixels[static_cast<std::size_t>(y) * w + x] = pixel(x * mWidth / w, y * mHeight / h);
    return out;
}

// Averages columns by the share of each that an output pixel covers; the height stays. From 5 to 2
// wide, the step is 2.5, so the first pixel takes columns 0 and 1 whole and half of column 2.
Canvas Canvas::narrowed(int w) const {
    Canvas out(w, mHeight);
    const double step = static_cast<double>(mWidth) / w;
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < w; ++x) {
            const double x0 = x * step, x1 = x0 + step;
            double sum[4] = {0, 0, 0, 0};
            // The check against mWidth guards the last column, where rounding may push x1 slightly
            // past the edge.
            for (int sx = static_cast<int>(x0); sx < mWidth && sx < x1; ++sx) {
                const double weight = std::min(x1, sx + 1.0) - std::max(x0, static_cast<double>(sx));
                const uint32_t p = pixel(sx, y);
                // Weighting by alpha keeps the hidden colour of clear pixels from tinting the
                // edges.
                const double a = channel(p, 0) * weight;
                sum[0] += channel(p, 24) * a;
                sum[1] += channel(p, 16) * a;
                sum[2] += channel(p, 8) * a;
                sum[3] += a;
            }
            if (sum[3] <= 0.0) continue;
            auto mean = [&](int i) { return static_cast<int>(sum[i] / sum[3] + 0.5); };
            // Colours are divided by the summed alpha, but alpha by the covered width, so an
            // opaque and a clear column of equal share give the opaque colour at alpha 128.
            out.mPixels[static_cast<std::size_t>(y) * w + x] =
                rgb(mean(0), mean(1), mean(2), static_cast<int>(sum[3] / step + 0.5));
        }
    return out;
}

std::string Canvas::rgbaRows() const {
    std::string rows;
    rows.reserve(mPixels.size() * 4);
    for (uint32_t c : mPixels)
        for (int shift : {24, 16, 8, 0}) rows += static_cast<char>(channel(c, shift));
    return rows;
}

std::string Canvas::png() const {
    FileWriters::PngImage image;
    image.width = static_cast<uint32_t>(mWidth);
    image.height = static_cast<uint32_t>(mHeight);
    // An opaque picture is written without alpha: the farm blends textures
    // that have it, which costs a software renderer dearly over the meadow.
    bool opaque = true;
    // A single pixel below full alpha puts the whole picture in the form with alpha.
    for (uint32_t c : mPixels) opaque = opaque && channel(c, 0) == 255;
    if (opaque) {
        // In PNG, colour type 2 is RGB and 6 is RGBA, so the rows must hold three or four bytes a
        // pixel to match.
        image.colourType = 2;
        image.rows.reserve(mPixels.size() * 3);
        for (uint32_t c : mPixels)
            for (int shift : {24, 16, 8}) image.rows += static_cast<char>(channel(c, shift));
    } else {
        image.colourType = 6;
        image.rows = rgbaRows();
    }
    return FileWriters::buildPng(image);
}

}  // namespace DemoArt
