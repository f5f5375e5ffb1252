// tools/demo_data/unifont.h
// GNU Unifont's glyphs (Debian "unifont"), read once from its ".hex" file:
// 16 rows of 8 or 16 pixels a glyph, by code point (the basic plane). The
// demo's bitmap fonts and the labels drawn into its pictures come from them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace DemoArt {

constexpr const char* kUnifontPath = "/usr/share/unifont/unifont.hex";

struct Glyph {
    int width = 0;
    std::vector<uint16_t> rows;  // bit 15 is the leftmost pixel
    bool ink(int x, int y) const { return (rows[static_cast<std::size_t>(y)] >> (15 - x)) & 1; }
};

// Read on first use; empty when the file is missing.
const std::map<uint32_t, Glyph>& unifont();

}  // namespace DemoArt
