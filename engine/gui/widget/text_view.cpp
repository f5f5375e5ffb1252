/*
 * Splits a string into lines, gives each line an image font and places one quad per line inside
 * the view. While there is text, a change of wording, colour, size or style raises mDirty; the
 * next draw then runs splitText, initText and requestTextLayout in that order, because each builds
 * on what the one before left in mLines or mFonts. Spacing and gravity only move quads, so they go
 * straight to requestTextLayout. Measuring and wrapping both take a byte below 0x80 as one ASCII
 * glyph and any other as the first of a two-byte glyph.
 */
#include "engine/gui/widget/text_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/asset/asset.h"
#include "engine/asset/tga_texture.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/layout_params.h"

namespace Korrin {

namespace {

constexpr float kInvisible = 0.000001f;

G_TextView::ShownTextWatcher sShownTextWatcher = nullptr;

}  // namespace

// One watcher serves all text views, and a later call replaces it. It runs from draw, after a
// rebuild, with the whole text and not just the lines on show.
void G_TextView::setShownTextWatcher(ShownTextWatcher watcher) { sShownTextWatcher = watcher; }

G_TextView::G_TextView() {
    mType = CONTROL_TEXT_VIEW;
    setColor(Rgb(0.0f, 0.0f, 0.0f));
    G_View::setAlpha(0.0f);
}

G_TextView::~G_TextView() {
    for (G_ImageFont* font : mFonts) delete font;
}

void G_TextView::setText(std::string text) {
    if (text == mText) return;
    mText = std::move(text);
    if (mText.empty()) return;
    // Split at once, not only in draw: getContentWidth measures mLines, and the layout requested
    // next may ask for it.
    splitText();
    if (mLayoutParams && mLayoutParams->getWidth() == -2) requestLayout();
    mDirty = true;
}

void G_TextView::setText(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    setText(std::string(buffer));
}

void G_TextView::setText(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    setText(std::string(buffer));
}

void G_TextView::setTextColor(Rgb color) {
    unsigned int packed = 0;
    color.formatColor(packed);
    // initText takes the colour along with the line, so a new colour needs a rebuild; one that
    // packs to the same number does not.
    const bool changed = packed != mTextColor;
    mTextColor = packed;
    if (changed && !mText.empty()) mDirty = true;
}

void G_TextView::setFontSize(int size) {
    if (size == mFontSize) return;
    mFontSize = size;
    if (!mText.empty()) mDirty = true;
}

void G_TextView::setFontStyle(int style) {
    if (style == mFontStyle) return;
    mFontStyle = style;
    if (!mText.empty()) mDirty = true;
}

void G_TextView::setStyle(eTextViewStyle style) {
    const bool changed = style != mStyle;
    mStyle = style;
    if (changed && !mText.empty()) mDirty = true;
}

void G_TextView::setLineSpace(unsigned int space) {
    mLineSpace = space;
    requestTextLayout();
}

void G_TextView::setTextLayoutStyle(int gravity) {
    mGravity = gravity;
    requestTextLayout();
}

void G_TextView::setTextPos(int x, int y) {
    mTextPos = Point(x, y);
    // Absolute gravity keeps requestTextLayout from computing over the position just stored.
    mGravity = GRAVITY_ABSOLUTE;
    requestTextLayout();
}

void G_TextView::setPadding(unsigned int left, unsigned int right, unsigned int top, unsigned int bottom) {
    mPadding[LEFT] = left;
    mPadding[RIGHT] = right;
    mPadding[TOP] = top;
    mPadding[BOTTOM] = bottom;
}

void G_TextView::setPaddingLeft(unsigned int value) { mPadding[LEFT] = value; }
void G_TextView::setPaddingRight(unsigned int value) { mPadding[RIGHT] = value; }
void G_TextView::setPaddingTop(unsigned int value) { mPadding[TOP] = value; }
void G_TextView::setPaddingBottom(unsigned int value) { mPadding[BOTTOM] = value; }

void G_TextView::setAlpha(float alpha) {
    G_View::setAlpha(alpha);
    setFontAlpha(alpha);
}

void G_TextView::setFontAlpha(float alpha) {
    for (G_ImageFont* font : mFonts) font->G_ABaseGUIEntity::setAlpha(alpha);
}

int G_TextView::lineWidth(const std::string& line) const {
    const int ascii = G_ImageFont::getAsciiFontWidth(mFontSize, mFontStyle);
    const int chinese = G_ImageFont::getChineseFontWidth(mFontSize, mFontStyle);
    long long width = 0;
    // With ASCII glyphs 8 wide and two-byte glyphs 16 wide, one of each gives 24. A two-byte glyph
    // cut off at the end of the line still counts in full.
    for (std::size_t i = 0; i < line.size();) {
        const bool isAscii = static_cast<unsigned char>(line[i]) < 0x80;
        width += isAscii ? ascii : chinese;
        i += isAscii ? 1 : 2;
    }
    return static_cast<int>(std::min<long long>(width, 1 << 30));
}

int G_TextView::lineHeight() const {
    return std::max(G_ImageFont::getAsciiFontHeight(mFontSize, mFontStyle),
                    G_ImageFont::getChineseFontHeight(mFontSize, mFontStyle));
}

int G_TextView::getTextWidth() const {
    int widest = 0;
    for (const std::string& line : mLines) widest = std::max(widest, lineWidth(line));
    return widest;
}

int G_TextView::getTextHeight() const {
    if (mLines.empty()) return 0;
    const long long n = static_cast<long long>(mLines.size());
    return static_cast<int>(n * lineHeight() + (n - 1) * static_cast<long long>(mLineSpace));
}

int G_TextView::getContentWidth() const {
    return getTextWidth() + static_cast<int>(mPadding[LEFT]) + static_cast<int>(mPadding[RIGHT]);
}

int G_TextView::getContentHeight() const {
    return getTextHeight() + static_cast<int>(mPadding[TOP]) + static_cast<int>(mPadding[BOTTOM]);
}

void G_TextView::splitText() {
    switch (mStyle) {
        case TEXT_STYLE_SINGLE_LINE: splitTextWithSingleLine(); break;
        case TEXT_STYLE_MULTI_LINE: splitTextWithMultiLine(); break;
        case TEXT_STYLE_AUTO_RETURN: splitTextWithAutoReturn(); break;
        default: break;
    }
}

void G_TextView::splitTextWithSingleLine() {
    mLines.clear();
    const std::size_t feed = mText.find('\n');
    mLines.push_back(feed != std::string::npos && feed > 0 ? mText.substr(0, feed) : mText);
}

// Feeds in a row give empty lines, and a feed at the end adds none: "a\n\nb" becomes "a", an empty
// line and "b".
void G_TextView::splitTextWithMultiLine() {
    mLines.clear();
    std::size_t start = 0;
    std::size_t feed = mText.find('\n', start);
    // A line feed in the first byte ends the search: the text stays one line.
    while (feed != std::string::npos && feed > 0) {
        mLines.push_back(mText.substr(start, feed - start));
        start = feed + 1;
        feed = mText.find('\n', start);
    }
    if (start < mText.size()) mLines.push_back(mText.substr(start));
}

void G_TextView::splitTextWithAutoReturn() {
    if (!mLayoutParams) return;
    if (mLayoutParams->getWidth() == -2) {
        splitTextWithMultiLine();
        return;
    }
    mLines.clear();
    // Signed 64-bit arithmetic lets padding wider than the view give a negative number instead of
    // wrapping round; each glyph then gets a line of its own.
    const long long available =
        static_cast<long long>(mLayoutParams->getWidth()) - mPadding[LEFT] - mPadding[RIGHT];
    const int asciiWidth = G_ImageFont::getAsciiFontWidth(mFontSize, mFontStyle);
    const int chineseWidth = G_ImageFont::getChineseFontWidth(mFontSize, mFontStyle);
    const std::size_t n = mText.size();
    std::size_t lineStart = 0;
    long long width = 0;
    std::size_t i = 0;
    // With 40 available and glyphs 16 wide, "abcd" reaches 48 at c, so "ab" is stored; c is
    // measured again as 16, d makes 32, and "cd" is the rest stored after the loop.
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(mText[i]);
        const std::size_t length = c < 0x80 ? 1 : std::min<std::size_t>(2, n - i);
        width += c < 0x80 ? asciiWidth : chineseWidth;
        // Tested before the width: the feed was measured like a glyph, and the reset to 0 discards
        // that.
        if (c == '\n') {
            mLines.push_back(mText.substr(lineStart, i - lineStart));
            lineStart = i + 1;
            width = 0;
            i += 1;
        } else if (width > available && i > lineStart) {
            // The glyph starts the next line and is measured again there.
            mLines.push_back(mText.substr(lineStart, i - lineStart));
            lineStart = i;
            width = 0;
        } else if (width >= available) {
            // Fills the line exactly, or is wider than a whole line on its
            // own: either way the line ends after it, so the walk moves on.
            mLines.push_back(mText.substr(lineStart, i + length - lineStart));
            lineStart = i + length;
            width = 0;
            i += length;
        } else {
            i += length;
        }
    }
    if (lineStart < n) mLines.push_back(mText.substr(lineStart));
}

