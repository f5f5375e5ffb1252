// Writes the update screen's two built-in bitmap fonts as a C++ source file
// of byte arrays, which the game library compiles in. Their cells are those
// of the game's 16-pixel libraries and are drawn the same way: WenQuanYi
// Bitmap Song's glyphs from the largest strike that leaves the cell's top
// row blank, unscaled (tools/glyph_cells/glyph_cells.h), GNU Unifont's
// (Debian "unifont") fitted to the cell for what the font lacks:
//   single-byte: 256 glyphs of 8 x 16, one byte a row, glyph c at c * 16;
//     printable ASCII drawn, every other code blank;
//   double-byte: the GB2312 grid rows 0xA1..0xF7, 94 cells each, 16 x 16,
//     two bytes a row, cell (hi, lo) at ((hi - 0xA1) * 94 + lo - 0xA1) * 32;
//     each cell's GBK pair goes through iconv to UCS-4, cells that do not
//     convert or that neither font has stay blank.
// Usage: zorvo_update_font_gen <unifont.hex> <output.cpp>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/glyph_cells/glyph_cells.h"

namespace {

constexpr int kFirstRow = 0xA1;
constexpr int kLastRow = 0xF7;
constexpr int kCellsPerRow = 94;
constexpr int kFirstIdeographRow = 0xB0;
constexpr int kCellHeight = 16;
constexpr int kAsciiWidth = 8;
constexpr int kChineseWidth = 16;

// 16 rows, bit 15 the leftmost pixel; width 8 or 16.
struct Glyph {
    int width = 0;
    uint16_t rows[16] = {};
};

bool readUnifont(const char* path, std::map<uint32_t, Glyph>& glyphs) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const unsigned long code = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
        if (code > 0xFFFF) continue;
        const std::string hex = line.substr(colon + 1);
        Glyph g;
        if (hex.size() == 32) {
            g.width = 8;
        } else if (hex.size() == 64) {
            g.width = 16;
        } else {
            continue;
        }
        const std::size_t perRow = static_cast<std::size_t>(g.width / 4);
        for (std::size_t r = 0; r < 16; ++r) {
            unsigned long bits = std::strtoul(hex.substr(r * perRow, perRow).c_str(), nullptr, 16);
            if (g.width == 8) bits <<= 8;
            g.rows[r] = static_cast<uint16_t>(bits);
        }
        glyphs[static_cast<uint32_t>(code)] = g;
    }
    return !glyphs.empty();
}

// The code point of one GBK pair; false when iconv refuses it.
bool gbkToCodePoint(iconv_t cd, unsigned char hi, unsigned char lo, uint32_t* code) {
    char in[2] = {static_cast<char>(hi), static_cast<char>(lo)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        sizeof out - outLeft != 4)
        return false;
    // UCS-4 is big-endian.
    *code = (uint32_t(out[0]) << 24) | (uint32_t(out[1]) << 16) | (uint32_t(out[2]) << 8) | out[3];
    return true;
}

void writeArray(std::FILE* out, const char* name, const std::vector<unsigned char>& bytes) {
    std::fprintf(out, "extern const unsigned char %s[%zu];\n", name, bytes.size());
    std::fprintf(out, "const unsigned char %s[%zu] = {", name, bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) std::fprintf(out, "\n");
        std::fprintf(out, "%u,", bytes[i]);
    }
    std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <unifont.hex> <output.cpp>\n", argv[0]);
        return 2;
    }
    std::map<uint32_t, Glyph> unifont;
    if (!readUnifont(argv[1], unifont)) {
        std::fprintf(stderr, "zorvo_update_font_gen: no glyphs in %s (install the unifont package)\n", argv[1]);
        return 1;
    }

    const GlyphCells::BitmapSong song;
    if (song.empty()) {
        std::fprintf(stderr, "zorvo_update_font_gen: %s\n", song.problem().c_str());
        return 1;
    }
    iconv_t cd = iconv_open("UCS-4", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "zorvo_update_font_gen: no GBK converter (%d)\n", errno);
        return 1;
    }
    // The grid's code points, 0 where a pair does not convert.
    const int rows = kLastRow - kFirstRow + 1;
    std::vector<uint32_t> grid(static_cast<std::size_t>(rows) * kCellsPerRow, 0);
    std::vector<uint32_t> ideographs, letters;
    for (int hi = kFirstRow; hi <= kLastRow; ++hi)
        for (int lo = 0xA1; lo < 0xA1 + kCellsPerRow; ++lo) {
            uint32_t code = 0;
            if (!gbkToCodePoint(cd, static_cast<unsigned char>(hi), static_cast<unsigned char>(lo), &code)) continue;
            grid[static_cast<std::size_t>(hi - kFirstRow) * kCellsPerRow + static_cast<std::size_t>(lo - 0xA1)] = code;
            if (hi >= kFirstIdeographRow) ideographs.push_back(code);
        }
    iconv_close(cd);
    for (uint32_t c = 0x21; c < 0x7F; ++c) letters.push_back(c);

    // A cell from the font, or from Unifont where the font lacks the
    // character; false when neither has it.
    auto drawCell = [&](const GlyphCells::CellLibrary& library, uint32_t code, bool chinese, GlyphCells::Bitmap& cell) {
        if (library.draw(code, cell)) return true;
        const auto it = unifont.find(code);
        if (it == unifont.end()) return false;
        cell = library.fallback(it->second.width, it->second.rows, chinese);
        return true;
    };
    auto pack = [](const GlyphCells::Bitmap& cell, unsigned char* at, int rowBytes) {
        for (std::size_t y = 0; y < cell.size(); ++y)
            for (std::size_t x = 0; x < cell[y].size(); ++x)
                if (cell[y][x]) at[y * static_cast<std::size_t>(rowBytes) + x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    };

    GlyphCells::Bitmap cell;
    std::vector<unsigned char> ascii(256 * 16, 0);
    const GlyphCells::CellLibrary asciiCells(song, kAsciiWidth, kCellHeight, false, ideographs, letters);
    for (uint32_t c = 0x20; c < 0x7F; ++c)
        if (drawCell(asciiCells, c, false, cell)) pack(cell, ascii.data() + c * 16, 1);

    std::vector<unsigned char> chinese(static_cast<std::size_t>(rows) * kCellsPerRow * 32, 0);
    const GlyphCells::CellLibrary chineseCells(song, kChineseWidth, kCellHeight, true, ideographs, letters);
    int drawn = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (grid[i] != 0 && drawCell(chineseCells, grid[i], true, cell)) {
            pack(cell, chinese.data() + i * 32, 2);
            ++drawn;
        }

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "zorvo_update_font_gen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "// Generated by zorvo_update_font_gen from WenQuanYi Bitmap Song's %d-pixel strike and GNU Unifont"
                      " (%d double-byte cells drawn).\n", chineseCells.strike(), drawn);
    std::fprintf(out, "#include \"client/update/update_fonts.h\"\n\n");
    writeArray(out, "kUpdateAsciiFont", ascii);
    writeArray(out, "kUpdateChineseFont", chinese);
    const bool ok = std::fclose(out) == 0;
    return ok ? 0 : 1;
}
