// tools/demo_data/demo_fonts.cpp
#include "tools/demo_data/demo_fonts.h"

#include <algorithm>
#include <cstdio>

#include "app/ui/dialog_fonts.h"
#include "client/game/game_file.h"
#include "platform/text/gbk_text.h"

namespace DemoArt {

namespace {

using FileWriters::FonWriter;

// Unifont's glyphs are 16 rows high; a full-width one leaves its last column
// blank, so only 15 columns carry the character.
constexpr int kSourceRows = 16;
constexpr int kFullWidthColumns = 15;
// The share of the scale a cell pixel's ink coverage must reach.
constexpr double kInkShare = 0.4;

const char* styleName(int style) {
    switch (style) {
    case 4: return "Bold";
    case 17: return "Common_Underline";
    default: return "Common";
    }
}

FontStyle drawnStyle(int style) {
    switch (style) {
    case 4: return FontStyle::Bold;
    case 17: return FontStyle::Underline;
    default: return FontStyle::Common;
    }
}

// The share of the source area [x0, x1) x [y0, y1) that is ink.
double coverage(const Glyph& g, double x0, double x1, double y0, double y1) {
    double ink = 0;
    for (int sy = static_cast<int>(y0); sy < y1 && sy < kSourceRows; ++sy) {
        const double dy = std::min(y1, sy + 1.0) - std::max(y0, static_cast<double>(sy));
        if (dy <= 0) continue;
        for (int sx = static_cast<int>(x0); sx < x1 && sx < g.width; ++sx) {
            const double dx = std::min(x1, sx + 1.0) - std::max(x0, static_cast<double>(sx));
            if (dx > 0 && g.ink(sx, sy)) ink += dx * dy;
        }
    }
    return ink / ((x1 - x0) * (y1 - y0));
}

// The rectangle [x0, x1) x [y0, y1) of a glyph's ink within its first
// `columns` columns.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

bool inkBox(const Glyph& g, int columns, InkBox& box) {
    bool any = false;
    for (int y = 0; y < kSourceRows; ++y)
        for (int x = 0; x < columns; ++x) {
            if (!g.ink(x, y)) continue;
            if (!any) box = InkBox{x, y, x + 1, y + 1};
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
            any = true;
        }
    return any;
}

}  // namespace

const std::vector<DemoFont>& demoFonts() {
    static const std::vector<DemoFont> fonts = [] {
        struct Row {
            int asciiW, asciiH, chineseW, chineseH, size, style;
        };
        // The game's libraries: size 12 in three styles, 10 and 11 common.
        const Row game[] = {
            {8, 16, 16, 16, 12, 1}, {8, 16, 16, 16, 12, 4}, {8, 16, 16, 16, 12, 17},
            {7, 13, 13, 13, 10, 1}, {8, 16, 15, 15, 11, 1},
        };
        std::vector<DemoFont> all;
        for (const Row& r : game) {
            all.push_back({false, r.asciiW, r.asciiH, r.size, r.style, styleName(r.style), drawnStyle(r.style)});
            all.push_back({true, r.chineseW, r.chineseH, r.size, r.style, styleName(r.style), drawnStyle(r.style)});
        }
        for (const Skin::DialogFontFile& f : Skin::kDialogFontFiles)
            all.push_back({f.chinese, f.width, f.height, f.size, f.style, styleName(f.style), drawnStyle(f.style)});
        return all;
    }();
    return fonts;
}

std::string demoFontPath(const DemoFont& font) {
    char name[96];
    std::snprintf(name, sizeof name, "fonts/%s_%02d_%02d_%02d_%s.fon", font.chinese ? "zh_CN" : "ASCII", font.width,
                  font.height, font.size, font.styleName);
    return name;
}

void drawGlyph(FonWriter& fon, int index, const Glyph& g, bool chinese, FontStyle style) {
    const int w = fon.width(), h = fon.height();
    // The character goes into the cell below its blank top row; a Chinese
    // cell also leaves its last column blank. Unifont's ASCII glyphs have a
    // blank top row of their own, which is left out instead.
    const int boxW = chinese ? w - 1 : w;
    const int boxH = h - 1;
    const int sourceTop = chinese ? 0 : 1;
    const int sourceH = kSourceRows - sourceTop;
    const int sourceW = chinese && g.width == 16 ? kFullWidthColumns : g.width;
    if (boxW <= 0 || boxH <= 0 || sourceW <= 0) return;
    const double scaleX = static_cast<double>(boxW) / sourceW, scaleY = static_cast<double>(boxH) / sourceH;
    const double scale = std::min(scaleX, scaleY);
    const double threshold = kInkShare * std::min(scale, 1.0);
    std::vector<std::vector<bool>> ink(static_cast<std::size_t>(h), std::vector<bool>(static_cast<std::size_t>(w)));
    InkBox box;
    const bool shrinks = scaleX <= 1.0 && scale < 1.0;
    if (chinese && shrinks && inkBox(g, sourceW, box) && box.width() <= boxW && box.height() <= boxH) {
        // A small sign (a comma, a stop, an exclamation mark) that fits the
        // cell keeps its pixels: scaled down it blurs into a dot. It goes
        // where scaling would put its middle.
        const int left = std::clamp(static_cast<int>((box.x0 + box.x1) * scaleX / 2 - box.width() / 2.0 + 0.5), 0,
                                    boxW - box.width());
        const int topRow = std::clamp(static_cast<int>((box.y0 + box.y1) * scaleY / 2 - box.height() / 2.0 + 0.5), 0,
                                      boxH - box.height());
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (g.ink(x, y))
                    ink[static_cast<std::size_t>(1 + topRow + y - box.y0)][static_cast<std::size_t>(left + x - box.x0)] =
                        true;
    } else {
        for (int y = 0; y < boxH; ++y) {
            const double y0 = sourceTop + static_cast<double>(y) * sourceH / boxH;
            const double y1 = sourceTop + static_cast<double>(y + 1) * sourceH / boxH;
            for (int x = 0; x < boxW; ++x) {
                const double x0 = static_cast<double>(x) * sourceW / boxW;
                const double x1 = static_cast<double>(x + 1) * sourceW / boxW;
                ink[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x)] =
                    coverage(g, x0, x1, y0, y1) >= threshold - 1e-9;
            }
        }
    }
    // Bold thickens to the right but leaves the cell's last column clear:
    // glyphs that touch run together and fill a tab edge to edge.
    if (style == FontStyle::Bold) {
        for (std::vector<bool>& row : ink)
            for (int x = w - 2; x > 0; --x)
                if (row[static_cast<std::size_t>(x - 1)]) row[static_cast<std::size_t>(x)] = true;
    }
    if (style == FontStyle::Underline)
        for (int x = 0; x < w; ++x) ink[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(x)] = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) fon.setInk(index, x, y);
}

