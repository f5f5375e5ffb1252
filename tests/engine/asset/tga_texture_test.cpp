/*
 * Exercises the TGA decoder from file bytes to drawn pixels. Images are assembled in memory,
 * written as plain files or pack entries, decoded, and compared with the expected RGB or RGBA
 * bytes, the recorded fields and the exact log text. Decoding comes in two forms, one that returns
 * a new texture and one that refills an existing texture from the names it recorded; the second
 * also serves textures that load on demand. The later tests upload through an offscreen GL
 * context, which has to exist before a texture is generated, and check the lifetime of the shared
 * decoder.
 */
#include "engine/asset/tga_texture.h"
#include "tests/support/asset_fakes.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_writer.h"
#include "tools/file_writers/pack_writer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Korrin;
using FileWriters::buildPack;
using TestSupport::bytes;
using TestSupport::buildTga;
using TestSupport::CaptureStdout;
using FileWriters::le32;
using TestSupport::OffscreenGL;
using TestSupport::Pixel;
using TestSupport::pixelsOf;
using TestSupport::TempDir;
using TestSupport::TgaImage;
using TestSupport::tgaRawPacket;
using TestSupport::tgaRunLengthEncode;
using TestSupport::tgaRunPacket;

namespace {

using Bytes = std::vector<uint8_t>;

// Goes straight to the direct-file decoder, past the choice between pack and file, so a captured
// log holds the decoder's own messages. The caller owns the result, which is null when the image
// is refused.
std::unique_ptr<G_Tga> load(const TempDir& dir, const std::string& file) {
    const std::string path = dir.write("image.tga", file);
    return std::unique_ptr<G_Tga>(G_Tga_Decoder::getInstance()->decodeTextureFromDirectFile(path.c_str(), 0));
}

// Leaves the ID field, the descriptor and the colour map type at their defaults; tests that need
// them set them on the returned value.
TgaImage image(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, const std::string& pixels) {
    TgaImage i;
    i.imageType = type;
    i.width = width;
    i.height = height;
    i.depth = depth;
    i.pixels = pixels;
    return i;
}

// 3 x 2 pixels, 24-bit, every pixel different (file order, BGR).
std::string sixPixels() {
    std::string p;
    // Pixel i gets 10i+1, 10i+2 and 10i+3, from 1, 2, 3 up to 51, 52, 53, so a lost or shifted
    // byte changes the result.
    for (int i = 0; i < 6; ++i) p += bytes({10 * i + 1, 10 * i + 2, 10 * i + 3});
    return p;
}

}  // namespace

