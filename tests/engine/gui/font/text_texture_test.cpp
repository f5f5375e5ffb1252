// Text textures: layout with and without a background picture, and the
// rendered texels read back from the offscreen context.
#include "engine/gui/font/text_texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/asset/tga_texture.h"
#include "tests/support/gl_readback.h"
#include "tests/support/capture_stdout.h"
#include "tools/file_writers/fon_writer.h"
#include "tests/support/offscreen_gl.h"

using Korrin::G_ImageFont;
using Korrin::G_TextTexture;
using Korrin::G_Tga;
using FileWriters::FonWriter;
using namespace FontTest;

namespace {

// One two-byte character that the layout must keep whole. It is measured as a single 16-pixel
// Chinese glyph, twice the 8 pixels of an ASCII one.
const std::string kZhong = "\xD6\xD0";

// A decoded 4-byte-per-pixel picture of one colour, with a marked corner.
G_Tga* picture(int width, int height, unsigned int color) {
    // The caller gets a raw pointer and never deletes it in these tests: setBackgroundTex hands
    // the picture to the text texture, which deletes it when it is replaced or when the text
    // texture dies.
    G_Tga* tga = new G_Tga;
    tga->initBufferSize(width * height * 4, 4);
    tga->mWidth = width;
    tga->mHeight = height;
    tga->mPixelFormat = GL_RGBA;
    tga->mPixelType = GL_UNSIGNED_BYTE;
    for (int i = 0; i < width * height; ++i) {
        // Red sits in the top byte of the colour, so 0x203040FF is stored as the bytes 20 30 40
        // FF, the order GL_RGBA with GL_UNSIGNED_BYTE expects.
        tga->mImageData[i * 4 + 0] = static_cast<unsigned char>(color >> 24);
        tga->mImageData[i * 4 + 1] = static_cast<unsigned char>(color >> 16);
        tga->mImageData[i * 4 + 2] = static_cast<unsigned char>(color >> 8);
        tga->mImageData[i * 4 + 3] = static_cast<unsigned char>(color);
    }
    // A picture of one colour looks the same when it is flipped or shifted. This odd pixel makes
    // such a mistake show up in the comparison.
    tga->setPixel(0, 0, 0x11223344u);
    return tga;
}

// The copy length comes from the Image, so the picture must hold at least four bytes for each of
// its mWidth * mHeight pixels.
Image imageOf(const G_Tga& tga) {
    Image image(tga.mWidth, tga.mHeight);
    std::memcpy(image.rgba.data(), tga.mImageData, image.rgba.size());
    return image;
}

class TextTextureTest : public ::testing::Test {
protected:
    // The same two font writers feed the engine's libraries here and drawExpected later, so
    // rendered and expected glyphs share one source. If the context is missing, the assertion
    // makes gtest skip the test body, though TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(gl.ok());
        ascii.fillDistinct();
        chinese.fillDistinct();
        G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1);
        G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1);
    }
    // The libraries are registered through static calls and would otherwise carry over into the
    // next test. This also runs after tests that have already released them themselves.
    void TearDown() override { G_ImageFont::releaseLib(); }

    // Lines drawn as the text texture draws them: from the top, line after line.
    void drawLines(Image& image, const std::vector<std::string>& lines, int left, int top, int lineStep,
                   unsigned int color) const {
        int y = top;
        for (const std::string& line : lines) {
            // Row 0 of the image is the bottom one, so y, counted from the top, is turned over. In
            // an image 64 high with a step of 19, the first line starts in row 63 and the second
            // in row 44. An empty line draws nothing but still moves y on.
            drawExpected(image, line, ascii, chinese, 16, left, image.height - 1 - y, color, Anchor::Top);
            y += lineStep;
        }
    }

    // Declared first, so the context is created before the other members and destroyed after them.
    // Text textures local to a test body are gone before the fixture is.
    TestSupport::OffscreenGL gl{4, 4};
    FonWriter ascii = FonWriter::ascii(8, 16);
    FonWriter chinese = FonWriter::chinese(16, 16);
};

