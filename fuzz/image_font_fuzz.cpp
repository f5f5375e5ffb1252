// In-memory glyph libraries: arbitrary library bytes of an exact length
// (shorter than, or not a whole number of, glyphs), arbitrary glyph sizes and
// arbitrary GBK text, rendered by a one-line font (uploaded to an offscreen
// context) and laid out and rendered by a text texture over a background.
#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/asset/tga_texture.h"
#include "engine/gui/font/image_font.h"
#include "engine/gui/font/text_texture.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool haveGL = makeContext();
    if (size < 8) return 0;
    // Glyph sizes from 0 to 40 (0 makes a library that cannot render).
    const int asciiW = data[0] % 41, asciiH = data[1] % 41;
    const int chineseW = data[2] % 41, chineseH = data[3] % 41;
    const int padding = data[4] % 24;
    const int backgroundW = data[5] % 64, backgroundH = data[6] % 64;
    const size_t textLength = std::min<size_t>(data[7], size - 8);
    const std::string text(reinterpret_cast<const char*>(data + 8), textLength);
    // The library is an exact-size copy, so any read past it is caught.
    const std::vector<unsigned char> library(data + 8 + textLength, data + size);
    const unsigned char* lib = library.empty() ? nullptr : library.data();

    using Korrin::G_ImageFont;
    G_ImageFont::addAsciiLib(lib, asciiW, asciiH, 12, 1, library.size());
    G_ImageFont::addChineseLib(lib, chineseW, chineseH, 12, 1, library.size());
    {
        G_ImageFont font;
        font.setAsciiFontSize(12);
        font.setChineseFontSize(12);
        if (haveGL) font.initText(text.c_str(), 0xFFFFFFFFu, data[4] % 4, data[5] % 2 ? -1 : data[5]);

        Korrin::G_TextTexture texture;
        if (backgroundW > 0 && backgroundH > 0) {
            Korrin::G_Tga* background = new Korrin::G_Tga;
            background->initBufferSize(backgroundW * backgroundH * 4, 4);
            std::memset(background->mImageData, 0x40, static_cast<size_t>(backgroundW) * backgroundH * 4);
            background->mWidth = backgroundW;
            background->mHeight = backgroundH;
            texture.setBackgroundTex(background);
        }
        texture.setPadding(padding, padding / 2, padding / 3, padding / 4);
        texture.setLineSpace(data[6] % 5);
        texture.setText(text);
        texture.initText(text.c_str(), 0xFF0000FFu, 0, -1);
        int w = 0, h = 0;
        texture.splitTextWidthAutoCaculate(w, h);
    }
    G_ImageFont::releaseLib();
    return 0;
}
