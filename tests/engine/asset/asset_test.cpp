/*
 * Exercises the shared texture base class through G_Tga, first in memory alone (initial values,
 * pixel writes, buffer handling, copying) and then against a real off-screen GL context. Pixels
 * are made by fillRgb instead of being loaded, so most tests need no image file. generateTexture
 * frees the pixels, so a test saves them beforehand if it compares them and refills them before a
 * new upload. In the GL tests the context is declared ahead of the textures, so it is still there
 * when their destructors delete GL names.
 */
#include "engine/asset/asset.h"
#include "engine/asset/tga_texture.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;
using TestSupport::OffscreenGL;
using TestSupport::pixelsOf;

namespace {

// The texels of level 0 of a GL texture, rows bottom first.
std::vector<uint8_t> texels(unsigned int name, GLenum format, int width, int height, int components) {
    std::vector<uint8_t> out(static_cast<size_t>(width * height * components));
    glBindTexture(GL_TEXTURE_2D, name);
    // Without this GL pads each row to a multiple of 4 by default: a 9-byte row would take 12
    // bytes and overrun the buffer, which is sized for tight rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// An RGB texture of width x height whose pixel (x, y) is (x, y, 7), built
// through the base class's own buffer operations.
void fillRgb(G_ABaseTexture& t, int width, int height) {
    // The size and the buffer must be set before setPixel, which works out its offset from the
    // width and the component count and ignores pixels outside the buffer.
    t.mWidth = width;
    t.mHeight = height;
    t.initBufferSize(width * height * 3, 3);
    t.mPixelFormat = GL_RGB;
    t.mPixelType = GL_UNSIGNED_BYTE;
    // Pixel (2, 1) gets 0x020107 and is stored as the bytes 2, 1, 7. Coordinates have to stay
    // below 256 to fit their byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) t.setPixel(x, y, static_cast<unsigned int>((x << 16) | (y << 8) | 7));
}

}  // namespace

TEST(Texture, StartsDescribedWithNothingLoaded) {
    G_Tga plain;
    EXPECT_EQ(plain.mTextureType, kTextureTypeTga);
    EXPECT_EQ(plain.mFileName, "");
    EXPECT_EQ(plain.mPackageFilePath, "");
    EXPECT_EQ(plain.mMode, 0);
    EXPECT_EQ(plain.m_texID, 0xFFFFFFFFu);
    EXPECT_EQ(plain.getImageData(), nullptr);
    EXPECT_EQ(plain.mPixelType, -1);
    EXPECT_EQ(plain.mPixelFormat, -1);
    EXPECT_EQ(plain.mImageSize, 0u);
    EXPECT_EQ(plain.getWidth(), 0);
    EXPECT_EQ(plain.getHeight(), 0);
    EXPECT_EQ(plain.mComponents, 0);

    G_Tga described("cow.tga", "MRes.vxt", 1);
    EXPECT_EQ(described.mFileName, "cow.tga");
    EXPECT_EQ(described.mPackageFilePath, "MRes.vxt");
    EXPECT_EQ(described.mMode, 1);
    EXPECT_EQ(described.getImageData(), nullptr);

    // Null names must turn into empty strings.
    G_Tga nulls(nullptr, nullptr, 2);
    EXPECT_EQ(nulls.mFileName, "");
    EXPECT_EQ(nulls.mPackageFilePath, "");
    EXPECT_EQ(nulls.mMode, 2);
}

TEST(Texture, SetPixelWritesLowBytesMostSignificantFirst) {
    struct Case { int components; std::vector<uint8_t> fromColour; std::vector<uint8_t> fromBytes; };
    // Colour 0xAABBCCDD; bytes "\x11\x22\x33\x44".
    const Case cases[] = {
        {4, {0xAA, 0xBB, 0xCC, 0xDD}, {0x44, 0x33, 0x22, 0x11}},
        {3, {0xBB, 0xCC, 0xDD}, {0x33, 0x22, 0x11}},
        {2, {0xCC, 0xDD}, {0x22, 0x11}},
        {1, {0xDD}, {0x11}},
    };
    for (const Case& c : cases) {
        G_Tga t;
        t.mWidth = 3;
        t.mHeight = 2;
        t.initBufferSize(3 * 2 * c.components, static_cast<unsigned int>(c.components));
        std::memset(t.getImageData(), 0, t.mImageSize);
        t.setPixel(1, 1, 0xAABBCCDDu);
        // Pixel (1, 1) of a 3-wide image is the fifth, so with 4 components it starts at byte 16.
        const size_t at = static_cast<size_t>((3 * 1 + 1) * c.components);
        // The whole buffer is compared, so a write that spills into a neighbouring pixel shows up
        // too.
        std::vector<uint8_t> expected(t.mImageSize, 0);
        std::copy(c.fromColour.begin(), c.fromColour.end(), expected.begin() + static_cast<long>(at));
        EXPECT_EQ(pixelsOf(t), expected) << c.components;

        // The bytes overload takes the first character as the lowest byte, so they land in
        // reverse: 44 33 22 11 with four components, and 33 22 11 with three, where the fourth
        // character is not used.
        t.setPixel(1, 1, "\x11\x22\x33\x44");
        std::copy(c.fromBytes.begin(), c.fromBytes.end(), expected.begin() + static_cast<long>(at));
        EXPECT_EQ(pixelsOf(t), expected) << c.components;
    }
}

TEST(Texture, SetPixelOutsideTheBufferWritesNothing) {
    G_Tga t;
    t.mWidth = 2;
    t.mHeight = 2;
    t.initBufferSize(2 * 2 * 4, 4);
    // The filler 0x5A occurs in neither of the values written below, so any stray write changes
    // the buffer.
    std::memset(t.getImageData(), 0x5A, t.mImageSize);
    const std::vector<uint8_t> before = pixelsOf(t);
    struct Case { int x, y; };
    // (2, 1) is pixel 1 * 2 + 2 = 4, which starts at byte 16, the first one past the buffer. With
    // the largest int the offset no longer fits 32 bits and must not wrap round to a valid one.
    for (Case c : {Case{-1, 0}, Case{0, -1}, Case{0, 2}, Case{2, 1}, Case{100000, 100000},
                   Case{0x7FFFFFFF, 0x7FFFFFFF}}) {
        t.setPixel(c.x, c.y, 0x01020304u);
        t.setPixel(c.x, c.y, "abcd");
        EXPECT_EQ(pixelsOf(t), before) << c.x << "," << c.y;
    }
    // A buffer shorter than width x height: the last pixels are outside it.
    t.initBufferSize(6, 4);
    std::memset(t.getImageData(), 0, 6);
    // Pixel 1 would cover bytes 4 to 7 of a 6-byte buffer. The two bytes that would fit must stay
    // untouched as well.
    t.setPixel(1, 0, 0xFFFFFFFFu);
    EXPECT_EQ(pixelsOf(t), std::vector<uint8_t>(6, 0));

    G_Tga none;  // no buffer, no components
    none.mWidth = 1;
    none.setPixel(0, 0, 1u);
    none.setPixel(0, 0, "a");
    EXPECT_EQ(none.getImageData(), nullptr);
}

TEST(Texture, BufferOperationsKeepSizeAndFormats) {
    G_Tga t;
    fillRgb(t, 3, 2);
    EXPECT_EQ(t.mImageSize, 18u);
    EXPECT_EQ(t.mComponents, 3);
    // Releasing drops the pixels and their size but keeps dimensions and format.
    t.releaseImage();
    EXPECT_EQ(t.getImageData(), nullptr);
    EXPECT_EQ(t.mImageSize, 0u);
    EXPECT_EQ(t.getWidth(), 3);
    EXPECT_EQ(t.getHeight(), 2);
    EXPECT_EQ(t.mPixelFormat, GL_RGB);
    // A negative size must give no buffer at all, not a huge one after conversion to unsigned.
    t.initBufferSize(-4, 4);
    EXPECT_EQ(t.getImageData(), nullptr);
    EXPECT_EQ(t.mImageSize, 0u);
}

TEST(Texture, CopyTakesPixelsButNotTheGlName) {
    G_Tga source("s.tga", "p.vxt", 3);
    fillRgb(source, 2, 2);
    source.m_texID = 42;  // as if generated
    G_Tga copy(source);
    EXPECT_EQ(copy.mTextureType, kTextureTypeTga);
    EXPECT_EQ(copy.mFileName, "s.tga");
    EXPECT_EQ(copy.mPackageFilePath, "p.vxt");
    EXPECT_EQ(copy.mMode, 3);
    // If the copy took over the name, both objects would delete the same GL texture.
    EXPECT_EQ(copy.m_texID, kNoTexture);
    EXPECT_NE(copy.getImageData(), source.getImageData());
    EXPECT_EQ(pixelsOf(copy), pixelsOf(source));
    EXPECT_EQ(copy.mPixelFormat, GL_RGB);
    EXPECT_EQ(copy.mComponents, 3);
    source.m_texID = kNoTexture;  // no GL context here: nothing to delete

    source.releaseImage();
    G_Tga empty(source);
    EXPECT_EQ(empty.getImageData(), nullptr);
    EXPECT_EQ(empty.mImageSize, 0u);
    EXPECT_EQ(empty.getWidth(), 2);
}

TEST(Model, TextureFrameLimitCountsEveryEntry) {
    TestSupport::NullModel model;
    EXPECT_EQ(model.mTexIndexMax, -1);
    EXPECT_EQ(model.mMesh, nullptr);
    EXPECT_EQ(model.getTexFrameLimitMax(), -1);
    G_Tga a, b;
    model.mTextures = {&a, &b, &a};
    // The limit is the last valid index, the number of entries minus one: three entries give 2
    // although one texture occurs twice, and an empty list gives -1.
    EXPECT_EQ(model.getTexFrameLimitMax(), 2);
}

TEST(TextureGeneration, UploadsOddWidthRgbRowsExactly) {
    OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());
    // With this alignment GL would expect the 9-byte rows 16 bytes apart, so the upload has to set
    // its own value and then restore this one.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    G_Tga t;
    fillRgb(t, 3, 2);  // 9-byte rows
    // Saved now because the upload frees the texture's own pixels.
    const std::vector<uint8_t> pixels = pixelsOf(t);
    CaptureStdout out;
    t.generateTexture();
    EXPECT_EQ(out.finish(), "");
    ASSERT_NE(t.m_texID, kNoTexture);
    EXPECT_EQ(texels(t.m_texID, GL_RGB, 3, 2, 3), pixels);
    EXPECT_EQ(t.getImageData(), nullptr);
    EXPECT_EQ(t.getWidth(), 3);
    EXPECT_EQ(t.getHeight(), 2);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);  // the caller's setting is put back

    GLint filter = 0, wrap = 0;
    // These queries read the texture that texels() left bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_CLAMP);
}

