// The update screen's built-in fonts as the library carries them: their cells
// are the game's 16-pixel ones, so glyphs are WenQuanYi Bitmap Song's 15-pixel
// strike's as they are, full-width punctuation too, on one baseline under a
// blank top row; the strike's own 16 rows would fill the cell. What the font
// lacks comes from Unifont; codes without a printable character are blank,
// and the double-byte library, registered with its byte length as the screen
// does, reads the pairs past its 87 rows as blank glyphs.
#include "client/update/update_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/font/image_font.h"
#include "tests/support/bitmap_song_strikes.h"

namespace {

using TestSupport::Ink;

constexpr int kStrike = 15;

std::vector<unsigned char> asciiGlyph(int code) {
    const unsigned char* at = kUpdateAsciiFont + code * 16;
    return std::vector<unsigned char>(at, at + 16);
}

long chineseIndex(int hi, int lo) { return (hi - 0xA1) * 94 + (lo - 0xA1); }

std::vector<unsigned char> chineseGlyph(int hi, int lo) {
    const unsigned char* at = kUpdateChineseFont + chineseIndex(hi, lo) * 32;
    return std::vector<unsigned char>(at, at + 32);
}

bool blank(const std::vector<unsigned char>& glyph) {
    for (unsigned char b : glyph)
        if (b != 0) return false;
    return true;
}

bool topRowBlank(const std::vector<unsigned char>& glyph, int rowBytes) {
    for (int b = 0; b < rowBytes; ++b)
        if (glyph[static_cast<std::size_t>(b)] != 0) return false;
    return true;
}

TEST(UpdateFonts, GlyphsAreTheBitmapFontsAndCodesWithoutACharacterAreBlank) {
    const TestSupport::BitmapSongStrikes strikes;
    ASSERT_TRUE(strikes.has(kStrike)) << "xfonts-wqy is not installed";
    EXPECT_EQ(strikes.glyph(16, 0x4E2D).rows.size(), 16u) << "the 16-pixel strike fills the cell";

    // Letters as narrow as the cell less a blank column, on one baseline, in
    // the middle of the cell: the font's letters are of many widths.
    bool placed = false;
    int shiftY = 0;
    for (int code : {'a', 'g', '0', 'e', 'y', '!'}) {
        SCOPED_TRACE(std::string(1, static_cast<char>(code)));
        const Ink cell = TestSupport::glyphInk(asciiGlyph(code).data(), 8, 16, 1);
        const Ink own = strikes.glyph(kStrike, static_cast<uint32_t>(code));
        ASSERT_FALSE(own.blank());
        EXPECT_EQ(cell.rows, own.rows);
        EXPECT_EQ(cell.x, (7 - static_cast<int>(own.rows[0].size())) / 2) << "in the middle of the cell";
        if (!placed) shiftY = cell.y - own.y;
        placed = true;
        EXPECT_EQ(cell.y - own.y, shiftY);
    }
    for (int code : {0, 1, 0x1F, 0x20, 0x7F, 0x80, 0xA1, 0xFF}) EXPECT_TRUE(blank(asciiGlyph(code))) << code;
    for (int code = 0x21; code < 0x7F; ++code) EXPECT_TRUE(topRowBlank(asciiGlyph(code), 1)) << code;

    // GB2312 pairs through GBK: 共 (B9 B2), 检 (BC EC), 载 (D4 D8), the last
    // character of the grid 齄 (F7 FE), and the punctuation ！ (A3 A1),
    // ： (A3 BA), ， (A3 AC).
    const struct {
        int hi, lo;
        uint32_t codePoint;
    } pairs[] = {{0xB9, 0xB2, 0x5171}, {0xBC, 0xEC, 0x68C0}, {0xD4, 0xD8, 0x8F7D}, {0xF7, 0xFE, 0x9F44},
                 {0xA3, 0xA1, 0xFF01}, {0xA3, 0xBA, 0xFF1A}, {0xA3, 0xAC, 0xFF0C}};
    placed = false;
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::to_string(p.codePoint));
        const Ink cell = TestSupport::glyphInk(chineseGlyph(p.hi, p.lo).data(), 16, 16, 2);
        const Ink own = strikes.glyph(kStrike, p.codePoint);
        ASSERT_FALSE(own.blank());
        EXPECT_EQ(cell.rows, own.rows);
        EXPECT_EQ(cell.x, own.x);
        if (!placed) shiftY = cell.y - own.y;
        placed = true;
        EXPECT_EQ(cell.y - own.y, shiftY);
    }
    // The small roman numeral ten, which the font lacks, is Unifont's.
    ASSERT_TRUE(strikes.lacks(kStrike, 0x2179));
    EXPECT_FALSE(blank(chineseGlyph(0xA2, 0xAA)));
    // The ideographic space.
    EXPECT_TRUE(blank(chineseGlyph(0xA1, 0xA1)));
    for (int hi = 0xA1; hi <= 0xF7; ++hi)
        for (int lo = 0xA1; lo <= 0xFE; ++lo) ASSERT_TRUE(topRowBlank(chineseGlyph(hi, lo), 2)) << hi << " " << lo;
}

TEST(UpdateFonts, TheDoubleByteLibraryReadsPairsPastItsRowsAsBlank) {
    Korrin::G_ImageFont::addChineseLib(kUpdateChineseFont, 16, 16, 12, 1, kUpdateChineseFontBytes);
    Korrin::G_ImageFont font;
    font.setChineseFontSize(12);
    font.setChineseFontStyle(1);
    const Korrin::FontAttribute* lib = font.chineseLib();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->bytesPerGlyph, 32);
    std::vector<unsigned char> glyph(32, 0xEE);
    EXPECT_TRUE(Korrin::G_ImageFont::readGlyph(lib, chineseIndex(0xF7, 0xFE), glyph.data()));
    EXPECT_EQ(glyph, chineseGlyph(0xF7, 0xFE));
    // Rows F8 to FE lie past the library: blank, never a read past its end.
    for (const long index : {chineseIndex(0xF8, 0xA1), chineseIndex(0xFE, 0xFE), 94L * 94L - 1}) {
        std::fill(glyph.begin(), glyph.end(), 0xEE);
        EXPECT_FALSE(Korrin::G_ImageFont::readGlyph(lib, index, glyph.data())) << index;
        EXPECT_TRUE(blank(glyph)) << index;
    }
    Korrin::G_ImageFont::releaseLib();
}

}  // namespace
