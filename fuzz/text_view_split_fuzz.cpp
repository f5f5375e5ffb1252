// The text view's splitting of GBK text into lines, in every style, with
// glyph widths, paddings and layout widths from the input. Every split keeps
// the text's bytes in order apart from the line feeds it consumes, and a
// wrapped line is never wider than the room unless it is one glyph.
#include "engine/gui/font/image_font.h"
#include "engine/gui/layout_params.h"
#include "engine/gui/widget/text_view.h"
#include "fuzz/engine_fuzz_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string withoutFeeds(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\n') out += c;
    return out;
}

// Width and glyph count of a line, walked the way a renderer walks GBK.
void measure(const std::string& line, int ascii, int chinese, long long& width, int& glyphs) {
    width = 0;
    glyphs = 0;
    for (std::size_t i = 0; i < line.size(); ++glyphs) {
        const bool single = static_cast<unsigned char>(line[i]) < 0x80;
        width += single ? ascii : chinese;
        i += single ? 1 : 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    static const unsigned char kNoGlyphs[1] = {0};
    const int asciiWidth = data[0] % 33, chineseWidth = data[1] % 33;
    const int layoutWidth = static_cast<int>(data[2]) * 2 - 4;  // -4..506: wrap content (-2) too
    const unsigned left = data[3] % 16, right = data[4] % 16;
    const Korrin::eTextViewStyle styles[] = {Korrin::TEXT_STYLE_SINGLE_LINE, Korrin::TEXT_STYLE_MULTI_LINE,
                                             Korrin::TEXT_STYLE_AUTO_RETURN};
    const Korrin::eTextViewStyle style = styles[data[5] % 3];
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    // The widths come from the first registered library of the view's size
    // and style; the glyph bytes themselves are never read by a split.
    Korrin::G_ImageFont::addAsciiLib(kNoGlyphs, asciiWidth, 8, 12, 1, 0);
    Korrin::G_ImageFont::addChineseLib(kNoGlyphs, chineseWidth, 8, 12, 1, 0);
    {
        Korrin::G_TextView view;
        view.setLayoutParams(new Korrin::G_LayoutParams(layoutWidth, 20, 0, 0));
        view.setPadding(left, right, 0, 0);
        view.setStyle(style);
        view.setText(text);
        const std::vector<std::string>& lines = view.getLines();
        std::string joined;
        for (const std::string& line : lines) joined += line;
        const std::string kept = withoutFeeds(joined), all = withoutFeeds(text);
        if (text.empty()) {
            if (!lines.empty()) __builtin_trap();
        } else if (style == Korrin::TEXT_STYLE_SINGLE_LINE) {
            if (lines.size() != 1 || all.compare(0, kept.size(), kept) != 0) __builtin_trap();
        } else if (kept != all) {
            __builtin_trap();
        }
        if (style == Korrin::TEXT_STYLE_AUTO_RETURN && layoutWidth != -2) {
            const long long room = static_cast<long long>(layoutWidth) - left - right;
            for (const std::string& line : lines) {
                long long width;
                int glyphs;
                measure(line, asciiWidth, chineseWidth, width, glyphs);
                if (width > room && glyphs > 1) __builtin_trap();
            }
        }
    }
    Korrin::G_ImageFont::releaseLib();
    return 0;
}