TEST(TextureGeneration, SecondGenerationDoesNothing) {
    OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());
    // No file behind it: a second upload attempt would have to reload and fail.
    G_Tga t("no-such-file.tga", nullptr, 0);
    fillRgb(t, 2, 2);
    t.generateTexture();
    const unsigned int name = t.m_texID;
    ASSERT_NE(name, kNoTexture);
    CaptureStdout out;
    t.generateTexture();
    EXPECT_EQ(out.finish(), "");
    EXPECT_EQ(t.m_texID, name);
    unsigned int next = 0;
    glGenTextures(1, &next);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    glDeleteTextures(1, &next);
}

TEST(TextureGeneration, DeleteCopyAndDestroyReleaseOnlyTheirOwnName) {
    OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());
    auto* original = new G_Tga();
    fillRgb(*original, 2, 2);
    auto* copy = new G_Tga(*original);
    original->generateTexture();
    const unsigned int name = original->m_texID;
    ASSERT_EQ(glIsTexture(name), GL_TRUE);

    EXPECT_EQ(copy->m_texID, kNoTexture);
    // The copy was made before the original's upload, so it still has pixels of its own and can be
    // uploaded by itself.
    copy->generateTexture();
    const unsigned int copyName = copy->m_texID;
    EXPECT_NE(copyName, name);
    delete copy;
    EXPECT_EQ(glIsTexture(copyName), GL_FALSE);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);

    CaptureStdout out;
    original->deleteTexture();
    EXPECT_EQ(original->m_texID, kNoTexture);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    original->deleteTexture();  // nothing left to delete
    EXPECT_EQ(out.finish(), "");

    // Destruction deletes a live name.
    fillRgb(*original, 2, 2);
    original->generateTexture();
    const unsigned int second = original->m_texID;
    ASSERT_EQ(glIsTexture(second), GL_TRUE);
    delete original;
    EXPECT_EQ(glIsTexture(second), GL_FALSE);
}

