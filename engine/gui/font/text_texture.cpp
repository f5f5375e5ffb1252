/*
 * Splits a text into lines, draws their glyphs into an RGBA pixel buffer and has a GL texture made
 * from it. The setters fill the inputs; generateTexture() calls initText() when no pixels are
 * waiting, and initText() picks one of two splitters: wrapping when there is a background, line
 * feeds alone when there is none. Both splitters refill mLines, which the drawing loop then walks
 * from top to bottom. A size query can come before any rendering, and without a background it also
 * runs the line-feed splitter.
 */
#include "engine/gui/font/text_texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace Korrin {

// This format takes 4 bytes per pixel, which is the factor initText() uses for the buffer size.
G_TextTexture::G_TextTexture() {
    mPixelFormat = GL_RGBA;
    mPixelType = GL_UNSIGNED_BYTE;
}

G_TextTexture::~G_TextTexture() { delete mBackground; }

void G_TextTexture::setBackgroundTex(G_ABaseTexture* texture) {
    // Without this test, handing over the current picture again would delete it and then store the
    // dead pointer.
    if (texture == mBackground) return;
    delete mBackground;  // it was handed over to us: nobody else frees it
    mBackground = texture;
}
void G_TextTexture::setText(std::string text) { mText = std::move(text); }

void G_TextTexture::setText(int value) {
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
    // hold any of them.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    mText = buffer;
}

void G_TextTexture::setTextColor(Rgb color) { color.formatColor(mTextColor); }
void G_TextTexture::setLineSpace(unsigned int space) { mLineSpace = space; }
void G_TextTexture::setFontStyle(int style) { mFontStyle = style; }

void G_TextTexture::setPadding(unsigned int left, unsigned int right, unsigned int top, unsigned int bottom) {
    mPadding[LEFT] = left;
    mPadding[RIGHT] = right;
    mPadding[TOP] = top;
    mPadding[BOTTOM] = bottom;
}

void G_TextTexture::setPaddingLeft(unsigned int value) { mPadding[LEFT] = value; }
void G_TextTexture::setPaddingRight(unsigned int value) { mPadding[RIGHT] = value; }
void G_TextTexture::setPaddingTop(unsigned int value) { mPadding[TOP] = value; }
void G_TextTexture::setPaddingBottom(unsigned int value) { mPadding[BOTTOM] = value; }

// Lines may mix both fonts, so the taller one sets the height of every line.
int G_TextTexture::lineHeight() const {
    return std::max(G_ImageFont::getAsciiFontHeight(mFontSize, mFontStyle),
                    G_ImageFont::getChineseFontHeight(mFontSize, mFontStyle));
}

int G_TextTexture::glyphWidth(unsigned char lead) const {
    return lead < 0x80 ? G_ImageFont::getAsciiFontWidth(mFontSize, mFontStyle)
                       : G_ImageFont::getChineseFontWidth(mFontSize, mFontStyle);
}

int G_TextTexture::textureSide(int size) {
    const int side = powerOfTwoAtLeast(size);
    // A result of 2048 is cut to 1024, and a result of 0 also becomes 1024, so the side is never
    // 0.
    return side == 0 || side > kMaxSide ? kMaxSide : side;
}

