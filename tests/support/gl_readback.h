// tests/support/gl_readback.h
// Reads a GL texture back from the current offscreen context, and builds the
// image a line of bitmap-font text should give, from the FonWriter that made
// the libraries. Shared by the font and widget tests.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/offscreen_gl.h"
#include "tools/file_writers/fon_writer.h"

namespace FontTest {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    TestSupport::Pixel at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return TestSupport::Pixel{p[0], p[1], p[2], p[3]};
    }
    void set(int x, int y, unsigned int color) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<uint8_t>(color >> 24);
        p[1] = static_cast<uint8_t>(color >> 16);
        p[2] = static_cast<uint8_t>(color >> 8);
        p[3] = static_cast<uint8_t>(color);
    }
    bool empty() const {
        for (uint8_t b : rgba)
            if (b) return false;
        return true;
    }
};

// The level-0 image of a GL texture name (empty Image for name -1).
inline Image readTexture(unsigned int name) {
    if (name == 0xFFFFFFFFu) return Image();
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    Image image(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (w > 0 && h > 0) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

// How a glyph's rows are placed in a text band of fontHeight rows whose
// top row is buffer row `topRow`: a one-line font centres the glyph from the
// band's bottom ((fontHeight - h) / 2 rows under it), a text texture from the
// band's top.
enum class Anchor { Bottom, Top };

// Draws `text` (GBK bytes) with the glyphs of the two writers into `image`,
// the way the fonts do, the pen starting at column penX.
inline void drawExpected(Image& image, const std::string& text, const FileWriters::FonWriter& ascii,
                         const FileWriters::FonWriter& chinese, int fontHeight, int penX, int topRow,
                         unsigned int color, Anchor anchor = Anchor::Bottom) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const bool isChinese = lead >= 0x80;
        const FileWriters::FonWriter& lib = isChinese ? chinese : ascii;
        int glyph = lead;
        if (isChinese) {
            const unsigned char trail = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            glyph = (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE)
                        ? FileWriters::FonWriter::cell(lead, trail)
                        : -1;
        }
        const int offset = (fontHeight - lib.height()) / 2;
        const int glyphTop = anchor == Anchor::Bottom ? topRow - (fontHeight - 1) + offset + lib.height() - 1
                                                      : topRow - offset;
        for (int r = 0; r < lib.height(); ++r)
            for (int x = 0; x < lib.width(); ++x)
                if (glyph >= 0 && lib.ink(glyph, x, r)) image.set(penX + x, glyphTop - r, color);
        penX += lib.width();
        i += isChinese ? 2 : 1;
    }
}

// Number of pixels that differ, and the first one, for readable failures.
inline std::string compareImages(const Image& expected, const Image& actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    int differing = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (!(expected.at(x, y) == actual.at(x, y))) {
                if (differing++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
    return differing ? std::to_string(differing) + " pixels differ," + first : std::string();
}

}  // namespace FontTest