// Files store colour pixels as blue, green, red, and the decoder hands them out as red, green,
// blue with any alpha left in place. Rows stay in file order and grey images keep their byte
// order. Types 2 and 3 are uncompressed colour and grey, 10 and 11 their run-length forms.
TEST(TgaDecode, PixelsFormatsAndPackets) {
    TempDir dir;
    TgaImage withId = image(2, 1, 1, 24, bytes({7, 8, 9}));
    // Five bytes between header and pixels; a decoder that did not skip them would take "IDI" for
    // the first pixel.
    withId.id = "IDIDI";
    TgaImage topDown = image(2, 1, 2, 24, bytes({1, 2, 3, 4, 5, 6}));
    // Bit 0x20 marks the first row as the top one. The expected bytes show that the decoder leaves
    // the row order alone even so.
    topDown.descriptor = 0x20;
    struct Case {
        const char* label;
        TgaImage tga;
        GLenum format;
        int components;
        Bytes expected;
    };
    // In a packet header the top bit marks a run and the low seven bits hold the pixel count less
    // one: 0x83 repeats the next pixel 4 times, 0x81 twice. The mixed case has 2 raw pixels, a run
    // of 3 and 1 raw pixel in rows of 3, so its run crosses a row end.
    const Case cases[] = {
        {"24-bit uncompressed", image(2, 2, 1, 24, bytes({1, 2, 3, 4, 5, 6})), GL_RGB, 3, {3, 2, 1, 6, 5, 4}},
        {"32-bit uncompressed keeps alpha", image(2, 1, 1, 32, bytes({1, 2, 3, 4})), GL_RGBA, 4, {3, 2, 1, 4}},
        {"32-bit run packet", image(10, 4, 1, 32, bytes({0x83, 10, 20, 30, 40})), GL_RGBA, 4,
         {30, 20, 10, 40, 30, 20, 10, 40, 30, 20, 10, 40, 30, 20, 10, 40}},
        {"raw and run packets", image(10, 3, 2, 24,
                                      tgaRawPacket(bytes({1, 2, 3, 4, 5, 6}), 3) + tgaRunPacket(bytes({7, 8, 9}), 3) +
                                          tgaRawPacket(bytes({10, 11, 12}), 3)),
         GL_RGB, 3, {3, 2, 1, 6, 5, 4, 9, 8, 7, 9, 8, 7, 9, 8, 7, 12, 11, 10}},
        {"ID field skipped", withId, GL_RGB, 3, {9, 8, 7}},
        {"top-down bit does not flip rows", topDown, GL_RGB, 3, {3, 2, 1, 6, 5, 4}},
        {"grey uncompressed is not swapped", image(3, 1, 1, 24, bytes({1, 2, 3})), GL_LUMINANCE, 3, {1, 2, 3}},
        {"grey run-length", image(11, 2, 1, 32, bytes({0x81, 1, 2, 3, 4})), GL_LUMINANCE, 4,
         {1, 2, 3, 4, 1, 2, 3, 4}},
        {"empty image", image(2, 0, 0, 24, ""), GL_RGB, 3, {}},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::unique_ptr<G_Tga> t = load(dir, buildTga(c.tga));
        EXPECT_EQ(out.finish(), "") << c.label;
        ASSERT_NE(t, nullptr) << c.label;
        EXPECT_EQ(t->mTextureType, kTextureTypeTga);
        EXPECT_EQ(t->getWidth(), c.tga.width) << c.label;
        EXPECT_EQ(t->getHeight(), c.tga.height) << c.label;
        EXPECT_EQ(t->mComponents, c.components) << c.label;
        EXPECT_EQ(t->mPixelFormat, static_cast<int>(c.format)) << c.label;
        EXPECT_EQ(t->mPixelType, GL_UNSIGNED_BYTE) << c.label;
        // The size is in bytes, not pixels: the 2 x 1 image of 24 bits has 6. The empty image must
        // come back as a texture of size 0, not as a refusal.
        EXPECT_EQ(t->mImageSize, c.expected.size()) << c.label;
        EXPECT_EQ(pixelsOf(*t), c.expected) << c.label;
    }
}

TEST(TgaDecode, RunLengthEncoderRoundTrip) {
    // A longer image through the writer's encoder: runs over 128 pixels,
    // raw stretches, and runs crossing row ends.
    TempDir dir;
    std::string pixels;
    for (int i = 0; i < 40 * 10; ++i) {
        // The first 150 pixels are equal, more than the 128 one packet can hold. The next 50 all
        // differ and give raw data, and the rest changes every 7 pixels, which doesn't divide the
        // row width of 40.
        const int v = i < 150 ? 1 : (i < 200 ? i : (i / 7) % 3);
        // The masks keep the values within a byte: v = 150 gives 150, 450 & 0xFF = 194 and 750 &
        // 0xFF = 238. The fourth byte is a constant alpha.
        pixels += bytes({v & 0xFF, (v * 3) & 0xFF, (v * 5) & 0xFF, 200});
    }
    std::unique_ptr<G_Tga> t = load(dir, buildTga(image(10, 40, 10, 32, tgaRunLengthEncode(pixels, 4))));
    ASSERT_NE(t, nullptr);
    Bytes expected(pixels.begin(), pixels.end());
    // Exchanges the first and third byte of each 4-byte pixel, the same change the decoder makes,
    // and leaves green and alpha alone.
    for (size_t i = 0; i < expected.size(); i += 4) std::swap(expected[i], expected[i + 2]);
    EXPECT_EQ(pixelsOf(*t), expected);
}

