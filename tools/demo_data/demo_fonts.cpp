// tools/demo_data/demo_fonts.cpp
#include "tools/demo_data/demo_fonts.h"

#include <cstdio>
#include <tuple>
#include <vector>

#include "app/ui/dialog_fonts.h"
#include "client/ui/farm_fonts.h"
#include "client/game/game_file.h"
#include "engine/gui/font/font_library_file.h"
#include "platform/text/gbk_text.h"
#include "tools/file_writers/fon_writer.h"
#include "tools/glyph_cells/glyph_cells.h"

namespace DemoArt {

namespace {

using FileWriters::FonWriter;
using GlyphCells::Bitmap;

// The styles the tables name: 1 common, 4 bold, 17 common underlined.
constexpr int kBoldStyle = 4;
constexpr int kUnderlineStyle = 17;

// The first GB2312 row of ideographs; the rows before hold punctuation,
// symbols and other scripts.
constexpr int kFirstIdeographRow = 0xB0;

struct Cell {
    int index;  // in the library
    uint32_t codePoint;
};

// The library's characters: ASCII 0x20 to 0x7E, or every GB2312 cell.
std::vector<Cell> cellsOf(bool chinese) {
    std::vector<Cell> cells;
    if (!chinese) {
        for (uint32_t c = 0x20; c < 0x7F; ++c) cells.push_back({static_cast<int>(c), c});
        return cells;
    }
    for (int lead = 0xA1; lead <= 0xFE; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char16_t unit = 0;
            if (Platform::gbkPairToUnit(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail), unit))
                cells.push_back({FonWriter::cell(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)), unit});
        }
    return cells;
}

// Ideographs choose a library's strike and baseline, letters its baseline
// after them.
std::vector<uint32_t> ideographs(const std::vector<Cell>& gb2312) {
    std::vector<uint32_t> out;
    for (const Cell& c : gb2312)
        if (c.index >= (kFirstIdeographRow - 0xA1) * 94) out.push_back(c.codePoint);
    return out;
}

std::vector<uint32_t> letters() {
    std::vector<uint32_t> out;
    for (uint32_t c = 0x21; c < 0x7F; ++c) out.push_back(c);
    return out;
}

// A library's cells before its style: the font's or Unifont's glyph per
// character, in the order of its characters.
struct PlainCells {
    std::vector<int> index;
    std::vector<Bitmap> ink;
};

PlainCells plainCells(const Korrin::FontLibraryFile& font, const GlyphCells::BitmapSong& song,
                      const std::vector<Cell>& cells, const std::vector<uint32_t>& ideographs,
                      const std::map<uint32_t, Glyph>& unifont) {
    PlainCells plain;
    const GlyphCells::CellLibrary library(song, font.width, font.height, font.chinese, ideographs, letters());
    Bitmap ink;
    for (const Cell& c : cells) {
        if (!library.draw(c.codePoint, ink)) {
            auto it = unifont.find(c.codePoint);
            if (it == unifont.end()) continue;
            ink = library.fallback(it->second.width, it->second.rows.data(), font.chinese);
        }
        plain.index.push_back(c.index);
        plain.ink.push_back(ink);
    }
    return plain;
}

// The library in its style: bold thickens to the right but leaves the cell's
// last column clear (glyphs that touch run together and fill a tab edge to
// edge); underlined inks the last row.
FonWriter styled(const Korrin::FontLibraryFile& font, const PlainCells& plain) {
    FonWriter fon = font.chinese ? FonWriter::chinese(font.width, font.height) : FonWriter::ascii(font.width, font.height);
    const int w = font.width, h = font.height;
    Bitmap ink;
    for (std::size_t i = 0; i < plain.index.size(); ++i) {
        ink = plain.ink[i];
        if (font.style == kBoldStyle)
            for (GlyphCells::Row& row : ink)
                for (int x = w - 2; x > 0; --x)
                    if (row[static_cast<std::size_t>(x - 1)]) row[static_cast<std::size_t>(x)] = 1;
        if (font.style == kUnderlineStyle)
            for (int x = 0; x < w; ++x) ink[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(x)] = 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ink[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) fon.setInk(plain.index[i], x, y);
    }
    return fon;
}

}  // namespace

bool writeDemoFonts(const std::string& dir, const std::map<uint32_t, Glyph>& unifont) {
    const GlyphCells::BitmapSong song;
    if (song.empty()) {
        std::fprintf(stderr, "zorvo_demo_data: %s\n", song.problem().c_str());
        return false;
    }
    const std::vector<Cell> ascii = cellsOf(false), gb2312 = cellsOf(true);
    const std::vector<uint32_t> chosenBy = ideographs(gb2312);
    bool ok = true;
    // Libraries of one cell and script differ in style only: their plain
    // cells are drawn once.
    std::map<std::tuple<bool, int, int>, PlainCells> drawn;
    // The game's libraries, then the dialogs', where their tables say.
    auto write = [&](const auto& table) {
        for (const Korrin::FontLibraryFile& font : table) {
            const auto key = std::make_tuple(font.chinese, font.width, font.height);
            auto it = drawn.find(key);
            if (it == drawn.end())
                it = drawn.emplace(key, plainCells(font, song, font.chinese ? gb2312 : ascii, chosenBy, unifont)).first;
            const FonWriter fon = styled(font, it->second);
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
