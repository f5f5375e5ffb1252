#include "engine/asset/png_texture.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Korrin;
using FileWriters::buildPack;
using TestSupport::bytes;
using FileWriters::buildPng;
using TestSupport::CaptureStdout;
using FileWriters::le32;
using TestSupport::OffscreenGL;
using FileWriters::PngImage;
using TestSupport::pixelsOf;
using FileWriters::pngChunk;
using FileWriters::pngHeaderBody;
using FileWriters::pngSignature;
using TestSupport::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

PngImage png(uint32_t width, uint32_t height, int colourType, int bitDepth, const std::string& rows) {
    PngImage p;
    p.width = width;
    p.height = height;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    p.rows = rows;
    return p;
}

std::unique_ptr<G_Png> load(const TempDir& dir, const std::string& file, const char* name = "image.png") {
    const std::string path = dir.write(name, file);
    return std::unique_ptr<G_Png>(G_Png_Decoder::getInstance()->decodeTextureFromDirectFile(path.c_str(), 0));
}

// A palette image with transparency: 3 x 2, 4-bit indices, top row 0 1 2,
// bottom row 2 1 0 (two chunks more than a plain image for the truncation
// test to cut through).
PngImage paletteImage() {
    PngImage p = png(3, 2, 3, 4, bytes({0x01, 0x20, 0x21, 0x00}));
    p.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    p.paletteAlpha = {0, 128};
    return p;
}

}  // namespace

TEST(PngDecode, ExpandsStripsAndTurnsRows) {
    TempDir dir;
    PngImage palettedAlpha = png(2, 1, 3, 8, bytes({0, 1}));
    palettedAlpha.palette = {10, 20, 30, 40, 50, 60};
    palettedAlpha.paletteAlpha = {128};
    PngImage paletted = palettedAlpha;
    paletted.paletteAlpha.clear();
    PngImage rgbKey = png(2, 1, 2, 8, bytes({1, 2, 3, 4, 5, 6}));
    rgbKey.transparentColour = true;
    rgbKey.transparentRed = 4;
    rgbKey.transparentGreen = 5;
    rgbKey.transparentBlue = 6;
    PngImage greyKey = png(2, 1, 0, 8, bytes({7, 9}));
    greyKey.transparentColour = true;
    greyKey.transparentGrey = 9;
    struct Case {
        const char* label;
        PngImage image;
        int components;
        int format;
        Bytes expected;
    };
    const Case cases[] = {
        {"RGBA rows turned bottom first", png(2, 2, 6, 8, bytes({255, 0, 0, 255, 255, 0, 0, 255,  //
                                                                  0, 0, 255, 255, 0, 0, 255, 255})),
         4, GL_RGBA, {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255}},
        {"RGB odd width", png(3, 2, 2, 8, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19})), 3,
         GL_RGB, {11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"palette to RGB", paletted, 3, GL_RGB, {10, 20, 30, 40, 50, 60}},
        {"palette with tRNS to RGBA", palettedAlpha, 4, GL_RGBA, {10, 20, 30, 128, 40, 50, 60, 255}},
        {"4-bit palette unpacked", paletteImage(), 4, GL_RGBA,
         {70, 80, 90, 255, 40, 50, 60, 128, 10, 20, 30, 0, 10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}},
        {"16-bit RGB stripped", png(1, 1, 2, 16, bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})), 3, GL_RGB,
         {0x12, 0x56, 0x9A}},
        {"16-bit RGBA stripped", png(1, 1, 6, 16, bytes({1, 2, 3, 4, 5, 6, 7, 8})), 4, GL_RGBA, {1, 3, 5, 7}},
        {"RGB colour key to alpha", rgbKey, 4, GL_RGBA, {1, 2, 3, 255, 4, 5, 6, 0}},
        {"grey colour key to RGBA", greyKey, 4, GL_RGBA, {7, 7, 7, 255, 9, 9, 9, 0}},
    };
    for (const Case& c : cases) {
        const std::string file = buildPng(c.image);
        ASSERT_FALSE(file.empty()) << c.label;
        CaptureStdout out;
        std::unique_ptr<G_Png> t = load(dir, file);
        EXPECT_EQ(out.finish(), "") << c.label;
        ASSERT_NE(t, nullptr) << c.label;
        EXPECT_EQ(t->mTextureType, kTextureTypePng);
        EXPECT_EQ(t->mWidth, static_cast<int>(c.image.width)) << c.label;
        EXPECT_EQ(t->mHeight, static_cast<int>(c.image.height)) << c.label;
        EXPECT_EQ(t->mComponents, c.components) << c.label;
        EXPECT_EQ(t->mPixelFormat, c.format) << c.label;
        EXPECT_EQ(t->mPixelType, GL_UNSIGNED_BYTE) << c.label;
        EXPECT_EQ(pixelsOf(*t), c.expected) << c.label;
    }
}

