// client/update/update_fonts.h
// The update screen's two built-in bitmap fonts, compiled into the library
// (generated at build time from WenQuanYi Bitmap Song and GNU Unifont, as
// the game's 16-pixel libraries). Both are 1-bit bitmaps without
// a header, most significant bit leftmost, rows from the top.
// Constant data: any thread.
#pragma once

#include <cstddef>

// 256 glyphs of 8 x 16, one byte a row; glyph of code c at c * 16.
constexpr std::size_t kUpdateAsciiFontBytes = 256 * 16;
extern const unsigned char kUpdateAsciiFont[kUpdateAsciiFontBytes];

// The GB2312 grid rows 0xA1..0xF7 (87 rows of 94 cells), 16 x 16, two bytes
// a row; the pair (hi, lo) at ((hi - 0xA1) * 94 + (lo - 0xA1)) * 32. Shorter
// than the full 94-row grid: pairs past it have no glyph.
constexpr std::size_t kUpdateChineseFontBytes = 87 * 94 * 32;
extern const unsigned char kUpdateChineseFont[kUpdateChineseFontBytes];
