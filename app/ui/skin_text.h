// app/ui/skin_text.h
// Text on the skinned panels: GBK text drawn with the engine's registered
// bitmap-font libraries into a DialogBackBuffer. A face and a size choose the
// registered library of the nearest nominal size (faces all map to the same
// libraries; bold weights and the underline choose the style), unless the
// dialogs' own libraries (app/ui/dialog_fonts.h) are loaded and one has that
// pixel size and style: those are the sizes the windows name. Measuring
// follows the libraries' widths: one ASCII width per single byte, one
// Chinese width per two-byte character.
// The panel drawing operations of the program: DrawSkinText and DrawGdiText.
// Window thread (the font libraries are shared without a lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ui/dialog_back_buffer.h"

namespace Korrin {
struct FontAttribute;
}

namespace Skin {

// Styles of the registered libraries.
constexpr int kFontCommon = 1;
constexpr int kFontBold = 4;
constexpr int kFontUnderline = 17;

// Reads the dialogs' libraries from `folder` into memory, once: later calls
// keep what was loaded. A library whose file is missing or not exactly a
// whole table of its glyph size is left out (one log line), and its size
// falls back to the registered libraries. True when every one was loaded.
// Window thread, before the first dialog; afterwards they are only read.
bool loadDialogFonts(const std::string& folder = ".");
// Forgets them (for tests that load another folder).
void releaseDialogFonts();

class SkinFont {
public:
    // The registered libraries nearest to `size` in `style` (any style when
    // none of that style is registered); unusable when nothing is registered.
    static SkinFont select(int size, int style = kFontCommon);

    bool usable() const;
    // Height of a line: the taller of the two libraries.
    int height() const;
    // Bytes of the character that starts at `i` (1 or 2; a lead byte at the
    // end counts as one).
    static std::size_t charLength(const std::string& text, std::size_t i);
    int charWidth(const std::string& text, std::size_t i) const;
    int measure(const std::string& text) const;
    int measure(const std::string& text, std::size_t begin, std::size_t end) const;
    // One line with the top of its cell at y.
    void draw(DialogBackBuffer& canvas, int x, int y, const std::string& text, uint32_t colour) const;

    const Korrin::FontAttribute* asciiLib() const { return mAscii; }
    const Korrin::FontAttribute* chineseLib() const { return mChinese; }

private:
    const Korrin::FontAttribute* mAscii = nullptr;
    const Korrin::FontAttribute* mChinese = nullptr;
};

// The text cut after its last whole word that fits together with "..."
// (a Chinese character is a word of its own); the text itself when it fits.
// When not even the first word fits, as many whole characters as fit.
std::string ellipsizeWord(const std::string& text, int maxWidth, const SkinFont& font);

// Horizontal alignment of DrawSkinText (string alignment values).
enum SkinAlign : int { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };

// DrawText flags that DrawGdiText honours.
constexpr unsigned int DT_CENTER = 0x1;
constexpr unsigned int DT_RIGHT = 0x2;
constexpr unsigned int DT_VCENTER = 0x4;
constexpr unsigned int DT_SINGLELINE = 0x20;
constexpr unsigned int DT_WORD_ELLIPSIS = 0x40000;

// Where a line of `textWidth` x `lineHeight` goes inside `rect`.
int alignedX(const SkinRect& rect, int textWidth, SkinAlign align);
int centredY(const SkinRect& rect, int lineHeight);

// One line, centred vertically, aligned horizontally, cut with a word
// ellipsis when wider than the rectangle; drawn in `colour` (ARGB).
void DrawSkinText(DialogBackBuffer& canvas, const std::string& text, uint32_t colour, int fontStyle,
                  SkinAlign alignment, const std::string& fontFace, const SkinRect& rect, float size);
// The program's usual call: opaque black, regular, centred, size 12.
void DrawSkinText(DialogBackBuffer& canvas, const std::string& text, const SkinRect& rect);
// Colour as COLORREF (0x00BBGGRR); weight 700 and above is bold. Nothing for
// an empty text.
void DrawGdiText(DialogBackBuffer& canvas, const std::string& text, uint32_t colorRef, int height,
                 const std::string& fontFace, unsigned int horizontalFlags, int weight, const SkinRect& rect,
                 unsigned int format);

}  // namespace Skin
