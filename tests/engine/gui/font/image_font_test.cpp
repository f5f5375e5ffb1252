// Bitmap fonts: registration and selection, and glyph texels read back from
// the uploaded texture of an offscreen context.
#include "engine/gui/font/image_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/asset/tga_texture.h"
#include "tests/support/gl_readback.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/fon_writer.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"

using Korrin::FontAttribute;
using Korrin::G_ImageFont;
using FileWriters::FonWriter;
using TestSupport::Pixel;
using namespace FontTest;

namespace {

// Written as byte escapes so that the two bytes given to the font do not depend on the encoding of
// this source file.
const std::string kZhong = "\xD6\xD0";  // GB2312 cell of the character "middle"
const std::string kWen = "\xCE\xC4";    // GB2312 cell of the character "script"

// Libraries are registered through static calls and shared by all fonts, while each test makes its
// own fonts; the fixture therefore supplies the glyph data and clears the registrations after each
// test.
class ImageFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test uploads a texture
        // without a context.
        ASSERT_TRUE(gl.ok());
        ascii.fillDistinct();
        chinese.fillDistinct();
    }
    // Without this, a later test that registers the same size and style would still get the
    // earlier library, since the first match wins. It runs while the fixture's glyph data is still
    // alive.
    void TearDown() override { G_ImageFont::releaseLib(); }

    // Call it after any setGlyph, as the tests do, so that the registered library has the changed
    // glyph.
    void registerDefault() {
        G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
        G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    }
    // Each script is selected on its own. Size goes first: on a fresh font a size call looks for
    // style 1, and the style call then keeps the size found.
    static void select(G_ImageFont& font, int size = 12, int style = 1) {
        font.setAsciiFontSize(size);
        font.setChineseFontSize(size);
        font.setAsciiFontStyle(style);
        font.setChineseFontStyle(style);
    }
    // What `text` should look like in a texture of texW pixels.
    Image expected(const std::string& text, int texW, unsigned int color, int fontHeight = 16) const {
        Image image(texW, fontHeight);
        // Rows count from the bottom, so the text's top row is fontHeight - 1, that is 15 for a 16
        // pixel line. Columns beyond the text stay transparent.
        drawExpected(image, text, ascii, chinese, fontHeight, 0, fontHeight - 1, color);
        return image;
    }
    // Reads back from GL rather than from the font's own buffer, so the upload is tested too.
    static Image texels(const G_ImageFont& font) { return readTexture(font.getTexture()->m_texID); }

    // Declared first, so it is destroyed last among the members. Its 4 by 4 size does not matter,
    // because the tests read textures and not the framebuffer.
    TestSupport::OffscreenGL gl{4, 4};
    FonWriter ascii = FonWriter::ascii(8, 16);
    FonWriter chinese = FonWriter::chinese(16, 16);
};

TEST_F(ImageFontTest, AsciiLineMatchesTheLibraryBitsTexelForTexel) {
    // A hand-made glyph pins the conventions: most significant bit leftmost,
    // the glyph's top row in the texture's highest row.
    ascii.setGlyph('H', {"#......#", "#......#", "########"});
    registerDefault();
    G_ImageFont font;
    select(font);
    // Start 0 with count -1 renders the text from its first byte to its end.
    font.initText("Hello", 0xFF8040FFu, 0, -1);

    const Image image = texels(font);
    // Five glyphs of 8 pixels make 40, which is rounded up to 64.
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 16);
    const Pixel ink{0xFF, 0x80, 0x40, 0xFF};
    const Pixel none{0, 0, 0, 0};
    // The glyph's first row, "#......#", lands on y 15: columns 0 and 7 are inked and column 1 is
    // clear.
    EXPECT_EQ(image.at(0, 15), ink);
    EXPECT_EQ(image.at(1, 15), none);
    EXPECT_EQ(image.at(7, 15), ink);
    // The third glyph row is solid and lands on 15 - 2 = 13; the glyph has no fourth row, so y 12
    // is clear.
    EXPECT_EQ(image.at(3, 13), ink);
    EXPECT_EQ(image.at(3, 12), none);
    EXPECT_EQ(compareImages(expected("Hello", 64, 0xFF8040FFu), image), "");
    // Text width and rectangle report the 40 pixels of text, not the 64 of the texture, so layout
    // does not see the spare columns.
    EXPECT_EQ(font.getTextWidth(), 40);
    EXPECT_EQ(font.getFontHeight(), 16);
    EXPECT_EQ(font.getTextRect().x2, 40);
    EXPECT_EQ(font.getTextRect().y2, 16);
    // The CPU pixels are gone once uploaded.
    EXPECT_EQ(font.getTexture()->getImageData(), nullptr);
}

