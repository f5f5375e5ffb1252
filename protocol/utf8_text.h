// protocol/utf8_text.h
// The shape of UTF-8 text, checked without converting it: the log's line
// writer and the text conversions (platform/text) share it.
#pragma once

#include <cstddef>

namespace Korrin {

// The length of the well-formed UTF-8 character at `text` (of `size` bytes
// available): 1 to 4, or 0 when the bytes there are not one (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF,
// or a character cut by the end).
std::size_t utf8CharLength(const unsigned char* text, std::size_t size);

}  // namespace Korrin