// Unsupported types and depths of 8 or 16 bits are refused without a message, whereas a depth
// above 32 bits and an excessive size are logged.
TEST(TgaDecode, RefusedHeaders) {
    TempDir dir;
    TgaImage mapped = image(2, 1, 1, 24, bytes({1, 2, 3}));
    mapped.colourMapType = 1;
    struct Case { const char* label; TgaImage tga; std::string log; };
    // 65535 x 65535 is 4294836225 pixels, which just fits in 32 bits, but at 3 or 4 bytes each the
    // size no longer does. These files carry no pixels, and the log must name the size alone, so
    // the refusal has to come before any attempt to read pixel data.
    const Case cases[] = {
        {"8-bit", image(2, 1, 1, 8, bytes({1})), ""},
        {"16-bit", image(2, 1, 1, 16, bytes({1, 2})), ""},
        {"colour-mapped", mapped, ""},
        {"type 1", image(1, 1, 1, 24, bytes({1, 2, 3})), ""},
        {"type 9", image(9, 1, 1, 24, bytes({0, 1, 2, 3})), ""},
        {"type 0", image(0, 1, 1, 24, ""), ""},
        {"more than 4 components", image(2, 1, 1, 40, bytes({1, 2, 3, 4, 5})),
         "Tga_Decoder: pixel depth 40 not supported\n\n"},
        {"oversized", image(2, 65535, 65535, 32, ""), "Tga_Decoder: image of 65535x65535 too large, refused\n\n"},
        {"oversized run-length", image(10, 65535, 65535, 24, ""),
         "Tga_Decoder: image of 65535x65535 too large, refused\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        EXPECT_EQ(load(dir, buildTga(c.tga)), nullptr) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
    }
}

// The image has room for 2 pixels, 6 bytes, and each packet list describes more. Decoding must
// clip at the end of the buffer and still return the texture.
TEST(TgaDecode, PacketsNeverRunPastTheBuffer) {
    TempDir dir;
    struct Case { const char* label; std::string packets; Bytes expected; };
    // In the last case the raw packet fills one pixel, so just 1 of the run's 100 pixels may be
    // written.
    const Case cases[] = {
        {"run of 128 into 2 pixels", tgaRunPacket(bytes({1, 2, 3}), 128), {3, 2, 1, 3, 2, 1}},
        {"raw packet of 5 into 2 pixels", tgaRawPacket(bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 3),
         {3, 2, 1, 6, 5, 4}},
        {"second packet overruns", tgaRawPacket(bytes({1, 2, 3}), 3) + tgaRunPacket(bytes({4, 5, 6}), 100),
         {3, 2, 1, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<G_Tga> t = load(dir, buildTga(image(10, 2, 1, 24, c.packets)));
        ASSERT_NE(t, nullptr) << c.label;
        EXPECT_EQ(pixelsOf(*t), c.expected) << c.label;
    }
}

// Pixel data that ends early doesn't make the load fail: the texture is returned with fixed fill
// bytes and one message is logged.
TEST(TgaDecode, ShortPixelDataIsFilledNotLeftUndefined) {
    TempDir dir;
    struct Case { const char* label; TgaImage tga; Bytes expected; };
    // In the first run-length case, header 0x00 announces one raw pixel, whose bytes 1, 2 and a
    // filled 255 swap to 255, 2, 1. The next header is missing and reads as 255, a run of 128
    // white pixels, of which one still fits.
    const Case cases[] = {
        // Uncompressed: missing bytes are 0 (file order 1,2,3,4,0,0 before the swap).
        {"uncompressed", image(2, 2, 1, 24, bytes({1, 2, 3, 4})), {3, 2, 1, 0, 0, 4}},
        // Run-length: every byte past the end reads as 255, packet headers included.
        {"run-length", image(10, 2, 1, 24, bytes({0x00, 1, 2})), {255, 2, 1, 255, 255, 255}},
        {"run-length without packets", image(10, 1, 1, 32, ""), {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::unique_ptr<G_Tga> t = load(dir, buildTga(c.tga));
        EXPECT_EQ(out.finish(), "Tga_Decoder: pixel data short, missing bytes filled in\n\n") << c.label;
        ASSERT_NE(t, nullptr) << c.label;
        EXPECT_EQ(pixelsOf(*t), c.expected) << c.label;
    }
}

TEST(TgaDecode, EveryTruncatedPrefix) {
    // A prefix without a whole header and ID field is refused; a longer one
    // decodes exactly as the prefix followed by the fill bytes
    // (0 uncompressed, 255 run-length).
    TempDir dir;
    struct Case { const char* label; TgaImage tga; char fill; };
    TgaImage raw = image(2, 3, 2, 24, sixPixels());
    raw.id = "abc";
    // Three different pixels followed by three equal ones, so the cuts fall inside raw data as
    // well as inside a run.
    TgaImage rle = image(10, 3, 2, 24, tgaRunLengthEncode(sixPixels().substr(0, 9) + std::string(9, 'x'), 3));
    rle.id = "abc";
    for (const Case& c : {Case{"uncompressed", raw, '\0'}, Case{"run-length", rle, '\xFF'}}) {
        const std::string good = buildTga(c.tga);
        for (size_t length = 0; length < good.size(); ++length) {
            const std::string prefix = good.substr(0, length);
            CaptureStdout out;
            std::unique_ptr<G_Tga> cut = load(dir, prefix);
            // Taken before the padded image is loaded, so the log holds the messages of the cut
            // file alone.
            const std::string log = out.finish();
            // 18 bytes of header and 3 of ID. Below 21 bytes the load must fail and say something;
            // from 21 on, even with no pixel data at all, it must succeed.
            if (length < 18 + 3) {
                EXPECT_EQ(cut, nullptr) << c.label << " " << length;
                EXPECT_NE(log, "") << c.label << " " << length;
                continue;
            }
            ASSERT_NE(cut, nullptr) << c.label << " " << length;
            // 200 fill bytes are more than this 18-byte image can use, so the padded file never
            // runs short and shows what the decoder should have filled in.
            std::unique_ptr<G_Tga> padded = load(dir, prefix + std::string(200, c.fill));
            ASSERT_NE(padded, nullptr);
            EXPECT_EQ(pixelsOf(*cut), pixelsOf(*padded)) << c.label << " " << length;
        }
    }
}

TEST(TgaLoad, RecordsNamesAndModeFromPackOrFile) {
    TempDir dir;
    const std::string tga = buildTga(image(2, 1, 1, 24, bytes({1, 2, 3})));
    // The image is the second entry, so it decodes only if reading starts at the entry's offset
    // and not at the start of the pack or of its data.
    const std::string pack = dir.write("res.vxt", buildPack({{"other", "zz"}, {"grass.tga", tga}}));
    const std::string file = dir.write("direct.tga", tga);

    std::unique_ptr<G_ABaseTexture> fromPack(G_Tga_Decoder::getInstance()->decodeTexture(pack.c_str(), "grass.tga", 5));
    ASSERT_NE(fromPack, nullptr);
    EXPECT_EQ(fromPack->mFileName, "grass.tga");
    EXPECT_EQ(fromPack->mPackageFilePath, pack);
    EXPECT_EQ(fromPack->mMode, 5);
    EXPECT_EQ(pixelsOf(*fromPack), (Bytes{3, 2, 1}));

    // Without a pack, the name is taken as a path on disk and the recorded pack path stays empty.
    std::unique_ptr<G_ABaseTexture> direct(G_Tga_Decoder::getInstance()->decodeTexture(nullptr, file.c_str(), 1));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->mFileName, file);
    EXPECT_EQ(direct->mPackageFilePath, "");
    EXPECT_EQ(direct->mMode, 1);
}

// Adds the decoder's own messages to those of the choice between pack and file. Fallback depends
// on the pack alone: once a pack is accepted, a name it lacks is an error, even if a file of that
// name exists on disk.
TEST(TgaLoad, PackOrFileChoiceLogsTheExactLines) {
    TempDir dir;
    const std::string tga = buildTga(image(2, 1, 1, 24, bytes({1, 2, 3})));
    const std::string direct = dir.write("grass.tga", tga);
    // The entry is named after the file's full path, so one name works both in the pack and on
    // disk. This holds while the temporary path stays within the 255 bytes allowed for an entry
    // name.
    const std::string good = dir.write("good.vxt", buildPack({{direct, tga}}));
    // An empty file passes as a valid pack without entries, because the default header is kept.
    // The lookup then fails and the file on disk is not tried.
    const std::string empty = dir.write("empty.vxt", "");
    const std::string invalid = dir.write("invalid.vxt", std::string("vxt1X\0\0\0", 8) + le32(0));
    const std::string missing = dir.file("missing.vxt");
    const std::string upper = dir.file("GRASS.tga");
    const std::string gone = dir.file("gone.tga");
    const std::string longName(256, 'n');
    const std::string longPack = "/" + std::string(511, 'p');
    struct Case { const char* label; const char* pack; const char* file; bool loads; std::string log; };
    const Case cases[] = {
        {"from the pack", good.c_str(), direct.c_str(), true, ""},
        {"unusable pack falls back", missing.c_str(), direct.c_str(), true,
         "Tga_Decoder: package file read failed, try directly read\n\n"},
        {"invalid pack falls back", invalid.c_str(), direct.c_str(), true,
         "Tga_Decoder: package file invalid, try directly read\n\n"},
        {"empty pack: not found, no fallback", empty.c_str(), direct.c_str(), false,
         "Tga_Decoder: texture file " + direct + " not found in package\n\n"},
        {"case differs", good.c_str(), upper.c_str(), false,
         "Tga_Decoder: texture file " + upper + " not found in package\n\n"},
        {"null names", nullptr, nullptr, false, "Tga_Decoder: directly read trying failed, file null\n\n"},
        {"valid pack, null name", good.c_str(), nullptr, false,
         "Tga_Decoder: directly read trying failed, file null\n\n"},
        {"direct file missing", nullptr, gone.c_str(), false, "Tga_Decoder: open file : " + gone + " failed\n\n"},
        {"name too long for a pack", good.c_str(), longName.c_str(), false,
         "Tga_Decoder: file name of 256 bytes too long for a package, refused\n\n"},
        {"pack path too long", longPack.c_str(), direct.c_str(), false,
         "Tga_Decoder: package file path of 512 bytes too long, refused\n\n"},
        {"direct path too long", nullptr, longPack.c_str(), false,
         "Tga_Decoder: file path of 512 bytes too long, refused\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::unique_ptr<G_ABaseTexture> t(G_Tga_Decoder::getInstance()->decodeTexture(c.pack, c.file, 0));
        EXPECT_EQ(t != nullptr, c.loads) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
    }
    CaptureStdout out;
    // Called directly, the pack decoder has no fallback, so a missing pack is a plain failure with
    // its own message.
    EXPECT_EQ(G_Tga_Decoder::getInstance()->decodeTextureFromPackageFile(missing.c_str(), "x", 0), nullptr);
    EXPECT_EQ(out.finish(), "Tga_Decoder: package file open failed\n\n");
}

// This form of decodeTexture fills the texture it is given from the names recorded there and
// returns whether that worked. Lines about the choice of source still appear, but a failed open or
// lookup adds none.
TEST(TgaReload, RefillsFromRecordedSourcesAndFailsQuietly) {
    TempDir dir;
    const std::string tga = buildTga(image(2, 2, 1, 24, bytes({1, 2, 3, 4, 5, 6})));
    const std::string pack = dir.write("res.vxt", buildPack({{"a.tga", tga}}));
    const std::string file = dir.write("a.tga", tga);
    G_Tga_Decoder* decoder = G_Tga_Decoder::getInstance();

    // Constructing the texture records the names; its pixels arrive with the decode call below.
    G_Tga inPack("a.tga", pack.c_str(), 0);
    EXPECT_TRUE(decoder->decodeTexture(&inPack, 0));
    EXPECT_EQ(pixelsOf(inPack), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(inPack.mFileName, "a.tga");

    G_Tga direct(file.c_str(), nullptr, 0);
    EXPECT_TRUE(decoder->decodeTexture(&direct, 0));
    EXPECT_EQ(pixelsOf(direct), (Bytes{3, 2, 1, 6, 5, 4}));

    // Reload failures carry no message of their own.
    struct Case { const char* label; G_Tga texture; std::string log; };
    const std::string gone = dir.file("gone.tga");
    // Not const, since decoding writes to the textures. With both pack and file gone, the fallback
    // is logged but the failed open after it is not.
    Case cases[] = {
        {"direct file gone", G_Tga(gone.c_str(), nullptr, 0), ""},
        {"not in pack", G_Tga("b.tga", pack.c_str(), 0), ""},
        {"pack gone, file gone", G_Tga(gone.c_str(), dir.file("gone.vxt").c_str(), 0),
         "Tga_Decoder: package file read failed, try directly read\n\n"},
        {"no names", G_Tga(), "Tga_Decoder: directly read trying failed, file null\n\n"},
    };
    for (Case& c : cases) {
        CaptureStdout out;
        EXPECT_FALSE(decoder->decodeTexture(&c.texture, 0)) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
        EXPECT_EQ(c.texture.getImageData(), nullptr) << c.label;
    }
    CaptureStdout quiet;
    // This texture was built with a null pack, so asking for the pack alone has to fail without a
    // message.
    EXPECT_FALSE(decoder->decodeTextureFromPackageFile(&cases[0].texture, 0));  // no pack recorded
    EXPECT_EQ(quiet.finish(), "");

    // A pack that opens but lacks the entry frees the pixels the texture had.
    G_Tga notInPack("b.tga", pack.c_str(), 0);
    // Gives the texture pixels to lose; without them the null check below would pass even if
    // nothing were freed.
    notInPack.initBufferSize(4, 4);
    EXPECT_FALSE(decoder->decodeTexture(&notInPack, 0));
    EXPECT_EQ(notInPack.getImageData(), nullptr);

    // A refused depth leaves the pixels freed and the header's size behind.
    const std::string eightBit = dir.write("8.tga", buildTga(image(2, 5, 7, 8, std::string(35, 'x'))));
    G_Tga refused(eightBit.c_str(), nullptr, 0);
    refused.initBufferSize(4, 4);
    EXPECT_FALSE(decoder->decodeTexture(&refused, 0));
    EXPECT_EQ(refused.getImageData(), nullptr);
    EXPECT_EQ(refused.getWidth(), 5);
    EXPECT_EQ(refused.getHeight(), 7);
}

TEST(TgaGeneration, LazyTextureUploadsExactTexelsAndDraws) {
    // A 2 x 2 image, bottom row first in the file: blue, green / red, white.
    TempDir dir;
    // Each row is 6 bytes, not a multiple of 4, so an upload that assumed 4-byte row alignment
    // would get the second row wrong.
    const std::string tga = buildTga(
        image(2, 2, 2, 24, bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255})));
    const std::string pack = dir.write("res.vxt", buildPack({{"quad.tga", tga}}));
    // Declared before the texture, so that the context is still there when the texture is
    // destroyed.
    OffscreenGL gl(2, 2);
    ASSERT_TRUE(gl.ok());
    G_Tga t("quad.tga", pack.c_str(), 0);
    EXPECT_EQ(t.getWidth(), 0);  // nothing read yet
    // Generation reads the file on demand, uploads it and then drops the pixels in memory; the
    // checks below find a texture, no image data, and the width that was read.
    t.generateTexture();
    ASSERT_NE(t.m_texID, kNoTexture);
    EXPECT_EQ(t.getImageData(), nullptr);
    EXPECT_EQ(t.getWidth(), 2);

    Bytes texels(12);
    // The binding serves the readback here and the drawing further down.
    glBindTexture(GL_TEXTURE_2D, t.m_texID);
    // With GL's default alignment of 4, each 6-byte row would be padded to 8, and reading back two
    // rows would write 14 bytes into a vector of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, (Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));

    // One texel per window pixel: each pixel centre samples its texel's centre.
    glMatrixMode(GL_PROJECTION);
    // With both matrices at identity, the vertices from -1 to 1 cover the 2 x 2 window exactly.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // Texturing multiplies by the current colour under GL's default mode, so white leaves the
    // texels unchanged.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, 1);
    glTexCoord2f(0, 1); glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // Texture coordinate (0, 0) is drawn at the lower left, so the first pixel in the file, blue,
    // must show up at window pixel (0, 0).
    EXPECT_TRUE(near(gl.pixel(0, 0), Pixel{0, 0, 255, 255}, 1));
    EXPECT_TRUE(near(gl.pixel(1, 0), Pixel{0, 255, 0, 255}, 1));
    EXPECT_TRUE(near(gl.pixel(0, 1), Pixel{255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(gl.pixel(1, 1), Pixel{255, 255, 255, 255}, 1));
}

TEST(TgaGeneration, VanishedFileMakesNoTexture) {
    TempDir dir;
    const std::string file = dir.write("v.tga", buildTga(image(2, 1, 1, 24, bytes({1, 2, 3}))));
    OffscreenGL gl(2, 2);
    ASSERT_TRUE(gl.ok());
    std::unique_ptr<G_Tga> t(G_Tga_Decoder::getInstance()->decodeTextureFromDirectFile(file.c_str(), 0));
    ASSERT_NE(t, nullptr);
    // Drops the pixels before the file goes, so the texture has nothing left but its recorded
    // name.
    t->releaseImage();
    std::remove(file.c_str());
    EXPECT_FALSE(G_Tga_Decoder::getInstance()->decodeTexture(t.get(), 0));
    EXPECT_EQ(t->getImageData(), nullptr);
    // Has no image and no file to read one from, so it must leave the texture id unset rather than
    // upload an empty texture.
    t->generateTexture();
    EXPECT_EQ(t->m_texID, kNoTexture);
}

TEST(TgaDecoder, SingletonIsRemadeAfterDeletion) {
    G_Tga_Decoder* first = G_Tga_Decoder::getInstance();
    EXPECT_EQ(G_Tga_Decoder::getInstance(), first);
    // Deleting the decoder must also clear the shared pointer, or the next getInstance would hand
    // out freed memory. Pointers obtained earlier, such as the first one here, are dead from this
    // point.
    delete first;
    // Its address is not compared with the first, since the allocator may reuse the same memory.
    // Decoding a file shows that the new object works.
    G_Tga_Decoder* second = G_Tga_Decoder::getInstance();
    ASSERT_NE(second, nullptr);
    TempDir dir;
    const std::string file = dir.write("s.tga", buildTga(image(2, 1, 1, 24, bytes({1, 2, 3}))));
    std::unique_ptr<G_Tga> t(second->decodeTextureFromDirectFile(file.c_str(), 0));
    EXPECT_NE(t, nullptr);
}

// Calls the swap on hand-filled buffers, so the pixel format alone decides: RGB and RGBA exchange
// bytes 0 and 2 of each pixel, luminance stays as it was.
TEST(TgaDecoder, SwapRedBlueOnlyTouchesColourFormats) {
    struct Case { int format; int components; Bytes expected; };
    const Case cases[] = {
        {GL_RGB, 3, {3, 2, 1, 6, 5, 4}},
        {GL_RGBA, 4, {3, 2, 1, 4, 7, 6, 5, 8}},
        {GL_LUMINANCE, 3, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        G_Tga t;
        // Fills in by hand what a decode would have set: the size, the buffer and, below, the
        // format. All of it has to be in place before SwapRedBlue runs.
        t.mWidth = 2;
        t.mHeight = 1;
        t.initBufferSize(2 * c.components, static_cast<unsigned int>(c.components));
        // Numbers the bytes from 1, so the expected lists show where each one went; for RGBA the
        // second pixel 5, 6, 7, 8 becomes 7, 6, 5, 8.
        for (int i = 0; i < 2 * c.components; ++i) t.getImageData()[i] = static_cast<unsigned char>(i + 1);
        t.mPixelFormat = c.format;
        G_Tga_Decoder::getInstance()->SwapRedBlue(&t);
        EXPECT_EQ(pixelsOf(t), c.expected) << c.format;
    }
}
