// tools/file_writers/fon_writer.h
// Builds ".fon" glyph libraries for the demo tools and tests: headerless arrays of 1-bit
// glyphs, rows top first, each row padded to whole bytes, most significant
// bit leftmost. Glyphs are addressed by byte value (ASCII) or GB2312 cell.
// Every glyph can be given a known pattern, and ink() answers what the
// library holds, so tests compute expected texels instead of hard-coding them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

class FonWriter {
public:
    static constexpr int kAsciiGlyphs = 128;
    static constexpr int kChineseGlyphs = 94 * 94;

    FonWriter(int width, int height, int glyphCount);

    // An ASCII library (128 glyphs) or a full GB2312 grid (8836 glyphs).
    static FonWriter ascii(int width, int height) { return FonWriter(width, height, kAsciiGlyphs); }
    static FonWriter chinese(int width, int height) { return FonWriter(width, height, kChineseGlyphs); }

    // The glyph index of the GB2312 character with these lead and trail bytes.
    static int cell(unsigned char lead, unsigned char trail) { return (lead - 0xA1) * 94 + (trail - 0xA1); }

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int paddedWidth() const { return (mWidth + 7) / 8 * 8; }
    int bytesPerGlyph() const { return paddedWidth() * mHeight / 8; }
    int glyphCount() const { return mGlyphs; }

    void setInk(int glyph, int x, int y, bool ink = true);
    bool ink(int glyph, int x, int y) const;
    // Rows top first; '#' is ink, anything else background.
    void setGlyph(int glyph, const std::vector<std::string>& rows);
    // A pattern of its own for every glyph (derived from the index), with
    // roughly half the pixels inked, so a glyph drawn from the wrong index or
    // at the wrong place shows.
    void fillDistinct();
    // Sets the padding bits beyond the glyph width in every row of every
    // glyph: a reader must never draw them.
    void setPaddingBits();

    const std::vector<uint8_t>& bytes() const { return mBytes; }
    std::string str() const { return std::string(mBytes.begin(), mBytes.end()); }
    bool writeFile(const std::string& path) const;

private:
    std::size_t byteOf(int glyph, int x, int y) const;

    int mWidth;
    int mHeight;
    int mGlyphs;
    std::vector<uint8_t> mBytes;
};

}  // namespace FileWriters
