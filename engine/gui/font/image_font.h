// engine/gui/font/image_font.h
// Bitmap-font text: the process-wide lists of registered ".fon" glyph
// libraries (one list for single-byte ASCII glyphs, one for the 94 x 94 cells
// of the GB2312 grid) and G_ImageFont, a GUI quad that renders one line of
// GBK text into an RGBA texture of its own.
// The lists own their records and the records own their open files; memory
// libraries are the caller's bytes, kept alive until releaseLib(). A font
// points at records it does not own; after releaseLib() its selection is
// dropped and it must select a size again before it renders.
// Window (frame) thread only: rendering uploads a GL texture, and the lists
// and a file library's read position are shared without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/gui/gui_quad.h"
#include "engine/gui/gui_types.h"

namespace Korrin {

class G_Tga;

// One registered glyph library.
struct FontAttribute {
    static constexpr int kFileLibrary = 1;
    static constexpr int kMemoryLibrary = 2;

    int kind = kFileLibrary;
    int style = 0;
    int size = 0;
    // Glyph width in pixels, also the pen advance after the glyph.
    int width = 0;
    // Width rounded up to whole bytes, in pixels.
    int paddedWidth = 0;
    int height = 0;
    int bytesPerGlyph = 0;
    // Open "rb" for file libraries (null when the open failed).
    std::FILE* file = nullptr;
    // First glyph of a memory library; not owned.
    const unsigned char* data = nullptr;
    // Bytes readable at `data`: glyphs beyond them draw blank.
    std::size_t dataSize = 0;
};

// A quad that shows rendered text. The text rectangle tells where the text
// lies inside the texture (x1, x2, y1, y2).
class G_Font : public G_ABaseGUIEntity {
public:
    G_Font() = default;
    // The copy shows the same quad but starts with no text.
    G_Font(const G_Font& other) : G_ABaseGUIEntity(other) {}
    G_Font& operator=(const G_Font&) = delete;
    ~G_Font() override;

    virtual void initText(const char* text, unsigned int color, int start, int count) = 0;
    virtual void androidResume() = 0;
    virtual int getFontHeight() const = 0;
    virtual int getTextWidth() const = 0;

    const Rect& getTextRect() const { return mTextRect; }
    // Places the quad where its owner laid the text out: the visible
    // rectangle and the texture coordinates of its left, right, bottom and
    // top edges; rebuilds the vertex and coordinate arrays.
    void placeQuad(const Rect& visible, float sLeft, float sRight, float tBottom, float tTop);

protected:
    Rect mTextRect;
};

class G_ImageFont : public G_Font {
public:
    static constexpr int MASK_SIZE = 8;
    static constexpr int BITS_PER_BYTE = 8;
    static const unsigned char MASK[MASK_SIZE];
    static constexpr int TWO_N_POWER_SIZE = 16;
    static const int TWO_N_POWER[TWO_N_POWER_SIZE];

    // Memory libraries registered without a length are taken to hold the
    // whole table: 128 glyphs (ASCII) or 8836 (the GB2312 grid).
    static constexpr std::size_t kWholeLibrary = static_cast<std::size_t>(-1);

    // Registration. File libraries are opened now and read glyph by glyph
    // later; a file that cannot be opened is still listed (with no file), so
    // fonts that select it refuse to render.
    static void addAsciiLib(const char* path, int width, int height, int size, int style);
    static void addChineseLib(const char* path, int width, int height, int size, int style);
    static void addAsciiLib(const unsigned char* data, int width, int height, int size, int style,
                            std::size_t byteLength = kWholeLibrary);
    static void addChineseLib(const unsigned char* data, int width, int height, int size, int style,
                              std::size_t byteLength = kWholeLibrary);
    // Closes every file and deletes every record (memory data is not freed).
    static void releaseLib();