bool G_TextTexture::splitTextWidthAutoReturn() {
    if (!mBackground) return false;
    // The paddings are unsigned: widening first lets a padding larger than the picture give a
    // negative width instead of a huge wrapped one. Each glyph then lands on a line of its own.
    const long long availableWidth =
        static_cast<long long>(mBackground->getWidth()) - mPadding[RIGHT] - mPadding[LEFT];
    long long availableHeight = static_cast<long long>(mBackground->getHeight()) - mPadding[BOTTOM] - mPadding[TOP];
    const int lineH = lineHeight();
    mLines.clear();

    const std::size_t n = mText.size();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(mText.data());
    std::size_t lineStart = 0;
    long long width = 0;
    std::size_t i = 0;
    // Ends the current line at byte `lineEnd` and starts the next at `next`;
    // false when the picture has no room left for it.
    auto endLine = [&](std::size_t lineEnd, std::size_t next) {
        availableHeight -= lineH;
        if (availableHeight < 0) return false;
        mLines.push_back(mText.substr(lineStart, lineEnd - lineStart));
        availableHeight -= mLineSpace;
        lineStart = next;
        width = 0;
        return true;
    };
    bool roomLeft = true;
    while (i < n && roomLeft) {
        const unsigned char c = s[i];
        // A byte of 0x80 or more leads a two-byte character. The minimum keeps a lead byte cut off
        // at the end of the text from reaching past it.
        const std::size_t length = c < 0x80 ? 1 : std::min<std::size_t>(2, n - i);
        width += glyphWidth(c);
        // Tested before the width, so a line feed ends its line even when its own glyph width
        // would overflow it. It is left out of the stored line.
        if (c == '\n') {
            roomLeft = endLine(i, i + 1);
            if (roomLeft) i += 1;
        } else if (width > availableWidth) {
            // A glyph wider than the whole line gets a line of its own, so
            // the walk always moves on.
            if (i == lineStart) {
                roomLeft = endLine(i + length, i + length);
                if (roomLeft) i += length;
            } else {
                // With glyphs 6 wide and 20 available, the fourth brings the width to 24, so the
                // line ends before it. As i stays put, the next round measures that glyph again
                // from width 0.
                roomLeft = endLine(i, i);  // the glyph is measured again on the next line
            }
        } else if (width == availableWidth) {
            roomLeft = endLine(i + length, i + length);
            if (roomLeft) i += length;
        } else {
            i += length;
        }
    }
    if (!roomLeft) logPrint("splitTextWidthAutoReturn", "viewHeight not enough");
    // Width is 0 after a closing line feed or an exactly full line, so no empty line is added.
    // When the walk stopped for lack of height, width was not reset, and everything from lineStart
    // on goes in as one last line.
    if (width != 0) mLines.push_back(mText.substr(lineStart));
    return true;
}

void G_TextTexture::splitTextWidthAutoCaculate(int& width, int& height) {
    mLines.clear();
    const int lineH = lineHeight();
    long long y = mPadding[TOP];
    long long widest = 0;
    long long current = 0;
    std::size_t lineStart = 0;
    const std::size_t n = mText.size();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(mText.data());
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        current += glyphWidth(c);
        if (c == '\n') {
            mLines.push_back(mText.substr(lineStart, i - lineStart));
            widest = std::max(widest, current);
            // The sum is done in 64 bits because the line space is unsigned and the total may pass
            // the int range; it is clamped only at the end.
            y += static_cast<long long>(mLineSpace) + lineH;
            lineStart = i + 1;
            current = 0;
        }
        // A lone lead byte at the end moves i one past n, which the loop test accepts as the end.
        i += c < 0x80 ? 1 : 2;
    }
    if (current != 0) {
        widest = std::max(widest, current);
        mLines.push_back(mText.substr(std::min(lineStart, n)));
        y += lineH;
    }
    const long long w = static_cast<long long>(mPadding[LEFT]) + mPadding[RIGHT] + widest;
    const long long h = static_cast<long long>(mPadding[BOTTOM]) + mPadding[TOP] + y;
    width = static_cast<int>(std::min<long long>(w, INT_MAX));
    height = static_cast<int>(std::min<long long>(h, INT_MAX));
}