TEST_F(ImageFontTest, TextureWidthIsTheNextPowerOfTwo) {
    registerDefault();
    // Widths that already are powers of two stay: 8 gives 8 and 64 gives 64, while 40 gives 64 and
    // 72 gives 128. An ASCII byte counts 8 and a Chinese pair 16, so "A" with one pair is 24 and
    // gives 32.
    struct Case {
        std::string text;
        int textWidth;
        int textureWidth;
    } cases[] = {
        {"", 0, 2},
        {"a", 8, 8},
        {"abcde", 40, 64},
        {"abcdefgh", 64, 64},
        {"abcdefghi", 72, 128},
        {"A" + kZhong, 24, 32},
        {kZhong + kWen + kZhong + kWen, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new font for each case, so no width or texture is carried over from the one before.
        G_ImageFont font;
        select(font);
        font.initText(c.text.c_str(), 0xFFFFFFFFu, 0, -1);
        const Image image = texels(font);
        EXPECT_EQ(font.getTextWidth(), c.textWidth);
        EXPECT_EQ(image.width, c.textureWidth);
        EXPECT_EQ(image.height, 16);
        EXPECT_EQ(compareImages(expected(c.text, c.textureWidth, 0xFFFFFFFFu), image), "");
    }
}

TEST_F(ImageFontTest, EmptyTextIsTwoTransparentPixelsWide) {
    registerDefault();
    G_ImageFont font;
    select(font);
    // Empty text is a valid render and still gets a texture, unlike a count of zero, which is
    // refused.
    font.initText("", 0xFFFFFFFFu, 0, -1);
    const Image image = texels(font);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 16);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(font.getTextWidth(), 0);
}

TEST_F(ImageFontTest, MixedTextPutsTheChineseGlyphAfterTheAsciiOne) {
    registerDefault();
    G_ImageFont font;
    select(font);
    const std::string text = "A" + kZhong + "b" + kWen;
    font.initText(text.c_str(), 0x10203040u, 0, -1);
    // 8 + 16 + 8 + 16 = 48, so the texture compared below is 64 wide.
    EXPECT_EQ(font.getTextWidth(), 48);
    const Image image = texels(font);
    EXPECT_EQ(compareImages(expected(text, 64, 0x10203040u), image), "");
    // The Chinese glyph really is the cell's: column 8 holds its first column.
    const int cell = FonWriter::cell(0xD6, 0xD0);
    // Glyph row r counts from the top and texture rows from the bottom, hence 15 - r. Testing
    // alpha alone works because the colour's alpha byte, 0x40, is not zero.
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(image.at(8, 15 - r).a != 0, chinese.ink(cell, 0, r)) << "row " << r;
}

TEST_F(ImageFontTest, PaddingBitsOfANarrowGlyphAreNeverDrawn) {
    // Rows are stored in whole bytes: 7 pixels leave one unused bit and 13 leave three. Those bits
    // are set below, so drawing by the padded width would show up as ink.
    FonWriter narrow = FonWriter::ascii(7, 13);
    FonWriter narrowChinese = FonWriter::chinese(13, 13);
    narrow.setGlyph('x', {"#######", "#.....#"});
    narrow.setPaddingBits();
    narrowChinese.setPaddingBits();
    G_ImageFont::addAsciiLib(narrow.bytes().data(), 7, 13, 10, 1);
    G_ImageFont::addChineseLib(narrowChinese.bytes().data(), 13, 13, 10, 1);
    G_ImageFont font;
    select(font, 10);
    font.initText("x", 0xFFFFFFFFu, 0, -1);
    const Image image = texels(font);
    // The 7 pixel text is rounded up to 8, so the texture has exactly one spare column, the one
    // where a stray padding bit would land.
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 13);
    for (int y = 0; y < 13; ++y) EXPECT_EQ(image.at(7, y).a, 0) << "row " << y;
    // Column 6 is the last real one and is inked in both rows given; at y 11, the second row,
    // column 5 is clear. So the padding was skipped without cutting off the glyph's own edge.
    EXPECT_EQ(image.at(6, 12).a, 0xFF);
    EXPECT_EQ(image.at(6, 11).a, 0xFF);
    EXPECT_EQ(image.at(5, 11).a, 0);
}

