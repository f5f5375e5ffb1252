// tools/glyph_cells/bitmap_song_files.h
// Which of WenQuanYi Bitmap Song's files serves each pixel size: the font
// folder's "wenquanyi_*.pcf" files, each read through FreeType for the size
// of its one strike. Where two files hold a strike of one size, the file
// first by name serves it, so the choice never depends on the order the
// folder lists its files in. Header only: the glyph cells, the tests that
// compare with them and the configure-time check all choose through it.
// One thread.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GlyphCells {

struct StrikeFile {
    int pixelSize = 0;
    std::string path;
};

// One file per pixel size, smallest size first, from `files` in any order.
inline std::vector<StrikeFile> chooseStrikeFiles(std::vector<StrikeFile> files) {
    std::sort(files.begin(), files.end(), [](const StrikeFile& a, const StrikeFile& b) {
        return a.pixelSize != b.pixelSize ? a.pixelSize < b.pixelSize : a.path < b.path;
    });
    files.erase(std::unique(files.begin(), files.end(),
                            [](const StrikeFile& a, const StrikeFile& b) { return a.pixelSize == b.pixelSize; }),
                files.end());
    return files;
}

// `path`'s face at its first strike; null when FreeType cannot read it as a
// bitmap font.
inline FT_Face openStrike(FT_Library library, const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return nullptr;
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

// The pixel size of `face`'s strike, not the nominal one its file is named by.
inline int strikePixelSize(FT_Face face) { return static_cast<int>(face->available_sizes[0].y_ppem >> 6); }

// The strike files of the font under `dir`, chosen as above; none when the
// folder is missing or holds none FreeType reads.
inline std::vector<StrikeFile> bitmapSongFiles(FT_Library library, const std::string& dir) {
    std::vector<StrikeFile> files;
    DIR* d = opendir(dir.c_str());
    if (!d) return files;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind("wenquanyi_", 0) != 0 || name.size() < 4 || name.compare(name.size() - 4, 4, ".pcf") != 0)
            continue;
        const std::string path = dir + "/" + name;
        if (FT_Face face = openStrike(library, path)) {
            files.push_back({strikePixelSize(face), path});
            FT_Done_Face(face);
        }
    }
    closedir(d);
    return chooseStrikeFiles(std::move(files));
}

}  // namespace GlyphCells
