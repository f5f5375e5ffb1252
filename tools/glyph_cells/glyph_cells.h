// tools/glyph_cells/glyph_cells.h
// The cells of one ".fon" glyph library, `width` x `height`, drawn from the
// bitmap font's strike made for that height, unscaled, and placed as the font
// places them: the pen at the cell's left, every glyph on one baseline (a
// letter, of the font's many widths, in the middle of its fixed cell).
// Every cell keeps its top row blank, so lines stacked at the font's height
// never touch; a cell whose strike fills it (16 rows) or that has no strike
// of its own height (14) draws from the largest strike that leaves that row.
// A character the font lacks is drawn from a 16-row fallback glyph (GNU
// Unifont), fitted to the cell. One thread.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/glyph_cells/bitmap_song.h"

namespace GlyphCells {

class CellLibrary {
public:
    // `ideographs` choose the strike (see BitmapSong::strikeFor) and the
    // baseline of a Chinese cell: the lowest that keeps the most of them
    // where the font places them, so they stand on the cell's last row, as
    // the engine lines up cells of different heights. An ASCII cell (not
    // `chinese`) takes the baseline that keeps the most `letters` (their
    // descenders go deeper), the one nearest the ideographs' among equals.
    CellLibrary(const BitmapSong& font, int width, int height, bool chinese, const std::vector<uint32_t>& ideographs,
                const std::vector<uint32_t>& letters);

    int strike() const { return mStrike; }
    // Rows of the cell below its baseline.
    int descent() const { return mDescent; }

    // The cell of `codePoint` from the strike; false, and a blank cell, when
    // the strike lacks it. A glyph that would leave the cell is moved into
    // it; one wider than the cell (a letter: the cell less a blank column)
    // is narrowed, one taller is cut.
    bool draw(uint32_t codePoint, Bitmap& cell) const;
    // The cell from a fallback glyph of 16 rows, 8 or 16 columns (bit 15 of
    // a row the leftmost pixel): shrunk into the rows under the blank top
    // row and, for a Chinese cell, the columns before a blank last one.
    Bitmap fallback(int glyphWidth, const uint16_t rows[16], bool chinese) const;

private:
    bool fits(const StrikeGlyph& g, int descent) const;

    const BitmapSong& mFont;
    int mWidth;
    int mHeight;
    bool mChinese;
    int mStrike = 0;
    int mDescent = 0;
};

// `source` at most `width` columns wide: neighbouring columns that lose
// nothing merged, then scaled by area (see fitted) when that is not enough.
Bitmap narrowed(const Bitmap& source, int width);

// `source` brought to `width` x `height`: neighbouring rows (columns) that
// lose nothing merged first, then scaled by area, a pixel inked when the
// share of ink under it reaches 0.4 of the scale, so a one-pixel stroke
// never vanishes.
Bitmap fitted(const Bitmap& source, int width, int height);

}  // namespace GlyphCells