TEST_F(ImageFontTest, ShorterGlyphsAreCentredInTheLine) {
    FonWriter small = FonWriter::ascii(8, 13);
    small.fillDistinct();
    G_ImageFont::addAsciiLib(small.bytes().data(), 8, 13, 12, 1);
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    G_ImageFont font;
    select(font);
    // The Chinese library sets the line height to 16 although the text is pure ASCII with glyphs
    // 13 high.
    ASSERT_EQ(font.getFontHeight(), 16);
    font.initText("Mg", 0xFFFFFFFFu, 0, -1);
    const Image image = texels(font);
    Image want(16, 16);
    drawExpected(want, "Mg", small, chinese, 16, 0, 15, 0xFFFFFFFFu);
    EXPECT_EQ(compareImages(want, image), "");
    // (16 - 13) / 2 = 1: the bottom row and the top two stay empty.
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(image.at(x, 0).a, 0);
        EXPECT_EQ(image.at(x, 14).a, 0);
        EXPECT_EQ(image.at(x, 15).a, 0);
    }
    // Ink in a single column of row 1 is enough to show that the glyph's bottom row sits there;
    // without this check a glyph placed too high could pass the empty-row tests.
    bool inkOnRow1 = false;
    for (int x = 0; x < 16; ++x) inkOnRow1 |= image.at(x, 1).a != 0;
    EXPECT_TRUE(inkOnRow1);
}

TEST_F(ImageFontTest, ColourBytesAreWrittenMostSignificantFirst) {
    ascii.setGlyph('I', {"########"});
    registerDefault();
    G_ImageFont font;
    select(font);
    font.initText("I", 0xFF000080u, 0, -1);
    const Image image = texels(font);
    // 0xFF000080 splits into red 255, green 0, blue 0 and alpha 128.
    EXPECT_EQ(image.at(0, 15), (Pixel{255, 0, 0, 128}));
    // An uninked pixel is zero in all four channels, not the text colour with zero alpha.
    EXPECT_EQ(image.at(0, 14), (Pixel{0, 0, 0, 0}));
}

TEST_F(ImageFontTest, StartAndCountPickBytesAndCountIsClampedToTheText) {
    registerDefault();
    G_ImageFont font;
    select(font);
    // Start 2 and count 3 take bytes 2 to 4, "cde": 24 pixels of text in a texture of 32.
    font.initText("abcdef", 0xFFFFFFFFu, 2, 3);
    EXPECT_EQ(font.getTextWidth(), 24);
    EXPECT_EQ(compareImages(expected("cde", 32, 0xFFFFFFFFu), texels(font)), "");

    // Only two bytes follow start 1, so a count of 100 is cut down to "bc".
    font.initText("abc", 0xFFFFFFFFu, 1, 100);
    EXPECT_EQ(font.getTextWidth(), 16);
    EXPECT_EQ(compareImages(expected("bc", 16, 0xFFFFFFFFu), texels(font)), "");

    // A start beyond the end behaves like empty text instead of reading past the terminator.
    font.initText("abc", 0xFFFFFFFFu, 50, -1);
    EXPECT_EQ(font.getTextWidth(), 0);
}