TEST_F(TextTextureTest, WithoutBackgroundTheTextureIsSizedToTheText) {
    G_TextTexture tex;
    tex.setText("abcde");
    tex.setPaddingLeft(4);
    tex.setPaddingTop(2);
    // A channel of 0.5 becomes 0x7F in the expected colour below: 0.5 * 255 = 127.5, cut to 127
    // and not rounded up.
    tex.setTextColor(Korrin::Rgb(1.0f, 0.5f, 0.0f));
    int w = 0, h = 0;
    tex.splitTextWidthAutoCaculate(w, h);
    // Left padding 4 plus five glyphs of 8 pixels. The height below is 2 + 2 + 16.
    EXPECT_EQ(w, 44);
    EXPECT_EQ(h, 20);  // the top padding counts twice
    // Each side grows to the next power of two: 44 to 64 and 20 to 32.
    EXPECT_EQ(tex.getWidth(), 64);
    EXPECT_EQ(tex.getHeight(), 32);

    tex.generateTexture();
    ASSERT_NE(tex.m_texID, Korrin::kNoTexture);
    // The pixel buffer is no longer held once the texture exists, so the result has to be read
    // back from GL.
    EXPECT_EQ(tex.getImageData(), nullptr);
    const Image image = readTexture(tex.m_texID);
    Image want(64, 32);
    // The first glyph row lands in buffer row 32 - 1 - 2 = 29.
    drawExpected(want, "abcde", ascii, chinese, 16, 4, 29, 0xFF7F00FFu, Anchor::Top);
    EXPECT_EQ(compareImages(want, image), "");
    // The rectangle covers the whole enlarged texture, not just the 44 by 20 pixels of the
    // measured text.
    EXPECT_EQ(tex.getTextRect().x2, 64);
    EXPECT_EQ(tex.getTextRect().y2, 32);
}

TEST_F(TextTextureTest, LineFeedsSplitLinesAndLineSpaceSeparatesThem) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        // The width is that of the widest line with its line feed: "ab\n" gives 3 * 8 = 24, and
        // the mixed case 8 + 16 + 8 = 32. A line feed at the very end opens no further line here,
        // while an empty line in the middle counts with its full 16 pixels.
        int width, height;
    } cases[] = {
        {"ab\ncd", {"ab", "cd"}, 24, 32},  // the line feed is measured with the ASCII width
        {"ab\n", {"ab"}, 24, 16},
        {"ab\n\ncd", {"ab", "", "cd"}, 24, 48},
        {"a" + kZhong + "\nb", {"a" + kZhong, "b"}, 32, 32},
        {"", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        G_TextTexture tex;
        tex.setText(c.text);
        int w = 0, h = 0;
        tex.splitTextWidthAutoCaculate(w, h);
        EXPECT_EQ(tex.getLines(), c.lines);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }

    G_TextTexture tex;
    tex.setText("ab\n" + kZhong + "c");
    tex.setLineSpace(3);
    // A count of -1 draws the whole string; a count of 0 is refused, as
    // RefusalsLogAndMakeNoTexture shows.
    tex.initText(("ab\n" + kZhong + "c").c_str(), 0xFFFFFFFFu, 0, -1);
    tex.generateTexture();
    const Image image = readTexture(tex.m_texID);
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 64);  // 16 + 3 + 16 = 35
    Image want(32, 64);
    // The line step is the glyph height plus the line space, 16 + 3 = 19.
    drawLines(want, {"ab", kZhong + "c"}, 0, 0, 19, 0xFFFFFFFFu);
    EXPECT_EQ(compareImages(want, image), "");
}

TEST_F(TextTextureTest, WideTextIsCappedAt1024PixelsAndClipped) {
    const std::string text(188, 'w');  // 1504 pixels
    G_TextTexture tex;
    tex.setText(text);
    tex.setTextColor(Korrin::Rgb(1.0f, 1.0f, 1.0f));
    // The next power of two above 1504 would be 2048, but the width stops at 1024. Exactly 128
    // glyphs fit, so the remaining 60 fall outside the texture, and drawExpected has to clip the
    // full text in the same way.
    EXPECT_EQ(tex.getWidth(), 1024);
    tex.generateTexture();
    const Image image = readTexture(tex.m_texID);
    ASSERT_EQ(image.width, 1024);
    Image want(1024, 16);
    drawExpected(want, text, ascii, chinese, 16, 0, 15, 0xFFFFFFFFu, Anchor::Top);
    EXPECT_EQ(compareImages(want, image), "");
}

