// tools/glyph_cells/bitmap_song.h
// WenQuanYi Bitmap Song (Debian "xfonts-wqy"), read through FreeType: one
// strike of 1-bit glyphs per pixel size (12, 13, 14, 15 and 16), each glyph
// with its place from the pen on the baseline, as the font draws it. Glyphs
// are read when first asked for and kept. One thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GlyphCells {

using Row = std::vector<unsigned char>;  // 1 for ink
using Bitmap = std::vector<Row>;         // rows, top first

// One character of a strike: its ink, `left` columns right of the pen, its
// first row `top` rows above the baseline.
struct StrikeGlyph {
    int left = 0;
    int top = 0;
    Bitmap ink;
    int rows() const { return static_cast<int>(ink.size()); }
    int width() const { return ink.empty() ? 0 : static_cast<int>(ink[0].size()); }
};

class BitmapSong {
public:
    // The strikes of the font files "wenquanyi_*.pcf" under `dir` (by
    // default the folder the build was configured with), one file per pixel
    // size (tools/glyph_cells/bitmap_song_files.h); none when the package is
    // missing or FreeType does not start.
    BitmapSong();
    explicit BitmapSong(const std::string& dir);
    ~BitmapSong();
    BitmapSong(const BitmapSong&) = delete;
    BitmapSong& operator=(const BitmapSong&) = delete;

    bool empty() const { return mStrikes.empty(); }
    // Why there are no strikes, for the tool to say; empty when there are.
    const std::string& problem() const { return mProblem; }
    // Pixel sizes of the strikes, smallest first.
    std::vector<int> pixelSizes() const;
    // The glyph of `codePoint` in the strike of `pixelSize`; null when the
    // strike lacks the character (or there is no such strike).
    const StrikeGlyph* glyph(int pixelSize, uint32_t codePoint) const;
    // The strike a cell `height` rows high draws from: the largest one not
    // taller than the cell whose `ideographs`, on one baseline, fit in the
    // rows under the cell's blank top row. 0 when none does.
    int strikeFor(int height, const std::vector<uint32_t>& ideographs) const;

private:
    struct Strike;
    Strike* strike(int pixelSize) const;

    void* mLibrary = nullptr;  // FT_Library
    std::string mProblem;
    std::vector<std::unique_ptr<Strike>> mStrikes;
};

}  // namespace GlyphCells