TEST_F(ImageFontTest, BadCountIsRefusedAndKeepsTheTexture) {
    registerDefault();
    G_ImageFont font;
    select(font);
    font.initText("ab", 0xFFFFFFFFu, 0, -1);
    // Kept to show that a refused call leaves the uploaded texture in place, name included.
    const unsigned int name = font.getTexture()->m_texID;
    // Of the negative counts only -1 has a meaning, the rest of the text; zero and anything below
    // -1 are refused.
    for (int count : {0, -2, -100}) {
        TestSupport::CaptureStdout out;
        font.initText("other text", 0xFFFFFFFFu, 0, count);
        EXPECT_EQ(out.finish(), "initText: charsNum can not be negative or zero.: \n\n");
        EXPECT_EQ(font.getTexture()->m_texID, name);
        // Still the 16 pixels of "ab"; the ten characters of "other text" would have given 80.
        EXPECT_EQ(font.getTextWidth(), 16);
    }
}

TEST_F(ImageFontTest, CharactersOutsideTheGridDrawBlankAndAdvanceByTheChineseWidth) {
    // The Chinese library in memory holds only the first 100 cells.
    const std::size_t held = 100 * static_cast<std::size_t>(chinese.bytesPerGlyph());
    G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
    // The last argument is the number of bytes available: a 16 by 16 glyph takes 32, so 100 cells
    // are 3200 bytes.
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1, held);
    const std::string beyond = "\xA2\xA1";  // cell 94: inside the grid
    // With 94 cells to a row, the pair D6 D0 is cell (0xD6 - 0xA1) * 94 + (0xD0 - 0xA1) = 5029.
    const std::string farBeyond = kZhong;   // a cell past the 100 held
    // Each bad entry is two bytes long and has to be consumed as one character; if only the lead
    // byte were skipped, the trail byte would be drawn or measured separately.
    struct Case {
        const char* name;
        std::string bad;
    } cases[] = {
        {"lead below A1", "\x80\xA1"},
        {"lead 0xFF", "\xFF\xA1"},
        {"trail below A1", "\xB0\x41"},
        {"trail 0xFF", "\xB0\xFF"},
        {"cell past the library's bytes", farBeyond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G_ImageFont font;
        select(font);
        const std::string text = "A" + c.bad + "B";
        font.initText(text.c_str(), 0xFFFFFFFFu, 0, -1);
        // 8 + 16 + 8: the bad pair leaves a blank 16 pixels wide, which is why "B" is expected at
        // x 24.
        EXPECT_EQ(font.getTextWidth(), 32);
        Image want(32, 16);
        drawExpected(want, "A", ascii, chinese, 16, 0, 15, 0xFFFFFFFFu);
        drawExpected(want, "B", ascii, chinese, 16, 24, 15, 0xFFFFFFFFu);
        EXPECT_EQ(compareImages(want, texels(font)), "");
    }
    // A cell the library does hold still draws.
    G_ImageFont font;
    select(font);
    // Cell 94 is below the 100 held, so the limit cuts off only what is really absent.
    font.initText(beyond.c_str(), 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(compareImages(expected(beyond, 16, 0xFFFFFFFFu), texels(font)), "");
}

TEST_F(ImageFontTest, LeadByteAtTheEndOfTheRangeIsOneBlankCell) {
    registerDefault();
    G_ImageFont font;
    select(font);
    // The lone lead byte still advances by the full 16 pixels, giving 24, and the terminator after
    // it must not be taken as a trail byte.
    font.initText("A\xD6", 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(font.getTextWidth(), 24);
    EXPECT_EQ(compareImages(expected("A", 32, 0xFFFFFFFFu), texels(font)), "");
    // The range ends inside the character even though the text goes on.
    const std::string text = "A" + kZhong;
    // Count 2 covers "A" and the lead byte. The trail byte is there in memory but outside the
    // range, so the character must stay blank.
    font.initText(text.c_str(), 0xFFFFFFFFu, 0, 2);
    EXPECT_EQ(font.getTextWidth(), 24);
    EXPECT_EQ(compareImages(expected("A", 32, 0xFFFFFFFFu), texels(font)), "");
}

TEST_F(ImageFontTest, FileLibrariesDrawLikeMemoryLibraries) {
    TestSupport::TempDir dir;
    ASSERT_TRUE(ascii.writeFile(dir.file("ASCII_08_16_12_Common.fon")));
    ASSERT_TRUE(chinese.writeFile(dir.file("zh_CN_16_16_12_Common.fon")));
    // The pointer type picks the overload: a char pointer is a path, while the unsigned char
    // pointer used in other tests is the glyph data itself.
    G_ImageFont::addAsciiLib(dir.file("ASCII_08_16_12_Common.fon").c_str(), 8, 16, 12, 1);
    G_ImageFont::addChineseLib(dir.file("zh_CN_16_16_12_Common.fon").c_str(), 16, 16, 12, 1);
    G_ImageFont font;
    select(font);
    // Three ASCII glyphs, two Chinese and one more ASCII make 24 + 32 + 8 = 64, which fills the
    // texture exactly.
    const std::string text = "Hi " + kZhong + kWen + "!";
    font.initText(text.c_str(), 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(compareImages(expected(text, 64, 0xFFFFFFFFu), texels(font)), "");
}

TEST_F(ImageFontTest, ShortFileGivesBlankGlyphsNotThePreviousOne) {
    TestSupport::TempDir dir;
    // Glyphs are 16 bytes each, so the file keeps codes 0 to 'A' whole, 66 * 16 = 1056 bytes, and
    // then 5 bytes of the next glyph.
    const std::string bytes = ascii.str().substr(0, ('A' + 1) * ascii.bytesPerGlyph() + 5);
    const std::string path = dir.write("short.fon", bytes);
    G_ImageFont::addAsciiLib(path.c_str(), 8, 16, 12, 1);
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    G_ImageFont font;
    select(font);
    // The missing 'z' comes right after a good glyph on purpose: a glyph buffer left uncleared
    // after the failed read would draw a second "A" at x 8.
    font.initText("AzA", 0xFFFFFFFFu, 0, -1);
    Image want(32, 16);
    drawExpected(want, "A", ascii, chinese, 16, 0, 15, 0xFFFFFFFFu);
    drawExpected(want, "A", ascii, chinese, 16, 16, 15, 0xFFFFFFFFu);
    EXPECT_EQ(compareImages(want, texels(font)), "");
}

TEST_F(ImageFontTest, MissingFileIsListedButRefusesToRender) {
    TestSupport::CaptureStdout out;
    // The failed open is logged, but the entry is still added with its dimensions, so it can be
    // selected and reports a width of 8.
    G_ImageFont::addAsciiLib("/nonexistent/ASCII_08_16_12_Common.fon", 8, 16, 12, 1);
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    G_ImageFont font;
    select(font);
    EXPECT_EQ(font.getAsciiFontWidth(), 8);
    // One unusable library is enough to refuse the whole call, even though the Chinese one is
    // fine; no texture is created and the width stays 0.
    font.initText("abc", 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(out.finish(), "Failed to open font library.: \n\nFont Library has not been initialized!: \n\n");
    EXPECT_EQ(font.getTexture()->m_texID, Korrin::kNoTexture);
    EXPECT_EQ(font.getTextWidth(), 0);
}

TEST_F(ImageFontTest, WithoutSelectionWidthsAreZeroAndRenderingIsRefused) {
    registerDefault();
    // Registering a library selects nothing; until a size or style is set the font has no
    // dimensions and refuses to render.
    G_ImageFont font;
    EXPECT_EQ(font.getAsciiFontWidth(), 0);
    EXPECT_EQ(font.getChineseFontWidth(), 0);
    EXPECT_EQ(font.getFontHeight(), 0);
    TestSupport::CaptureStdout out;
    font.initText("abc", 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(out.finish(), "Font Library has not been initialized!: \n\n");
    EXPECT_EQ(font.getTexture()->m_texID, Korrin::kNoTexture);
}

TEST_F(ImageFontTest, ReleasedLibrariesAreNoLongerSelected) {
    registerDefault();
    G_ImageFont font;
    select(font);
    font.initText("ab", 0xFFFFFFFFu, 0, -1);
    // The font still has a selection at this point. Releasing must make it count as unselected, or
    // the calls below would use libraries that are gone.
    G_ImageFont::releaseLib();
    EXPECT_EQ(font.getAsciiFontWidth(), 0);
    TestSupport::CaptureStdout out;
    font.initText("ab", 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(out.finish(), "Font Library has not been initialized!: \n\n");
    // Registering again and selecting again works.
    registerDefault();
    // Registering again does not revive the old selection, so the font has to choose its libraries
    // again.
    select(font);
    font.initText("ab", 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(compareImages(expected("ab", 16, 0xFFFFFFFFu), texels(font)), "");
}

TEST_F(ImageFontTest, LookupsBySizeAndStyleTakeTheFirstMatch) {
    std::vector<unsigned char> none(16);
    G_ImageFont::addAsciiLib(none.data(), 8, 16, 12, 1);
    // Same size and style as the entry before it but with other dimensions, so a lookup that took
    // the last match would return 9 and 17.
    G_ImageFont::addAsciiLib(none.data(), 9, 17, 12, 1);
    G_ImageFont::addAsciiLib(none.data(), 7, 13, 10, 1);
    G_ImageFont::addChineseLib(none.data(), 16, 16, 12, 4);
    EXPECT_EQ(G_ImageFont::getAsciiFontWidth(12, 1), 8);
    EXPECT_EQ(G_ImageFont::getAsciiFontHeight(12, 1), 16);
    EXPECT_EQ(G_ImageFont::getAsciiFontWidth(10, 1), 7);
    EXPECT_EQ(G_ImageFont::getAsciiFontHeight(10, 1), 13);
    // No match gives 0. The two scripts are searched separately: style 4 at size 12 exists only
    // for Chinese, style 1 only for ASCII.
    EXPECT_EQ(G_ImageFont::getAsciiFontWidth(12, 4), 0);
    EXPECT_EQ(G_ImageFont::getChineseFontWidth(12, 4), 16);
    EXPECT_EQ(G_ImageFont::getChineseFontHeight(12, 1), 0);
}

TEST_F(ImageFontTest, SelectionFollowsSizeAndStyleRules) {
    // Only dimensions are checked in this test and nothing is rendered, so the contents of the
    // libraries do not matter.
    std::vector<unsigned char> none(16);
    // The libraries the game registers, by (width, height, size, style).
    G_ImageFont::addAsciiLib(none.data(), 8, 16, 12, 1);
    G_ImageFont::addAsciiLib(none.data(), 9, 16, 12, 4);
    G_ImageFont::addAsciiLib(none.data(), 7, 13, 10, 1);
    // Size 11 exists only in style 4 and size 10 only in style 1; the steps that expect no match
    // depend on these gaps.
    G_ImageFont::addAsciiLib(none.data(), 6, 16, 11, 4);
    G_ImageFont::addChineseLib(none.data(), 16, 16, 12, 1);
    G_ImageFont::addChineseLib(none.data(), 17, 16, 12, 4);
    G_ImageFont::addChineseLib(none.data(), 13, 13, 10, 1);

    // The steps run in order on one font, so each row's values depend on the rows above it and a
    // row cannot be moved or dropped alone. A setter that finds no match leaves the selection as
    // it was.
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*apply)(G_ImageFont&);
        // Each registered ASCII library has a different width, so the width tells which one is
        // selected; 0 means none.
        int asciiWidth;
        int chineseWidth;
        // With both scripts selected, a shorter choice does not lower the line height: after ASCII
        // size 10 both glyph heights are 13, yet 16 stays.
        int fontHeight;
    } steps[] = {
        {"size 11 has only style 4: nothing", [](G_ImageFont& f) { f.setAsciiFontSize(11); }, 0, 0, 0},
        {"style 4 without selection takes size 12", [](G_ImageFont& f) { f.setAsciiFontStyle(4); }, 9, 0, 16},
        {"size 11 keeps style 4", [](G_ImageFont& f) { f.setAsciiFontSize(11); }, 6, 0, 16},
        {"size 10 has no style 4: unchanged", [](G_ImageFont& f) { f.setAsciiFontSize(10); }, 6, 0, 16},
        {"style 1 at size 11: none", [](G_ImageFont& f) { f.setAsciiFontStyle(1); }, 6, 0, 16},
        {"chinese size 10, style 1", [](G_ImageFont& f) { f.setChineseFontSize(10); }, 6, 13, 16},
        {"ascii size 12 style 4", [](G_ImageFont& f) { f.setAsciiFontSize(12); }, 9, 13, 16},
        {"ascii style 1 at 12", [](G_ImageFont& f) { f.setAsciiFontStyle(1); }, 8, 13, 16},
        {"ascii size 10: shorter, the taller height stays", [](G_ImageFont& f) { f.setAsciiFontSize(10); }, 7,
         13, 16},
        {"chinese size 12 is taller than ascii", [](G_ImageFont& f) { f.setChineseFontSize(12); }, 7, 16, 16},
        {"chinese style 4", [](G_ImageFont& f) { f.setChineseFontStyle(4); }, 7, 17, 16},
    };
    G_ImageFont font;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.apply(font);
        EXPECT_EQ(font.getAsciiFontWidth(), s.asciiWidth);
        EXPECT_EQ(font.getChineseFontWidth(), s.chineseWidth);
        EXPECT_EQ(font.getFontHeight(), s.fontHeight);
    }

    // With only one script selected the height follows it, down as well.
    G_ImageFont lone;
    lone.setAsciiFontSize(12);
    EXPECT_EQ(lone.getFontHeight(), 16);
    // No other script holds the height up here, so it drops from 16 to 13.
    lone.setAsciiFontSize(10);
    EXPECT_EQ(lone.getFontHeight(), 13);
}

TEST_F(ImageFontTest, EveryTruncatedLibraryReadsOnlyWholeGlyphs) {
    const std::vector<uint8_t>& full = ascii.bytes();
    G_ImageFont::addAsciiLib(full.data(), 8, 16, 12, 1);
    // The lambda runs at once and the entry it finds is copied, so the loops can change data and
    // size without touching the registered library.
    FontAttribute lib = *[] {
        G_ImageFont probe;
        probe.setAsciiFontSize(12);
        return probe.asciiLib();
    }();
    const int n = ascii.bytesPerGlyph();
    std::vector<unsigned char> glyph(n);
    for (std::size_t length = 0; length <= full.size(); ++length) {
        // A copy of exactly `length` bytes, so reading past it is caught.
        std::vector<unsigned char> prefix(full.begin(), full.begin() + length);
        // An empty vector may return any pointer from data(), so length 0 is given a definite
        // null.
        lib.data = prefix.empty() ? nullptr : prefix.data();
        lib.dataSize = length;
        // Covers the start, the middle, the last ASCII code, 127, and two indices beyond it that
        // must be refused at each length.
        for (int index : {0, 1, 64, 127, 128, 5000}) {
            // A filler that is not zero shows whether a refused read really clears the buffer
            // instead of leaving it untouched.
            std::fill(glyph.begin(), glyph.end(), 0xAA);
            // A glyph fits only when its last byte is present: index 1 ends at byte 32, so a
            // length of 31 is refused and 32 is accepted.
            const bool fits = static_cast<std::size_t>(index + 1) * n <= length;
            // Fatal, so a broken bound stops at the first bad length instead of reporting
            // thousands of failures.
            ASSERT_EQ(G_ImageFont::readGlyph(&lib, index, glyph.data()), fits) << length << " " << index;
            const std::vector<unsigned char> want =
                fits ? std::vector<unsigned char>(full.begin() + index * n, full.begin() + (index + 1) * n)
                     : std::vector<unsigned char>(n, 0);
            ASSERT_EQ(glyph, want) << length << " " << index;
        }
    }
    // The same for file libraries, with a small library written at every length.
    FonWriter tiny = FonWriter::ascii(8, 2);
    tiny.fillDistinct();
    // One byte a row and two rows make 2 bytes a glyph, which keeps the number of files written
    // small.
    const int m = tiny.bytesPerGlyph();
    TestSupport::TempDir dir;
    for (std::size_t length = 0; length <= tiny.bytes().size(); ++length) {
        const std::string path = dir.write("cut.fon", tiny.str().substr(0, length));
        FontAttribute file = lib;
        // The copy still describes an 8 by 16 memory library, so the kind and all the size fields
        // have to be replaced together.
        file.kind = FontAttribute::kFileLibrary;
        file.width = 8;
        file.height = 2;
        file.paddedWidth = 8;
        file.bytesPerGlyph = m;
        // Opened by the test and closed at the end of each pass, since this entry is never
        // registered; the next pass writes the same file name again.
        file.file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file.file, nullptr);
        std::vector<unsigned char> small(m);
        // The last index asks for an offset of about two million bytes. Seeking past the end of a
        // file succeeds in stdio, so a successful seek does not prove that the glyph exists.
        for (int index : {0, 5, 127, 128, 1 << 20}) {
            std::fill(small.begin(), small.end(), 0xAA);
            const bool fits = static_cast<std::size_t>(index + 1) * m <= length;
            ASSERT_EQ(G_ImageFont::readGlyph(&file, index, small.data()), fits) << length << " " << index;
            const std::vector<unsigned char> want =
                fits ? std::vector<unsigned char>(tiny.bytes().begin() + index * m,
                                                  tiny.bytes().begin() + (index + 1) * m)
                     : std::vector<unsigned char>(m, 0);
            ASSERT_EQ(small, want) << length << " " << index;
        }
        std::fclose(file.file);
    }

    // And rendering a text with a library cut in the middle of a glyph.
    G_ImageFont::releaseLib();
    // 'b' is code 98, so 98 * 16 + 8 = 1576 bytes are kept: "a" is whole and "b" loses its lower
    // half.
    const std::vector<unsigned char> cut(full.begin(), full.begin() + 'b' * n + n / 2);
    G_ImageFont::addAsciiLib(cut.data(), 8, 16, 12, 1, cut.size());
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    G_ImageFont font;
    select(font);
    font.initText("aba", 0xFFFFFFFFu, 0, -1);
    // The half glyph is left out completely, not drawn in part: "a" stands at 0 and 16 with a
    // blank 8 pixels between them, and 24 is rounded up to 32.
    Image want(32, 16);
    drawExpected(want, "a", ascii, chinese, 16, 0, 15, 0xFFFFFFFFu);
    drawExpected(want, "a", ascii, chinese, 16, 16, 15, 0xFFFFFFFFu);
    EXPECT_EQ(compareImages(want, texels(font)), "");
}

TEST_F(ImageFontTest, CopyKeepsSelectionWithItsOwnTexture) {
    registerDefault();
    // Allocated on the heap so that it can be deleted before the copy renders.
    G_ImageFont* source = new G_ImageFont;
    select(*source);
    source->initText("abc", 0xFFFFFFFFu, 0, -1);
    G_ImageFont copy(*source);
    EXPECT_EQ(copy.getFontHeight(), 16);
    EXPECT_EQ(copy.getAsciiFontWidth(), 8);
    EXPECT_EQ(copy.getChineseFontWidth(), 16);
    // Only the selection is copied; the text is not, so the copy has no width until its own
    // initText.
    EXPECT_EQ(copy.getTextWidth(), 0);
    EXPECT_NE(copy.getTexture(), source->getTexture());
    // The pointer to the drawn texture must lead to the copy's own texture; one copied as it
    // stands would dangle once the source is deleted.
    EXPECT_EQ(copy.getDrawnTexture(), copy.getTexture());
    delete source;
    copy.initText("ab", 0xFFFFFFFFu, 0, -1);
    EXPECT_EQ(compareImages(expected("ab", 16, 0xFFFFFFFFu), texels(copy)), "");
}

TEST_F(ImageFontTest, AndroidResumeForgetsTheNameWithoutDeletingIt) {
    registerDefault();
    G_ImageFont font;
    select(font);
    font.initText("abc", 0xFFFFFFFFu, 0, -1);
    // Saved first, because the font no longer knows the name after the resume.
    const unsigned int name = font.getTexture()->m_texID;
    ASSERT_NE(name, Korrin::kNoTexture);
    font.androidResume();
    EXPECT_EQ(font.getTexture()->m_texID, Korrin::kNoTexture);
    // On Android the old names are worthless once the context is lost. Here the context lives on,
    // so a name that still exists shows that the font did not delete it.
    EXPECT_TRUE(glIsTexture(name));
    GLuint leaked = name;
    // The font has given up the name, so the test has to free the texture itself.
    glDeleteTextures(1, &leaked);
}

}  // namespace
