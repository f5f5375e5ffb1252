// client/ui/farm_fonts.h
// The glyph libraries the farm's interface registers: size 12 in the
// common, bold and underlined styles, sizes 10 and 11 in the common style;
// an ASCII and a Chinese library each. Shared by the interface (CFarmUI
// registers them) and the demo data generator (which writes the files).
#pragma once

#include "engine/gui/font/font_library_file.h"

namespace FarmFonts {

inline constexpr Korrin::FontLibraryFile kFontFiles[] = {
    {"./fonts/ASCII_08_16_12_Common.fon", false, 8, 16, 12, 1},
    {"./fonts/zh_CN_16_16_12_Common.fon", true, 16, 16, 12, 1},
    {"./fonts/ASCII_08_16_12_Bold.fon", false, 8, 16, 12, 4},
    {"./fonts/zh_CN_16_16_12_Bold.fon", true, 16, 16, 12, 4},
    {"./fonts/ASCII_08_16_12_Common_Underline.fon", false, 8, 16, 12, 17},
    {"./fonts/zh_CN_16_16_12_Common_Underline.fon", true, 16, 16, 12, 17},
    {"./fonts/ASCII_07_13_10_Common.fon", false, 7, 13, 10, 1},
    {"./fonts/zh_CN_13_13_10_Common.fon", true, 13, 13, 10, 1},
    {"./fonts/ASCII_08_16_11_Common.fon", false, 8, 16, 11, 1},
    {"./fonts/zh_CN_15_15_11_Common.fon", true, 15, 15, 11, 1},
};

}  // namespace FarmFonts
