// The update screen's built-in fonts as the library carries them: glyphs are
// GNU Unifont's, codes without a printable character are blank, and the
// double-byte library, registered with its byte length as the screen does,
// reads the pairs past its 87 rows as blank glyphs.
#include "client/update/update_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gui/font/image_font.h"

namespace {

// The glyph bytes of a code point in Unifont's hex file (8 x 16: one byte a
// row; 16 x 16: two); empty when absent.
std::vector<unsigned char> unifontGlyph(uint32_t codePoint) {
    char key[16];
    std::snprintf(key, sizeof key, "%04X:", static_cast<unsigned>(codePoint));
    std::ifstream in(UNIFONT_HEX);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, std::char_traits<char>::length(key), key) != 0) continue;
        const std::string hex = line.substr(line.find(':') + 1);
        std::vector<unsigned char> out;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        return out;
    }
    return {};
}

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

TEST(UpdateFonts, GlyphsAreUnifontsAndCodesWithoutACharacterAreBlank) {
    const struct {
        int code;
        uint32_t codePoint;
    } drawn[] = {{'A', 0x41}, {'g', 0x67}, {'0', 0x30}, {'~', 0x7E}, {'%', 0x25}};
    for (const auto& d : drawn) {
        const std::vector<unsigned char> expected = unifontGlyph(d.codePoint);
        ASSERT_EQ(expected.size(), 16u) << d.code;
        EXPECT_EQ(asciiGlyph(d.code), expected) << d.code;
        EXPECT_FALSE(blank(expected)) << d.code;
    }
    for (int code : {0, 1, 0x1F, 0x20, 0x7F, 0x80, 0xA1, 0xFF}) EXPECT_TRUE(blank(asciiGlyph(code))) << code;

    // GB2312 pairs through GBK: 共 (B9 B2), 检 (BC EC), 载 (D4 D8), the last
    // character of the grid 齄 (F7 FE).
    const struct {
        int hi, lo;
        uint32_t codePoint;
    } pairs[] = {{0xB9, 0xB2, 0x5171}, {0xBC, 0xEC, 0x68C0}, {0xD4, 0xD8, 0x8F7D}, {0xF7, 0xFE, 0x9F44}};
    for (const auto& p : pairs) {
        const std::vector<unsigned char> expected = unifontGlyph(p.codePoint);
        ASSERT_EQ(expected.size(), 32u) << std::hex << p.codePoint;
        EXPECT_EQ(chineseGlyph(p.hi, p.lo), expected) << std::hex << p.codePoint;
    }
    // The ideographic space.
    EXPECT_TRUE(blank(chineseGlyph(0xA1, 0xA1)));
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