TEST(TextureGeneration, FailedReloadLeavesNoName) {
    OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());
    G_Tga t("/nonexistent/grass.tga", nullptr, 0);
    // With no pixels in memory generateTexture tries to load the file. The second round shows that
    // a failure leaves nothing behind that would pass for a finished texture.
    for (int attempt = 0; attempt < 2; ++attempt) {
        t.generateTexture();
        EXPECT_EQ(t.m_texID, kNoTexture);
        EXPECT_EQ(t.getImageData(), nullptr);
    }
}

TEST(TextureGeneration, GlErrorIsLoggedAndTheNameKept) {
    OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());
    G_Tga t("odd.tga", nullptr, 0);
    fillRgb(t, 2, 2);
    t.mPixelFormat = 0x1234;  // no such format
    CaptureStdout out;
    t.generateTexture();
    const std::string log = out.finish();
    // rfind from position 0 only tests how the log begins. The text stops after "50" because GL's
    // error codes start at 0x500, and the last digit is left open.
    EXPECT_EQ(log.rfind("Tga: generateTexture failed,file name: odd.tga, glErrorCode = 50", 0), 0u) << log;
    EXPECT_NE(t.m_texID, kNoTexture);
    EXPECT_EQ(t.getImageData(), nullptr);
}

TEST(TextureGeneration, BufferShorterThanTheImageIsNotUploaded) {
    OffscreenGL gl(4, 4);
    ASSERT_TRUE(gl.ok());
    G_Tga t("short.tga", nullptr, 0);
    fillRgb(t, 2, 2);
    // 64 x 2 RGB pixels need 384 bytes and the buffer has 12, so an upload would make GL read far
    // past its end.
    t.mWidth = 64;  // claims far more pixels than the buffer holds
    CaptureStdout out;
    t.generateTexture();
    EXPECT_EQ(out.finish(), "Tga: generateTexture failed,file name: short.tga, 12 bytes of pixels for 64x2\n\n");
    // No name may be left here, unlike after a GL error, where the name is kept.
    EXPECT_EQ(t.m_texID, kNoTexture);
    EXPECT_EQ(t.getImageData(), nullptr);
}
