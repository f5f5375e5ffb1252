/*
 * Keeps the registered glyph bitmaps and turns one line of mixed ASCII and two-byte text into an
 * RGBA texture. A record is built at registration, a font then picks one record per script by size
 * and style, and initText() measures the text, sizes the buffer, draws glyph by glyph and uploads
 * the result. Both scripts need a usable record even when the text uses just one. A selection
 * carries the generation it was made in, so releaseLib() can void the choices of fonts it does not
 * know.
 */
#include "engine/gui/font/image_font.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/asset/tga_texture.h"
#include "protocol/byte_reader.h"
#include "engine/core/log.h"
#include "platform/path.h"

namespace Korrin {

namespace {

// These fill the missing half of a choice when a font has no current selection:
// setAsciiFontSize(16) then looks for size 16 with style 1, and setAsciiFontStyle(2) for size 12
// with style 2.
constexpr int kDefaultSize = 12;
constexpr int kDefaultStyle = 1;
// Larger glyphs are refused: no bitmap font comes near this, and it keeps
// every offset computation far from overflow.
constexpr int kMaxGlyphSide = 1024;
constexpr std::size_t kAsciiGlyphCount = 128;
// Lead and trail byte each run over the 94 values A1 to FE, so the last index is 93 * 94 + 93 =
// 8835.
constexpr std::size_t kChineseGlyphCount = 94 * 94;

// Glyph rows are stored in whole bytes, so the glyph size follows from the padded width: 12 x 12
// pixels pad to 16 and take 16 * 12 / 8 = 24 bytes. A side out of range leaves bytesPerGlyph at 0,
// which isUsable() refuses.
FontAttribute* makeRecord(int kind, int width, int height, int size, int style) {
    FontAttribute* lib = new FontAttribute;
    lib->kind = kind;
    lib->style = style;
    lib->size = size;
    lib->width = width;
    lib->height = height;
    lib->paddedWidth = (width + 7) / 8 * 8;
    // Widened before the multiplication; the result is narrowed to int only once both sides are
    // known to be in range.
    const long long bytes = static_cast<long long>(lib->paddedWidth) * height / 8;
    const bool sane = width > 0 && height > 0 && width <= kMaxGlyphSide && height <= kMaxGlyphSide;
    lib->bytesPerGlyph = sane ? static_cast<int>(bytes) : 0;
    return lib;
}

FontAttribute* openFileLibrary(const char* path, int width, int height, int size, int style) {
    FontAttribute* lib = makeRecord(FontAttribute::kFileLibrary, width, height, size, style);
    // A null path ends like a failed open: the record keeps its null file and the failure is
    // logged.
    if (path) lib->file = std::fopen(Platform::toLocalPath(path).c_str(), "rb");
    if (!lib->file) logPrint("Failed to open font library.", "%s", "");
    return lib;
}

FontAttribute* memoryLibrary(const unsigned char* data, int width, int height, int size, int style,
                             std::size_t byteLength, std::size_t glyphCount) {
    FontAttribute* lib = makeRecord(FontAttribute::kMemoryLibrary, width, height, size, style);
    lib->data = data;
    // The length bounds what readGlyph() may read. Without one the full table is assumed: 8 x 16
    // ASCII glyphs give 128 * 16 = 2048 bytes.
    lib->dataSize = byteLength == G_ImageFont::kWholeLibrary
                        ? glyphCount * static_cast<std::size_t>(lib->bytesPerGlyph)
                        : byteLength;
    return lib;
}

const FontAttribute* findLib(const std::vector<FontAttribute*>& libs, int size, int style) {
    for (const FontAttribute* lib : libs)
        if (lib->size == size && lib->style == style) return lib;
    return nullptr;
}

}  // namespace

const unsigned char G_ImageFont::MASK[G_ImageFont::MASK_SIZE] = {128, 64, 32, 16, 8, 4, 2, 1};
const int G_ImageFont::TWO_N_POWER[G_ImageFont::TWO_N_POWER_SIZE] = {
    2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};

std::vector<FontAttribute*> G_ImageFont::mAsciiFonts;
std::vector<FontAttribute*> G_ImageFont::mChineseFonts;
// Starts above the 0 in a new font's own counters, so a font that has selected nothing does not
// count as current.
unsigned int G_ImageFont::mLibGeneration = 1;

G_Font::~G_Font() = default;

void G_Font::placeQuad(const Rect& visible, float sLeft, float sRight, float tBottom, float tTop) {
    mClippedRect = visible;
    mDrawnTexCoords[LEFT_LOWER] = Point2f(sLeft, tBottom);
    mDrawnTexCoords[RIGHT_LOWER] = Point2f(sRight, tBottom);
    mDrawnTexCoords[LEFT_UPPER] = Point2f(sLeft, tTop);
    mDrawnTexCoords[RIGHT_UPPER] = Point2f(sRight, tTop);
    // The arrays are rebuilt from the fields set above, so these calls come last.
    updateVertexBuffer();
    updateCoordBuffer();
}

void G_ImageFont::addAsciiLib(const char* path, int width, int height, int size, int style) {
    mAsciiFonts.push_back(openFileLibrary(path, width, height, size, style));
}

void G_ImageFont::addChineseLib(const char* path, int width, int height, int size, int style) {
    mChineseFonts.push_back(openFileLibrary(path, width, height, size, style));
}

void G_ImageFont::addAsciiLib(const unsigned char* data, int width, int height, int size, int style,
                              std::size_t byteLength) {
    mAsciiFonts.push_back(memoryLibrary(data, width, height, size, style, byteLength, kAsciiGlyphCount));
}

void G_ImageFont::addChineseLib(const unsigned char* data, int width, int height, int size, int style,
                                std::size_t byteLength) {
    mChineseFonts.push_back(memoryLibrary(data, width, height, size, style, byteLength, kChineseGlyphCount));
}

void G_ImageFont::releaseLib() {
    for (std::vector<FontAttribute*>* list : {&mAsciiFonts, &mChineseFonts}) {
        for (FontAttribute* lib : *list) {
            // A library whose open failed is listed with a null file, which fclose() must not be
            // given.
            if (lib->file) std::fclose(lib->file);
            delete lib;
        }
        list->clear();
    }
    // Fonts may still hold pointers to the records just deleted; the new number makes asciiLib()
    // and chineseLib() return null in their place.
    ++mLibGeneration;
}

int G_ImageFont::getAsciiFontWidth(int size, int style) {
    const FontAttribute* lib = findLib(mAsciiFonts, size, style);
    return lib ? lib->width : 0;
}

int G_ImageFont::getChineseFontWidth(int size, int style) {
    const FontAttribute* lib = findLib(mChineseFonts, size, style);
    return lib ? lib->width : 0;
}

int G_ImageFont::getAsciiFontHeight(int size, int style) {
    const FontAttribute* lib = findLib(mAsciiFonts, size, style);
    return lib ? lib->height : 0;
}

int G_ImageFont::getChineseFontHeight(int size, int style) {
    const FontAttribute* lib = findLib(mChineseFonts, size, style);
    return lib ? lib->height : 0;
}

G_ImageFont::G_ImageFont() : mFontTexture(new G_Tga) {
    mFontTexture->mPixelFormat = GL_RGBA;
    mFontTexture->mPixelType = GL_UNSIGNED_BYTE;
    mFontTexture->mComponents = 4;
    mTexture = mFontTexture;
}

// The generations are copied along with the pointers, so a selection that releaseLib() has voided
// stays void in the copy and does not come back as a pointer to a deleted record.
G_ImageFont::G_ImageFont(const G_ImageFont& other)
    : G_Font(),
      mFontTexture(other.mFontTexture ? new G_Tga(*other.mFontTexture) : nullptr),
      mAsciiLib(other.mAsciiLib),
      mChineseLib(other.mChineseLib),
      mFontHeight(other.mFontHeight),
      mAsciiGeneration(other.mAsciiGeneration),
      mChineseGeneration(other.mChineseGeneration) {
    mTexture = mFontTexture;
}

G_ImageFont::~G_ImageFont() { delete mFontTexture; }

FontAttribute* G_ImageFont::asciiLib() const {
    return mAsciiGeneration == mLibGeneration ? mAsciiLib : nullptr;
}

FontAttribute* G_ImageFont::chineseLib() const {
    return mChineseGeneration == mLibGeneration ? mChineseLib : nullptr;
}

// Pointer and generation change together: a pointer stored alone would be judged by the generation
// of an earlier selection.
void G_ImageFont::setAsciiLib(FontAttribute* lib) {
    mAsciiLib = lib;
    mAsciiGeneration = mLibGeneration;
}

void G_ImageFont::setChineseLib(FontAttribute* lib) {
    mChineseLib = lib;
    mChineseGeneration = mLibGeneration;
}

// A font whose size goes down keeps the taller line of its earlier size as
// long as the other script still needs it.
void G_ImageFont::updateFontHeight(const FontAttribute* chosen, const FontAttribute* other) {
    // With the other script at height 16, choosing 24 raises the line to 24, and going back to 12
    // leaves it there. With no other script the line takes the chosen height.
    if (!other || chosen->height > other->height) mFontHeight = chosen->height;
}

// Looks for the new size in the current style. If that pair is not registered, the selection and
// the line height stay as they were, without a log entry.
void G_ImageFont::setAsciiFontSize(int size) {
    const FontAttribute* current = asciiLib();
    if (current && current->size == size) return;
    const int style = current ? current->style : kDefaultStyle;
    for (FontAttribute* lib : mAsciiFonts) {
        if (lib->size == size && lib->style == style) {
            setAsciiLib(lib);
            updateFontHeight(lib, chineseLib());
            return;
        }
    }
}

// Works like setAsciiFontSize() on the Chinese list; the two scripts are selected separately and
// meet only in the line height.
void G_ImageFont::setChineseFontSize(int size) {
    const FontAttribute* current = chineseLib();
    if (current && current->size == size) return;
    const int style = current ? current->style : kDefaultStyle;
    for (FontAttribute* lib : mChineseFonts) {
        if (lib->size == size && lib->style == style) {
            setChineseLib(lib);
            updateFontHeight(lib, asciiLib());
            return;
        }
    }
}

// The counterpart of setAsciiFontSize(): the size is kept and the style sought. Size and style
// change one at a time, so the pair in between must be registered too: going from (12, 1) to (16,
// 2) needs (16, 1) or (12, 2).
void G_ImageFont::setAsciiFontStyle(int style) {
    const FontAttribute* current = asciiLib();
    if (current && current->style == style) return;
    const int size = current ? current->size : kDefaultSize;
    for (FontAttribute* lib : mAsciiFonts) {
        if (lib->style == style && lib->size == size) {
            setAsciiLib(lib);
            updateFontHeight(lib, chineseLib());
            return;
        }
    }
}

void G_ImageFont::setChineseFontStyle(int style) {
    const FontAttribute* current = chineseLib();
    if (current && current->style == style) return;
    const int size = current ? current->size : kDefaultSize;
    for (FontAttribute* lib : mChineseFonts) {
        if (lib->style == style && lib->size == size) {
            setChineseLib(lib);
            updateFontHeight(lib, asciiLib());
            return;
        }
    }
}

int G_ImageFont::getAsciiFontWidth() const {
    const FontAttribute* lib = asciiLib();
    return lib ? lib->width : 0;
}

int G_ImageFont::getChineseFontWidth() const {
    const FontAttribute* lib = chineseLib();
    return lib ? lib->width : 0;
}

int G_ImageFont::getFontHeight() const { return mFontHeight; }

int G_ImageFont::getTextWidth() const {
    if (!mFontTexture) return 0;
    // This is the width of the text, not of the texture: 40 pixels of text lie in a texture 64
    // wide and give 40.
    return std::abs(mTextRect.x2 - mTextRect.x1);
}

// Passing this test means bytesPerGlyph is above 0, so initText() gets a glyph buffer that is not
// empty.
bool G_ImageFont::isUsable(const FontAttribute* lib) {
    if (!lib || lib->bytesPerGlyph <= 0) return false;
    if (lib->kind == FontAttribute::kFileLibrary) return lib->file != nullptr;
    if (lib->kind == FontAttribute::kMemoryLibrary) return lib->data != nullptr;
    return false;
}

bool G_ImageFont::readGlyph(const FontAttribute* lib, long index, unsigned char* out) {
    const std::size_t n = static_cast<std::size_t>(lib->bytesPerGlyph);
    // Dividing the limit by the glyph size shows whether index * n would overflow before it is
    // computed.
    if (index < 0 || (n > 0 && static_cast<unsigned long>(index) > SIZE_MAX / n)) {
        std::memset(out, 0, n);
        return false;
    }
    const std::size_t offset = static_cast<std::size_t>(index) * n;
    if (lib->kind == FontAttribute::kMemoryLibrary) {
        ByteReader in(lib->data, lib->dataSize);
        in.seek(offset);
        return in.bytes(out, n);  // zero-filled when it does not fit
    }
    // Every read seeks first: all fonts share the file's position.
    if (!lib->file || offset > static_cast<std::size_t>(LONG_MAX) ||
        std::fseek(lib->file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(out, 1, n, lib->file) != n) {
        // A short read may have filled part of `out`; clearing it keeps half a glyph from being
        // drawn.
        std::memset(out, 0, n);
        return false;
    }
    return true;
}

// The table ascends, so the first hit is the smallest: 40 gives 64, 0 gives 2, and 70000 finds
// none.
int G_ImageFont::powerOfTwoAtLeast(int size) {
    for (int p : TWO_N_POWER)
        if (p >= size) return p;
    return 0;
}

namespace {

// For every glyph byte, the eight texels it covers as all-ones or all-zero
// words (most significant bit first): expanding a byte is then eight selects
// with no branch per texel.
struct ByteMasks {
    // For the byte 0xA0, bits 7 and 5 are set, so words 0 and 2 are all ones and the other six are
    // zero.
    uint32_t word[256][8];
    constexpr ByteMasks() : word() {
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 8; ++k) word[v][k] = (v & (0x80 >> k)) ? 0xFFFFFFFFu : 0u;
    }
};
constexpr ByteMasks kByteMasks{};

// Texel = colour where the mask is set, else left as it was.
inline void selectTexel(unsigned char* texel, uint32_t colour, uint32_t mask) {
    uint32_t v;
    // Copying through memcpy puts no demand on the alignment of the byte buffer.
    std::memcpy(&v, texel, 4);
    v = (v & ~mask) | (colour & mask);
    std::memcpy(texel, &v, 4);
}

}  // namespace

void G_ImageFont::drawGlyph(const FontAttribute* lib, const unsigned char* glyph, unsigned char* pixels, int texW,
                            int texH, int penX, int topRow, unsigned int color) {
    const unsigned char rgba[4] = {static_cast<unsigned char>(color >> 24), static_cast<unsigned char>(color >> 16),
                                   static_cast<unsigned char>(color >> 8), static_cast<unsigned char>(color)};
    uint32_t colour;
    // The word is loaded from bytes already in R, G, B, A order, so the texels come out in that
    // order on either endianness: 0xFF8000FF is stored as 255, 128, 0, 255.
    std::memcpy(&colour, rgba, 4);
    const int rowBytes = lib->paddedWidth / BITS_PER_BYTE;
    // The glyph's columns that land inside the texture; the bits beyond the
    // glyph width are padding and never drawn.
    const int first = static_cast<int>(std::max<long long>(0, -static_cast<long long>(penX)));
    // Both limits are glyph columns: penX -3 makes `first` 3, and penX 60 in a texture 64 wide
    // makes `last` 4 for a 12-pixel glyph.
    const int last = static_cast<int>(std::min<long long>(lib->width, static_cast<long long>(texW) - penX));
    if (first >= last) return;
    for (int r = 0; r < lib->height; ++r) {
        const int row = topRow - r;
        if (row < 0 || row >= texH) continue;
        // penX + first is never negative here, since `first` makes up for a pen left of the
        // buffer.
        unsigned char* line = pixels + (static_cast<std::size_t>(row) * texW + static_cast<std::size_t>(penX + first)) * 4;
        const unsigned char* bits = glyph + static_cast<std::size_t>(r) * rowBytes;
        // A row is drawn in three runs: single bits up to a byte boundary, whole bytes, then the
        // remaining bits. For columns 3 to 11 that is 3 to 7, no whole byte, then 8 to 11; for 0
        // to 11 it is one whole byte, then 8 to 11.
        int k = first;
        for (; k < last && (k & 7) != 0; ++k, line += 4) selectTexel(line, colour, kByteMasks.word[bits[k >> 3]][k & 7]);
        for (; k + 8 <= last; k += 8, line += 32) {
            const uint32_t* masks = kByteMasks.word[bits[k >> 3]];
            for (int j = 0; j < 8; ++j) selectTexel(line + j * 4, colour, masks[j]);
        }
        for (; k < last; ++k, line += 4) selectTexel(line, colour, kByteMasks.word[bits[k >> 3]][k & 7]);
    }
}

// Walks the text twice with the same rule, first to measure and then to draw, so the pen ends at
// the measured width. Missing libraries or a bad count return before anything changes, which
// leaves the earlier text and its rectangle in place.
void G_ImageFont::initText(const char* text, unsigned int color, int start, int count) {
    FontAttribute* chinese = chineseLib();
    FontAttribute* ascii = asciiLib();
    if (!isUsable(chinese) || !isUsable(ascii) || !mFontTexture) {
        logPrint("Font Library has not been initialized!", "%s", "");
        return;
    }
    const std::size_t length = text ? std::strlen(text) : 0;
    // A negative start means the first byte, and one past the end gives an empty range.
    const std::size_t begin = start < 0 ? 0 : std::min(static_cast<std::size_t>(start), length);
    if (count == -1) {
        count = static_cast<int>(std::min<std::size_t>(length - begin, INT_MAX));
    } else if (count < 1) {
        logPrint("initText: charsNum can not be negative or zero.", "%s", "");
        return;
    }
    // `count` is in bytes, so a range may end between the two bytes of a character; its lone lead
    // byte then becomes a blank of Chinese width.
    const std::size_t end = begin + std::min(static_cast<std::size_t>(count), length - begin);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");

    long long textWidth = 0;
    forEachChar(bytes, begin, end, [&](bool isChinese, long) { textWidth += isChinese ? chinese->width : ascii->width; });
    // The limit leaves room for four bytes per texel in an int.
    const int width = static_cast<int>(std::min<long long>(textWidth, INT_MAX / 4));
    int texW = powerOfTwoAtLeast(width);
    // Text wider than the largest power in the table gets a texture of exactly its own width.
    if (texW == 0) texW = width;

    // The rectangle covers the text alone; the texture may reach further right, as its width is
    // rounded up.
    mTextRect = Rect(0, width, 0, mFontHeight);

    mFontTexture->releaseImage();
    mFontTexture->deleteTexture();
    const std::size_t bufferSize = static_cast<std::size_t>(texW) * static_cast<std::size_t>(mFontHeight) * 4;
    // initBufferSize() takes the size as an int, so a larger buffer is not attempted; the old
    // image has been given up by then.
    if (bufferSize > static_cast<std::size_t>(INT_MAX)) return;
    mFontTexture->initBufferSize(static_cast<int>(bufferSize), 4);
    mFontTexture->mWidth = texW;
    mFontTexture->mHeight = mFontHeight;
    mFontTexture->mPixelFormat = GL_RGBA;
    mFontTexture->mPixelType = GL_UNSIGNED_BYTE;
    unsigned char* pixels = mFontTexture->getImageData();
    if (!pixels) return;
    // Drawing touches set bits only, so the zeros written here remain as the transparent
    // background.
    std::memset(pixels, 0, bufferSize);

    // Each script is centred in the line, and this is the buffer row of its top glyph row. In a
    // line of 16, a 12-pixel glyph gets 2 + 0 + 12 - 1 = 13 and fills rows 13 down to 2.
    const int asciiTop = (mFontHeight - ascii->height) / 2 + mTextRect.y1 + ascii->height - 1;
    const int chineseTop = (mFontHeight - chinese->height) / 2 + mTextRect.y1 + chinese->height - 1;
    // One buffer serves both scripts, so it has the size of the larger glyph.
    std::vector<unsigned char> glyph(static_cast<std::size_t>(std::max(ascii->bytesPerGlyph, chinese->bytesPerGlyph)));
    long long penX = 0;
    forEachChar(bytes, begin, end, [&](bool isChinese, long index) {
        const FontAttribute* lib = isChinese ? chinese : ascii;
        // Cells without a glyph are skipped but still advance the pen. The test against texW also
        // keeps the pen within int range for the cast below.
        if (penX < texW && index >= 0) {
            // The result can be ignored: a failed read leaves a blank glyph, which draws nothing.
            readGlyph(lib, index, glyph.data());
            drawGlyph(lib, glyph.data(), pixels, texW, mFontHeight, static_cast<int>(penX),
                      isChinese ? chineseTop : asciiTop, color);
        }
        penX += lib->width;
    });

    mFontTexture->generateTexture();
    // The pixels are released only after generateTexture() has used them.
    mFontTexture->releaseImage();
}

// Nothing is rendered here; the text is uploaded again by the next initText().
void G_ImageFont::androidResume() {
    if (mFontTexture && mFontTexture->m_texID != kNoTexture) mFontTexture->m_texID = kNoTexture;
}

}  // namespace Korrin
