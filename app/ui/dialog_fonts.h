// app/ui/dialog_fonts.h
// The glyph libraries of the windows the program paints itself (the frame,
// the login dialog, the message box, the small game dialogs). Those windows
// ask for "宋体" by pixel height, 12 and 14, while the game's nominal sizes
// are cells of 13 to 16 pixels; so they have libraries of their own, at the
// height they name and with ASCII half as wide as a Chinese character.
// Named like the game's: script, width, height, size, style. A plain table,
// shared by the program (app/ui/skin_text.h loads it) and the demo data
// generator (which writes the files).
#pragma once

#include "engine/gui/font/font_library_file.h"

namespace Skin {

inline constexpr Korrin::FontLibraryFile kDialogFontFiles[] = {
    {"./fonts/ASCII_06_12_12_Common.fon", false, 6, 12, 12, 1},
    {"./fonts/zh_CN_12_12_12_Common.fon", true, 12, 12, 12, 1},
    {"./fonts/ASCII_07_14_14_Common.fon", false, 7, 14, 14, 1},
    {"./fonts/zh_CN_14_14_14_Common.fon", true, 14, 14, 14, 1},
};

}  // namespace Skin
