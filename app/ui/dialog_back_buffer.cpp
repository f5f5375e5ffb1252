/*
 * Paints into a picture held in memory, one pixel at a time and clipped to its edges. The image
 * operations work out which source pixel falls on which canvas pixel and pass the pair to
 * blendOver, either over what the canvas holds or over an opaque background colour. The drawing
 * methods end by bumping the generation number, through which a texture learns that it must upload
 * again. Corner cutting overwrites what was painted, so it belongs after the painting.
 */
#include "app/ui/dialog_back_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Skin {

// The two early returns keep the common opaque and fully transparent cases exact and cheap.
// Otherwise the sums carry alpha times 255 and are rounded only at the final division: source
// alpha 128 with red 255 over opaque black gives outA255 = 128 * 255 + 255 * 127 = 65025, so alpha
// 255 and red 128.
uint32_t blendOver(uint32_t dst, uint32_t src) {
    const int sa = alphaOf(src);
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const int da = alphaOf(dst);
    // Straight alpha: out = src * sa + dst * da * (1 - sa), divided by the out alpha.
    const int outA255 = sa * 255 + da * (255 - sa);  // alpha times 255
    if (outA255 == 0) return 0;
    auto channel = [&](int s, int d) {
        const int num = s * sa * 255 + d * da * (255 - sa);
        return (num + outA255 / 2) / outA255;
    };
    return argb((outA255 + 127) / 255, channel(redOf(src), redOf(dst)), channel(greenOf(src), greenOf(dst)),
                channel(blueOf(src), blueOf(dst)));
}

// Tests the pixel centre against the ellipse of the corner it lies in. In a 10 x 10 rectangle with
// 6 x 6 ellipses the radius is 3: pixel (0, 0) gives 0.69 + 0.69 = 1.39 and is outside, pixel (1,
// 0) gives 0.25 + 0.69 = 0.94 and is inside.
bool insideRoundRect(int x, int y, int w, int h, int ellipseWidth, int ellipseHeight) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const double rx = ellipseWidth / 2.0;
    const double ry = ellipseHeight / 2.0;
    // A zero ellipse side means square corners; returning here also keeps the divisions by rx and
    // ry away from zero.
    if (rx <= 0 || ry <= 0) return true;
    const double px = x + 0.5;
    const double py = y + 0.5;
    // Only the four corner squares can be outside.
    double cx, cy;
    if (px < rx) cx = rx;
    else if (px > w - rx) cx = w - rx;
    else return true;
    if (py < ry) cy = ry;
    else if (py > h - ry) cy = h - ry;
    else return true;
    const double dx = (px - cx) / rx;
    const double dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

DialogBackBuffer::DialogBackBuffer(int width, int height, uint32_t fill) { create(width, height, fill); }

void DialogBackBuffer::create(int width, int height, uint32_t fill) {
    // The generation goes on counting across a new picture, so a texture that remembers the old
    // number still sees a change.
    mImage = SkinImage(width, height, fill);
    touch();
}

void DialogBackBuffer::putPixel(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    mImage.setPixel(x, y, colour);
    touch();
}

void DialogBackBuffer::blendPixel(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    mImage.setPixel(x, y, blendOver(mImage.pixel(x, y), colour));
    touch();
}

void DialogBackBuffer::fill(const SkinRect& rect, uint32_t colour) {
    // A rectangle that is reversed or wholly outside gives an end at or before its start, and the
    // loops then do nothing.
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, width());
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) mImage.setPixel(x, y, colour);
    touch();
}

namespace {

// Calls f(canvasX, canvasY, imageX, imageY) for every canvas pixel of `rect`
// with the image pixel that a nearest-pixel stretch puts there.
template <typename F>
void forStretched(int canvasW, int canvasH, const SkinImage& image, const SkinRect& rect, F f) {
    if (!image.ok() || rect.empty()) return;
    const int rw = rect.width(), rh = rect.height();
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, canvasW);
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, canvasH);
    for (int y = y0; y < y1; ++y) {
        // Measured from the unclipped top, so a partly hidden image keeps its scale: 4 rows
        // stretched over -2 to 6 start at canvas row 0 with source row 2 * 4 / 8 = 1. The product
        // is taken in 64 bits so large sizes cannot overflow it.
        const int sy = static_cast<int>(static_cast<long long>(y - rect.top) * image.height() / rh);
        for (int x = x0; x < x1; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x - rect.left) * image.width() / rw);
            f(x, y, sx, sy);
        }
    }
}

}  // namespace

void DialogBackBuffer::DrawImageStretched(const SkinImage& image, const SkinRect& rect) {
    forStretched(width(), height(), image, rect, [&](int x, int y, int sx, int sy) {
        mImage.setPixel(x, y, blendOver(mImage.pixel(x, y), image.pixel(sx, sy)));
    });
    touch();
}

void DialogBackBuffer::DrawImageFitted(const SkinImage& image, const SkinRect& rect) {
    if (rect.left == rect.right || rect.top == rect.bottom) return;
    SkinRect r = rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (!image.ok()) return;
    DrawImageStretched(image, FitRectToImage(r, image.width(), image.height()));
}

void DialogBackBuffer::drawImagePart(const SkinImage& image, const SkinRect& part, int x, int y) {
    if (!image.ok()) return;
    const SkinRect p(std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, image.width()),
                     std::min(part.bottom, image.height()));
    for (int sy = p.top; sy < p.bottom; ++sy) {
        for (int sx = p.left; sx < p.right; ++sx) {
            // Offsets count from the part as given, not as clipped: with part.left = -3 and x =
            // 10, image column 0 lands on canvas column 13.
            const int dx = x + sx - part.left, dy = y + sy - part.top;
            if (dx < 0 || dy < 0 || dx >= width() || dy >= height()) continue;
            mImage.setPixel(dx, dy, blendOver(mImage.pixel(dx, dy), image.pixel(sx, sy)));
        }
    }
    touch();
}

void DialogBackBuffer::copyImageStretched(const SkinImage& image, const SkinRect& rect, uint32_t background) {
    // With the base forced opaque, blendOver returns alpha 255 for any source pixel, whatever
    // alpha the caller's background carried.
    const uint32_t base = background | 0xFF000000u;
    forStretched(width(), height(), image, rect,
                 [&](int x, int y, int sx, int sy) { mImage.setPixel(x, y, blendOver(base, image.pixel(sx, sy))); });
    touch();
}

void DialogBackBuffer::copyImageTiled(const SkinImage& image, const SkinRect& rect, uint32_t background) {
    if (!image.ok() || rect.empty()) return;
    const uint32_t base = background | 0xFF000000u;
    // Clamping to 0 also keeps the remainders below from going negative. They use canvas
    // coordinates, so an 8 pixel wide tile in a rectangle starting at 10 begins with its column 2,
    // and neighbouring pieces join without a seam.
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, width());
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            mImage.setPixel(x, y, blendOver(base, image.pixel(x % image.width(), y % image.height())));
    touch();
}

void DialogBackBuffer::cutRoundedCorners(int ellipseWidth, int ellipseHeight) {
    // Cut pixels are set to 0 without blending, so their colour is lost as well as their alpha.
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (!insideRoundRect(x, y, width(), height(), ellipseWidth, ellipseHeight)) mImage.setPixel(x, y, 0);
    touch();
}

void DrawImageFile(DialogBackBuffer& canvas, const std::string& path, const SkinRect& rect) {
    // Tested before loading, so a flat rectangle costs no file access.
    if (rect.left == rect.right || rect.top == rect.bottom) return;
    canvas.DrawImageFitted(loadSkinImage(path), rect);
}

}  // namespace Skin
