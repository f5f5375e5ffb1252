// tools/demo_data/demo_fonts.h
// The demo's ".fon" glyph libraries, drawn from GNU Unifont's 16-pixel
// glyphs: the ten the game registers (nominal sizes 10, 11 and 12) and the
// four of the painted windows at the pixel sizes they name (12 and 14,
// app/ui/dialog_fonts.h).
// A glyph shrinks to its cell, when it keeps most of its rows (columns),
// first by merging neighbouring ones that lose nothing (blank ones, the
// second pixel of a thick stroke), then by area: a cell pixel is ink when the share of ink under it
// reaches 0.4 of the scale, so a one-pixel stroke never vanishes and the
// text stays legible at 12 pixels. Every cell keeps its top row blank, so lines
// stacked at the font's height never touch; a Chinese cell also keeps its
// last column blank, so characters stand apart.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/demo_data/unifont.h"

namespace DemoArt {

// Writes every library under dir/fonts/, named as the game's and the
// dialogs' tables name them; false when one could not be written.
bool writeDemoFonts(const std::string& dir, const std::map<uint32_t, Glyph>& unifont);

}  // namespace DemoArt