TEST_F(TextTextureTest, WrapsToTheBackgroundsInnerWidth) {
    G_Tga* background = picture(64, 48, 0x203040FFu);
    // Copied before the picture is handed over, because from then on the text texture owns it.
    const Image backgroundImage = imageOf(*background);
    G_TextTexture tex;
    tex.setBackgroundTex(background);
    tex.setText("abcdefgh" + kZhong + "ij" + kZhong);
    tex.setPaddingTop(8);
    tex.setPaddingLeft(16);
    tex.setTextColor(Korrin::Rgb(1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(tex.splitTextWidthAutoReturn());
    // Inner width 48: six ASCII glyphs fill a line exactly; a Chinese glyph
    // that does not fit starts the next line.
    const std::vector<std::string> lines = {"abcdef", "gh" + kZhong + "ij", kZhong};
    EXPECT_EQ(tex.getLines(), lines);
    EXPECT_EQ(tex.getWidth(), 64);
    // With a background the texture keeps the picture's own size; 48 is not rounded up to 64 as it
    // would be without one.
    EXPECT_EQ(tex.getHeight(), 48);

    tex.generateTexture();
    const Image image = readTexture(tex.m_texID);
    Image want = backgroundImage;
    // The third line starts at 8 + 2 * 16 = 40, so only its upper 8 pixel rows fit into the 48 of
    // the picture. The rest is clipped.
    drawLines(want, lines, 16, 8, 16, 0xFFFFFFFFu);
    EXPECT_EQ(compareImages(want, image), "");
}

TEST_F(TextTextureTest, LineFeedAndExactFitAgainstTheBackground) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc\ndef", {"abc", "def"}},
        {"abcd", {"abcd"}},
        {"abcde", {"abcd", "e"}},
        {"ab" + kZhong + "c", {"ab" + kZhong, "c"}},
        {"abc" + kZhong, {"abc", kZhong}},
        {"abcd\n", {"abcd", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        G_TextTexture tex;
        // A height of 200 leaves room for every line, so only the width and the line feeds decide
        // where the text is split.
        tex.setBackgroundTex(picture(40, 200, 0));
        tex.setPaddingRight(8);  // inner width 32
        tex.setText(c.text);
        ASSERT_TRUE(tex.splitTextWidthAutoReturn());
        // Unlike the measuring without a background, a line feed at the end does leave an empty
        // last line here: "abcd\n" gives two lines.
        EXPECT_EQ(tex.getLines(), c.lines);
    }
    G_TextTexture none;
    none.setText("abc");
    // This way of splitting takes its width from the background, so without one it reports
    // failure.
    EXPECT_FALSE(none.splitTextWidthAutoReturn());
}

TEST_F(TextTextureTest, TextTallerThanTheBackgroundIsClippedNotOverrun) {
    G_Tga* background = picture(32, 20, 0x000000FFu);
    const Image backgroundImage = imageOf(*background);
    G_TextTexture tex;
    tex.setBackgroundTex(background);
    tex.setText("abcdefghijklmnop");
    tex.setTextColor(Korrin::Rgb(0.0f, 1.0f, 0.0f));
    TestSupport::CaptureStdout out;
    // The first line uses 16 of the 20 rows. The 4 left cannot hold another line, which stops the
    // wrapping and logs the message.
    ASSERT_TRUE(tex.splitTextWidthAutoReturn());
    EXPECT_EQ(out.finish(), "splitTextWidthAutoReturn: viewHeight not enough\n\n");
    // The rest of the text becomes one over-long last line.
    const std::vector<std::string> lines = {"abcd", "efghijklmnop"};
    EXPECT_EQ(tex.getLines(), lines);

    tex.generateTexture();
    Image want = backgroundImage;
    // Of the long last line only "efgh" lies within the 32 pixels of width, and of those glyphs
    // only the top 4 rows are visible.
    drawLines(want, lines, 0, 0, 16, 0x00FF00FFu);
    EXPECT_EQ(compareImages(want, readTexture(tex.m_texID)), "");
}

TEST_F(TextTextureTest, GlyphsWiderThanTheLineGetALineEachAndTheWalkEnds) {
    // The 16-pixel-high libraries from SetUp have to go first, so that only those of height 0 can
    // be found.
    G_ImageFont::releaseLib();
    // Height 0 libraries: wrapping must still end.
    G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 0, 12, 1);
    G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 0, 12, 1);
    for (unsigned int padding : {4u, 40u}) {  // inner width 2, then -30
        SCOPED_TRACE(padding);
        G_TextTexture tex;
        tex.setBackgroundTex(picture(10, 10, 0));
        tex.setPaddingLeft(padding);
        tex.setPaddingRight(padding);
        tex.setText("ab" + kZhong + "c");
        ASSERT_TRUE(tex.splitTextWidthAutoReturn());
        // Each line takes at least one character even if it does not fit. Without that rule the
        // walk would never move on, and with height 0 the height check could not end it either. No
        // empty line comes before the first glyph.
        const std::vector<std::string> lines = {"a", "b", kZhong, "c"};
        EXPECT_EQ(tex.getLines(), lines);
    }
}