void G_TextView::initText() {
    // Too wide a line builds nothing and leaves the fonts as they were.
    if (getTextWidth() > kMaxTextWidth) return;
    while (mFonts.size() > mLines.size()) {
        delete mFonts.back();
        mFonts.pop_back();
    }
    while (mFonts.size() < mLines.size()) mFonts.push_back(new G_ImageFont);
    for (std::size_t i = 0; i < mLines.size(); ++i) {
        G_ImageFont* font = mFonts[i];
        font->setAsciiFontSize(mFontSize);
        font->setChineseFontSize(mFontSize);
        font->setAsciiFontStyle(mFontStyle);
        font->setChineseFontStyle(mFontStyle);
        font->initText(mLines[i].c_str(), mTextColor, 0, -1);
    }
}

void G_TextView::requestLayout() {
    G_View::requestLayout();
    requestTextLayout();
}

void G_TextView::requestTextLayout() {
    // Fonts exist only once draw has built them, so setters may call this earlier without effect;
    // draw calls it again after the build.
    if (mFonts.empty() || mText.empty()) return;
    if (mGravity == GRAVITY_TOP_LEFT) mGravity = GRAVITY_TOP | GRAVITY_LEFT;
    const int viewWidth = getWidth();
    const int viewHeight = getHeight();
    if (mGravity != GRAVITY_ABSOLUTE) {
        // Places the block of lines, measured down from the top edge: 40 of text in a view 100
        // high starts at 30 when centred, or at 60 at the bottom without padding.
        if (mGravity & GRAVITY_TOP)
            mTextPos.y = static_cast<int>(mPadding[TOP]);
        else if (mGravity & GRAVITY_BOTTOM)
            mTextPos.y = viewHeight - static_cast<int>(mPadding[BOTTOM]) - getTextHeight();
        else if (mGravity & GRAVITY_CENTER_VERTICAL)
            mTextPos.y = (viewHeight - getTextHeight()) / 2;
        else
            mTextPos.y = static_cast<int>(mPadding[TOP]);
    }

    const Rect& R = getClippedRect();
    int y = getAbsoluteRect().y2 - mTextPos.y;
    for (std::size_t i = 0; i < mFonts.size(); ++i) {
        G_ImageFont* font = mFonts[i];
        const G_Tga* texture = font->getTexture();
        if (!texture || texture->mWidth == 0 || texture->mHeight == 0) continue;
        const Rect& text = font->getTextRect();
        const float W = static_cast<float>(texture->mWidth);
        const float H = static_cast<float>(texture->mHeight);
        const int lineW = std::abs(text.x2 - text.x1);
        const int lineH = std::abs(text.y2 - text.y1);

        // Worked out per line, so lines of 60 and 40 centred in 100 start at 20 and 30.
        int offset;
        if (mGravity == GRAVITY_ABSOLUTE)
            offset = mTextPos.x;
        else if (mGravity & GRAVITY_LEFT)
            offset = static_cast<int>(mPadding[LEFT]);
        else if (mGravity & GRAVITY_RIGHT)
            offset = viewWidth - static_cast<int>(mPadding[RIGHT]) - lineW;
        else if (mGravity & GRAVITY_CENTER_HORIZONTAL)
            offset = (viewWidth - lineW) / 2;
        else
            offset = static_cast<int>(mPadding[LEFT]);
        const int x = getAbsoluteRect().x1 + offset;
        y -= i == 0 ? lineH : static_cast<int>(mLineSpace) + lineH;

        // Clip to the visible part of the view, keeping one texel per pixel:
        // a cut line shows part of its glyphs, never squeezed ones.
        Rect quad(x, x + lineW, y, y + lineH);
        float sLeft = text.x1 / W, sRight = text.x2 / W;
        float tBottom = text.y1 / H, tTop = text.y2 / H;
        if (quad.x1 < R.x1) {
            if (quad.x2 > R.x1) sLeft = (R.x1 - x + text.x1) / W;
            quad.x1 = R.x1;
        } else if (quad.x1 > R.x2) {
            quad.x1 = R.x2;
        }
        if (quad.x2 > R.x2) {
            if (x < R.x2) sRight = (R.x2 - x + text.x1) / W;
            quad.x2 = R.x2;
        } else if (quad.x2 < R.x1) {
            quad.x2 = R.x1;
        }
        if (quad.y1 < R.y1) {
            if (quad.y2 > R.y1) tBottom = (R.y1 - y + text.y1) / H;
            quad.y1 = R.y1;
        } else if (quad.y1 > R.y2) {
            quad.y1 = R.y2;
        }
        if (quad.y2 > R.y2) {
            if (y < R.y2) tTop = (R.y2 - y + text.y1) / H;
            quad.y2 = R.y2;
        } else if (quad.y2 < R.y1) {
            quad.y2 = R.y1;
        }
        font->placeQuad(quad, sLeft, sRight, tBottom, tTop);
    }
}