// Both refusals return before mText, the pixels or the texture are touched, so an earlier
// rendering stays as it was. A null text counts as empty.
void G_TextTexture::initText(const char* text, unsigned int color, int /*start*/, int count) {
    setAsciiFontSize(mFontSize);
    setChineseFontSize(mFontSize);
    setAsciiFontStyle(mFontStyle);
    setChineseFontStyle(mFontStyle);
    FontAttribute* chinese = chineseLib();
    FontAttribute* ascii = asciiLib();
    if (!isUsable(chinese) || !isUsable(ascii)) {
        logPrint("Font Library has not been initialized!", "%s", "");
        return;
    }
    // -1 and any count from 1 up pass; 0 and -2 are refused.
    if (count != -1 && count < 1) {
        logPrint("initText: charsNum can not be negative or zero.", "%s", "");
        return;
    }
    mText = std::string(text ? text : "");
    mLines.clear();

    int texW = 0;
    int texH = 0;
    if (splitTextWidthAutoReturn()) {
        // A picture's size is taken as it is, not rounded to a power of two. Negative sizes become
        // 0 because the product below is unsigned.
        texW = std::max(0, mBackground->getWidth());
        texH = std::max(0, mBackground->getHeight());
    } else {
        int w = 0;
        int h = 0;
        splitTextWidthAutoCaculate(w, h);
        texW = textureSide(w);
        texH = textureSide(h);
    }

    releaseImage();
    deleteTexture();

    const std::size_t bufferSize = static_cast<std::size_t>(texW) * static_cast<std::size_t>(texH) * 4;
    // initBufferSize() takes an int, so a larger size must stop here. A text sized without a
    // picture stays far below: 1024 * 1024 * 4 is 4194304 bytes.
    if (bufferSize > static_cast<std::size_t>(INT_MAX)) return;
    initBufferSize(static_cast<int>(bufferSize), 4);
    mWidth = texW;
    mHeight = texH;
    if (!mImageData) return;
    std::memset(mImageData, 0, bufferSize);
    if (mBackground && mBackground->mComponents == 4 && mBackground->mImageData) {
        // The smaller of the two sizes bounds the copy, so it neither reads past the picture's
        // data nor writes past the buffer.
        std::memcpy(mImageData, mBackground->mImageData, std::min<std::size_t>(bufferSize, mBackground->mImageSize));
        if (mText.empty()) return;
    }

    mTextRect = Rect(0, texW, 0, texH);
    const int lineH = lineHeight();
    // Centres each font in the common height: with mFontHeight 16 and glyphs 12 high, the offset
    // is 2.
    const int asciiOffset = (mFontHeight - ascii->height) / 2;
    const int chineseOffset = (mFontHeight - chinese->height) / 2;
    // One scratch buffer serves both fonts, so it takes the larger glyph size.
    std::vector<unsigned char> glyph(static_cast<std::size_t>(std::max(ascii->bytesPerGlyph, chinese->bytesPerGlyph)));
    long long y = mPadding[TOP];
    for (const std::string& line : mLines) {
        if (y >= texH) break;  // every later line lies below the texture
        long long x = mPadding[LEFT];
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(line.data());
        forEachChar(bytes, 0, line.size(), [&](bool isChinese, long index) {
            const FontAttribute* lib = isChinese ? chinese : ascii;
            // A character with a negative index is not drawn, but x still advances below and
            // leaves a gap of its width. Testing x against texW also keeps the later cast to int
            // in range.
            if (index >= 0 && x < texW) {
                readGlyph(lib, index, glyph.data());
                // Rows are counted back from the last one, so top falls as y grows: with texH 64,
                // y 4 and offset 2 it is 57.
                const int top = texH - 1 - static_cast<int>(y) - (isChinese ? chineseOffset : asciiOffset);
                drawGlyph(lib, glyph.data(), mImageData, texW, texH, static_cast<int>(x), top, color);
            }
            x += lib->width;
        });
        y += static_cast<long long>(mLineSpace) + lineH;
    }
}

void G_TextTexture::generateTexture() {
    if (m_texID != kNoTexture) return;
    // Pixels left by a direct initText() call are used as they are; otherwise the stored text is
    // rendered now.
    if (!mImageData) {
        if (!mBackground && mText.empty()) return;
        // initText() assigns mText while it runs, so the pointer it receives points into this
        // copy.
        const std::string text = mText;
        initText(text.c_str(), mTextColor, 0, -1);
    }
    // Nothing rendered (no usable font): no texture of undefined contents.
    if (!mImageData) return;
    generateWith(nullptr, "G_TextTexture");
}

int G_TextTexture::getWidth() {
    // 0 stands for a size not yet known. Once computed it is kept, and the setters do not reset
    // it.
    if (mWidth == 0) computeSize();
    return mWidth;
}

void G_TextTexture::computeSize() {
    if (mBackground) {
        mWidth = mBackground->getWidth();
        mHeight = mBackground->getHeight();
        return;
    }
    int w = 0;
    int h = 0;
    splitTextWidthAutoCaculate(w, h);
    mWidth = textureSide(w);
    mHeight = textureSide(h);
}

int G_TextTexture::getHeight() {
    if (mHeight == 0) computeSize();
    return mHeight;
}

}  // namespace Korrin