TEST_F(TextTextureTest, EmptyTextOverABackgroundIsThePictureItself) {
    G_Tga* background = picture(16, 8, 0x80FF40C0u);
    const Image backgroundImage = imageOf(*background);
    G_TextTexture tex;
    tex.setBackgroundTex(background);
    // No text was set and no split was made beforehand; generateTexture alone must still upload
    // the picture.
    tex.generateTexture();
    EXPECT_EQ(compareImages(backgroundImage, readTexture(tex.m_texID)), "");
}

TEST_F(TextTextureTest, ABackgroundReplacedIsDeleted) {
    int deaths = 0;
    struct Counted : G_Tga {
        explicit Counted(int* d) : deaths(d) {}
        ~Counted() override { ++*deaths; }
        int* deaths;
    };
    {
        G_TextTexture tex;
        Counted* first = new Counted(&deaths);
        tex.setBackgroundTex(first);
        // Setting the same picture again must not count as a replacement, or the texture would be
        // left holding a deleted pointer.
        tex.setBackgroundTex(first);
        EXPECT_EQ(deaths, 0);
        tex.setBackgroundTex(new Counted(&deaths));
        EXPECT_EQ(deaths, 1);
    }
    // The second picture dies with the text texture at the end of the scope.
    EXPECT_EQ(deaths, 2);
}

TEST_F(TextTextureTest, SetTextAfterTheFirstDrawChangesNothing) {
    G_TextTexture tex;
    tex.setText("ab");
    tex.generateTexture();
    const unsigned int name = tex.m_texID;
    const Image before = readTexture(name);
    tex.setText("something else");
    // Once a texture exists, generateTexture keeps it: the GL name stays the same and the texels
    // still show "ab".
    tex.generateTexture();
    EXPECT_EQ(tex.m_texID, name);
    EXPECT_EQ(compareImages(before, readTexture(name)), "");
}

TEST_F(TextTextureTest, RefusalsLogAndMakeNoTexture) {
    G_TextTexture tex;
    tex.setText("ab");
    {
        TestSupport::CaptureStdout out;
        // The count is checked before a pixel buffer is made, hence the null image data below.
        tex.initText("ab", 0xFFFFFFFFu, 0, 0);
        EXPECT_EQ(out.finish(), "initText: charsNum can not be negative or zero.: \n\n");
        EXPECT_EQ(tex.getImageData(), nullptr);
    }
    tex.setFontStyle(9);  // no library has it
    G_ImageFont::releaseLib();
    TestSupport::CaptureStdout out;
    tex.generateTexture();
    EXPECT_EQ(out.finish(), "Font Library has not been initialized!: \n\n");
    EXPECT_EQ(tex.m_texID, Korrin::kNoTexture);
}

TEST_F(TextTextureTest, IntegerTextAndPaddingSetters) {
    G_TextTexture tex;
    tex.setText(-42);
    EXPECT_EQ(tex.getText(), "-42");
    tex.setPadding(1, 2, 3, 4);
    int w = 0, h = 0;
    tex.splitTextWidthAutoCaculate(w, h);
    // The first two paddings go to the width, next to three glyphs of 8 pixels for "-42". The last
    // two go to the height, where the 3 is added twice because it is the top padding.
    EXPECT_EQ(w, 1 + 2 + 24);
    EXPECT_EQ(h, 3 + 4 + 3 + 16);
}

}  // namespace
