/*
 * Measures, shortens and draws single lines of GBK text with bitmap glyph libraries.
 * loadDialogFonts fills one static store; SkinFont::select looks there for an exact size and style
 * and otherwise takes the nearest registered library, once for single-byte and once for two-byte
 * characters. The drawing functions turn their arguments into a font, a colour and an alignment,
 * and drawLine then cuts, places and draws the text. A SkinFont holds bare pointers into the store
 * or the registered libraries, so one that points into the store must not be used after
 * releaseDialogFonts.
 */
#include "app/ui/skin_text.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/ui/dialog_fonts.h"
#include "engine/core/log.h"
#include "engine/gui/font/image_font.h"

namespace Skin {

namespace {

// The registered libraries are kept by the font class; this reads them.
class RegisteredLibs : public Korrin::G_ImageFont {
public:
    static const std::vector<Korrin::FontAttribute*>& ascii() { return mAsciiFonts; }
    static const std::vector<Korrin::FontAttribute*>& chinese() { return mChineseFonts; }
};

// Style outranks size: the first pass looks only at libraries of `style`, and the second takes any
// style if the first found none. Asked for 12 bold with 12 common and 16 bold registered, it
// returns 16 bold. Null when no library is usable.
const Korrin::FontAttribute* nearest(const std::vector<Korrin::FontAttribute*>& libs, int size, int style) {
    const Korrin::FontAttribute* best = nullptr;
    for (int pass = 0; pass < 2 && best == nullptr; ++pass) {
        for (const Korrin::FontAttribute* lib : libs) {
            if (!Korrin::G_ImageFont::isUsable(lib)) continue;
            if (pass == 0 && lib->style != style) continue;
            // Nearest size; among equals the first registered.
            if (best == nullptr || std::abs(lib->size - size) < std::abs(best->size - size)) best = lib;
        }
    }
    return best;
}

// A dialog library held in memory: no file position shared between the
// threads the dialogs paint on.
struct DialogLib {
    Korrin::FontAttribute attr;
    bool chinese = false;
    std::vector<unsigned char> bytes;
};

struct DialogFonts {
    // Set before the files are read, so a failed load is not tried again on the next call.
    bool tried = false;
    bool complete = false;
    std::vector<std::unique_ptr<DialogLib>> libs;
};

DialogFonts& dialogFonts() {
    static DialogFonts fonts;
    return fonts;
}

std::unique_ptr<DialogLib> readDialogLib(const std::string& folder, const Korrin::FontLibraryFile& f) {
    auto lib = std::make_unique<DialogLib>();
    lib->chinese = f.chinese;
    Korrin::FontAttribute& a = lib->attr;
    a.kind = Korrin::FontAttribute::kMemoryLibrary;
    a.style = f.style;
    a.size = f.size;
    a.width = f.width;
    a.height = f.height;
    // Rows are padded to whole bytes: a width of 12 gives 16 bits, so a 12 x 12 glyph takes 16 *
    // 12 / 8 = 24 bytes.
    a.paddedWidth = (f.width + 7) / 8 * 8;
    a.bytesPerGlyph = a.paddedWidth * f.height / 8;
    // A two-byte table has 94 rows of 94 cells, one for each byte value from 0xA1 to 0xFE; draw
    // computes its index by the same layout.
    const std::size_t glyphs = f.chinese ? 94 * 94 : 128;
    const std::size_t expected = glyphs * static_cast<std::size_t>(a.bytesPerGlyph);
    // The table's paths start with "./".
    const std::string path = folder + "/" + (f.path + 2);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Korrin::logPrint("SkinFont", "no dialog font %s", path.c_str());
        return nullptr;
    }
    // The spare byte exposes a file that is too long: it then reads expected + 1 bytes and is
    // refused, where a buffer of the exact size would accept it.
    lib->bytes.resize(expected + 1);
    const std::size_t got = std::fread(lib->bytes.data(), 1, lib->bytes.size(), file);
    std::fclose(file);
    if (got != expected) {
        Korrin::logPrint("SkinFont", "%s is not %zu glyphs of %d x %d", path.c_str(), glyphs, f.width, f.height);
        return nullptr;
    }
    // The pointer is taken after the last resize. Moving the unique_ptr later leaves the bytes
    // where they are, so `data` stays valid while the store keeps the library.
    lib->bytes.resize(expected);
    a.data = lib->bytes.data();
    a.dataSize = lib->bytes.size();
    return lib;
}

// Exact matches only; null makes select fall back to the registered libraries.
const Korrin::FontAttribute* dialogLib(bool chinese, int size, int style) {
    for (const std::unique_ptr<DialogLib>& lib : dialogFonts().libs)
        if (lib->chinese == chinese && lib->attr.size == size && lib->attr.style == style) return &lib->attr;
    return nullptr;
}

// `i` must be the start of a character or the end of the text. A break lies beside a space or
// before a two-byte character, but not between a two-byte character and a letter that follows it.
bool isWordBreakBefore(const std::string& text, std::size_t i) {
    if (i == 0 || i >= text.size()) return i >= text.size();
    const unsigned char prev = static_cast<unsigned char>(text[i - 1]);
    const unsigned char cur = static_cast<unsigned char>(text[i]);
    return cur == ' ' || prev == ' ' || cur >= 0x80;
}

// A GBK trail byte is never 0x20, so dropping spaces bytewise cannot split a character.
std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// One failed library clears `complete`, but the others are still read and used. Later calls return
// the first result, whatever folder they name, until releaseDialogFonts.
bool loadDialogFonts(const std::string& folder) {
    DialogFonts& fonts = dialogFonts();
    if (fonts.tried) return fonts.complete;
    fonts.tried = true;
    fonts.complete = true;
    for (const Korrin::FontLibraryFile& f : kDialogFontFiles) {
        std::unique_ptr<DialogLib> lib = readDialogLib(folder, f);
        if (lib) fonts.libs.push_back(std::move(lib));
        else fonts.complete = false;
    }
    return fonts.complete;
}

void releaseDialogFonts() { dialogFonts() = DialogFonts(); }

// The two halves are chosen independently, so one may come from the dialog store and the other
// from the registered libraries, with different heights.
SkinFont SkinFont::select(int size, int style) {
    SkinFont font;
    font.mAscii = dialogLib(false, size, style);
    if (!font.mAscii) font.mAscii = nearest(RegisteredLibs::ascii(), size, style);
    font.mChinese = dialogLib(true, size, style);
    if (!font.mChinese) font.mChinese = nearest(RegisteredLibs::chinese(), size, style);
    return font;
}

// One half is enough: characters of the absent half measure zero and draw skips them.
bool SkinFont::usable() const { return mAscii != nullptr || mChinese != nullptr; }

int SkinFont::height() const {
    int h = 0;
    if (mAscii && mAscii->height > h) h = mAscii->height;
    if (mChinese && mChinese->height > h) h = mChinese->height;
    return h;
}

std::size_t SkinFont::charLength(const std::string& text, std::size_t i) {
    if (i >= text.size()) return 0;
    if (static_cast<unsigned char>(text[i]) < 0x80 || i + 1 >= text.size()) return 1;
    return 2;
}

// Decided by the first byte alone, so a lone lead byte at the end takes the full Chinese width,
// just as draw advances its pen.
int SkinFont::charWidth(const std::string& text, std::size_t i) const {
    if (i >= text.size()) return 0;
    const bool wide = static_cast<unsigned char>(text[i]) >= 0x80;
    const Korrin::FontAttribute* lib = wide ? mChinese : mAscii;
    return lib ? lib->width : 0;
}

int SkinFont::measure(const std::string& text) const { return measure(text, 0, text.size()); }

// `end` is compared with the start of each character, so one that straddles it counts in full.
int SkinFont::measure(const std::string& text, std::size_t begin, std::size_t end) const {
    int width = 0;
    for (std::size_t i = begin; i < end && i < text.size(); i += charLength(text, i)) width += charWidth(text, i);
    return width;
}

void SkinFont::draw(DialogBackBuffer& canvas, int x, int y, const std::string& text, uint32_t colour) const {
    const int lineHeight = height();
    std::vector<unsigned char> glyph;
    int pen = x;
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const bool wide = lead >= 0x80;
        const Korrin::FontAttribute* lib = wide ? mChinese : mAscii;
        if (lib == nullptr) continue;
        long index = lead;
        if (wide) {
            index = -1;
            if (charLength(text, i) == 2) {
                const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
                // Row times 94 plus column: 0xB0 0xA1 gives 15 * 94 + 0 = 1410. Codes outside the
                // grid keep -1 and read no glyph.
                if (lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE)
                    index = static_cast<long>(lead - 0xA1) * 94 + (trail - 0xA1);
            }
        }
        glyph.assign(static_cast<std::size_t>(lib->bytesPerGlyph), 0);
        // Characters the grid has no cell for stay blank but take their place.
        if (index >= 0 && Korrin::G_ImageFont::readGlyph(lib, index, glyph.data())) {
            const int rowBytes = lib->paddedWidth / 8;
            // Cells are aligned at the bottom of the line: in a 16 pixel line a 12 pixel library
            // starts 4 pixels lower.
            const int top = y + lineHeight - lib->height;
            // The highest bit is the leftmost pixel: column 10 is in byte 1 under mask 0x20.
            // Padding bits past `width` are not looked at.
            for (int r = 0; r < lib->height; ++r)
                for (int c = 0; c < lib->width; ++c)
                    if (glyph[static_cast<std::size_t>(r * rowBytes + c / 8)] & (0x80 >> (c % 8)))
                        canvas.blendPixel(pen + c, top + r, colour);
        }
        pen += lib->width;
    }
}

