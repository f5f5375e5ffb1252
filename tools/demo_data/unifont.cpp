// tools/demo_data/unifont.cpp
#include "tools/demo_data/unifont.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace DemoArt {

namespace {

// A file that can't be opened yields no lines, hence an empty map. A repeated code point keeps its
// last glyph.
std::map<uint32_t, Glyph> readUnifont(const char* path) {
    std::map<uint32_t, Glyph> glyphs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const uint32_t code = static_cast<uint32_t>(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
        if (code > 0xFFFF) continue;
        const std::string hex = line.substr(colon + 1);
        Glyph g;
        // Sixteen rows of two or four hex digits; a line of another length is skipped.
        if (hex.size() == 32) g.width = 8;
        else if (hex.size() == 64) g.width = 16;
        else continue;
        const std::size_t perRow = static_cast<std::size_t>(g.width / 4);
        for (std::size_t r = 0; r < 16; ++r) {
            uint16_t bits = static_cast<uint16_t>(std::strtoul(hex.substr(r * perRow, perRow).c_str(), nullptr, 16));
            // Moves a narrow row to the high byte, where Glyph::ink looks for the leftmost pixel:
            // 0x18 becomes 0x1800.
            if (g.width == 8) bits = static_cast<uint16_t>(bits << 8);
            g.rows.push_back(bits);
        }
        glyphs[code] = g;
    }
    return glyphs;
}

}  // namespace

const std::map<uint32_t, Glyph>& unifont() {
    // Initialised by the first call only, so the returned reference stays valid between calls.
    static const std::map<uint32_t, Glyph> glyphs = readUnifont(kUnifontPath);
    return glyphs;
}

}  // namespace DemoArt
