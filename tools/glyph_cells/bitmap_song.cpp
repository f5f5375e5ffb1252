// tools/glyph_cells/bitmap_song.cpp
#include "tools/glyph_cells/bitmap_song.h"

#include <algorithm>
#include <unordered_map>

#include "tools/glyph_cells/bitmap_song_dir.h"
#include "tools/glyph_cells/bitmap_song_files.h"

namespace GlyphCells {

// An open face together with the glyphs already asked of it. The face is released by BitmapSong's
// destructor, not by this struct.
struct BitmapSong::Strike {
    int pixelSize = 0;
    FT_Face face = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<StrikeGlyph>> glyphs;  // null: the strike lacks it
};

BitmapSong::BitmapSong() : BitmapSong(kBitmapSongDir) {}

BitmapSong::BitmapSong(const std::string& dir) {
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library)) {
        mProblem = "FreeType did not start (error " + std::to_string(error) + ")";
        return;
    }
    mLibrary = library;
    // The files come smallest size first, and mStrikes keeps that order for pixelSizes() and
    // strikeFor().
    for (const StrikeFile& file : bitmapSongFiles(library, dir)) {
        FT_Face face = openStrike(library, file.path);
        if (!face) continue;
        auto s = std::make_unique<Strike>();
        s->pixelSize = file.pixelSize;
        s->face = face;
        mStrikes.push_back(std::move(s));
    }
    if (mStrikes.empty()) mProblem = "no bitmap font in " + dir + " (install the xfonts-wqy package)";
}

BitmapSong::~BitmapSong() {
    // Faces go before their library: FT_Done_FreeType destroys the faces it still owns, and
    // releasing one after that would touch freed memory.
    for (const auto& s : mStrikes) FT_Done_Face(s->face);
    if (mLibrary) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

std::vector<int> BitmapSong::pixelSizes() const {
    std::vector<int> sizes;
    for (const auto& s : mStrikes) sizes.push_back(s->pixelSize);
    return sizes;
}

BitmapSong::Strike* BitmapSong::strike(int pixelSize) const {
    for (const auto& s : mStrikes)
        if (s->pixelSize == pixelSize) return s.get();
    return nullptr;
}

const StrikeGlyph* BitmapSong::glyph(int pixelSize, uint32_t codePoint) const {
    Strike* s = strike(pixelSize);
    if (!s) return nullptr;
    auto found = s->glyphs.find(codePoint);
    if (found != s->glyphs.end()) return found->second.get();
    // This inserts a null entry at once, so each early return below leaves a remembered miss and
    // the character is not looked up again.
    std::unique_ptr<StrikeGlyph>& g = s->glyphs[codePoint];
    const FT_UInt index = FT_Get_Char_Index(s->face, codePoint);
    // Index 0 is FreeType's answer for a character the face does not map.
    if (index == 0 || FT_Load_Glyph(s->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return nullptr;
    const FT_Bitmap& b = s->face->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO) return nullptr;
    g = std::make_unique<StrikeGlyph>();
    g->left = s->face->glyph->bitmap_left;
    g->top = s->face->glyph->bitmap_top;
    g->ink.assign(b.rows, Row(b.width));
    for (unsigned y = 0; y < b.rows; ++y) {
        // Rows are `pitch` bytes apart, which may be more than the width needs. The leftmost pixel
        // is the top bit: x = 10 reads byte 1 shifted right by 5.
        const unsigned char* row = b.buffer + static_cast<long>(y) * b.pitch;
        for (unsigned x = 0; x < b.width; ++x) g->ink[y][x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    return g.get();
}

int BitmapSong::strikeFor(int height, const std::vector<uint32_t>& ideographs) const {
    // Tries the largest strike first. Missing or blank ideographs are skipped, so an empty list
    // accepts the first size within a positive height.
    for (auto it = mStrikes.rbegin(); it != mStrikes.rend(); ++it) {
        const int size = (*it)->pixelSize;
        if (size > height) continue;
        int above = 0, below = 0;
        for (uint32_t c : ideographs) {
            const StrikeGlyph* g = glyph(size, c);
            if (!g || g->rows() == 0) continue;
            above = std::max(above, g->top);
            below = std::max(below, g->rows() - g->top);
        }
        // With height 16, 13 rows above the baseline and 2 below just fit.
        if (above + below <= height - 1) return size;
    }
    return 0;
}

}  // namespace GlyphCells