std::string ellipsizeWord(const std::string& text, int maxWidth, const SkinFont& font) {
    if (font.measure(text) <= maxWidth) return text;
    static const std::string kDots = "...";
    // Negative when the dots alone are too wide; the loop then stops at its first character and
    // leaves `cut` at 0.
    const int room = maxWidth - font.measure(kDots);
    std::size_t bestWord = 0, bestChar = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += SkinFont::charLength(text, i);
        // Trailing spaces are not charged, because the result drops them too. At 6 pixels a
        // character and maxWidth 60, room is 42: "one two three" stops at "one two t" (54) and
        // becomes "one two...", exactly 60.
        const std::string head = trimRight(text.substr(0, i));
        if (font.measure(head) > room) break;
        bestChar = i;
        if (isWordBreakBefore(text, i)) bestWord = i;
    }
    // With no word break inside the room, the cut falls within the word but still between whole
    // characters.
    const std::size_t cut = bestWord > 0 ? bestWord : bestChar;
    if (cut == 0) {
        // Not even one character with the dots: as many dots as fit.
        std::string dots;
        while (dots.size() < kDots.size() && font.measure(dots + ".") <= maxWidth) dots += '.';
        return dots;
    }
    return trimRight(text.substr(0, cut)) + kDots;
}

// Text wider than the rectangle sticks out: centred, 60 pixels in a width of 40 start 10 left of
// it.
int alignedX(const SkinRect& rect, int textWidth, SkinAlign align) {
    switch (align) {
    case kAlignCenter: return rect.left + (rect.width() - textWidth) / 2;
    case kAlignFar: return rect.right - textWidth;
    default: return rect.left;
    }
}

