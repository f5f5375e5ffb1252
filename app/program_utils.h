// app/program_utils.h
// Small helpers several parts of the program share: where the outside updater
// lies, decoding the built-in PNG pictures, UTF-16 to UTF-8 for texts the
// program sends, the time text of the debug log, and the empty-text test of
// the dialogs.
// No state: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The outside updater beside the program: "<program dir>/ZorvoRanchUpdate".
std::string UpdaterPath();
// The same for a given program file: its folder (up to and with the last '/')
// followed by the updater's name; just the name when the path has no folder.
std::string updaterPathFor(const std::string& programFile);

// A decoded picture: rows top first, four bytes (R, G, B, A) a pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool empty() const { return pixels.empty(); }
};

// Decodes the built-in PNG of that number into `image`. Any earlier picture
// in `image` is dropped first; on failure (no such resource, bytes that do not
// decode) `image` stays empty and false is returned.
bool LoadPngResource(int resourceId, RgbaImage& image);

// The zero-terminated UTF-16 text at `text` as UTF-8 into `out`. `length` 0
// clears `out` and gives true (the text is not read); otherwise the text is
// converted up to its terminator. False, `out` untouched, on text that is no
// UTF-16 (a lone surrogate) or a null pointer.
bool WideToUtf8(const char16_t* text, std::size_t length, std::string& out);

// Local time as "%y.%m.%d-%H:%M:%S" ("09.03.21-14:05:09"); empty when the time
// cannot be converted.
std::string TimeText(int64_t time);

// True exactly for "" (a text of spaces is not empty).
bool IsEmptyText(const std::u16string& text);
