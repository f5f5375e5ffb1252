// platform/text/gbk_text.h
// GBK (code page 936), UTF-8 and UTF-16 (char16_t, native byte order) through
// glibc iconv. The game keeps its texts in GBK, the server speaks UTF-8, and
// the windowing and file layers hand over UTF-8 or UTF-16; every conversion
// between them ends up here.
// Any thread: each thread opens converters of its own on first use.
#pragma once

#include <cstddef>
#include <string>

#include "protocol/utf8_text.h"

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

// The length of the well-formed UTF-8 character at a text (protocol/).
using Korrin::utf8CharLength;

// GBK text (the game's own) as UTF-8, with "?" for what is not a GBK
// character: for texts that must show whatever they hold, as a log line's.
std::string gbkAsUtf8(const std::string& gbk);
// UTF-8 text (the program's own literals) as GBK, with "?" for what GBK
// lacks: for texts the game shows.
std::string utf8AsGbk(const std::string& utf8);

}  // namespace Platform
