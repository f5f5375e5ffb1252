// tests/tools/glyph_cells/bitmap_song_files_test.cpp
// One file per pixel size, the same whatever order the folder lists them
// in; only the font's own file names, and only files FreeType reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/glyph_cells/bitmap_song_dir.h"
#include "tools/glyph_cells/bitmap_song_files.h"

namespace {

using GlyphCells::StrikeFile;

TEST(BitmapSongFiles, OneFilePerSizeWhateverOrderTheFolderListsThem) {
    // Two files of 13 pixels, one of them first by name.
    std::vector<StrikeFile> listed = {{15, "/f/wenquanyi_11pt.pcf"},
                                      {13, "/f/wenquanyi_13px.pcf"},
                                      {12, "/f/wenquanyi_9pt.pcf"},
                                      {13, "/f/wenquanyi_10pt.pcf"}};
    const std::vector<std::pair<int, std::string>> expected = {
        {12, "/f/wenquanyi_9pt.pcf"}, {13, "/f/wenquanyi_10pt.pcf"}, {15, "/f/wenquanyi_11pt.pcf"}};
    std::sort(listed.begin(), listed.end(), [](const StrikeFile& a, const StrikeFile& b) { return a.path < b.path; });
    int orders = 0;
    do {
        ++orders;
        std::vector<std::pair<int, std::string>> chosen;
        for (const StrikeFile& f : GlyphCells::chooseStrikeFiles(listed)) chosen.emplace_back(f.pixelSize, f.path);
        EXPECT_EQ(chosen, expected) << "listed first: " << listed.front().path;
    } while (std::next_permutation(listed.begin(), listed.end(),
                                   [](const StrikeFile& a, const StrikeFile& b) { return a.path < b.path; }));
    EXPECT_EQ(orders, 24);
}

TEST(BitmapSongFiles, TakesTheFontsFilesThatFreeTypeReads) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::vector<StrikeFile> installed = GlyphCells::bitmapSongFiles(library, GlyphCells::kBitmapSongDir);
    ASSERT_FALSE(installed.empty()) << "no bitmap font in " << GlyphCells::kBitmapSongDir;
    // One real strike under the font's name and under another; a file of
    // the font's name that is no font.
    TestSupport::TempDir dir;
    std::filesystem::copy_file(installed.front().path, dir.file("wenquanyi_a.pcf"));
    std::filesystem::copy_file(installed.front().path, dir.file("other.pcf"));
    dir.write("wenquanyi_b.pcf", "STARTFONT? no.");
    const std::vector<StrikeFile> found = GlyphCells::bitmapSongFiles(library, dir.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, dir.file("wenquanyi_a.pcf"));
    EXPECT_EQ(found[0].pixelSize, installed.front().pixelSize);
    EXPECT_TRUE(GlyphCells::bitmapSongFiles(library, dir.file("missing")).empty());
    FT_Done_FreeType(library);
}

}  // namespace
