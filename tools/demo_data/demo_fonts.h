// tools/demo_data/demo_fonts.h
// The demo's ".fon" glyph libraries: the ten the game registers (cells of
// 13, 15 and 16 pixels for the nominal sizes 10, 11 and 12) and the four of
// the painted windows at the pixel sizes they name (12 and 14,
// app/ui/dialog_fonts.h). Their glyphs are WenQuanYi Bitmap Song's, drawn at
// the cell's size, unscaled (tools/glyph_cells/glyph_cells.h); characters the
// font lacks come from GNU Unifont. Bold thickens every stroke by a column,
// underlined adds the cell's last row.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/demo_data/unifont.h"

namespace DemoArt {

// Writes every library under dir/fonts/, named as the game's and the
// dialogs' tables name them; false when one could not be written or the
// bitmap font is not installed.
bool writeDemoFonts(const std::string& dir, const std::map<uint32_t, Glyph>& unifont);

}  // namespace DemoArt