void G_TextView::draw(double) {
    if (!mVisible) return;
    // A plain text view (black, untextured) shows no background.
    if (mAlpha >= kInvisible && mTexture == nullptr && mColor.r <= kInvisible && mColor.g <= kInvisible &&
        mColor.b <= kInvisible) {
        const float alpha = mAlpha;
        mAlpha = 0.0f;
        G_ABaseGUIEntity::draw();
        mAlpha = alpha;
    } else {
        G_ABaseGUIEntity::draw();
    }
    if (mDirty) {
        // Split again, as the font size, style or params may have changed since setText did it.
        splitText();
        initText();
        requestTextLayout();
        // Cleared before the watcher runs, so a text it sets is rebuilt at the next draw instead
        // of being lost.
        mDirty = false;
        if (sShownTextWatcher && !mText.empty()) sShownTextWatcher(mText);
    }
    drawTexts();
}

void G_TextView::drawTexts() {
    for (G_ImageFont* font : mFonts) font->draw();
}

void G_TextView::androidResume() {
    G_View::androidResume();
    for (G_ImageFont* font : mFonts) font->androidResume();
    mDirty = true;
}

void G_TextView::releaseTexture() {
    G_View::releaseTexture();
    for (G_ImageFont* font : mFonts)
        if (font->getTexture()) font->getTexture()->deleteTexture();
    // The font objects stay, and the next draw of the visible view fills them again.
    mDirty = true;
}

}  // namespace Korrin
