// Run when the build is configured: one line "strike <pixels> <file>" for
// each strike the font folder given as the argument offers, chosen as the
// glyph cells choose them; ends with 2 when FreeType does not start.
#include <cstdio>

#include "tools/glyph_cells/bitmap_song_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <font folder>\n", argv[0]);
        return 1;
    }
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library)) {
        std::printf("FreeType did not start (error %d)\n", error);
        return 2;
    }
    for (const GlyphCells::StrikeFile& file : GlyphCells::bitmapSongFiles(library, argv[1]))
        std::printf("strike %d %s\n", file.pixelSize, file.path.c_str());
    FT_Done_FreeType(library);
    return 0;
}
