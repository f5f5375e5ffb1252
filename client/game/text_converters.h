// client/game/text_converters.h
// The game's text converters: GBK (the library's own encoding) to UTF-8 (the
// server's) and back through UTF-16, and cutting GBK text to a byte budget
// without splitting a double-byte character. Only the Basic Multilingual
// Plane is handled: UTF-8 of one to three bytes, one UTF-16 unit a character.
// No state: any thread, re-entrant.
#pragma once

// Longest GBK text (in characters) that gbkToUtf8 converts; a longer one is
// refused rather than converted past its work buffer.
constexpr int kGbkToUtf8MaxCharacters = 255;

// GBK text to zero-terminated UTF-16 in `out` (room for `capacity` units).
// Returns the units written including the terminator; -3 on a broken
// double-byte character; -1 on a null argument or when `out` is too small.
int gbkToUnicode(const char* gbk, char16_t* out, int capacity);

// Zero-terminated UTF-16 to UTF-8 (one to three bytes a unit). Returns the
// bytes written without the terminator. `out` needs three bytes a unit + 1.
int unicodeToUtf8(char* out, const char16_t* in);

// One UTF-8 character from `s` (with `n` bytes available, 1 to 3 looked at).
// Returns the bytes used (1..3); -1 for an invalid, overlong or four-byte
// sequence (the last is logged); -2 when the sequence is cut short.
int utf8_mbtowc(char16_t* unit, const unsigned char* s, int n);

// GBK text of at most kGbkToUtf8MaxCharacters characters to UTF-8 in `utf8`
// (sized three bytes a character + 1). Returns the UTF-8 bytes written without
// the terminator, -1 on a null argument, a broken character or a longer text.
int gbkToUtf8(const char* gbk, char* utf8);

// UTF-8 text to GBK in `gbk`, a buffer of `capacity` bytes: at most
// capacity/2 characters are taken, and the output with its terminator never
// passes `capacity` bytes (a character that would not fit stays unconverted).
// Returns the UTF-8 bytes consumed (less than the input's length when the
// text was cut); -1 on a null argument, invalid UTF-8 or a character GBK
// lacks. The output is always terminated, on failure after what was
// converted before the failing character.
int uft8ToGbk(int capacity, const char* utf8, char* gbk);

// How many leading bytes of `bytes` (length `length`) fit into `budget`
// without splitting a double-byte character (lead 0x81..0xFE, trail
// 0x40..0x7E or 0x80..0xFE); a lead byte at the very end is left out.
// Adds the number of characters of that prefix to `counter`.
int gbkByteCount(int& counter, const char* bytes, int length, int budget);