TEST(PngDecode, GreyImagesKeepTheirBytesWithoutFormat) {
    TempDir dir;
    struct Case { const char* label; PngImage image; int components; Bytes expected; };
    const Case cases[] = {
        {"8-bit grey", png(2, 1, 0, 8, bytes({7, 9})), 1, {7, 9}},
        {"1-bit grey expanded", png(4, 1, 0, 1, bytes({0xA0})), 1, {255, 0, 255, 0}},
        {"grey with alpha", png(1, 1, 4, 8, bytes({7, 200})), 2, {7, 200}},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::unique_ptr<G_Png> t = load(dir, buildPng(c.image));
        EXPECT_EQ(out.finish(),
                  "unknow components valuse decode png: components = " + std::to_string(c.components) + "\n\n")
            << c.label;
        ASSERT_NE(t, nullptr) << c.label;
        EXPECT_EQ(t->mComponents, c.components) << c.label;
        EXPECT_EQ(t->mPixelFormat, -1) << c.label;
        EXPECT_EQ(pixelsOf(*t), c.expected) << c.label;
    }
}

TEST(PngDecode, InterlacedImageMatchesPlainOne) {
    TempDir dir;
    std::string rows;
    for (int i = 0; i < 9 * 7; ++i) rows += bytes({i, 255 - i, i * 3 & 0xFF});
    PngImage plain = png(9, 7, 2, 8, rows);
    PngImage interlaced = plain;
    interlaced.interlaced = true;
    std::unique_ptr<G_Png> a = load(dir, buildPng(plain), "a.png");
    std::unique_ptr<G_Png> b = load(dir, buildPng(interlaced), "b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixelsOf(*b), pixelsOf(*a));
}

TEST(PngDecode, BadFilesAreRefusedWithoutLeaks) {
    TempDir dir;
    const std::string rgba = pngHeaderBody(100000, 100000, 8, 6);
    struct Case { const char* label; std::string file; std::string log; };
    const Case cases[] = {
        {"not a PNG", "GIF89a, certainly not a PNG", "Png_Decoder: can not read \n\n"},
        {"empty", "", "Png_Decoder: can not read \n\n"},
        {"oversized", pngSignature() + pngChunk("IHDR", rgba) + pngChunk("IDAT", "x") + pngChunk("IEND", ""),
         "Png_Decoder: image of 100000x100000 too large, refused\n\nPng_Decoder: can not read \n\n"},
        {"bad header CRC", pngSignature() + pngChunk("IHDR", pngHeaderBody(1, 1, 8, 2)).substr(0, 20) + "????",
         "Png_Decoder: can not read \n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        EXPECT_EQ(load(dir, c.file), nullptr) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
    }
}

TEST(PngDecode, EveryTruncatedPrefixIsRefused) {
    TempDir dir;
    const std::string good = buildPng(paletteImage());
    ASSERT_NE(load(dir, good), nullptr);
    const std::string next = std::string(64, 'z');
    const std::string whole = dir.write("p.vxt", buildPack({{"x.png", good}, {"next.bin", next}}));
    G_Png wholeInPack("x.png", whole.c_str(), 0);
    ASSERT_TRUE(G_Png_Decoder::getInstance()->decodeTexture(&wholeInPack, 0));
    for (size_t length = 0; length < good.size(); ++length) {
        CaptureStdout out;
        EXPECT_EQ(load(dir, good.substr(0, length)), nullptr) << length;
        // The same cut inside a pack, where the file goes on past the image:
        // the reader must not take the next entry's bytes for the rest of it.
        const std::string cutPack = dir.write(
            "cut.vxt", buildPack({{"x.png", good.substr(0, length)}, {"next.bin", next}}));
        G_Png inPack("x.png", cutPack.c_str(), 0);
        EXPECT_FALSE(G_Png_Decoder::getInstance()->decodeTexture(&inPack, 0)) << length;
        EXPECT_EQ(inPack.getImageData(), nullptr) << length;
        EXPECT_EQ(out.finish(), "Png_Decoder: can not read \n\nPng_Decoder: can not read \n\n") << length;
    }
}

TEST(PngLoad, RecordsNamesAndModeFromPackOrFile) {
    TempDir dir;
    const std::string image = buildPng(png(1, 1, 2, 8, bytes({1, 2, 3})));
    const std::string pack = dir.write("res.vxt", buildPack({{"sky.png", image}}));
    const std::string file = dir.write("direct.png", image);
    std::unique_ptr<G_ABaseTexture> fromPack(G_Png_Decoder::getInstance()->decodeTexture(pack.c_str(), "sky.png", 1));
    ASSERT_NE(fromPack, nullptr);
    EXPECT_EQ(fromPack->mFileName, "sky.png");
    EXPECT_EQ(fromPack->mPackageFilePath, pack);
    EXPECT_EQ(fromPack->mMode, 1);
    EXPECT_EQ(pixelsOf(*fromPack), (Bytes{1, 2, 3}));
    std::unique_ptr<G_ABaseTexture> direct(G_Png_Decoder::getInstance()->decodeTexture(nullptr, file.c_str(), 0));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->mFileName, file);
    EXPECT_EQ(direct->mPackageFilePath, "");
}

TEST(PngLoad, PackOrFileChoiceLogsTheExactLines) {
    TempDir dir;
    const std::string image = buildPng(png(1, 1, 2, 8, bytes({1, 2, 3})));
    const std::string direct = dir.write("a.png", image);
    const std::string good = dir.write("good.vxt", buildPack({{direct, image}}));
    const std::string empty = dir.write("empty.vxt", "");
    const std::string invalid = dir.write("invalid.vxt", std::string("vxt1X\0\0\0", 8) + le32(0));
    const std::string missing = dir.file("missing.vxt");
    const std::string gone = dir.file("gone.png");
    struct Case { const char* label; const char* pack; const char* file; bool loads; std::string log; };
    const Case cases[] = {
        {"from the pack", good.c_str(), direct.c_str(), true, ""},
        {"unusable pack falls back", missing.c_str(), direct.c_str(), true,
         "Png_Decoder: package file: " + missing + " read failed, try directly read\n\n"},
        {"invalid pack falls back", invalid.c_str(), direct.c_str(), true,
         "Png_Decoder: package file invalid, try directly read\n\n"},
        {"empty pack: not found, no fallback", empty.c_str(), direct.c_str(), false,
         "Png_Decoder: texture file " + direct + " not found in package\n\n"},
        {"null names", nullptr, nullptr, false, "Png_Decoder: directly read trying failed, file null\n\n"},
        {"direct file missing", nullptr, gone.c_str(), false, "Png_Decoder: open file : " + gone + " failed\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::unique_ptr<G_ABaseTexture> t(G_Png_Decoder::getInstance()->decodeTexture(c.pack, c.file, 0));
        EXPECT_EQ(t != nullptr, c.loads) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
    }
}

TEST(PngReload, MessagesOfTheReloadPaths) {
    TempDir dir;
    const std::string image = buildPng(png(1, 1, 2, 8, bytes({1, 2, 3})));
    const std::string pack = dir.write("res.vxt", buildPack({{"a.png", image}}));
    const std::string gone = dir.file("gone.png");
    const std::string gonePack = dir.file("gone.vxt");
    G_Png_Decoder* decoder = G_Png_Decoder::getInstance();

    G_Png inPack("a.png", pack.c_str(), 0);
    EXPECT_TRUE(decoder->decodeTexture(&inPack, 0));
    EXPECT_EQ(pixelsOf(inPack), (Bytes{1, 2, 3}));

    struct Case { const char* label; G_Png texture; bool viaPack; std::string log; };
    Case cases[] = {
        {"direct file gone", G_Png(gone.c_str(), nullptr, 0), false,
         "Png_Decoder: direct open tex file: " + gone + " failed\n\n"},
        {"not in pack", G_Png("b.png", pack.c_str(), 0), false, ""},
        {"pack gone, read from it", G_Png("a.png", gonePack.c_str(), 0), true,
         "Png_Decoder: open package file: " + gonePack + " failed\n\n"},
        {"pack gone, then file gone", G_Png(gone.c_str(), gonePack.c_str(), 0), false,
         "Png_Decoder: package file: " + gonePack + " read failed, try directly read\n\n"
         "Png_Decoder: direct open tex file: " + gone + " failed\n\n"},
    };
    for (Case& c : cases) {
        CaptureStdout out;
        const bool ok = c.viaPack ? decoder->decodeTextureFromPackageFile(&c.texture, 0)
                                  : decoder->decodeTexture(&c.texture, 0);
        EXPECT_FALSE(ok) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
        EXPECT_EQ(c.texture.getImageData(), nullptr) << c.label;
    }
}

TEST(PngSize, LazyTextureInPackReadsOnlyTheHeader) {
    TempDir dir;
    std::string rows(7 * 5 * 3, '\x40');
    const std::string image = buildPng(png(7, 5, 2, 8, rows));
    const std::string pack = dir.write("res.vxt", buildPack({{"a.png", image}, {"bad.png", "not a png"}}));
    CaptureStdout out;
    G_Png lazy("a.png", pack.c_str(), 0);
    EXPECT_EQ(lazy.getWidth(), 7);
    EXPECT_EQ(lazy.getHeight(), 5);
    EXPECT_EQ(lazy.getImageData(), nullptr);
    EXPECT_EQ(out.finish(), "");

    const std::string invalid = dir.write("invalid.vxt", "vxt2");
    const std::string missing = dir.file("missing.vxt");
    struct Case { const char* label; G_Png texture; std::string log; };
    Case cases[] = {
        {"outside any pack", G_Png("a.png", nullptr, 0),
         "getTextureInfo: error mPackageFilePath == null\n\ngetTextureInfo: error mPackageFilePath == null\n\n"},
        {"pack missing", G_Png("a.png", missing.c_str(), 0),
         "Png_Decoder: package file read failed, try directly read\n\n"
         "Png_Decoder: package file read failed, try directly read\n\n"},
        {"pack invalid", G_Png("a.png", invalid.c_str(), 0),
         "Png_Decoder: package file invalid, try directly read\n\n"
         "Png_Decoder: package file invalid, try directly read\n\n"},
        {"not in pack", G_Png("b.png", pack.c_str(), 0), ""},
        {"not an image", G_Png("bad.png", pack.c_str(), 0),
         "Png_Decoder: can not read \n\nPng_Decoder: can not read \n\n"},
    };
    for (Case& c : cases) {
        CaptureStdout capture;
        EXPECT_EQ(c.texture.getWidth(), 0) << c.label;
        EXPECT_EQ(c.texture.getHeight(), 0) << c.label;
        EXPECT_EQ(capture.finish(), c.log) << c.label;
    }
}

TEST(PngGeneration, LazyTextureUploadsExactTexels) {
    TempDir dir;
    const std::string image =
        buildPng(png(3, 2, 6, 8, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,  //
                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})));
    const std::string pack = dir.write("res.vxt", buildPack({{"t.png", image}}));
    OffscreenGL gl(2, 2);
    ASSERT_TRUE(gl.ok());
    G_Png t("t.png", pack.c_str(), 0);
    t.generateTexture();
    ASSERT_NE(t.m_texID, kNoTexture);
    EXPECT_EQ(t.getImageData(), nullptr);
    Bytes texels(24);
    glBindTexture(GL_TEXTURE_2D, t.m_texID);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, (Bytes{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  //
                             1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(PngGeneration, GreyImageUploadFailsAndIsLogged) {
    TempDir dir;
    OffscreenGL gl(2, 2);
    ASSERT_TRUE(gl.ok());
    CaptureStdout quiet;
    std::unique_ptr<G_Png> t = load(dir, buildPng(png(2, 1, 0, 8, bytes({7, 9}))), "g.png");
    quiet.finish();
    ASSERT_NE(t, nullptr);
    CaptureStdout out;
    t->generateTexture();
    const std::string log = out.finish();
    const std::string prefix = "Png: generateTexture failed,file name: " + dir.file("g.png") + ", glErrorCode = 50";
    EXPECT_EQ(log.rfind(prefix, 0), 0u) << log;
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, t->m_texID);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);  // no image behind the name
}

namespace {

struct ReadOutcome {
    jmp_buf jump;
    char message[64];
};

void recordError(png_structp png, png_const_charp message) {
    auto* outcome = static_cast<ReadOutcome*>(png_get_error_ptr(png));
    std::snprintf(outcome->message, sizeof outcome->message, "%s", message);
    std::longjmp(outcome->jump, 1);
}

// Reads the header through the decoder's read callback; the error message
// libpng raised, or "" on success.
void readHeaderThroughCallback(std::FILE* file, ReadOutcome* outcome) {
    outcome->message[0] = '\0';
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, outcome, recordError, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(outcome->jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_set_read_fn(png, file, G_Png_Decoder::user_read_data);
    png_read_info(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

TEST(PngDecoder, ReadCallbackRaisesReadErrorOnShortData) {
    TempDir dir;
    const std::string image = buildPng(png(1, 1, 2, 8, bytes({1, 2, 3})));
    struct Case { const char* label; std::string bytes; const char* message; };
    const Case cases[] = {{"whole", image, ""}, {"cut", image.substr(0, 20), "Read Error"}};
    for (const Case& c : cases) {
        std::FILE* file = std::fopen(dir.write("cb.png", c.bytes).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ReadOutcome outcome;
        readHeaderThroughCallback(file, &outcome);
        std::fclose(file);
        EXPECT_STREQ(outcome.message, c.message) << c.label;
    }
    ReadOutcome noFile;
    readHeaderThroughCallback(nullptr, &noFile);
    EXPECT_STREQ(noFile.message, "Read Error");
}