    // First registered library with this size and style; 0 when none.
    static int getAsciiFontWidth(int size, int style);
    static int getChineseFontWidth(int size, int style);
    static int getAsciiFontHeight(int size, int style);
    static int getChineseFontHeight(int size, int style);

    G_ImageFont();
    // A fresh quad with no text, its own copy of the texture object, and the
    // source's library selections and font height.
    G_ImageFont(const G_ImageFont& other);
    G_ImageFont& operator=(const G_ImageFont&) = delete;
    ~G_ImageFont() override;

    void setAsciiFontSize(int size);
    void setChineseFontSize(int size);
    void setAsciiFontStyle(int style);
    void setChineseFontStyle(int style);

    // Width of the selected library; 0 while none is selected.
    int getAsciiFontWidth() const;
    int getChineseFontWidth() const;
    int getFontHeight() const override;
    // Pixel width of the text last rendered.
    int getTextWidth() const override;

    // Renders `count` bytes of `text` from byte `start` (-1: to the end) in
    // colour 0xRRGGBBAA and uploads the texture; a GL context must be current.
    void initText(const char* text, unsigned int color, int start, int count) override;
    // The GL context was lost: forget the texture name without deleting it.
    void androidResume() override;

    G_Tga* getTexture() const { return mFontTexture; }

    // Shared by the text renderers (fonts and text textures).
    // The library selected by this font, or null (also after releaseLib()).
    FontAttribute* asciiLib() const;
    FontAttribute* chineseLib() const;
    // A library that can render: it has its file or data and a sane glyph size.
    static bool isUsable(const FontAttribute* lib);
    // Reads glyph `index` into `out` (lib->bytesPerGlyph bytes); any index,
    // seek or read that does not fit gives a blank glyph and false.
    static bool readGlyph(const FontAttribute* lib, long index, unsigned char* out);
    // The first power of two in TWO_N_POWER that holds `size`, or 0 when none.
    static int powerOfTwoAtLeast(int size);

protected:
    // Calls f(chinese, glyphIndex) for each character of bytes [begin, end):
    // glyphIndex is -1 for a two-byte character the grid has no cell for
    // (lead or trail outside A1..FE, or a lead byte with no trail in range),
    // which is drawn blank and advances by the Chinese width.
    template <typename F>
    static void forEachChar(const unsigned char* text, std::size_t begin, std::size_t end, F f);

    // Draws one glyph into an RGBA buffer of texW x texH pixels: glyph row r
    // lands in buffer row topRow - r, column penX + x. Pixels outside the
    // buffer are skipped.
    static void drawGlyph(const FontAttribute* lib, const unsigned char* glyph, unsigned char* pixels, int texW,
                          int texH, int penX, int topRow, unsigned int color);

    void setAsciiLib(FontAttribute* lib);
    void setChineseLib(FontAttribute* lib);
    void updateFontHeight(const FontAttribute* chosen, const FontAttribute* other);

    // Owned; also the texture the quad shows.
    G_Tga* mFontTexture = nullptr;
    FontAttribute* mAsciiLib = nullptr;
    FontAttribute* mChineseLib = nullptr;
    int mFontHeight = 0;

    static std::vector<FontAttribute*> mAsciiFonts;
    static std::vector<FontAttribute*> mChineseFonts;

private:
    // Bumped by releaseLib(): selections made before it are void.
    static unsigned int mLibGeneration;
    unsigned int mAsciiGeneration = 0;
    unsigned int mChineseGeneration = 0;
};

template <typename F>
void G_ImageFont::forEachChar(const unsigned char* text, std::size_t begin, std::size_t end, F f) {
    std::size_t i = begin;
    while (i < end) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            f(false, static_cast<long>(lead));
            ++i;
            continue;
        }
        long index = -1;
        if (i + 1 < end) {
            const unsigned char trail = text[i + 1];
            if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE)
                index = static_cast<long>(lead - 0xA1) * 94 + (trail - 0xA1);
        }
        f(true, index);
        i += 2;
    }
}

}  // namespace Korrin
