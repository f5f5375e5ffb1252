// ".fon" glyph libraries read from a file: arbitrary library bytes (shorter
// than, or not a whole number of, glyphs), arbitrary glyph sizes and
// arbitrary GBK text, rendered line by line from the file by a font and by a
// text texture sized to the text, in an offscreen context; glyphs read at indices
// around the end of the file.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/font/image_font.h"
#include "engine/gui/font/text_texture.h"
#include "fuzz/engine_fuzz_support.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libOSMesa\nleak:libLLVM\nleak:libglapi\nleak:libgallium\n";
}

namespace {

bool makeContext() {
    static std::vector<unsigned char> buffer(16 * 16 * 4);
    OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    return ctx && OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, 16, 16);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool haveGL = makeContext();
    static const std::string path = EngineFuzz::scratchPath("glyphs.fon");
    if (size < 6) return 0;
    // Glyph sizes from 0 to 40 (0 makes a library that cannot render).
    const int asciiW = data[0] % 41, asciiH = data[1] % 41;
    const int chineseW = data[2] % 41, chineseH = data[3] % 41;
    const size_t textLength = std::min<size_t>(data[5], size - 6);
    const std::string text(reinterpret_cast<const char*>(data + 6), textLength);
    if (!EngineFuzz::writeFile(path, data + 6 + textLength, size - 6 - textLength)) return 0;

    using Korrin::G_ImageFont;
    G_ImageFont::addAsciiLib(path.c_str(), asciiW, asciiH, 12, 1);
    G_ImageFont::addChineseLib(path.c_str(), chineseW, chineseH, 12, 1);
    {
        G_ImageFont font;
        font.setAsciiFontSize(12);
        font.setChineseFontSize(12);
        if (haveGL) font.initText(text.c_str(), 0xFFFFFFFFu, 0, -1);

        const Korrin::FontAttribute* libs[] = {font.asciiLib(), font.chineseLib()};
        std::vector<unsigned char> glyph;
        for (const Korrin::FontAttribute* lib : libs) {
            if (!G_ImageFont::isUsable(lib)) continue;
            glyph.assign(static_cast<size_t>(lib->bytesPerGlyph), 0xAA);
            const long glyphs = static_cast<long>((size - 6 - textLength) / static_cast<size_t>(lib->bytesPerGlyph));
            // The last whole glyph reads; the ones past the file give blanks.
            for (long index : {glyphs - 1, glyphs, glyphs + 1, -1L, 8835L, 8836L}) {
                const bool read = G_ImageFont::readGlyph(lib, index, glyph.data());
                if (read != (index >= 0 && index < glyphs)) __builtin_trap();
            }
        }

        Korrin::G_TextTexture texture;
        texture.setLineSpace(data[4] % 5);
        texture.setText(text);
        if (haveGL) texture.initText(text.c_str(), 0xFF0000FFu, 0, -1);
        int w = 0, h = 0;
        texture.splitTextWidthAutoCaculate(w, h);
    }
    G_ImageFont::releaseLib();
    return 0;
}
