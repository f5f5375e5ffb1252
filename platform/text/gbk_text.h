// platform/text/gbk_text.h
// GBK (code page 936), UTF-8 and UTF-16 (char16_t, native byte order) through
// glibc iconv. The game keeps its texts in GBK, the server speaks UTF-8, and
// the windowing and file layers hand over UTF-8 or UTF-16; every conversion
// between them ends up here.
// Any thread: each thread opens converters of its own on first use.
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

// One double-byte GBK character to one UTF-16 unit; false when the two bytes
// are not one character of code page 936 (or decode outside the BMP).
bool gbkPairToUnit(unsigned char lead, unsigned char trail, char16_t& unit);

// One UTF-16 unit to GBK: writes one or two bytes into `out` and returns how
// many; 0 when code page 936 has no such character.
int unitToGbk(char16_t unit, unsigned char out[2]);

// What a whole-text conversion does with a character the target lacks, or
// with bytes that are not a character of the source: refuse the whole text,
// or write "?" for it and go on (the rule for texts imported from files).
enum class Unmappable { kRefuse, kQuestionMark };

// Whole texts. On refusal `out` is emptied and false returned.
bool gbkToUtf16(const std::string& gbk, std::u16string& out, Unmappable mode = Unmappable::kRefuse);
bool utf16ToGbk(const std::u16string& text, std::string& out, Unmappable mode = Unmappable::kRefuse);
bool utf8ToUtf16(const std::string& utf8, std::u16string& out, Unmappable mode = Unmappable::kRefuse);
bool utf16ToUtf8(const std::u16string& text, std::string& out, Unmappable mode = Unmappable::kRefuse);
bool utf8ToGbkText(const std::string& utf8, std::string& out, Unmappable mode = Unmappable::kRefuse);
bool gbkToUtf8Text(const std::string& gbk, std::string& out, Unmappable mode = Unmappable::kRefuse);

// The length of the well-formed UTF-8 character at `text` (of `size` bytes
// available): 1 to 4, or 0 when the bytes there are not one (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF,
// or a character cut by the end).
std::size_t utf8CharLength(const unsigned char* text, std::size_t size);

// Text for a UTF-8 terminal from bytes that mix GBK (the game's texts) with
// ASCII and UTF-8 (file names, texts already converted): each run of
// non-ASCII bytes that is whole UTF-8 is kept, any other run is read as GBK,
// with "?" for what is not a GBK character. ASCII passes unchanged.
std::string mixedTextToUtf8(const char* bytes, std::size_t size);

}  // namespace Platform