FonWriter buildFont(const DemoFont& font, const std::map<uint32_t, Glyph>& unifont) {
    FonWriter fon = font.chinese ? FonWriter::chinese(font.width, font.height) : FonWriter::ascii(font.width, font.height);
    if (font.chinese) {
        for (int lead = 0xA1; lead <= 0xFE; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                char16_t unit = 0;
                if (!Platform::gbkPairToUnit(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail), unit))
                    continue;
                auto it = unifont.find(unit);
                if (it != unifont.end())
                    drawGlyph(fon, FonWriter::cell(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)),
                              it->second, true, font.drawn);
            }
        }
    } else {
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            auto it = unifont.find(c);
            if (it != unifont.end()) drawGlyph(fon, static_cast<int>(c), it->second, false, font.drawn);
        }
    }
    return fon;
}

bool writeDemoFonts(const std::string& dir, const std::map<uint32_t, Glyph>& unifont) {
    bool ok = true;
    for (const DemoFont& font : demoFonts()) {
        const FonWriter fon = buildFont(font, unifont);
        const std::string path = dir + "/" + demoFontPath(font);
        // Written beside and renamed into place, as the rest of the data.
        ok = GameFile::replaceWhole(path.c_str(), fon.str()) && ok;
    }
    return ok;
}

}  // namespace DemoArt
