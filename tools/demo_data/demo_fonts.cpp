// tools/demo_data/demo_fonts.cpp
#include "tools/demo_data/demo_fonts.h"

#include <algorithm>
#include <vector>

#include "app/ui/dialog_fonts.h"
#include "client/ui/farm_fonts.h"
#include "client/game/game_file.h"
#include "engine/gui/font/font_library_file.h"
#include "platform/text/gbk_text.h"
#include "tools/file_writers/fon_writer.h"

namespace DemoArt {

namespace {

using FileWriters::FonWriter;

// Unifont's glyphs are 16 rows high; a full-width one leaves its last column
// blank, so only 15 columns carry the character.
constexpr int kSourceRows = 16;
constexpr int kFullWidthColumns = 15;
// The least share of its rows (or columns) a glyph keeps for merging.
constexpr double kMergeShare = 0.85;

// The styles the tables name: 1 common, 4 bold, 17 common underlined.
constexpr int kBoldStyle = 4;
constexpr int kUnderlineStyle = 17;

// Bytes rather than bits: the glyphs are small, and bit access is slow in
// the sanitizer build that writes the data for the tests.
using Row = std::vector<unsigned char>;  // 1 for ink
using Bitmap = std::vector<Row>;  // rows of pixels

Bitmap transposed(const Bitmap& b) {
    Bitmap t(b.empty() ? 0 : b[0].size(), Row(b.size()));
    for (std::size_t y = 0; y < b.size(); ++y)
        for (std::size_t x = 0; x < b[y].size(); ++x) t[x][y] = b[y][x];
    return t;
}

// What merging two neighbouring rows into one (ink where either has ink)
// loses: the pixels of the one that the other lacks, the fewer side. A blank
// row, or one that only continues the strokes of its neighbour, costs
// nothing; two different strokes cost much.
int mergeLoss(const Row& a, const Row& b) {
    int onlyA = 0, onlyB = 0;
    for (std::size_t x = 0; x < a.size(); ++x) {
        onlyA += a[x] && !b[x];
        onlyB += b[x] && !a[x];
    }
    return std::min(onlyA, onlyB);
}

// Towards `rows` rows by merging neighbours that lose nothing (blank rows,
// the second row of a thick stroke); among them first the rows that hold
// the fewest source rows so far, so the merges spread over the glyph and its
// proportions stay.
Bitmap mergeRows(Bitmap b, int rows) {
    std::vector<int> held(b.size(), 1);
    while (static_cast<int>(b.size()) > rows && b.size() > 1) {
        std::size_t best = 0;
        long bestKey = -1;
        for (std::size_t i = 0; i + 1 < b.size(); ++i) {
            if (mergeLoss(b[i], b[i + 1]) != 0) continue;
            const long key = held[i] + held[i + 1];
            if (bestKey < 0 || key < bestKey) {
                bestKey = key;
                best = i;
            }
        }
        if (bestKey < 0) break;
        for (std::size_t x = 0; x < b[best].size(); ++x) b[best][x] = b[best][x] || b[best + 1][x];
        held[best] += held[best + 1];
        b.erase(b.begin() + static_cast<long>(best) + 1);
        held.erase(held.begin() + static_cast<long>(best) + 1);
    }
    return b;
}

// The share of the pixels of `b` under [x0, x1) x [y0, y1) that are ink.
double coverage(const Bitmap& b, double x0, double x1, double y0, double y1) {
    double ink = 0;
    for (int sy = static_cast<int>(y0); sy < y1 && sy < static_cast<int>(b.size()); ++sy) {
        const double dy = std::min(y1, sy + 1.0) - std::max(y0, static_cast<double>(sy));
        const Row& row = b[static_cast<std::size_t>(sy)];
        for (int sx = static_cast<int>(x0); sx < x1 && sx < static_cast<int>(row.size()); ++sx) {
            const double dx = std::min(x1, sx + 1.0) - std::max(x0, static_cast<double>(sx));
            if (dx > 0 && dy > 0 && row[static_cast<std::size_t>(sx)]) ink += dx * dy;
        }
    }
    return ink / ((x1 - x0) * (y1 - y0));
}

// The free merges first, then scaled by area what is left: a cell pixel is
// ink when the share of ink under it reaches 0.4 of the scale, so a
// one-pixel stroke never vanishes.
Bitmap resized(const Bitmap& source, int width, int height) {
    // Merging only pays when little goes: at a large reduction it leaves
    // crowded characters unreadable where area scaling keeps their shape.
    auto mergeTo = [](const Bitmap& b, int rows) { return rows >= kMergeShare * b.size() ? mergeRows(b, rows) : b; };
    const Bitmap b = transposed(mergeTo(transposed(mergeTo(source, height)), width));
    const int sourceH = static_cast<int>(b.size()), sourceW = static_cast<int>(b[0].size());
    const double scale = std::min({1.0, static_cast<double>(width) / sourceW, static_cast<double>(height) / sourceH});
    const double threshold = 0.4 * scale - 1e-9;
    Bitmap out(static_cast<std::size_t>(height), Row(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                coverage(b, static_cast<double>(x) * sourceW / width, static_cast<double>(x + 1) * sourceW / width,
                         static_cast<double>(y) * sourceH / height,
                         static_cast<double>(y + 1) * sourceH / height) >= threshold;
    return out;
}

// Draws `g` into cell `index` of `fon`, in the cell's script.
void drawGlyph(FonWriter& fon, int index, const Glyph& g, bool chinese, int style) {
    const int w = fon.width(), h = fon.height();
    // The character goes into the cell below its blank top row; a Chinese
    // cell also leaves its last column blank. Unifont's ASCII glyphs have a
    // blank top row of their own, which is left out instead.
    const int boxW = chinese ? w - 1 : w;
    const int boxH = h - 1;
    const int sourceTop = chinese ? 0 : 1;
    const int sourceW = chinese && g.width == 16 ? kFullWidthColumns : g.width;
    if (boxW <= 0 || boxH <= 0 || sourceW <= 0) return;
    Bitmap source;
    for (int y = sourceTop; y < kSourceRows; ++y) {
        source.emplace_back(static_cast<std::size_t>(sourceW));
        for (int x = 0; x < sourceW; ++x) source.back()[static_cast<std::size_t>(x)] = g.ink(x, y);
    }
    const Bitmap glyph = resized(source, boxW, boxH);
    Bitmap ink(static_cast<std::size_t>(h), Row(static_cast<std::size_t>(w)));
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x)
            ink[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x)] =
                glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    // Bold thickens to the right but leaves the cell's last column clear:
    // glyphs that touch run together and fill a tab edge to edge.
    if (style == kBoldStyle) {
        for (Row& row : ink)
            for (int x = w - 2; x > 0; --x)
                if (row[static_cast<std::size_t>(x - 1)]) row[static_cast<std::size_t>(x)] = true;
    }
    if (style == kUnderlineStyle)
        for (int x = 0; x < w; ++x) ink[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(x)] = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) fon.setInk(index, x, y);
}

// The whole library: ASCII 0x20 to 0x7E, or every GB2312 cell Unifont has.
FonWriter buildFont(const Korrin::FontLibraryFile& font, const std::map<uint32_t, Glyph>& unifont) {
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
                              it->second, true, font.style);
            }
        }
    } else {
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            auto it = unifont.find(c);
            if (it != unifont.end()) drawGlyph(fon, static_cast<int>(c), it->second, false, font.style);
        }
    }
    return fon;
}

}  // namespace

bool writeDemoFonts(const std::string& dir, const std::map<uint32_t, Glyph>& unifont) {
    bool ok = true;
    // The game's libraries, then the dialogs', where their tables say.
    auto write = [&](const auto& table) {
        for (const Korrin::FontLibraryFile& font : table) {
            const FonWriter fon = buildFont(font, unifont);
            // The tables' paths start with "./".
            const std::string path = dir + "/" + (font.path + 2);
            // Written beside and renamed into place, as the rest of the data.
            ok = GameFile::replaceWhole(path.c_str(), fon.str()) && ok;
        }
    };
    write(FarmFonts::kFontFiles);
    write(Skin::kDialogFontFiles);
    return ok;
}

}  // namespace DemoArt
