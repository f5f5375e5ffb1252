// Rendering lines of mixed ASCII and GB2312 text into textures with the
// bitmap fonts, in the 8 x 16 and 16 x 16 libraries the game uses: from
// memory libraries and from file libraries, one GL upload per line.
// Reports glyphs per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/gui/font/image_font.h"
#include "engine/gui/font/text_texture.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/fon_writer.h"

namespace {

using Korrin::G_ImageFont;
using FileWriters::FonWriter;

// Times font rendering over one fixed text. The fonts and the lines are built once, on first use,
// and shared by the benchmarks; each run then registers the font libraries, renders all the lines
// once per iteration and releases the libraries. Libraries are registered on G_ImageFont itself,
// not on an object, so each run releases its own before the next registers others.
struct Fonts {
    FonWriter ascii = FonWriter::ascii(8, 16);
    FonWriter chinese = FonWriter::chinese(16, 16);
    TestSupport::TempDir dir;
    Fonts() {
        ascii.fillDistinct();
        chinese.fillDistinct();
        ascii.writeFile(dir.file("ascii.fon"));
        chinese.writeFile(dir.file("chinese.fon"));
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

// 1,000 lines of 10 to 40 characters, about a third of them Chinese, with
// the number of glyphs they hold.
const std::vector<std::string>& lines(long* glyphs) {
    // Static because the lambda runs on the first call only, while later calls still need the
    // total. It ends at 24,908: 32 cycles of 775 characters, then eight lines of 10 to 17 (108).
    static long count = 0;
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        unsigned int seed = 12345;
        for (int i = 0; i < 1000; ++i) {
            std::string line;
            const int length = 10 + i % 31;
            for (int c = 0; c < length; ++c) {
                // The fixed seed and the wrapping unsigned arithmetic give the same text in each
                // run. The first step gives 3554416254; its upper 16 bits, 54236, leave 2 modulo
                // 3, so the first character is ASCII: ' ' + 47, the letter O.
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % 3 == 0) {
                    // Lead bytes run from 0xB0 to 0xEF and trail bytes from 0xA1 to 0xFE, clear of
                    // the ASCII range.
                    line += static_cast<char>(0xB0 + (seed >> 8) % 0x40);
                    line += static_cast<char>(0xA1 + (seed >> 20) % 94);
                } else {
                    line += static_cast<char>(' ' + (seed >> 12) % 95);
                }
                ++count;
            }
            out.push_back(line);
        }
        return out;
    }();
    *glyphs = count;
    return all;
}

void renderLines(benchmark::State& state, bool fromFiles) {
    // Declared before the font, so the context outlives it.
    TestSupport::OffscreenGL gl(4, 4);
    Fonts& f = fonts();
    if (fromFiles) {
        G_ImageFont::addAsciiLib(f.dir.file("ascii.fon").c_str(), 8, 16, 12, 1);
        G_ImageFont::addChineseLib(f.dir.file("chinese.fon").c_str(), 16, 16, 12, 1);
    } else {
        // The bytes belong to the static Fonts and so outlive the registered libraries.
        G_ImageFont::addAsciiLib(f.ascii.bytes().data(), 8, 16, 12, 1);
        G_ImageFont::addChineseLib(f.chinese.bytes().data(), 16, 16, 12, 1);
    }
    long glyphs = 0;
    const std::vector<std::string>& text = lines(&glyphs);
    G_ImageFont font;
    font.setAsciiFontSize(12);
    font.setChineseFontSize(12);
    for (auto _ : state) {
        for (const std::string& line : text) font.initText(line.c_str(), 0xFFFFFFFFu, 0, -1);
        benchmark::DoNotOptimize(font.getTextWidth());
    }
    // glyphs covers one iteration, so it is multiplied by the iterations before kIsRate divides by
    // the time.
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
    G_ImageFont::releaseLib();
}

void BM_FontLinesFromMemory(benchmark::State& state) { renderLines(state, false); }
void BM_FontLinesFromFiles(benchmark::State& state) { renderLines(state, true); }

// The same lines as one text texture each (pixels only, no upload).
void BM_TextTextureLines(benchmark::State& state) {
    Fonts& f = fonts();
    G_ImageFont::addAsciiLib(f.ascii.bytes().data(), 8, 16, 12, 1);
    G_ImageFont::addChineseLib(f.chinese.bytes().data(), 16, 16, 12, 1);
    long glyphs = 0;
    const std::vector<std::string>& text = lines(&glyphs);
    // Needs no OffscreenGL, but draws on the libraries registered through G_ImageFont.
    Korrin::G_TextTexture texture;
    for (auto _ : state) {
        for (const std::string& line : text) texture.initText(line.c_str(), 0xFFFFFFFFu, 0, -1);
        benchmark::DoNotOptimize(texture.getImageData());
    }
    state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
    G_ImageFont::releaseLib();
}

BENCHMARK(BM_FontLinesFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontLinesFromFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTextureLines)->Unit(benchmark::kMillisecond);

}  // namespace
