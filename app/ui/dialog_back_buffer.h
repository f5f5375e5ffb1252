// app/ui/dialog_back_buffer.h
// DialogBackBuffer: the back buffer of a skinned panel or of the window
// frame, an RGBA picture (top row first) that the panel's drawing operations
// paint into and that is shown on screen as one texture. Drawing clips to
// the buffer; nothing outside it is touched.
// One owner; the thread that owns the panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/skin_image.h"

namespace Skin {

class DialogBackBuffer {
public:
    DialogBackBuffer() = default;
    DialogBackBuffer(int width, int height, uint32_t fill = 0);

    // Drops the old picture; a zero or negative side gives an empty canvas.
    void create(int width, int height, uint32_t fill = 0);
    int width() const { return mImage.width(); }
    int height() const { return mImage.height(); }
    bool empty() const { return !mImage.ok(); }
    uint32_t pixel(int x, int y) const { return mImage.pixel(x, y); }
    const SkinImage& image() const { return mImage; }
    // Bumped by every change, so a texture knows when to upload again.
    unsigned int generation() const { return mGeneration; }

    void fill(const SkinRect& rect, uint32_t colour);
    // Writes the colour as it is (no blending).
    void putPixel(int x, int y, uint32_t colour);
    // Blends the colour over the pixel by its alpha.
    void blendPixel(int x, int y, uint32_t colour);

    // The whole image scaled into the rectangle (nearest pixel), blended.
    void DrawImageStretched(const SkinImage& image, const SkinRect& rect);
    // The image fitted into the rectangle (FitRectToImage); nothing for an
    // empty rectangle; a reversed rectangle is put right first.
    void DrawImageFitted(const SkinImage& image, const SkinRect& rect);
    // One part of the image, at its own size, with its top-left corner at (x, y).
    void drawImagePart(const SkinImage& image, const SkinRect& part, int x, int y);

    // Frame pieces: the image laid over an opaque background colour, then
    // copied over the canvas (no blending with what was there).
    void copyImageStretched(const SkinImage& image, const SkinRect& rect, uint32_t background);
    // Tiled from the canvas origin, as a pattern brush lies.
    void copyImageTiled(const SkinImage& image, const SkinRect& rect, uint32_t background);

    // Makes every pixel outside the rounded rectangle (0, 0, width, height)
    // with corner ellipses of ew x eh transparent.
    void cutRoundedCorners(int ellipseWidth, int ellipseHeight);

private:
    void touch() { ++mGeneration; }

    SkinImage mImage;
    unsigned int mGeneration = 0;
};

// Loads the file (the path as given) and draws it fitted into the
// rectangle; a file that does not load draws nothing.
void DrawImageFile(DialogBackBuffer& canvas, const std::string& path, const SkinRect& rect);

// Source-over blending of straight-alpha colours.
uint32_t blendOver(uint32_t dst, uint32_t src);
// Whether the pixel (x, y) (its centre) lies inside a rounded rectangle of
// w x h with corner ellipses of ew x eh.
bool insideRoundRect(int x, int y, int w, int h, int ellipseWidth, int ellipseHeight);

}  // namespace Skin
