// Image decoding: TGA (uncompressed and run-length) and PNG, the PNG path
// measured beside libpng decoding the same file on its own, so the cost of
// the engine's wrapping (file choice, texture object, row order) shows.
#include "engine/asset/png_texture.h"
#include "engine/asset/tga_texture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tga_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/png_writer.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

namespace {

// Times the engine's TGA and PNG decoders on 512 by 512 images that are generated once, with
// libpng reading the same PNG as the baseline. The first benchmark to ask for the shared test
// files builds them, and later ones reuse the paths. A timed pass opens a file, decodes it to
// memory and frees the result, so file access and freeing count in the figures. Rates are given in
// decoded bytes, which makes the three PNG runs directly comparable.
constexpr int kSize = 512;

struct Files {
    TestSupport::TempDir dir;
    std::string tgaRaw, tgaRle, png, pack;

    // Fills three pixel buffers in one sweep, then writes each through its own encoder. Byte order
    // differs by format: blue comes first for TGA, red first for PNG.
    Files() {
        std::string bgr, bgra, rgba;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Smooth areas with some detail, like a painted texture.
                const char r = static_cast<char>((x * 3 + y) & 0xFF);
                // The mask makes the sum wrap into a byte: at x = 112, y = 0 it is 7 * 40 = 280,
                // stored as 24.
                const char g = static_cast<char>(((x / 16) * 40 + y / 2) & 0xFF);
                const char b = static_cast<char>(((x ^ y) & 0x0F) * 16);
                bgr += {b, g, r};
                const char a = static_cast<char>(x < kSize / 2 ? 255 : 128);
                // Dividing and multiplying by 8 gives eight equal pixels in a row (x = 8 to 15 all
                // store 8), so the run-length encoder has runs to find. Alpha changes at x = 256,
                // a multiple of 8, so it splits none of them.
                bgra += {static_cast<char>(x / 8 * 8), static_cast<char>(y / 8 * 8), 40, a};
                rgba += {r, g, b, a};
            }
        }
        TestSupport::TgaImage raw;
        // In TGA, type 2 is uncompressed true colour and type 10 below is its run-length form.
        raw.imageType = 2;
        raw.width = raw.height = kSize;
        raw.depth = 24;
        raw.pixels = bgr;
        tgaRaw = dir.write("raw.tga", TestSupport::buildTga(raw));
        // The copy keeps the width and height; type, depth and pixels must all be replaced
        // together, since this image has four bytes per pixel instead of three.
        TestSupport::TgaImage rle = raw;
        rle.imageType = 10;
        rle.depth = 32;
        rle.pixels = TestSupport::tgaRunLengthEncode(bgra, 4);
        tgaRle = dir.write("rle.tga", TestSupport::buildTga(rle));
        FileWriters::PngImage image;
        image.width = image.height = kSize;
        // Colour type 6 at 8 bits is RGBA, four bytes per pixel, matching the layout of the rgba
        // buffer.
        image.colourType = 6;
        image.bitDepth = 8;
        image.rows = rgba;
        const std::string pngBytes = FileWriters::buildPng(image);
        png = dir.write("image.png", pngBytes);
        // The pack holds the same PNG bytes as the loose file, placed after another entry, so the
        // wanted image is not simply the first one.
        pack = dir.write("res.vxt", FileWriters::buildPack({{"first.png", "x"}, {"image.png", pngBytes}}));
    }
};

// The static is built on the first call and lives until the program exits, so the references the
// benchmarks take to its paths stay valid.
const Files& files() {
    static const Files instance;
    return instance;
}

// libpng alone, the way a program would use it for the same 8-bit RGBA
// result with rows bottom first. Only plain values live in this frame.
bool decodeWithLibpngAlone(const char* path, unsigned char** out) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_bytep* rows = nullptr;
    // libpng reports errors by jumping back here with a nonzero value, so this has to be set
    // before the first call that reads the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // No conversions are requested, so rows keep the file's own layout. This has to precede the
    // row size query, which gives 512 * 4 = 2048 bytes here.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // On success this array passes to the caller, who frees it with delete[]; it does not belong
    // to libpng.
    unsigned char* pixels = new unsigned char[rowBytes * height];
    rows = static_cast<png_bytep*>(png_malloc(png, height * sizeof(png_bytep)));
    // Pointing the rows backwards flips the image without a second copy: with 512 rows, file row 0
    // lands at offset 511 * 2048 and row 511 at the start.
    for (png_uint_32 r = 0; r < height; ++r) rows[r] = pixels + (height - 1 - r) * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    // The row table came from png_malloc, so it is released while the read struct still exists.
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    (void)width;
    *out = pixels;
    return true;
}

void BM_TgaUncompressed(benchmark::State& state) {
    const std::string& path = files().tgaRaw;
    for (auto _ : state) {
        Korrin::G_Tga* t = Korrin::G_Tga_Decoder::getInstance()->decodeTextureFromDirectFile(path.c_str(), 0);
        benchmark::DoNotOptimize(t);
        delete t;
    }
    // Counts decoded pixels, 512 * 512 * 3 = 786,432 bytes a pass, not the size of the file.
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 3);
}

void BM_TgaRunLength(benchmark::State& state) {
    const std::string& path = files().tgaRle;
    for (auto _ : state) {
        Korrin::G_Tga* t = Korrin::G_Tga_Decoder::getInstance()->decodeTextureFromDirectFile(path.c_str(), 0);
        benchmark::DoNotOptimize(t);
        delete t;
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

void BM_PngEngineFile(benchmark::State& state) {
    const std::string& path = files().png;
    for (auto _ : state) {
        // With no pack given, the second argument is the path of a loose file; the pack benchmark
        // passes an entry name there instead.
        Korrin::G_ABaseTexture* t = Korrin::G_Png_Decoder::getInstance()->decodeTexture(nullptr, path.c_str(), 0);
        benchmark::DoNotOptimize(t);
        delete t;
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

void BM_PngEnginePack(benchmark::State& state) {
    const std::string& pack = files().pack;
    for (auto _ : state) {
        Korrin::G_ABaseTexture* t =
            Korrin::G_Png_Decoder::getInstance()->decodeTexture(pack.c_str(), "image.png", 0);
        benchmark::DoNotOptimize(t);
        delete t;
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

void BM_PngLibpngAlone(benchmark::State& state) {
    const std::string& path = files().png;
    for (auto _ : state) {
        // Starts as null because a failed decode leaves it untouched, and delete[] on null does
        // nothing.
        unsigned char* pixels = nullptr;
        benchmark::DoNotOptimize(decodeWithLibpngAlone(path.c_str(), &pixels));
        delete[] pixels;
    }
    state.SetBytesProcessed(state.iterations() * kSize * kSize * 4);
}

}  // namespace

BENCHMARK(BM_TgaUncompressed);
BENCHMARK(BM_TgaRunLength);
BENCHMARK(BM_PngLibpngAlone);
BENCHMARK(BM_PngEngineFile);
BENCHMARK(BM_PngEnginePack);
