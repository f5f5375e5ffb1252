// tests/support/bitmap_song_strikes.h
// WenQuanYi Bitmap Song's strikes (Debian "xfonts-wqy") read through FreeType
// on their own, for tests to compare the glyph libraries made from them.
// Header only: a test that includes it links Freetype::Freetype.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/glyph_cells/bitmap_song_dir.h"
#include "tools/glyph_cells/bitmap_song_files.h"

namespace TestSupport {

// A glyph's ink cut to its inked box, '#' for ink, and where the box lies:
// in a cell from its top-left corner, in a strike from the pen on the
// baseline (y down).
struct Ink {
    int x = 0, y = 0;
    std::vector<std::string> rows;
    bool blank() const { return rows.empty(); }
};

inline Ink cropped(const std::vector<std::string>& rows, int originX, int originY) {
    Ink ink;
    int x0 = 1 << 20, x1 = -1, y0 = -1, y1 = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#') {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                if (y0 < 0) y0 = y;
                y1 = y;
            }
    if (y0 < 0) return ink;
    for (int y = y0; y <= y1; ++y) ink.rows.push_back(rows[y].substr(x0, x1 - x0 + 1));
    ink.x = originX + x0;
    ink.y = originY + y0;
    return ink;
}

// The ink of a 1-bit glyph of `width` x `height`, rows of `rowBytes` bytes,
// most significant bit leftmost, cut to its inked box.
inline Ink glyphInk(const unsigned char* glyph, int width, int height, int rowBytes) {
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r) {
        rows.emplace_back(static_cast<std::size_t>(width), '.');
        for (int c = 0; c < width; ++c)
            if (glyph[r * rowBytes + c / 8] & (0x80 >> (c % 8))) rows.back()[static_cast<std::size_t>(c)] = '#';
    }
    return cropped(rows, 0, 0);
}

// WenQuanYi Bitmap Song's strikes as FreeType reads them, by pixel size,
// from the files the generators choose in the configured folder.
class BitmapSongStrikes {
public:
    BitmapSongStrikes() {
        if (FT_Init_FreeType(&mLibrary) != 0) return;
        for (const GlyphCells::StrikeFile& file : GlyphCells::bitmapSongFiles(mLibrary, GlyphCells::kBitmapSongDir))
            if (FT_Face face = GlyphCells::openStrike(mLibrary, file.path)) mFaces[file.pixelSize] = face;
    }
    ~BitmapSongStrikes() {
        for (auto& f : mFaces) FT_Done_Face(f.second);
        if (mLibrary) FT_Done_FreeType(mLibrary);
    }
    bool has(int size) const { return mFaces.count(size) != 0; }
    bool lacks(int size, uint32_t codePoint) const { return FT_Get_Char_Index(mFaces.at(size), codePoint) == 0; }
    Ink glyph(int size, uint32_t codePoint) const {
        FT_Face face = mFaces.at(size);
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return {};
        const FT_Bitmap& b = face->glyph->bitmap;
        std::vector<std::string> rows;
        for (unsigned y = 0; y < b.rows; ++y) {
            rows.emplace_back(b.width, '.');
            for (unsigned x = 0; x < b.width; ++x)
                if ((b.buffer[static_cast<long>(y) * b.pitch + x / 8] >> (7 - x % 8)) & 1) rows.back()[x] = '#';
        }
        return cropped(rows, face->glyph->bitmap_left, -face->glyph->bitmap_top);
    }

private:
    FT_Library mLibrary = nullptr;
    std::map<int, FT_Face> mFaces;
};

}  // namespace TestSupport
