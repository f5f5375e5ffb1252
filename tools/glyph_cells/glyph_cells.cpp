// tools/glyph_cells/glyph_cells.cpp
#include "tools/glyph_cells/glyph_cells.h"

#include <algorithm>
#include <cstdlib>

namespace GlyphCells {

namespace {

// The least share of its rows (or columns) a glyph keeps for merging.
constexpr double kMergeShare = 0.85;
// A fallback glyph's rows; a full-width one leaves its last column blank, so
// only 15 columns carry the character.
constexpr int kFallbackRows = 16;
constexpr int kFallbackFullWidth = 15;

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

}  // namespace

Bitmap narrowed(const Bitmap& source, int width) {
    if (source.empty() || static_cast<int>(source[0].size()) <= width) return source;
    Bitmap columns = mergeRows(transposed(source), width);
    if (static_cast<int>(columns.size()) > width) return fitted(transposed(columns), width, static_cast<int>(source.size()));
    return transposed(columns);
}

Bitmap fitted(const Bitmap& source, int width, int height) {
    Bitmap out(static_cast<std::size_t>(std::max(height, 0)), Row(static_cast<std::size_t>(std::max(width, 0))));
    if (source.empty() || source[0].empty() || width <= 0 || height <= 0) return out;
    // Merging only pays when little goes: at a large reduction it leaves
    // crowded characters unreadable where area scaling keeps their shape.
    auto mergeTo = [](const Bitmap& b, int rows) { return rows >= kMergeShare * b.size() ? mergeRows(b, rows) : b; };
    const Bitmap b = transposed(mergeTo(transposed(mergeTo(source, height)), width));
    const int sourceH = static_cast<int>(b.size()), sourceW = static_cast<int>(b[0].size());
    const double scale = std::min({1.0, static_cast<double>(width) / sourceW, static_cast<double>(height) / sourceH});
    const double threshold = 0.4 * scale - 1e-9;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                coverage(b, static_cast<double>(x) * sourceW / width, static_cast<double>(x + 1) * sourceW / width,
                         static_cast<double>(y) * sourceH / height,
                         static_cast<double>(y + 1) * sourceH / height) >= threshold;
    return out;
}

CellLibrary::CellLibrary(const BitmapSong& font, int width, int height, bool chinese,
                         const std::vector<uint32_t>& ideographs, const std::vector<uint32_t>& letters)
    : mFont(font), mWidth(width), mHeight(height), mChinese(chinese), mStrike(font.strikeFor(height, ideographs)) {
    if (mStrike == 0) return;
    auto count = [&](const std::vector<uint32_t>& chars, int descent) {
        long n = 0;
        for (uint32_t c : chars) {
            const StrikeGlyph* g = font.glyph(mStrike, c);
            n += g && fits(*g, descent);
        }
        return n;
    };
    // Strictly more only: the lowest baseline wins among equals.
    auto best = [&](const std::vector<uint32_t>& chars, int near) {
        int chosen = 0;
        long most = -1;
        for (int descent = 0; descent < height; ++descent) {
            const long n = count(chars, descent);
            if (n > most || (n == most && std::abs(descent - near) < std::abs(chosen - near))) {
                most = n;
                chosen = descent;
            }
        }
        return chosen;
    };
    mDescent = best(ideographs, 0);
    if (!chinese) mDescent = best(letters, mDescent);
}

// Whether `g` on the baseline `descent` rows above the cell's bottom stays
// in the rows under the blank top row.
bool CellLibrary::fits(const StrikeGlyph& g, int descent) const {
    const int first = mHeight - descent - g.top;
    return first >= 1 && first + g.rows() <= mHeight;
}

bool CellLibrary::draw(uint32_t codePoint, Bitmap& cell) const {
    // The caller's cell is reused: no allocation per character.
    cell.resize(static_cast<std::size_t>(mHeight));
    for (Row& row : cell) row.assign(static_cast<std::size_t>(mWidth), 0);
    const StrikeGlyph* g = mStrike ? mFont.glyph(mStrike, codePoint) : nullptr;
    if (!g) return false;
    // A letter keeps a blank column after it, as its advance does in the
    // font; the font's letters are wider than half an ideograph, so a few
    // are narrowed to fit, blank and doubled columns merged first. The
    // letters are of many widths and the cells of one, so each stands in
    // the middle of its cell: "r" or "i" leave no hole in a word.
    const int boxW = mChinese ? mWidth : mWidth - 1;
    Bitmap narrow;
    const Bitmap* ink = &g->ink;
    int x0 = g->left;
    if (g->width() > boxW) {
        narrow = narrowed(g->ink, boxW);
        ink = &narrow;
        x0 = 0;
    } else if (!mChinese) {
        x0 = (boxW - g->width()) / 2;
    } else {
        x0 = std::clamp(x0, 0, boxW - g->width());
    }
    int y0 = mHeight - mDescent - g->top;
    // Taller glyphs (rules, bars) are cut below the blank top row; the others
    // move in whole.
    if (g->rows() <= mHeight - 1) y0 = std::clamp(y0, 1, mHeight - g->rows());
    for (int y = 0; y < g->rows(); ++y) {
        const int cy = y0 + y;
        if (cy < 1 || cy >= mHeight) continue;
        const Row& from = (*ink)[static_cast<std::size_t>(y)];
        for (std::size_t x = 0; x < from.size(); ++x) {
            const int cx = x0 + static_cast<int>(x);
            if (from[x] && cx >= 0 && cx < mWidth) cell[static_cast<std::size_t>(cy)][static_cast<std::size_t>(cx)] = 1;
        }
    }
    return true;
}

Bitmap CellLibrary::fallback(int glyphWidth, const uint16_t rows[16], bool chinese) const {
    // A half-width fallback glyph has a blank top row of its own, which is
    // left out; the cell's own blank row takes its place.
    const int boxW = chinese ? mWidth - 1 : mWidth;
    const int boxH = mHeight - 1;
    const int sourceTop = chinese ? 0 : 1;
    const int sourceW = chinese && glyphWidth == 16 ? kFallbackFullWidth : glyphWidth;
    Bitmap cell(static_cast<std::size_t>(mHeight), Row(static_cast<std::size_t>(mWidth)));
    if (boxW <= 0 || boxH <= 0 || sourceW <= 0) return cell;
    Bitmap source;
    for (int y = sourceTop; y < kFallbackRows; ++y) {
        source.emplace_back(static_cast<std::size_t>(sourceW));
        for (int x = 0; x < sourceW; ++x) source.back()[static_cast<std::size_t>(x)] = (rows[y] >> (15 - x)) & 1;
    }
    const Bitmap glyph = fitted(source, boxW, boxH);
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x)
            cell[static_cast<std::size_t>(y + 1)][static_cast<std::size_t>(x)] =
                glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    return cell;
}

}  // namespace GlyphCells