int centredY(const SkinRect& rect, int lineHeight) { return rect.top + (rect.height() - lineHeight) / 2; }

namespace {

// Alignment measures the shortened text; the full text's width would shift a cut line to the left
// when centred or set far.
void drawLine(DialogBackBuffer& canvas, const std::string& text, uint32_t colour, const SkinFont& font,
              const SkinRect& rect, SkinAlign align, bool vcentre, bool ellipsis) {
    if (!font.usable() || text.empty()) return;
    const std::string shown = ellipsis ? ellipsizeWord(text, rect.width(), font) : text;
    const int x = alignedX(rect, font.measure(shown), align);
    const int y = vcentre ? centredY(rect, font.height()) : rect.top;
    font.draw(canvas, x, y, shown, colour);
}

}  // namespace

void DrawSkinText(DialogBackBuffer& canvas, const std::string& text, uint32_t colour, int fontStyle,
                  SkinAlign alignment, const std::string&, const SkinRect& rect, float size) {
    // Style bit 1 of the regular/bold/italic set is bold.
    const int style = (fontStyle & 1) ? kFontBold : kFontCommon;
    // Adding 0.5 before the cast rounds to the nearest size: 11.6 selects 12.
    const SkinFont font = SkinFont::select(static_cast<int>(size + 0.5f), style);
    drawLine(canvas, text, colour, font, rect, alignment, true, true);
}

void DrawSkinText(DialogBackBuffer& canvas, const std::string& text, const SkinRect& rect) {
    DrawSkinText(canvas, text, 0xFF000000u, 0, kAlignCenter, "\xCB\xCE\xCC\xE5", rect, 12.0f);
}

void DrawGdiText(DialogBackBuffer& canvas, const std::string& text, uint32_t colorRef, int height, const std::string&,
                 unsigned int horizontalFlags, int weight, const SkinRect& rect, unsigned int format) {
    if (text.empty()) return;
    const unsigned int flags = format | horizontalFlags;
    // The sign of the height is dropped, so -12 and 12 select the same size.
    const SkinFont font = SkinFont::select(std::abs(height), weight >= 700 ? kFontBold : kFontCommon);
    const SkinAlign align = (flags & DT_CENTER) ? kAlignCenter : (flags & DT_RIGHT) ? kAlignFar : kAlignNear;
    // COLORREF keeps red in its lowest byte, so 0x000000FF becomes opaque red, 0xFFFF0000 in ARGB.
    const uint32_t colour = argb(255, colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    // Both flags are needed; otherwise the line starts at the top of the rectangle.
    const bool vcentre = (flags & DT_VCENTER) && (flags & DT_SINGLELINE);
    drawLine(canvas, text, colour, font, rect, align, vcentre, (flags & DT_WORD_ELLIPSIS) != 0);
}

}  // namespace Skin
