// app/ui/skin_image.h
// The pictures of the program's skinned panels and frame: an RGBA image held
// top row first, loaded from a PNG file through the engine's PNG decoder; the
// rule that turns a skin path into the file that is opened; the placement of
// an image fitted into a rectangle; the grey copy of a picture that disabled
// buttons show.
// Plain values and pure functions; any thread (each image has one owner).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Skin {

// A rectangle as the panels count it: y grows downwards, left and top are
// inside, right and bottom are not.
struct SkinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    SkinRect() = default;
    SkinRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    SkinRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const SkinRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Colours are 0xAARRGGBB throughout the panels.
inline uint8_t alphaOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }
inline uint8_t redOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 16); }
inline uint8_t greenOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 8); }
inline uint8_t blueOf(uint32_t argb) { return static_cast<uint8_t>(argb); }
inline uint32_t argb(int a, int r, int g, int b) {
    return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
           (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

class SkinImage {
public:
    SkinImage() = default;
    SkinImage(int width, int height, uint32_t fill = 0);

    // Usable: it has pixels.
    bool ok() const { return mWidth > 0 && mHeight > 0; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    uint32_t pixel(int x, int y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
    void setPixel(int x, int y, uint32_t c) { mPixels[static_cast<size_t>(y) * mWidth + x] = c; }
    const std::vector<uint32_t>& pixels() const { return mPixels; }

    // Decoded pixels (1 to 4 components a pixel, bottom row first), as the
    // engine's decoders deliver them. False for a shape that does not fit.
    bool assignDecoded(const unsigned char* data, int width, int height, int components);

private:
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;
};

// Loads a PNG file; an image that is missing or cannot be decoded gives an
// unusable image (one log line).
SkinImage loadSkinImage(const std::string& path);

// The file that a skin path names: a path that begins with '.', '\' or '/'
// is put behind the program's folder (with a '/' between them unless the
// path begins with '/'); any other path, and an empty one, stays as given.
// Backslashes then become slashes.
std::string resolveSkinPath(const std::string& path, const std::string& programDir);

// Where an image of the given size is drawn inside `target`: at its own size
// and centred when it fits, else scaled down with its aspect kept so that it
// touches the tighter side, centred on the other ((room + 1) / 2 either way).
SkinRect FitRectToImage(const SkinRect& target, int imageWidth, int imageHeight);

// Each of red, green and blue becomes 0.3 red + 0.59 green + 0.11 blue of the
// source pixel; alpha is kept. An unusable source gives an unusable copy.
SkinImage greyImage(const SkinImage& source);

}  // namespace Skin

namespace Skin {

// The program's built-in PNG pictures by resource number (frame pieces,
// caption buttons); unusable for an unknown number. A loader set here (tests,
// tools) takes their place; null restores the program's own.
using ResourceLoader = SkinImage (*)(int resourceId);
void setResourceLoader(ResourceLoader loader);
SkinImage loadResourceImage(int resourceId);
SkinImage programResourceImage(int resourceId);

}  // namespace Skin
