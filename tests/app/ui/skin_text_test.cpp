// Bitmap-font text on the panels: measuring with the libraries' widths, the
// choice of the nearest registered size, the word ellipsis and the aligned
// drawing of DrawSkinText and DrawGdiText.
#include <gtest/gtest.h>

#include "app/ui/skin_text.h"
#include "tests/app/ui/skin_fixture.h"

using Skin::SkinRect;

namespace {

// x of every inked pixel in row y of the canvas.
std::vector<int> inkInRow(const Skin::DialogBackBuffer& canvas, int y, uint32_t ink) {
    std::vector<int> xs;
    for (int x = 0; x < canvas.width(); ++x)
        if (canvas.pixel(x, y) == ink) xs.push_back(x);
    return xs;
}

}  // namespace

TEST(SkinFont, MeasuresByTheLibrariesWidths) {
    SkinTest::Fonts fonts;
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    ASSERT_TRUE(font.usable());
    EXPECT_EQ(font.height(), 16);
    struct Case {
        std::string text;
        int width;
    } cases[] = {
        {"", 0},
        {"ab", 16},
        {"a\xD6\xD0" "b", 32},
        // A lead byte at the end is one character of the Chinese width.
        {"a\xD6", 24},
        // GBK outside the GB2312 grid still takes a Chinese cell.
        {"\x81\x40", 16},
    };
    for (const Case& c : cases) EXPECT_EQ(font.measure(c.text), c.width) << c.text;
}

TEST(SkinFont, NearestRegisteredSizeAndStyleFallback) {
    FileWriters::FonWriter small = FileWriters::FonWriter::ascii(6, 10);
    FileWriters::FonWriter large = FileWriters::FonWriter::ascii(9, 18);
    FileWriters::FonWriter bold = FileWriters::FonWriter::ascii(10, 16);
    Korrin::G_ImageFont::addAsciiLib(small.bytes().data(), 6, 10, 10, 1, small.bytes().size());
    Korrin::G_ImageFont::addAsciiLib(large.bytes().data(), 9, 18, 14, 1, large.bytes().size());
    Korrin::G_ImageFont::addAsciiLib(bold.bytes().data(), 10, 16, 12, 4, bold.bytes().size());
    struct Case {
        int size, style, width;
    } cases[] = {
        {10, 1, 6}, {13, 1, 9}, {14, 1, 9}, {20, 1, 9},
        // A tie goes to the first registered.
        {12, 1, 6},
        {12, 4, 10},
        // No underlined library: the nearest of any style.
        {12, 17, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(Skin::SkinFont::select(c.size, c.style).measure("a"), c.width) << c.size;
    Korrin::G_ImageFont::releaseLib();
    EXPECT_FALSE(Skin::SkinFont::select(12).usable());
}

TEST(SkinText, WordEllipsis) {
    SkinTest::Fonts fonts;
    const Skin::SkinFont font = Skin::SkinFont::select(12);
    struct Case {
        std::string text;
        int width;
        std::string expected;
    } cases[] = {
        {"hello", 40, "hello"},
        {"hello world", 80, "hello..."},
        {"OK Cancel Now", 60, "OK..."},
        {"one two three", 100, "one two..."},
        // A Chinese character is a word of its own.
        {"\xD6\xD0\xB9\xFA\xC8\xCB\xC3\xF1", 56, "\xD6\xD0\xB9\xFA..."},
        // No whole word fits: whole characters.
        {"abcdefghijkl", 48, "abc..."},
        {"abcdefghijkl", 10, "."},
        // A GBK character is never split.
        {"a\xD6\xD0\xB9\xFA", 39, "a..."},
    };
    for (const Case& c : cases) EXPECT_EQ(Skin::ellipsizeWord(c.text, c.width, font), c.expected) << c.text;
}

TEST(SkinText, DrawSkinTextCentresAndCuts) {
    SkinTest::Fonts fonts;
    const uint32_t ink = 0xFF000000u;
    // "ab" (16 px) centred in 100 x 30 at (10, 5): left 10 + 42, top 5 + 7.
    Skin::DialogBackBuffer canvas(120, 40, 0xFFFFFFFFu);
    Skin::DrawSkinText(canvas, "ab", SkinRect(10, 5, 110, 35));
    EXPECT_EQ(inkInRow(canvas, 12, ink), (std::vector<int>{52, 60}));
    EXPECT_TRUE(inkInRow(canvas, 11, ink).empty());

    // "ab cd ef" is too wide for 44 px: cut after "ab".
    Skin::DialogBackBuffer cut(60, 20, 0xFFFFFFFFu);
    Skin::DrawSkinText(cut, "ab cd ef", 0xFF0000FFu, 0, Skin::kAlignNear, "", SkinRect(0, 2, 44, 18), 12.0f);
    EXPECT_EQ(inkInRow(cut, 2, 0xFF0000FFu), (std::vector<int>{0, 8, 16, 24, 32}));
    // The three dots of "ab..." at their (3, 15) pixel.
    EXPECT_EQ(inkInRow(cut, 17, 0xFF0000FFu), (std::vector<int>{19, 27, 35}));
}

TEST(SkinText, DrawGdiTextFlagsAndColour) {
    SkinTest::Fonts fonts;
    struct Case {
        unsigned int flags;
        int x, y;
    } cases[] = {
        {Skin::DT_SINGLELINE, 0, 0},
        {Skin::DT_CENTER | Skin::DT_SINGLELINE | Skin::DT_VCENTER, 42, 7},
        {Skin::DT_RIGHT | Skin::DT_SINGLELINE, 84, 0},
        // Centred vertically only on a single line.
        {Skin::DT_VCENTER, 0, 0},
    };
    for (const Case& c : cases) {
        Skin::DialogBackBuffer canvas(100, 30, 0xFFFFFFFFu);
        // COLORREF 0x00BBGGRR.
        Skin::DrawGdiText(canvas, "ab", 0x00332211u, 12, "", 0, 400, SkinRect(0, 0, 100, 30), c.flags);
        EXPECT_EQ(canvas.pixel(c.x, c.y), 0xFF112233u) << c.flags;
    }
    Skin::DialogBackBuffer canvas(10, 10, 0xFFFFFFFFu);
    const unsigned int before = canvas.generation();
    Skin::DrawGdiText(canvas, "", 0, 12, "", 0, 400, SkinRect(0, 0, 10, 10), 0);
    EXPECT_EQ(canvas.generation(), before);
}
